/*
 * Maps control kinds, matched without regard to case, to named getter/setter pairs for fonts,
 * colours and pictures. It also implements one generic page that edits these pairs one property at
 * a time, chosen from a combo box. Pending edits are kept per property name, together with a
 * bitmask of the parts edited. On apply, each edit is merged over each selected control's own
 * value. Three concrete pages supply the editor widgets and showValue. The font page also merges
 * part by part and refuses out-of-range sizes.
 */
#include "design/StandardPages.h"

#include "app/core/Pictures.h"
#include "controls/form/Control.h"
#include "controls/form/StoredRanges.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/zebText.h"

#include <QColorDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// Wraps a kind's member getter and setter into closures that take any Control. The qobject_cast
// means a control of another kind reads as a default value, and writing to it does nothing.
template<class C>
FontProperty fontOf(const char *name, FontSpec (C::*get)() const, void (C::*set)(const FontSpec &))
{
    return {QString::fromLatin1(name),
            [get](Control *c) { C *t = qobject_cast<C *>(c); return t ? (t->*get)() : FontSpec(); },
            [set](Control *c, const FontSpec &f) { if (C *t = qobject_cast<C *>(c)) (t->*set)(f); }};
}

template<class C>
ColorProperty colorOf(const char *name, OleColor (C::*get)() const, void (C::*set)(OleColor))
{
    return {QString::fromLatin1(name),
            [get](Control *c) { C *t = qobject_cast<C *>(c); return t ? (t->*get)() : OleColor(); },
            [set](Control *c, const OleColor &v) { if (C *t = qobject_cast<C *>(c)) (t->*set)(v); }};
}

template<class C>
PictureProperty pictureOf(const char *name, Picture (C::*get)() const, void (C::*set)(const Picture &))
{
    return {QString::fromLatin1(name),
            [get](Control *c) { C *t = qobject_cast<C *>(c); return t ? (t->*get)() : Picture(); },
            [set](Control *c, const Picture &p) { if (C *t = qobject_cast<C *>(c)) (t->*set)(p); }};
}

// Example: "ZEBTEXT" matches "zebText".
bool isKind(const QString &kind, const char *name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The first selected control is the one whose values the page shows.
Control *firstOf(const PropertyPage *page)
{
    const QList<Control *> selected = page->SelectedControls();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

QList<FontProperty> fontProperties(const QString &kind)
{
    if (isKind(kind, "zebText"))
        return {fontOf("Font", &zebText::Font, &zebText::setFont)};
    if (isKind(kind, "zebButton"))
        return {fontOf("Font", &zebButton::Font, &zebButton::setFont)};
    if (isKind(kind, "zebGrid"))
        return {fontOf("Font", &zebGrid::Font, &zebGrid::setFont),
                fontOf("FontFixed", &zebGrid::FontFixed, &zebGrid::setFontFixed)};
    return {};
}

QList<ColorProperty> colorProperties(const QString &kind)
{
    if (isKind(kind, "zebText"))
        return {colorOf("BackColor", &zebText::BackColor, &zebText::setBackColor),
                colorOf("ForeColor", &zebText::ForeColor, &zebText::setForeColor)};
    if (isKind(kind, "zebButton"))
        return {colorOf("BackColor", &zebButton::BackColor, &zebButton::setBackColor),
                colorOf("ForeColor", &zebButton::ForeColor, &zebButton::setForeColor),
                colorOf("ForeDown", &zebButton::ForeDown, &zebButton::setForeDown),
                colorOf("ForeOver", &zebButton::ForeOver, &zebButton::setForeOver)};
    if (isKind(kind, "zebGrid"))
        return {colorOf("BackColor", &zebGrid::BackColor, &zebGrid::setBackColor),
                colorOf("BackColorBkg", &zebGrid::BackColorBkg, &zebGrid::setBackColorBkg),
                colorOf("BackColorFixed", &zebGrid::BackColorFixed, &zebGrid::setBackColorFixed),
                colorOf("BackColorSel", &zebGrid::BackColorSel, &zebGrid::setBackColorSel),
                colorOf("BackColorUnsel", &zebGrid::BackColorUnsel, &zebGrid::setBackColorUnsel),
                colorOf("ForeColor", &zebGrid::ForeColor, &zebGrid::setForeColor),
                colorOf("ForeColorFixed", &zebGrid::ForeColorFixed, &zebGrid::setForeColorFixed),
                colorOf("ForeColorSel", &zebGrid::ForeColorSel, &zebGrid::setForeColorSel),
                colorOf("ForeColorUnsel", &zebGrid::ForeColorUnsel, &zebGrid::setForeColorUnsel),
                colorOf("GridColor", &zebGrid::GridColor, &zebGrid::setGridColor),
                colorOf("GridColorFixed", &zebGrid::GridColorFixed, &zebGrid::setGridColorFixed)};
    return {};
}

QList<PictureProperty> pictureProperties(const QString &kind)
{
    if (isKind(kind, "zebButton"))
        return {pictureOf("Picture", &zebButton::picture, &zebButton::setPicture),
                pictureOf("PictureDown", &zebButton::PictureDown, &zebButton::setPictureDown),
                pictureOf("PictureOver", &zebButton::PictureOver, &zebButton::setPictureOver),
                pictureOf("MouseIcon", &Control::MouseIcon, &Control::setMouseIcon)};
    return {};
}

// ---- the shared page ------------------------------------------------------

template<class Value>
StandardPage<Value>::StandardPage(const QString &caption, const QList<StoredProperty<Value>> &properties,
                                  QWidget *parent)
    : PropertyPage(caption, parent), m_properties(properties)
{
    cmbProperty = new QComboBox(this);
    cmbProperty->setObjectName(QStringLiteral("cmbProperty"));
    // The combo's indices follow m_properties, so currentIndex picks the property directly.
    for (const StoredProperty<Value> &p : properties)
        cmbProperty->addItem(p.name);
    // Switching property shows its value; pending edits of the other properties stay in m_edited.
    QObject::connect(cmbProperty, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
}

// Builds this page's layout, so each derived constructor calls it once, with its editor.
template<class Value>
void StandardPage<Value>::place(QWidget *editor)
{
    auto *rows = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Proprietà:"), cmbProperty);
    rows->addLayout(top);
    rows->addWidget(editor);
}

template<class Value>
Value StandardPage<Value>::merged(const Value &, const Value &edit, unsigned) const
{
    return edit;
}

template<class Value>
Value StandardPage<Value>::current() const
{
    Control *first = firstOf(this);
    const qsizetype i = cmbProperty->currentIndex();
    if (!first || i < 0)
        return Value();
    const StoredProperty<Value> &p = m_properties[i];
    const auto e = m_edited.constFind(p.name);
    return e == m_edited.cend() ? p.get(first) : merged(p.get(first), e->value, e->parts);
}

template<class Value>
void StandardPage<Value>::edited(const Value &v, unsigned parts)
{
    const qsizetype i = cmbProperty->currentIndex();
    if (m_loading || !firstOf(this) || i < 0)
        return;
    Edit &e = m_edited[m_properties[i].name];
    // The new edit is merged into the earlier one and the part bits are ORed in. Example: after
    // Bold|Italic then Size, all three parts apply.
    e.value = merged(e.value, v, parts);
    e.parts |= parts;
    setChanged(true);
}

template<class Value>
void StandardPage<Value>::showProperty()
{
    if (!firstOf(this) || cmbProperty->currentIndex() < 0)
        return;
    // showValue sets the editors, which fires their change signals. m_loading makes edited ignore
    // those signals.
    m_loading = true;
    showValue(current());
    m_loading = false;
}

template<class Value>
void StandardPage<Value>::SelectionChanged()
{
    // A new selection drops pending edits. Changed is cleared last, after the editors have been
    // refilled.
    m_edited.clear();
    showProperty();
    setChanged(false);
}

template<class Value>
void StandardPage<Value>::ApplyChanges()
{
    // Each edited property is merged over each selected control's own value, so parts that were
    // not edited keep each control's setting.
    for (Control *c : SelectedControls())
        for (const StoredProperty<Value> &p : m_properties)
            if (const auto e = m_edited.constFind(p.name); e != m_edited.cend())
                p.set(c, merged(p.get(c), e->value, e->parts));
    m_edited.clear();
}

// The member templates are defined only in this file, so the three value types are instantiated
// here.
template class StandardPage<FontSpec>;
template class StandardPage<OleColor>;
template class StandardPage<Picture>;

// ---- font, colour and picture --------------------------------------------

StandardFont::StandardFont(const QList<FontProperty> &properties, QWidget *parent)
    : StandardPage(QStringLiteral("Font"), properties, parent)
{
    auto *editor = new QWidget(this);
    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);

    cmbFace = new QComboBox(editor);
    cmbFace->setObjectName(QStringLiteral("cmbFace"));
    cmbFace->setEditable(true);
    cmbFace->setInsertPolicy(QComboBox::NoInsert);
    // Editable, so a face missing from the font database can still be typed. NoInsert keeps typed
    // text out of the list.
    cmbFace->addItems(QFontDatabase::families());
    cmbStyle = new QComboBox(editor);
    cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
    // In the order of the two bits: italic 1, bold 2.
    cmbStyle->addItems({QStringLiteral("Normale"), QStringLiteral("Corsivo"), QStringLiteral("Grassetto"),
                        QStringLiteral("Grassetto corsivo")});
    cmbSize = new QComboBox(editor);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    cmbSize->setEditable(true);
    cmbSize->setInsertPolicy(QComboBox::NoInsert);
    // Common sizes to pick from; any other size can be typed.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbSize->addItem(QString::number(size));
    chkUnderline = new QCheckBox(QStringLiteral("Sottolineato"), editor);
    chkStrikethrough = new QCheckBox(QStringLiteral("Barrato"), editor);
    lblDrawnWith = new QLabel(editor);
    lblDrawnWith->setWordWrap(true);
    lblSizeError = new QLabel(QStringLiteral("Dimensione non valida: indicare un numero da %1 a %2.")
                                  .arg(kMinFontSize).arg(kMaxFontSize), editor);
    lblSizeError->setObjectName(QStringLiteral("lblSizeError"));
    lblSizeError->setStyleSheet(QStringLiteral("color: #a00000"));
    lblSizeError->setWordWrap(true);
    lblSizeError->hide();
    auto *sampleBox = new QGroupBox(QStringLiteral("Esempio"), editor);
    lblSample = new QLabel(QStringLiteral("AaBbYyZz"), sampleBox);
    lblSample->setAlignment(Qt::AlignCenter);
    // The sample's font never sizes the page: a large one is clipped.
    lblSample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lblSample->setMinimumSize(60, 60);
    auto *sampleRows = new QVBoxLayout(sampleBox);
    sampleRows->addWidget(lblSample);

    grid->addWidget(new QLabel(QStringLiteral("Carattere:"), editor), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Stile:"), editor), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dimensione:"), editor), 0, 2);
    grid->addWidget(cmbFace, 1, 0);
    grid->addWidget(cmbStyle, 1, 1);
    grid->addWidget(cmbSize, 1, 2);
    grid->addWidget(lblSizeError, 2, 0, 1, 3);
    grid->addWidget(lblDrawnWith, 3, 0, 1, 3);
    auto *effects = new QHBoxLayout;
    effects->addWidget(chkUnderline);
    effects->addWidget(chkStrikethrough);
    effects->addStretch();
    grid->addLayout(effects, 4, 0, 1, 3);
    grid->addWidget(sampleBox, 5, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    place(editor);

    // Each editor changes its own parts of the font.
    connect(cmbFace, &QComboBox::editTextChanged, this, [this](const QString &text) {
        FontSpec f = current();
        f.name = text.trimmed();
        if (!f.name.isEmpty())
            edited(f, Face);
        showSample(current());
    });
    connect(cmbStyle, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        FontSpec f = current();
        // Index 3 sets both: italic from bit 1, bold from bit 2.
        f.italic = i & 1;
        f.bold = i & 2;
        // Both style parts are marked, since one combo entry fixes both flags.
        edited(f, Bold | Italic);
        showSample(current());
    });
    connect(cmbSize, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const std::optional<double> size = showSizeRefusal(text);
        if (!size) {
            // A size refused is an edit all the same: applying it says why.
            if (!loading() && !SelectedControls().isEmpty())
                setChanged(true);
            return;
        }
        FontSpec f = current();
        f.size = *size;
        edited(f, Size);
        showSample(current());
    });
    // Connects a check box to its FontSpec field and part, so underline and strikethrough share
    // one handler.
    const auto effect = [this](QCheckBox *box, bool FontSpec::*field, Part part) {
        connect(box, &QCheckBox::toggled, this, [this, field, part](bool on) {
            FontSpec f = current();
            f.*field = on;
            edited(f, part);
            showSample(current());
        });
    };
    effect(chkUnderline, &FontSpec::underline, Underline);
    effect(chkStrikethrough, &FontSpec::strikethrough, Strikethrough);
}

QString StandardFont::refusal() const
{
    return m_badSize ? QStringLiteral("La dimensione del carattere deve essere un numero da %1 a %2.")
                           .arg(kMinFontSize).arg(kMaxFontSize)
                     : QString();
}

std::optional<double> StandardFont::showSizeRefusal(const QString &text)
{
    bool ok = false;
    // The dot becomes a comma before parsing with the Italian locale, so "10.5" and "10,5" both
    // give 10.5.
    const double size = QLocale(QLocale::Italian).toDouble(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')).trimmed(), &ok);
    // A size that cannot be parsed, or lies outside kMinFontSize..kMaxFontSize, is refused. The
    // warning label shows, and refusal() reports the size until a valid one is typed.
    m_badSize = !ok || size < kMinFontSize || size > kMaxFontSize;
    lblSizeError->setVisible(m_badSize);
    return m_badSize ? std::nullopt : std::optional<double>(size);
}

void StandardFont::showValue(const FontSpec &v)
{
    cmbFace->setEditText(v.name);
    // Example: bold and italic give index 3, "Grassetto corsivo".
    cmbStyle->setCurrentIndex((v.bold ? 2 : 0) | (v.italic ? 1 : 0));
    // Written with up to 6 significant digits and an Italian comma, so 10.5 shows as "10,5".
    cmbSize->setEditText(QLocale(QLocale::Italian).toString(v.size, 'g', 6));
    showSizeRefusal(cmbSize->currentText());
    chkUnderline->setChecked(v.underline);
    chkStrikethrough->setChecked(v.strikethrough);
    showSample(v);
}

void StandardFont::showSample(const FontSpec &f)
{
    const QFont font = f.toQFont();
    lblSample->setFont(font);
    // QFontInfo gives the family actually used. When it differs from the requested name, ignoring
    // case, the label names the substitute.
    const QString drawn = QFontInfo(font).family();
    lblDrawnWith->setText(drawn.compare(f.name, Qt::CaseInsensitive) == 0
                              ? QString()
                              : QStringLiteral("Carattere non presente: è mostrato con \"%1\".").arg(drawn));
}

FontSpec StandardFont::merged(const FontSpec &was, const FontSpec &edit, unsigned parts) const
{
    // Starts from the control's own font and overwrites only the parts whose bits are set.
    FontSpec f = was;
    if (parts & Face)
        f.name = edit.name;
    if (parts & Size)
        f.size = edit.size;
    const std::pair<Part, bool FontSpec::*> styles[] = {{Bold, &FontSpec::bold},
                                                         {Italic, &FontSpec::italic},
                                                         {Underline, &FontSpec::underline},
                                                         {Strikethrough, &FontSpec::strikethrough}};
    for (const auto &[part, field] : styles)
        if (parts & part)
            f.*field = edit.*field;
    return f;
}

StandardColor::StandardColor(const QList<ColorProperty> &properties, QWidget *parent)
    : StandardPage(QStringLiteral("Colore"), properties, parent)
{
    dialog = new QColorDialog(this);
    // Qt::Widget makes the colour dialog a child widget inside the page rather than a window of
    // its own.
    dialog->setWindowFlags(Qt::Widget);
    // No OK or Cancel buttons; the non-native dialog can be embedded in the page.
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    place(dialog);
    connect(dialog, &QColorDialog::currentColorChanged, this,
            [this](const QColor &color) { edited(fromQColor(color)); });
}

void StandardColor::showValue(const OleColor &v)
{
    const QList<Control *> selected = SelectedControls();
    // The first control's screenColor turns the stored value into the colour that control
    // displays.
    dialog->setCurrentColor(selected.isEmpty() ? toQColor(v) : selected.first()->screenColor(v));
}

StandardPicture::StandardPicture(const QList<PictureProperty> &properties, QWidget *parent)
    : StandardPage(QStringLiteral("Immagine"), properties, parent)
{
    auto *editor = new QWidget(this);
    auto *rows = new QVBoxLayout(editor);
    rows->setContentsMargins(0, 0, 0, 0);
    lstPictures = new QListWidget(editor);
    lstPictures->setObjectName(QStringLiteral("lstPictures"));
    lstPictures->setIconSize(QSize(32, 32));
    // Row 0 stands for no picture. Catalogue rows from 1 on carry their resource path in
    // Qt::UserRole.
    lstPictures->addItem(QStringLiteral("(nessuna)"));
    for (const pictures::Named &p : pictures::catalogue()) {
        auto *item = new QListWidgetItem(QIcon(pictures::byPath(p.path)), p.description, lstPictures);
        item->setData(Qt::UserRole, p.path);
        item->setToolTip(p.path);
    }
    lblPath = new QLabel(editor);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setWordWrap(true);
    rows->addWidget(new QLabel(QStringLiteral("Immagini del programma:"), editor));
    rows->addWidget(lstPictures, 1);
    rows->addWidget(lblPath);
    place(editor);

    connect(lstPictures, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // Row 0 gives a default Picture, which clears the property.
        const Picture p = row == 0 ? Picture() : Picture::fromPath(lstPictures->item(row)->data(Qt::UserRole).toString());
        edited(p);
        showPath(p);
    });
}

void StandardPicture::showValue(const Picture &v)
{
    // An empty path selects row 0. A path not found in the catalogue leaves row -1, which clears
    // the current row; the row handler ignores negative rows.
    int row = v.path.isEmpty() ? 0 : -1;
    for (int i = 1; i < lstPictures->count() && row < 0; ++i)
        if (lstPictures->item(i)->data(Qt::UserRole).toString() == v.path)
            row = i;
    lstPictures->setCurrentRow(row);
    showPath(v);
}

void StandardPicture::showPath(const Picture &v)
{
    // With no path, a null picture means none is set; otherwise the picture was set by code. With
    // a path, " (non disponibile)" is added when the picture is null.
    if (v.path.isEmpty())
        lblPath->setText(v.isNull() ? QStringLiteral("Nessuna immagine.") : QStringLiteral("Immagine impostata dal codice."));
    else
        lblPath->setText(QStringLiteral("Risorsa: %1%2").arg(v.path, v.isNull() ? QStringLiteral(" (non disponibile)") : QString()));
}

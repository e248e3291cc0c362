#include "design/StandardPages.h"

#include "controls/form/Control.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/zebText.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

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

Control *firstOf(const PropertyPage *page)
{
    const QList<Control *> selected = page->SelectedControls();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

QList<FontProperty> fontProperties(const QString &kind)
{
    if (kind.compare(QLatin1String("zebText"), Qt::CaseInsensitive) == 0)
        return {fontOf("Font", &zebText::Font, &zebText::setFont)};
    if (kind.compare(QLatin1String("zebGrid"), Qt::CaseInsensitive) == 0)
        return {fontOf("Font", &zebGrid::Font, &zebGrid::setFont),
                fontOf("FontFixed", &zebGrid::FontFixed, &zebGrid::setFontFixed)};
    return {};
}

QList<ColorProperty> colorProperties(const QString &kind)
{
    if (kind.compare(QLatin1String("zebText"), Qt::CaseInsensitive) == 0)
        return {colorOf("BackColor", &zebText::BackColor, &zebText::setBackColor),
                colorOf("ForeColor", &zebText::ForeColor, &zebText::setForeColor)};
    if (kind.compare(QLatin1String("zebGrid"), Qt::CaseInsensitive) == 0)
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

FontSpec fontSpecOf(const QFont &font, const FontSpec &was)
{
    FontSpec f;
    f.name = font.family() == was.toQFont().family() ? was.name : font.family();
    f.size = std::abs(font.pointSizeF() - was.size) < 0.5 ? was.size : font.pointSizeF();
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    return f;
}

// ---- the shared page ------------------------------------------------------

template<class Value>
StandardPage<Value>::StandardPage(const QString &caption, const QList<StoredProperty<Value>> &properties,
                                  QWidget *parent)
    : PropertyPage(caption, parent), m_properties(properties)
{
    cmbProperty = new QComboBox(this);
    cmbProperty->setObjectName(QStringLiteral("cmbProperty"));
    for (const StoredProperty<Value> &p : properties)
        cmbProperty->addItem(p.name);
    QObject::connect(cmbProperty, &QComboBox::currentIndexChanged, this, [this] { showProperty(); });
}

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
Value StandardPage<Value>::current() const
{
    Control *first = firstOf(this);
    const qsizetype i = cmbProperty->currentIndex();
    if (!first || i < 0)
        return Value();
    const StoredProperty<Value> &p = m_properties[i];
    return m_edited.value(p.name, p.get(first));
}

template<class Value>
void StandardPage<Value>::edited(const Value &v)
{
    const qsizetype i = cmbProperty->currentIndex();
    if (m_loading || !firstOf(this) || i < 0)
        return;
    m_edited[m_properties[i].name] = v;
    setChanged(true);
}

template<class Value>
void StandardPage<Value>::showProperty()
{
    if (!firstOf(this) || cmbProperty->currentIndex() < 0)
        return;
    m_loading = true;
    showValue(current());
    m_loading = false;
}

template<class Value>
void StandardPage<Value>::SelectionChanged()
{
    m_edited.clear();
    showProperty();
    setChanged(false);
}

template<class Value>
void StandardPage<Value>::ApplyChanges()
{
    for (Control *c : SelectedControls())
        for (const StoredProperty<Value> &p : m_properties)
            if (m_edited.contains(p.name))
                p.set(c, m_edited.value(p.name));
    m_edited.clear();
}

template class StandardPage<FontSpec>;
template class StandardPage<OleColor>;

// ---- font and colour ------------------------------------------------------

StandardFont::StandardFont(const QList<FontProperty> &properties, QWidget *parent)
    : StandardPage(QStringLiteral("Font"), properties, parent)
{
    dialog = new QFontDialog(this);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    place(dialog);
    connect(dialog, &QFontDialog::currentFontChanged, this,
            [this](const QFont &font) { edited(fontSpecOf(font, current())); });
}

void StandardFont::showValue(const FontSpec &v)
{
    dialog->setCurrentFont(v.toQFont());
}

StandardColor::StandardColor(const QList<ColorProperty> &properties, QWidget *parent)
    : StandardPage(QStringLiteral("Colore"), properties, parent)
{
    dialog = new QColorDialog(this);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    place(dialog);
    connect(dialog, &QColorDialog::currentColorChanged, this,
            [this](const QColor &color) { edited(fromQColor(color)); });
}

void StandardColor::showValue(const OleColor &v)
{
    const QList<Control *> selected = SelectedControls();
    dialog->setCurrentColor(selected.isEmpty() ? toQColor(v) : selected.first()->screenColor(v));
}

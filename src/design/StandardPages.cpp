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
            [set](Control *c, OleColor v) { if (C *t = qobject_cast<C *>(c)) (t->*set)(v); }};
}

Control *firstOf(const PropertyPage *page)
{
    const QList<Control *> selected = page->SelectedControls();
    return selected.isEmpty() ? nullptr : selected.first();
}

QComboBox *propertyList(PropertyPage *page, const QStringList &names)
{
    auto *list = new QComboBox(page);
    list->setObjectName(QStringLiteral("cmbProperty"));
    list->addItems(names);
    return list;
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

// ---- font -----------------------------------------------------------------

StandardFont::StandardFont(const QList<FontProperty> &properties, QWidget *parent)
    : PropertyPage(QStringLiteral("Font"), parent), m_properties(properties)
{
    QStringList names;
    for (const FontProperty &p : properties)
        names << p.name;
    cmbProperty = propertyList(this, names);
    dialog = new QFontDialog(this);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    auto *rows = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Proprietà:"), cmbProperty);
    rows->addLayout(top);
    rows->addWidget(dialog);

    connect(cmbProperty, &QComboBox::currentIndexChanged, this, &StandardFont::showProperty);
    connect(dialog, &QFontDialog::currentFontChanged, this, [this](const QFont &font) {
        Control *first = firstOf(this);
        const qsizetype i = cmbProperty->currentIndex();
        if (m_loading || !first || i < 0)
            return;
        const FontProperty &p = m_properties[i];
        m_edited[p.name] = fontSpecOf(font, m_edited.value(p.name, p.get(first)));
        setChanged(true);
    });
}

void StandardFont::showProperty()
{
    Control *first = firstOf(this);
    const qsizetype i = cmbProperty->currentIndex();
    if (!first || i < 0)
        return;
    const FontProperty &p = m_properties[i];
    m_loading = true;
    dialog->setCurrentFont(m_edited.value(p.name, p.get(first)).toQFont());
    m_loading = false;
}

void StandardFont::SelectionChanged()
{
    m_edited.clear();
    showProperty();
    setChanged(false);
}

void StandardFont::ApplyChanges()
{
    for (Control *c : SelectedControls())
        for (const FontProperty &p : m_properties)
            if (m_edited.contains(p.name))
                p.set(c, m_edited.value(p.name));
    m_edited.clear();
}

// ---- colour ---------------------------------------------------------------

StandardColor::StandardColor(const QList<ColorProperty> &properties, QWidget *parent)
    : PropertyPage(QStringLiteral("Colore"), parent), m_properties(properties)
{
    QStringList names;
    for (const ColorProperty &p : properties)
        names << p.name;
    cmbProperty = propertyList(this, names);
    dialog = new QColorDialog(this);
    dialog->setWindowFlags(Qt::Widget);
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    auto *rows = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Proprietà:"), cmbProperty);
    rows->addLayout(top);
    rows->addWidget(dialog);

    connect(cmbProperty, &QComboBox::currentIndexChanged, this, &StandardColor::showProperty);
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
        const qsizetype i = cmbProperty->currentIndex();
        if (m_loading || !firstOf(this) || i < 0)
            return;
        m_edited[m_properties[i].name] = fromQColor(color);
        setChanged(true);
    });
}

void StandardColor::showProperty()
{
    Control *first = firstOf(this);
    const qsizetype i = cmbProperty->currentIndex();
    if (!first || i < 0)
        return;
    const ColorProperty &p = m_properties[i];
    m_loading = true;
    dialog->setCurrentColor(first->screenColor(m_edited.value(p.name, p.get(first))));
    m_loading = false;
}

void StandardColor::SelectionChanged()
{
    m_edited.clear();
    showProperty();
    setChanged(false);
}

void StandardColor::ApplyChanges()
{
    for (Control *c : SelectedControls())
        for (const ColorProperty &p : m_properties)
            if (m_edited.contains(p.name))
                p.set(c, m_edited.value(p.name));
    m_edited.clear();
}

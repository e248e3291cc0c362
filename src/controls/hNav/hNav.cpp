/*
 * Implements the record navigator on ButtonBar, with a zebLabel as the middle control. Colours,
 * font and label appearance live in the label, so their getters read it back; Caption, Text, Max
 * and Value are kept here. refreshBarra enables the buttons from Value and Max and writes the
 * counter caption. buttonClicked raises NavClick first and moves Value only when the handler
 * leaves Cancel false. readProperties and writeProperties use the same keys and defaults.
 */
#include "controls/hNav/hNav.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebLabel/zebLabel.h"

QUV_REGISTER_CONTROL(hNav)

hNav::hNav(QWidget *parent)
    : ButtonBar(parent), m_lab(new zebLabel(this))
{
    m_lab->initProperties();
    m_lab->setAlignment(2);
    m_lab->setPosition(1);
    m_lab->setAppearance(3);
    // The label starts three button cells wide and one cell high, in twips.
    m_lab->Move(0, 0, 375 * 3, 375);
    setMiddle(m_lab);
    // The buttons start disabled; only refreshBarra, reached through setValue, setEnabled or a
    // click, turns them on.
    for (int i = 0; i < 4; ++i)
        tbn(i)->setEnabled(false);
}

int hNav::rowHeight() const
{
    // The bar's height follows the label's, so a taller label makes the whole bar taller at the
    // next layout.
    return m_lab->Height();
}

OleColor hNav::BackColor() const
{
    return m_lab->BackColor();
}

void hNav::setBackColor(OleColor c)
{
    propertyChanged(QStringLiteral("BackColor"));
    m_lab->setBackColor(c);
    // The buttons take the label's back colour, as readProperties also does.
    setButtonsBackColor(c);
}

void hNav::setCaption(const QString &caption)
{
    m_caption = caption;
    propertyChanged(QStringLiteral("Caption"));
    // The label shows the caption at once; a later refreshBarra with no pCaption replaces it with
    // the counter text when Value is above 0.
    m_lab->setCaption(caption);
}

OleColor hNav::ForeColor() const
{
    return m_lab->ForeColor();
}

void hNav::setForeColor(OleColor c)
{
    propertyChanged(QStringLiteral("ForeColor"));
    m_lab->setForeColor(c);
}

FontSpec hNav::Font() const
{
    return m_lab->Font();
}

void hNav::setFont(const FontSpec &font)
{
    propertyChanged(QStringLiteral("Font"));
    m_lab->setFont(font);
}

int hNav::LabelAppearance() const
{
    return m_lab->Appearance();
}

void hNav::setLabelAppearance(int v)
{
    propertyChanged(QStringLiteral("LabelAppearance"));
    m_lab->setAppearance(v);
}

void hNav::setText(const QString &text)
{
    m_text = text;
    // The new text shows only at the next refreshBarra.
    propertyChanged(QStringLiteral("Text"));
}

void hNav::setValue(int value)
{
    m_value = value;
    // Every call refreshes the buttons and the counter, even when Value is unchanged.
    refreshBarra();
}

void hNav::setEnabled(bool on)
{
    Control::setEnabled(on);
    // At design time only the control's own state changes; the label and the buttons keep what
    // they had.
    if (!userMode())
        return;
    m_lab->setEnabled(on);
    if (on) {
        refreshBarra(m_savedCaption);
    } else {
        // On disable the label's caption is saved, and on enable it is passed back as pCaption. If
        // the saved caption was empty, the counter text is rebuilt instead.
        m_savedCaption = m_lab->Caption();
        for (int i = 0; i < 4; ++i)
            tbn(i)->setEnabled(false);
    }
}

void hNav::refreshBarra(const QString &pCaption)
{
    // Value 1 and Max 10 disable first and previous and enable next and last; Value 10 and Max 10
    // do the reverse; Value 0 and Max 0 disable all four.
    tbn(0)->setEnabled(m_value > 1);
    tbn(1)->setEnabled(m_value > 1);
    tbn(2)->setEnabled(m_value < m_max);
    tbn(3)->setEnabled(m_value < m_max);
    // With an empty pCaption and Value 0 or less, the label keeps its caption. Value 3, Max 10 and
    // Text "Record" show "Record 3 di 10".
    if (!pCaption.isEmpty())
        m_lab->setCaption(pCaption);
    else if (m_value > 0)
        m_lab->setCaption(QStringLiteral("%1 %2 di %3").arg(m_text).arg(m_value).arg(m_max));
}

void hNav::buttonClicked(int i)
{
    // Handlers get both values by reference. Setting cancel drops the click, and any bottone
    // outside 0 to 2 acts as last.
    bool cancel = false;
    int bottone = i;
    emit NavClick(cancel, bottone);
    if (cancel)
        return;
    switch (bottone) {
    case 0: m_value = 1; break;
    // No bound is checked here; refreshBarra enables previous only above 1 and next only below
    // Max.
    case 1: --m_value; break;
    case 2: ++m_value; break;
    default: m_value = m_max; break;
    }
    refreshBarra();
}

void hNav::initProperties()
{
    m_caption = name();
    m_lab->setCaption(m_caption);
    m_lab->setFont(ambientFont());
    m_enabled = true;
    m_text = QStringLiteral("Record");
    m_appearance = 0;
    // Appearance 0 means no edge and no border before the first layout.
    setEdge();
    layoutBar();
}

void hNav::readProperties(const PropertyBag &bag)
{
    // Stored directly, so setEdge below resets any value outside 0 to 9 to 0.
    m_appearance = bag.read("Appearance", 0);
    m_lab->setBackColor(bag.read("BackColor", SysColor::ButtonFace));
    m_lab->setFont(bag.read("Font", ambientFont()));
    m_lab->setForeColor(bag.read("ForeColor", SysColor::ButtonText));
    m_caption = bag.read("Caption", "");
    m_text = bag.read("Text", "Record");
    m_lab->setAppearance(bag.read("LabelAppearance", 3));
    const bool flat = bag.read("ButtonsFlat", false);
    setButtonsBackColor(m_lab->BackColor());
    m_lab->setCaption(m_caption);
    if (flat)
        for (int i = 0; i < 4; ++i)
            tbn(i)->setFlat(true);
    setEdge();
    // Read last and passed through setEnabled. In user mode, enabling runs refreshBarra; disabling
    // saves the label caption and disables the buttons.
    setEnabled(bag.read("Enabled", true));
}

void hNav::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 0);
    bag.write("BackColor", m_lab->BackColor(), SysColor::ButtonFace);
    bag.write("Caption", m_caption, "");
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_lab->Font(), ambientFont());
    bag.write("ForeColor", m_lab->ForeColor(), SysColor::ButtonText);
    bag.write("Text", m_text, "Record");
    bag.write("ButtonsFlat", ButtonsFlat(), false);
    bag.write("LabelAppearance", m_lab->Appearance(), 3);
}

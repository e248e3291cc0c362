/*
 * Implements zebText, a text box that holds a typed value (text, date, integer, decimal or
 * currency) and shows it in a TextEditBox child. The value lives in m_value, always converted by
 * typedvalue for m_controlType. oldValue keeps the last value set by program, as the base for
 * change tests. Each setter stores its member, announces the change through propertyChanged and
 * reapplies only the look it affects: colors, font and height, border, or the number and date
 * formats. readProperties loads every member before applying any of them, and sets the value last,
 * after the formats are chosen.
 */
#include "controls/zebText/zebText.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/TypedValue.h"
#include "controls/zebText/WinKeys.h"
#include "platform/ui/FocusArbiter.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QUV_REGISTER_CONTROL(zebText)

using namespace typedvalue;

zebText::zebText(QWidget *parent)
    : Control(parent)
{
    m_currencyChar = QString(QChar(0x20AC)) + QLatin1Char(' ');
    // The edit box is created with this control as its owner, so keys, focus, mouse and pasted
    // text reach the control first.
    m_testo = new TextEditBox(this);
    // Focus given to the control moves on to the edit box, and the control copies the box's focus
    // policy.
    setFocusProxy(m_testo);
    setFocusPolicy(m_testo->focusPolicy());
    connect(m_testo, &QPlainTextEdit::textChanged, this, &zebText::textEdited);
    // Every user edit is reported to the FocusArbiter singleton, together with this control.
    connect(this, &zebText::editedByUser, this, [this] { ui::FocusArbiter::instance().userEdited(this); });
}

zebText::~zebText()
{
    // The box may still lose the focus as the control's widgets go.
    m_testo->release();
}

// ---- value ----------------------------------------------------------------

void zebText::setValue(const QVariant &value)
{
    // m_settingValue stays true from the conversion until the value is announced, across the
    // redisplay and any layout.
    m_settingValue = true;
    // The value is converted for the current type first, so the text "12,5" set into an integer
    // box becomes 13.
    m_value = convert(value, m_controlType);
    // A value written while the box keeps its edit text ends the keep: the next
    // entry shows the new value's edit text.
    if (m_keepEditText)
        leaveEditState();
    else
        showValue();
    // Aligned text sizes the box to its text, so a new text needs a new layout; while the control
    // has the focus, the layout is left as it is.
    if (m_alignment != 0 && !m_hasFocus)
        layout();
    // The value just set becomes the base for the change test, and the required warning may be
    // shown again.
    oldValue = m_value;
    m_requiredWarned = false;
    m_settingValue = false;
    propertyChanged(QStringLiteral("Value"));
}

bool zebText::isEmpty() const
{
    return typedvalue::isEmpty(m_value, m_controlType);
}

QString zebText::Text() const
{
    return m_testo->text();
}

void zebText::SelectAll()
{
    // Selects from 0 over the whole length, which leaves the caret at the end.
    m_testo->setSelection(0, m_testo->length());
}

int zebText::SelStart() const
{
    return m_testo->selStart();
}

void zebText::setSelStart(int start)
{
    // Setting the start drops any selection: the caret stands at `start` with a length of 0.
    m_testo->setSelection(start, 0);
}

int zebText::SelLength() const
{
    return m_testo->selLength();
}

void zebText::setSelLength(int length)
{
    // The current start is kept and only the length changes.
    m_testo->setSelection(m_testo->selStart(), length);
}

QString zebText::SelText() const
{
    return m_testo->selText();
}

void zebText::setSelText(const QString &text)
{
    // m_programEdit marks the insertion as done by program while the box's textChanged signal
    // reaches textEdited.
    m_programEdit = true;
    // The text replaces the current selection, or goes in at the caret when nothing is selected.
    m_testo->textCursor().insertText(text);
    m_programEdit = false;
}

// ---- setters --------------------------------------------------------------

void zebText::setAlignment(int v)
{
    m_alignment = v;
    propertyChanged(QStringLiteral("Alignment"));
    // Alignment decides where the box sits inside the control, so the control is laid out again.
    layout();
}

void zebText::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    // The border comes before layout, because applyBorder fills the margins that layout reads.
    applyBorder();
    layout();
    update();
}

void zebText::setAutoSize(bool on)
{
    m_autoSize = on;
    propertyChanged(QStringLiteral("AutoSize"));
    // Turning AutoSize off keeps the current height.
    if (on)
        layout();
}

void zebText::setAutoTab(bool on)
{
    m_autoTab = on;
    propertyChanged(QStringLiteral("AutoTab"));
}

void zebText::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    // A transparent box shows BackColor only while it has the focus.
    if (m_backStyle == 1 || m_hasFocus)
        applyColors(true);
}

void zebText::setBackStyle(int v)
{
    m_backStyle = v;
    propertyChanged(QStringLiteral("BackStyle"));
    applyColors(m_hasFocus);
}

void zebText::setCharacters(int v)
{
    m_characters = v;
    propertyChanged(QStringLiteral("Characters"));
}

void zebText::setCharTable(const QString &v)
{
    m_charTable = v;
    propertyChanged(QStringLiteral("CharTable"));
}

void zebText::setControlType(int v)
{
    m_controlType = v;
    propertyChanged(QStringLiteral("ControlType"));
    // A new type resets the value to that type's empty value and picks its formats. Integer forces
    // 0 decimals and currency forces 2, and setDecDigits then refuses to change either.
    switch (v) {
    case DateType:
        m_value = QVariant();
        setDateFormatStrings();
        break;
    case IntegerType:
        m_decDigits = 0;
        m_value = emptyValue(IntegerType);
        setNumFormat();
        break;
    case DecimalType:
        m_value = emptyValue(DecimalType);
        setNumFormat();
        break;
    case MoneyType:
        m_decDigits = 2;
        m_value = emptyValue(MoneyType);
        setNumFormat();
        break;
    default:
        m_value = QVariant();
        break;
    }
    // The reset value becomes the base, so a change of type does not count as a change of value.
    oldValue = m_value;
}

void zebText::setCurrencyChar(const QString &v)
{
    m_currencyChar = v;
    propertyChanged(QStringLiteral("CurrencyChar"));
}

void zebText::setCurrencyPos(int v)
{
    m_currencyPos = v;
    propertyChanged(QStringLiteral("CurrencyPos"));
}

void zebText::setDateFormat(int v)
{
    m_dateFormat = v;
    propertyChanged(QStringLiteral("DateFormat"));
    if (m_controlType == DateType) {
        setDateFormatStrings();
        showDate();
    }
}

void zebText::setDecDigits(int v)
{
    // Integer and currency boxes keep their fixed decimal count; the call is dropped without any
    // change notice.
    if (m_controlType == IntegerType || m_controlType == MoneyType)
        return;
    m_decDigits = v;
    propertyChanged(QStringLiteral("DecDigits"));
    // Only a decimal box shows a variable number of decimals, so only it is reformatted at once.
    if (m_controlType == DecimalType) {
        setNumFormat();
        showNumber();
    }
}

void zebText::setDisplayMask(const QString &v)
{
    m_displayMask = v;
    propertyChanged(QStringLiteral("DisplayMask"));
}

void zebText::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    // At design time the widget stays enabled, and only the stored flag changes.
    if (userMode()) {
        QWidget::setEnabled(on);
        applyColors(m_hasFocus);
    }
}

void zebText::setField(const QString &v)
{
    m_field = v;
    propertyChanged(QStringLiteral("Field"));
}

void zebText::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    applyFont();
    measureText();
    // The layout follows the new text height whatever AutoTab says.
    layout();
}

void zebText::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    applyColors(m_hasFocus);
}

void zebText::setIntDigits(int v)
{
    m_intDigits = v;
    propertyChanged(QStringLiteral("IntDigits"));
    if (m_controlType >= IntegerType && m_controlType <= MoneyType) {
        setNumFormat();
        showNumber();
    }
}

void zebText::setLocked(bool on)
{
    m_locked = on;
    propertyChanged(QStringLiteral("Locked"));
    // A locked box can still be selected by mouse and keyboard, so its text can still be copied.
    m_testo->setReadOnly(on);
    if (on)
        m_testo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Locked also decides whether the box is a tab stop, through applyTabStop.
    applyTabStop();
}

void zebText::setMaxLength(int v)
{
    m_maxLength = v;
    propertyChanged(QStringLiteral("MaxLength"));
}

void zebText::setMsgRequired(const QString &v)
{
    m_msgRequired = v;
    propertyChanged(QStringLiteral("MsgRequired"));
}

void zebText::setMultiLine(int v)
{
    m_multiLine = v;
    propertyChanged(QStringLiteral("MultiLine"));
    // MultiLine 0 keeps the text on one unwrapped line; any other value wraps it at the box's
    // width.
    m_testo->setLineWrapMode(v == 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void zebText::setNegativeNumbers(bool on)
{
    m_negative = on;
    // The change is announced as "Negative", the name the property is stored under.
    propertyChanged(QStringLiteral("Negative"));
    // Number formats only: a date box keeps its date format.
    if (m_controlType >= IntegerType && m_controlType <= MoneyType)
        setNumFormat();
}

int zebText::OleDropMode() const
{
    return m_testo->oleDropMode();
}

void zebText::setOleDropMode(int mode)
{
    // The drop mode lives in the edit box, and the control only passes it on.
    m_testo->setOleDropMode(mode);
    propertyChanged(QStringLiteral("OLEDropMode"));
}

void zebText::setRequired(int v)
{
    m_required = v;
    propertyChanged(QStringLiteral("Required"));
}

void zebText::setScrollBars(int v)
{
    m_scrollBars = v;
    propertyChanged(QStringLiteral("ScrollBars"));
    applyScrollBars();
}

void zebText::setShowThouSep(bool on)
{
    m_showThouSep = on;
    propertyChanged(QStringLiteral("ShowThouSep"));
    if (m_controlType >= IntegerType && m_controlType <= MoneyType) {
        setNumFormat();
        showNumber();
    }
}

void zebText::setShowZero(bool on)
{
    m_showZero = on;
    propertyChanged(QStringLiteral("ShowZero"));
    if (m_controlType >= IntegerType && m_controlType <= MoneyType) {
        setNumFormat();
        showNumber();
        layout();
    }
}

// ---- look -----------------------------------------------------------------

void zebText::applyBorder()
{
    // getBorder returns the edge style for the appearance and fills m_margins, which layout and
    // paintEvent then use.
    m_edgeStyle = getBorder(m_appearance, m_margins);
}

void zebText::applyColors(bool focused)
{
    // Opaque boxes always show BackColor; transparent ones show the container's
    // background until they get the focus. A disabled box looks as the platform draws
    // a disabled edit box: the button face, its text greyed.
    if (userMode() && !m_enabled)
        m_surfaceColor = SysColor::ButtonFace;
    else
        m_surfaceColor = (m_backStyle == 1 || focused) ? m_backColor : containerBackColor();
    // paintEvent fills the control with the same m_surfaceColor, so the frame and the box share
    // one background.
    const QColor back = screenColor(m_surfaceColor);
    QPalette p = m_testo->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Window, back);
    // Active and inactive text use ForeColor; disabled text uses the system gray-text color.
    p.setColor(QPalette::Active, QPalette::Text, screenColor(m_foreColor));
    p.setColor(QPalette::Inactive, QPalette::Text, screenColor(m_foreColor));
    p.setColor(QPalette::Disabled, QPalette::Text, screenColor(SysColor::GrayText));
    // Only the box that has the focus shows its selection.
    p.setColor(QPalette::Inactive, QPalette::Highlight, back);
    // Unfocused selected text keeps ForeColor on the background color, so the selection cannot be
    // seen at all.
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, screenColor(m_foreColor));
    m_testo->setPalette(p);
    update();
}

void zebText::applyFont()
{
    const QFont f = m_font.toQFont();
    QWidget::setFont(f);
    // The control and the box get the same font that measureText measures.
    m_testo->setFont(f);
}

void zebText::applyScrollBars()
{
    // Any ScrollBars value other than 0 shows both bars at all times, and 0 hides both.
    const Qt::ScrollBarPolicy policy = m_scrollBars != 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    m_testo->setHorizontalScrollBarPolicy(policy);
    m_testo->setVerticalScrollBarPolicy(policy);
}

void zebText::measureText()
{
    // This is the height of one line in the font; layout adds the margins to it.
    m_textHeight = QFontMetrics(m_font.toQFont()).height();
}

void zebText::layout()
{
    // The resize below raises resizeEvent, which calls layout again; this flag stops that nested
    // call.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int needed = m_textHeight + m_margins.top + m_margins.bottom;
    // The control grows only as far as one line needs, unless AutoSize is on, in which case it
    // takes exactly that height. A 16-pixel line with 2-pixel top and bottom margins gives 20.
    if (height() < needed || (m_autoSize && height() != needed))
        resize(width(), needed);
    const int h = height() - m_margins.top - m_margins.bottom;
    bool placed = false;
    // Alignment 1 puts the box at the right, and any other nonzero value centres it. The box is as
    // wide as its text, or 90 pixels when the text measures 0. With a width of 200, margins of 2
    // and a 50-pixel text, room is 146, so right alignment gives x 148 and centring gives x 75.
    if (m_alignment != 0) {
        int w = QFontMetrics(m_font.toQFont()).horizontalAdvance(m_testo->text());
        if (w == 0)
            w = 90;
        const int room = width() - m_margins.left - m_margins.right - w;
        const int offset = m_alignment == 1 ? room : room / 2;
        // When the text is too wide to keep clear of the left margin, the box falls back to the
        // full inner width.
        if (offset >= m_margins.left) {
            m_testo->setGeometry(m_margins.left + offset, m_margins.top, w, h);
            placed = true;
        }
    }
    if (!placed)
        m_testo->setGeometry(m_margins.left, m_margins.top, width() - m_margins.left - m_margins.right, h);
    m_layingOut = false;
}

void zebText::resizeEvent(QResizeEvent *)
{
    layout();
}

void zebText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), screenColor(m_surfaceColor));
    // Appearance values of 10 and above draw only the bottom edge; values below 10 draw the whole
    // rectangle.
    if (m_edgeStyle != 0)
        drawEdge(p, rect(), m_edgeStyle, m_appearance < 10 ? BF_RECT : BF_BOTTOM, palette());
    else if (m_appearance == 1)
        drawAppearance(p, rect(), 1, palette());
}

void zebText::emitMouse(QMouseEvent *e, int which, QPoint offset)
{
    // A move counts only the buttons held down. Press and release add the event's own button,
    // because after a release that button is no longer among the held ones. Only bits 1, 2 and 4
    // (left, right and middle) are kept.
    const int button = which == 1 ? int(e->buttons()) & 7 : int(e->buttons() | e->button()) & 7;
    const int shift = winkeys::shiftState(e->modifiers());
    // offset shifts the position when the event arrives in another widget's coordinates; the
    // control's own handlers pass none.
    const double x = e->position().x() + offset.x();
    const double y = e->position().y() + offset.y();
    if (which == 0)
        emit MouseDown(button, shift, x, y);
    else if (which == 1)
        emit MouseMove(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void zebText::mousePressEvent(QMouseEvent *e)
{
    emitMouse(e, 0, {});
}

void zebText::mouseMoveEvent(QMouseEvent *e)
{
    emitMouse(e, 1, {});
}

void zebText::mouseReleaseEvent(QMouseEvent *e)
{
    emitMouse(e, 2, {});
    // Click needs a left-button release inside the control, so dragging out before releasing gives
    // only MouseUp.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

// ---- persistence ----------------------------------------------------------

void zebText::initProperties()
{
    // A new control starts with no value and takes the container's font and text color.
    m_value = QVariant();
    oldValue = QVariant();
    m_font = ambientFont();
    m_foreColor = ambientForeColor();
    applyFont();
    applyColors(false);
    measureText();
    layout();
}

void zebText::readProperties(const PropertyBag &bag)
{
    m_alignment = bag.read("Alignment", 0);
    m_appearance = bag.read("Appearance", 0);
    m_autoSize = bag.read("AutoSize", false);
    m_autoTab = bag.read("AutoTab", true);
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_backStyle = bag.read("BackStyle", 1);
    m_characters = bag.read("Characters", 63);
    m_charTable = bag.read("CharTable", "");
    m_controlType = bag.read("ControlType", 0);
    m_currencyChar = bag.read("CurrencyChar", QString(QChar(0x20AC)) + QLatin1Char(' '));
    m_currencyPos = bag.read("CurrencyPos", 0);
    m_dateFormat = bag.read("DateFormat", 0);
    // DecDigits and IntDigits are read through readLimit::digits; every other value is taken as
    // stored.
    m_decDigits = bag.read("DecDigits", 2, readLimit::digits);
    m_displayMask = bag.read("DisplayMask", "");
    m_enabled = bag.read("Enabled", true);
    m_field = bag.read("Field", "");
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", ambientForeColor());
    m_intDigits = bag.read("IntDigits", 5, readLimit::digits);
    m_locked = bag.read("Locked", false);
    m_maxLength = bag.read("MaxLength", 0);
    m_msgRequired = bag.read("MsgRequired", "");
    m_multiLine = bag.read("MultiLine", 0);
    m_negative = bag.read("Negative", false);
    m_required = bag.read("Required", 0);
    m_scrollBars = bag.read("ScrollBars", 0);
    m_showThouSep = bag.read("ShowThouSep", true);
    m_showZero = bag.read("ShowZero", true);
    // The stored Value is read after ControlType, because fromStored converts it for that type;
    // setValue applies it later.
    const QVariant stored = bag.contains(QStringLiteral("Value"))
        ? fromStored(bag.text(QStringLiteral("Value")), m_controlType)
        : QVariant();
    m_testo->setOleDropMode(bag.read("OLEDropMode", 0));

    // From here on, the loaded members are applied to the edit box and the widget.
    applyColors(false);
    applyFont();
    m_testo->setReadOnly(m_locked);
    if (m_locked)
        m_testo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_testo->setLineWrapMode(m_multiLine == 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // Only in user mode is the widget itself disabled, as in setEnabled.
    if (userMode() && !m_enabled)
        QWidget::setEnabled(false);
    measureText();
    applyScrollBars();
    // applyBorder fills the margins before the final layout reads them.
    applyBorder();
    // Formats are chosen before setValue so that the value is shown in them; a text box needs
    // none.
    if (m_controlType == DateType)
        setDateFormatStrings();
    else if (m_controlType >= IntegerType)
        setNumFormat();
    // setValue comes after everything else, so the stored value is shown in its final formats and
    // becomes oldValue.
    setValue(stored);
    layout();
}

void zebText::writeProperties(PropertyBag &bag) const
{
    bag.write("Alignment", m_alignment, 0);
    bag.write("Appearance", m_appearance, 0);
    bag.write("AutoSize", m_autoSize, false);
    bag.write("AutoTab", m_autoTab, true);
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("BackStyle", m_backStyle, 1);
    bag.write("Characters", m_characters, 63);
    bag.write("CharTable", m_charTable, "");
    bag.write("ControlType", m_controlType, 0);
    bag.write("CurrencyChar", m_currencyChar, QString(QChar(0x20AC)) + QLatin1Char(' '));
    bag.write("CurrencyPos", m_currencyPos, 0);
    bag.write("DateFormat", m_dateFormat, 0);
    bag.write("DecDigits", m_decDigits, 2);
    bag.write("DisplayMask", m_displayMask, "");
    bag.write("Enabled", m_enabled, true);
    bag.write("Field", m_field, "");
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, ambientForeColor());
    bag.write("IntDigits", m_intDigits, 5);
    bag.write("Locked", m_locked, false);
    bag.write("MaxLength", m_maxLength, 0);
    bag.write("MsgRequired", m_msgRequired, "");
    bag.write("MultiLine", m_multiLine, 0);
    bag.write("Negative", m_negative, false);
    bag.write("Required", m_required, 0);
    bag.write("ScrollBars", m_scrollBars, 0);
    bag.write("ShowThouSep", m_showThouSep, true);
    bag.write("ShowZero", m_showZero, true);
    // A null value is removed from the bag, so reading the form back gives null rather than an
    // empty text.
    if (m_value.isValid() && !m_value.isNull())
        bag.setValue(QStringLiteral("Value"), toStored(m_value));
    else
        bag.remove(QStringLiteral("Value"));
    // The drop mode is read from the edit box, where setOleDropMode keeps it.
    bag.write("OLEDropMode", m_testo->oleDropMode(), 0);
}

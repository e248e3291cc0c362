/*
 * A one-line edit sits inside a border that this widget paints. paintEvent fills the whole rect
 * and draws the Appearance frame, and resizeEvent fits the edit inside the margins that getBorder
 * gives. Every colour setter, and each focus entry or exit, reapplies the palette, because with
 * BackStyle 0 the shown colour depends on whether the edit has the focus.
 */
#include "controls/fndBar/SearchBox.h"

#include "controls/zebModule/zebModule.h"
#include "platform/ui/Desktop.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

SearchBox::SearchBox(QWidget *parent)
    : Control(parent), m_edit(new QLineEdit(this))
{
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    // Focus given to the control lands in the edit, whose hasFocus then decides shownColor.
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    connect(this, &Control::GotFocus, this, &SearchBox::applyColors);
    connect(this, &Control::LostFocus, this, &SearchBox::applyColors);
    applyColors();
}

QString SearchBox::Text() const
{
    return m_edit->text();
}

void SearchBox::setValue(const QString &value)
{
    m_value = value;
    m_edit->setText(value);
}

bool SearchBox::Match(bool &Modificato)
{
    // m_value is set by setValue and by each Match, so a second Match with no typing in between
    // reports no change.
    Modificato = m_edit->text() != m_value;
    m_value = m_edit->text();
    return true;
}

void SearchBox::setAppearance(int v)
{
    m_appearance = v;
    // Refits the edit to the margins of the new border; resizeEvent does not use its argument.
    resizeEvent(nullptr);
    update();
}

void SearchBox::setBackColor(OleColor c)
{
    m_backColor = c;
    applyColors();
}

void SearchBox::setBackStyle(int style)
{
    m_backStyle = style;
    applyColors();
}

void SearchBox::setForeColor(OleColor c)
{
    m_foreColor = c;
    applyColors();
}

void SearchBox::setFont(const FontSpec &font)
{
    m_font = font;
    m_edit->setFont(font.toQFont());
}

OleColor SearchBox::shownColor() const
{
    return m_backStyle == 0 && !m_edit->hasFocus() ? containerBackColor() : m_backColor;
}

void SearchBox::applyColors()
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, screenColor(shownColor()));
    p.setColor(QPalette::Text, screenColor(m_foreColor));
    m_edit->setPalette(p);
    update();
}

void SearchBox::resizeEvent(QResizeEvent *)
{
    BorderMargins m;
    getBorder(m_appearance, m);
    // qMax keeps the edit's size at zero when the border margins are larger than the widget.
    m_edit->setGeometry(m.left, m.top, qMax(0, width() - m.left - m.right), qMax(0, height() - m.top - m.bottom));
}

void SearchBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), screenColor(shownColor()));
    drawAppearance(p, rect(), m_appearance, palette());
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps Enter away from the edit, and the Tab sent in its place moves
            // the focus to the next control.
            ui::sendKeys(QStringLiteral("{TAB}"));
            return true;
        }
    }
    return Control::eventFilter(watched, event);
}

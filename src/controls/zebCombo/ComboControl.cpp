/*
 * Wraps a QComboBox in a Control whose height follows the box and whose keys, mouse and wheel pass
 * through one event filter first. In an editable box a validator limits the text, and a user edit
 * made while an entry is selected clears the selection but keeps the typed text and cursor. Typed
 * characters go through keyTyped, which may swallow them, replace them or turn Enter into Tab.
 * m_quiet counts nested internal changes, during which the textEdited and indexChanged hooks are
 * not called.
 */
#include "controls/zebCombo/ComboControl.h"

#include "controls/zebText/WinKeys.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/FocusArbiter.h"
#include "platform/ui/TypedKeys.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// Pasted, dropped and committed text keeps only the characters a box may hold.
class TypableText : public QValidator
{
public:
    using QValidator::QValidator;
    // Drops characters a box may not hold and moves the cursor back by those removed before it.
    // E.g. one dropped character before a cursor at 3 leaves it at 2. The result is always
    // Acceptable.
    State validate(QString &text, int &pos) const override
    {
        const QString kept = cp1252::keepTypable(text);
        if (kept.size() != text.size()) {
            pos = int(cp1252::keepTypable(text.left(pos)).size());
            text = kept;
        }
        return Acceptable;
    }
};

} // namespace

ComboControl::ComboControl(bool editable, QWidget *parent)
    : Control(parent), m_cmb(new QComboBox(this))
{
    m_cmb->setEditable(editable);
    m_cmb->setMaxVisibleItems(8);
    if (editable) {
        // Enter adds no entry to the list, and no completer fills in text while typing.
        m_cmb->setInsertPolicy(QComboBox::NoInsert);
        m_cmb->setCompleter(nullptr);
        m_cmb->setValidator(new TypableText(m_cmb));
        m_cmb->lineEdit()->installEventFilter(this);
        // textEdited fires only for user edits, not for text set in code.
        connect(m_cmb->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (m_cmb->currentIndex() >= 0)
                setEditText(m_cmb->lineEdit()->text());
            ui::FocusArbiter::instance().userEdited(this);
            if (!m_quiet)
                textEdited();
        });
    }
    // The user's choice of an entry, from the list or by the keys.
    connect(m_cmb, &QComboBox::activated, this, [this] { ui::FocusArbiter::instance().userEdited(this); });
    // This also fires for index changes made in code; m_quiet hides those from indexChanged.
    connect(m_cmb, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            indexChanged();
    });
    m_cmb->installEventFilter(this);
    // After the popup's own filter, so this one sees its keys first.
    m_list = m_cmb->view();
    m_list->installEventFilter(this);
    m_cmb->move(0, 0);
    setFocusProxy(m_cmb);
    // The control takes the box's focus policy, with the box as its focus proxy.
    setFocusPolicy(m_cmb->focusPolicy());
    setAutoFillBackground(true);
    m_font = ambientFont();
    fitHeight();
}

QString ComboControl::Text() const
{
    return m_cmb->currentText();
}

void ComboControl::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    QPalette p = m_cmb->palette();
    p.setColor(QPalette::Text, screenColor(c));
    p.setColor(QPalette::ButtonText, screenColor(c));
    m_cmb->setPalette(p);
}

void ComboControl::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    m_cmb->setFont(font.toQFont());
    fitHeight();
}

void ComboControl::setLocked(bool on)
{
    m_locked = on;
    propertyChanged(QStringLiteral("Locked"));
    // A non-editable box has no line edit.
    if (m_cmb->lineEdit())
        m_cmb->lineEdit()->setReadOnly(on);
    applyTabStop();
}

void ComboControl::applyColors(OleColor control, OleColor box)
{
    QPalette own = palette();
    own.setColor(QPalette::Window, screenColor(control));
    setPalette(own);
    QPalette p = m_cmb->palette();
    p.setColor(QPalette::Base, screenColor(box));
    p.setColor(QPalette::Button, screenColor(box));
    p.setColor(QPalette::Window, screenColor(box));
    p.setColor(QPalette::Text, screenColor(m_foreColor));
    p.setColor(QPalette::ButtonText, screenColor(m_foreColor));
    m_cmb->setPalette(p);
}

void ComboControl::applyLoaded()
{
    m_cmb->setFont(m_font.toQFont());
    applyColors(m_backColor, m_backColor);
    if (m_cmb->lineEdit())
        m_cmb->lineEdit()->setReadOnly(m_locked);
    if (userMode())
        QWidget::setEnabled(m_enabled);
    fitHeight();
}

void ComboControl::fitHeight()
{
    // The box takes its preferred height and the control follows, which calls resizeEvent again.
    m_cmb->resize(width(), m_cmb->sizeHint().height());
    if (height() != m_cmb->height())
        resize(width(), m_cmb->height());
}

void ComboControl::resizeEvent(QResizeEvent *)
{
    // Any other height is reverted to the box's; the resize event that follows then sets the box's
    // width.
    if (height() != m_cmb->height()) {
        resize(width(), m_cmb->height());
        return;
    }
    m_cmb->resize(width(), m_cmb->height());
}

void ComboControl::insertEntry(int position, const QString &text, int itemData)
{
    // Remembers whether nothing was selected and what was typed, so the insert cannot change
    // either.
    const bool none = m_cmb->currentIndex() < 0;
    const QString typed = m_cmb->currentText();
    ++m_quiet;
    m_cmb->insertItem(position, text, itemData);
    // QComboBox selects the first item inserted into an empty box; this undoes that and restores
    // the typed text.
    if (none && m_cmb->currentIndex() >= 0) {
        m_cmb->setCurrentIndex(-1);
        if (m_cmb->isEditable())
            m_cmb->setEditText(typed);
    }
    --m_quiet;
}

int ComboControl::itemData(int index) const
{
    return m_cmb->itemData(index).toInt();
}

void ComboControl::select(int index)
{
    // An index at or past the count clears the selection.
    m_cmb->setCurrentIndex(index < m_cmb->count() ? index : -1);
}

int ComboControl::findSorted(const QString &text, bool beginning) const
{
    for (int i = 0; i < m_cmb->count(); ++i) {
        const QString entry = m_cmb->itemText(i);
        // Assumes entries sorted in compareText order and stops at the first entry after text.
        // With beginning, only an equally long prefix is compared, so "ab" matches "Abc".
        const int order = compareText(text, beginning ? entry.left(text.size()) : entry);
        if (order < 0)
            break;
        if (order == 0)
            return i;
    }
    return -1;
}

void ComboControl::setEditText(const QString &text)
{
    QLineEdit *edit = m_cmb->lineEdit();
    // setEditText moves the cursor to the end, so the cursor is saved and put back.
    const int cursor = edit->cursorPosition();
    m_cmb->setCurrentIndex(-1);
    m_cmb->setEditText(text);
    edit->setCursorPosition(cursor);
}

bool ComboControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return leaveList(static_cast<QKeyEvent *>(event));
    if (watched == m_cmb || watched == m_cmb->lineEdit()) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterKey(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease:
            keyUp(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // A locked box opens no list and changes no entry.
            return m_locked && watched == m_cmb;
        default:
            break;
        }
    }
    return Control::eventFilter(watched, event);
}

bool ComboControl::filterKey(QKeyEvent *k)
{
    // Tab and Shift+Tab are never filtered, so focus moves as usual.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        return false;
    const QString text = k->text();
    // Counts as typing: any character from 32 up, Enter, Backspace or Escape (27).
    const bool typing = !text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0) == QLatin1Char('\r')
                                            || text.at(0) == QLatin1Char('\b') || text.at(0).unicode() == 27);
    // A non-typing key that keyDown rejects is eaten.
    if (!keyDown(k) && !typing)
        return true;
    if (!typing) {
        if (!m_locked)
            return false;
        // A locked box takes no key that changes its entry.
        switch (k->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_F4:
            return true;
        case Qt::Key_Home: case Qt::Key_End:
            // Home and End are eaten only when not editable, where they would select an entry; in
            // an editable box they move the cursor.
            return !m_cmb->isEditable();
        default:
            return false;
        }
    }
    if (winkeys::typesUntypable(k))
        return true;
    const int code = winkeys::keyAscii(k);
    // keyTyped's result decides the key. 0 eats it, 13 becomes a Tab, another code is inserted
    // instead, and the same code passes on.
    const int result = keyTyped(code);
    if (result == 0)
        return true;
    if (result == 13) {
        ui::sendKeys(QStringLiteral("{TAB}"));
        return true;
    }
    if (result != code) {
        // A replacement is inserted only into an unlocked editable box and only for codes 32 to
        // 255; otherwise it is dropped.
        if (m_cmb->lineEdit() && !m_locked && result >= 32 && result < 256)
            m_cmb->lineEdit()->insert(QString(cp1252::toChar(uchar(result))));
        return true;
    }
    // An unchanged key passes to Qt, except in a locked non-editable box, where typing would
    // select an entry.
    return m_locked && !m_cmb->isEditable();
}

// Tab or Shift+Tab in the dropped list closes it on the highlighted entry and
// moves on from the box, as it does with the list closed.
bool ComboControl::leaveList(QKeyEvent *k)
{
    // Ctrl or Alt with Tab is left to the list.
    if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
        || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int row = m_list->currentIndex().row();
    m_cmb->hidePopup();
    // Commits the highlighted row, if any, before moving on.
    if (row >= 0 && row != m_cmb->currentIndex())
        m_cmb->setCurrentIndex(row);
    QWidget *box = m_cmb->isEditable() ? static_cast<QWidget *>(m_cmb->lineEdit()) : m_cmb;
    // The Tab is sent again to the box or its line edit, so it takes the same path as with the
    // list closed.
    QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
    QCoreApplication::sendEvent(box, &again);
    return true;
}

int compareText(const QString &a, const QString &b)
{
    // Built once on first use, case-insensitive, in the locale current at that call.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

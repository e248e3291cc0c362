/*
 * A plain-text edit embedded in a zebText that passes keys, focus and mouse events on to its
 * owner. It holds text length to m_maxLength through room(), which typing, Enter and
 * replaceSelection all consult. In drop mode 1, drags go to a DropEvents object whose callbacks
 * emit the owner's OLEDragOver and OLEDragDrop. Pastes and ordinary drops go through
 * owner->pasteText, and input-method text is first filtered with cp1252::keepTypable.
 */
#include "controls/zebText/TextEditBox.h"

#include "controls/form/OleDrag.h"
#include "controls/zebText/zebText.h"
#include "platform/text/Cp1252.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TextEditBox::TextEditBox(zebText *owner)
    : QPlainTextEdit(owner), m_owner(owner), m_drop(std::make_unique<oledrag::DropEvents>())
{
    // The callbacks capture only the owner pointer and re-emit its signals with the effect
    // reference, so the owner's handler decides the answer.
    m_drop->over = [owner](const QMimeData *data, int &effect, int button, int shift, double x, double y, int state) {
        emit owner->OLEDragOver(data, effect, button, shift, x, y, state);
    };
    m_drop->drop = [owner](const QMimeData *data, int &effect, int button, int shift, double x, double y) {
        emit owner->OLEDragDrop(data, effect, button, shift, x, y);
    };
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(true);
    // Drops start disabled until a mode other than 0 is set.
    setOleDropMode(0);
}

TextEditBox::~TextEditBox() = default;

void TextEditBox::setText(const QString &text)
{
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(0);
    setTextCursor(c);
    // Returns the view to the start of the line, because the box has no scroll bar to do it.
    horizontalScrollBar()->setValue(0);
}

int TextEditBox::length() const
{
    return int(toPlainText().size());
}

int TextEditBox::selStart() const
{
    return textCursor().selectionStart();
}

int TextEditBox::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString TextEditBox::selText() const
{
    return toPlainText().mid(selStart(), selLength());
}

// Clamps to the text: with 10 characters, start 8 and length 5 give 8 to 10; a negative length
// gives an empty selection.
void TextEditBox::setSelection(int start, int length)
{
    const int n = this->length();
    start = qBound(0, start, n);
    const int end = qBound(start, start + qMax(0, length), n);
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int TextEditBox::caretPosition() const
{
    return textCursor().position();
}

int TextEditBox::room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<int>::max();
    // The selection counts as already replaced: max 10, length 8 and 3 selected leave room for 5.
    return qMax(0, m_maxLength - (length() - selLength()));
}

void TextEditBox::replaceSelection(const QString &text)
{
    QString t = text;
    // Converting before truncating makes each CRLF pair cost one character.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.size() > room())
        t.truncate(room());
    textCursor().insertText(t);
}

void TextEditBox::typeCharacter(QChar c)
{
    // Read-only or full boxes ignore the character.
    if (isReadOnly() || room() < 1)
        return;
    textCursor().insertText(QString(c));
}

void TextEditBox::setOleDropMode(int mode)
{
    m_oleDropMode = mode;
    setAcceptDrops(mode != 0);
    viewport()->setAcceptDrops(mode != 0);
}

void TextEditBox::defaultKey(QKeyEvent *e)
{
    // Typed characters stop at the length limit.
    const QString t = e->text();
    // Printable text typed without Ctrl or Alt is dropped whole if it exceeds the room; control
    // keys and shortcuts pass.
    if (!t.isEmpty() && t[0].unicode() >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && room() < int(t.size()))
        return;
    // A line break takes one character, so a full box ignores Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && room() < 1)
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void TextEditBox::keyPressEvent(QKeyEvent *e)
{
    // Tab and Backtab go straight to the base class, so with tabChangesFocus they move focus
    // without the owner seeing them.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (m_owner)
        m_owner->editKeyPress(e);
    else
        QPlainTextEdit::keyPressEvent(e);
}

void TextEditBox::keyReleaseEvent(QKeyEvent *e)
{
    // Unlike the other events, the owner sees the release before the base class does.
    if (m_owner)
        m_owner->editKeyRelease(e);
    QPlainTextEdit::keyReleaseEvent(e);
}

void TextEditBox::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (m_owner)
        m_owner->editFocusIn(e);
}

void TextEditBox::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (m_owner)
        m_owner->editFocusOut(e);
}

void TextEditBox::mousePressEvent(QMouseEvent *e)
{
    // The base class runs first, so the owner sees the caret and selection already updated; 0, 1
    // and 2 mean press, move and release.
    QPlainTextEdit::mousePressEvent(e);
    if (m_owner)
        m_owner->editMouse(e, 0);
}

void TextEditBox::mouseMoveEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseMoveEvent(e);
    if (m_owner)
        m_owner->editMouse(e, 1);
}

void TextEditBox::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (m_owner)
        m_owner->editMouse(e, 2);
}

void TextEditBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click is reported to the owner as another press.
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (m_owner)
        m_owner->editMouse(e, 0);
}

// Manual drop mode: the owner's drag events decide the effect; nothing is inserted.
void TextEditBox::dragEnterEvent(QDragEnterEvent *e)
{
    // Only when mode 1 and the handler accept the event is it consumed; otherwise the default path
    // runs, and it inserts through insertFromMimeData.
    if (m_oleDropMode != 1 || !m_owner || !m_drop->handle(e, viewport(), m_owner))
        QPlainTextEdit::dragEnterEvent(e);
}

void TextEditBox::dragMoveEvent(QDragMoveEvent *e)
{
    if (m_oleDropMode != 1 || !m_owner || !m_drop->handle(e, viewport(), m_owner))
        QPlainTextEdit::dragMoveEvent(e);
}

void TextEditBox::dragLeaveEvent(QDragLeaveEvent *e)
{
    if (m_oleDropMode != 1 || !m_owner || !m_drop->handle(e, viewport(), m_owner))
        QPlainTextEdit::dragLeaveEvent(e);
}

void TextEditBox::dropEvent(QDropEvent *e)
{
    if (m_oleDropMode != 1 || !m_owner || !m_drop->handle(e, viewport(), m_owner))
        QPlainTextEdit::dropEvent(e);
}

bool TextEditBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Only text sources are accepted for paste and drop.
    return source && source->hasText();
}

// An input method commits only characters a box may hold; a multi-line box keeps the
// line breaks, as a paste does.
void TextEditBox::inputMethodEvent(QInputMethodEvent *e)
{
    if (!m_owner) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QString kept = cp1252::keepTypable(e->commitString(), m_owner->MultiLine() != 0);
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // If nothing was removed, the original event passes through untouched.
    if (kept == e->commitString()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // Keeps the pre-edit text, its attributes and the replacement range; only the committed string
    // is narrowed.
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void TextEditBox::insertFromMimeData(const QMimeData *source)
{
    // Every paste and drop goes through the owner's rules for its ControlType.
    if (source && source->hasText() && m_owner)
        m_owner->pasteText(source->text());
}

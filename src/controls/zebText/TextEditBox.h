#pragma once

#include <QPlainTextEdit>

#include <memory>

class zebText;
namespace oledrag { class DropEvents; }

// The edit box inside a zebText: a borderless multi-line edit with a length limit,
// selection by start and length, and a drop mode. Keys, focus, mouse and pasted
// text go to the owning control first.
class TextEditBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextEditBox(zebText *owner);
    ~TextEditBox() override;

    QString text() const { return toPlainText(); }
    // Replaces the whole text; the caret goes to the start.
    void setText(const QString &text);
    int length() const;

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Selects `length` characters from `start` (both clamped to the text); the caret
    // stands at the end of the selection.
    void setSelection(int start, int length);
    int caretPosition() const;
    // Replaces the selection with `text`, cut to the length limit.
    void replaceSelection(const QString &text);

    // 0: no limit. Typing and pasting stop at the limit; setText ignores it.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }

    // 0 none, 1 manual (the owner raises the drag events), 2 automatic.
    int oleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(int mode);

    // Hands a key event to the edit box's own handling (typing, deleting, moving).
    void defaultKey(QKeyEvent *e);
    // Types one character at the caret as the edit box does (limit and Locked apply).
    void typeCharacter(QChar c);

    // The owner is being destroyed: from now on the box handles its events alone.
    void release() { m_owner = nullptr; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    int room() const;

    zebText *m_owner;
    std::unique_ptr<oledrag::DropEvents> m_drop;
    int m_maxLength = 0;
    int m_oleDropMode = 0;
};

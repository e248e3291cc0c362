#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

class Control;

// The controls of `list` still alive, in order.
QList<Control *> liveControls(const QList<QPointer<Control>> &list);

// A property page of the design tool: edits the stored settings of the controls
// selected in the designer. The host drives it with three notifications:
//   Initialize()        once, after creating the page;
//   SelectionChanged()  when the page is shown and whenever the selection changes
//                       (SelectedControls() holds the new selection, first one first);
//   ApplyChanges()      when the user applies the page.
// An edit on the page sets Changed, which lets the host offer the apply step; the
// host clears it after ApplyChanges.
class PropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPage(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }

    // The selected controls still alive, in selection order.
    QList<Control *> SelectedControls() const;
    // Sets the selection, then raises SelectionChanged.
    void setSelectedControls(const QList<Control *> &controls);

    bool Changed() const { return m_changed; }
    void setChanged(bool on);

    virtual void Initialize() {}
    virtual void SelectionChanged() = 0;
    virtual void ApplyChanges() = 0;

    // The host's apply step: ApplyChanges when Changed, then Changed cleared.
    void apply();
    // Why the page cannot be applied as it stands (an edit it refuses), for the host
    // to show before any page applies; empty when it can.
    virtual QString refusal() const { return QString(); }

    // The part of the first selected control that the page is editing, in that
    // control's coordinates, for the designer to mark on it; empty for none.
    virtual QRect designMark() const { return QRect(); }

signals:
    void ChangedChanged(bool changed);
    // designMark() changed.
    void designMarkChanged();

private:
    QString m_caption;
    QList<QPointer<Control>> m_selected;
    bool m_changed = false;
};

// The pages a control kind offers the designer, in their order. A page registers
// itself in its own source file, outside any function:
//     QUV_REGISTER_PAGE(zebText, 1, zebTextData)
class PropertyPages
{
public:
    using Maker = PropertyPage *(*)(QWidget *parent);

    // Adds a page of `kind` at `position` (pages are listed by position); returns true.
    static bool registerPage(const QString &kind, int position, Maker make);
    // The makers of the pages of `kind` (matched without regard to case), in order.
    static QList<Maker> pagesFor(const QString &kind);
};

#define QUV_REGISTER_PAGE(Kind, Position, Page)                                                   \
    namespace {                                                                                  \
    [[maybe_unused]] const bool registeredPage_##Page = PropertyPages::registerPage(             \
        QStringLiteral(#Kind), Position, [](QWidget *parent) -> PropertyPage * { return new Page(parent); }); \
    }

// A text box of a property page: selects its whole text when it gets the focus.
// A number box drops typed characters other than digits (control keys pass) and
// shows "0" when it loses the focus empty.
class PageTextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit PageTextBox(QWidget *parent = nullptr, bool digitsOnly = false, int maxLength = 0);

    // The number at the start of the text (0 when there is none).
    int number() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool m_digitsOnly;
};

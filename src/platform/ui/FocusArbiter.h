#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QWidget;
class QWindow;

namespace ui {

// Runs the Validate / CausesValidation protocol for the whole program.
//
// A participant is a widget enrolled with a validate callback (every control is);
// focus on a widget inside it counts as focus on the participant, and participants
// may nest (the editors inside a grid). Before the focus moves from participant A
// to another one, B, in the same window, A's validate runs unless B's
// CausesValidation is off; when it returns false the focus stays on A and the Tab,
// Shift+Tab, click or access key that would have moved it is swallowed. Focus moved
// by code is checked after the fact and put back on A. Focus going to another
// window (a message box, a dialog) validates nothing; a validate callback that
// opens a box, or moves the focus itself, runs no second check. While the focus is
// on a plain widget (a platform dialog) Tab and clicks keep Qt's own handling. The
// window's menu bar taking the focus (Alt, an access key) leaves it where it was:
// a menu command checks what it needs through validateEdited.
class FocusArbiter : public QObject
{
    Q_OBJECT
public:
    struct Participant
    {
        std::function<bool()> validate;   // false keeps the focus (Cancel)
        std::function<void()> entered;    // focus entered the participant
        std::function<void()> left;       // focus left it for another of the same window
        bool causesValidation = true;
    };

    // The one arbiter; installs itself on the application at first use.
    static FocusArbiter &instance();

    void enroll(QWidget *widget, Participant participant);
    void withdraw(QWidget *widget);
    void setCausesValidation(QWidget *widget, bool on);
    bool causesValidation(const QWidget *widget) const;

    // Marks a widget that handles Tab itself (a grid): its Tab keys are not checked
    // beforehand; the move it makes is checked after the fact.
    void setHandlesTab(QWidget *widget, bool on);

    // Moves the focus to `target` as code does; false when a validation kept it.
    bool setFocus(QWidget *target);

    // A participant tells that the user changed its edit text (typing, pasting,
    // dropping, choosing from its list); changes made by code are not reported.
    void userEdited(QWidget *participant);
    // Before a command that closes the forms of `window` (a menu command, closing the
    // program): when the user changed the edit text of the control that has the focus
    // there, and it differs from the text it showed when it took the focus, that
    // control and the participants holding it validate as when the focus leaves them.
    // False when one refused: the focus is kept on the control. A control the focus
    // left for one that checks nothing (a button without validation) still counts as
    // having it, until the focus reaches a control that checks.
    bool validateEdited(QWidget *window);
    // The control inside `within` that validateEdited would check (the innermost
    // participant), or nullptr; none while a validation runs.
    QWidget *editInProgress(const QWidget *within) const;
    // Puts the focus back into the control the focus left unchecked in `window`, with
    // the text the user had typed there; false when there is none or it cannot be.
    bool resumeEdit(QWidget *window);
    // Forgets the edit in progress of `window`: its value is being dropped.
    void dropEdit(QWidget *window);
    // Holds the edit in progress of `window` as typed while something opens over it
    // (a modal list, message or question: done here as the window is blocked; a form
    // docked over the control's form): focus moved by code meanwhile checks nothing
    // and drops nothing, and it stays the edit in progress. `show` puts the focus
    // back into its control first, so that the control shows what was typed.
    void holdEdit(QWidget *window, bool show = false);
    // Once the event being handled is over, and the window is no longer blocked,
    // the held edit goes on: the focus back in its control, with the typed text,
    // unless the program has given the control another value meanwhile.
    void giveBackEdit(QWidget *window);
    // holdEdit for a form docked over the control's form, which keeps that form
    // disabled until it closes: the edit stays held whatever opens and closes
    // meanwhile, and validateEdited checks it where it is, with the typed text (taken,
    // it no longer counts as in progress, and still goes back as typed). endDockedHold
    // ends such a hold and gives the edit back when its control is inside `within`
    // (anywhere in the window when null).
    void holdEditDocked(QWidget *window);
    void endDockedHold(QWidget *window, const QWidget *within = nullptr);
    // Whether the arbiter keeps anything for `window` (a window gone leaves nothing).
    bool tracks(const QWidget *window) const;

    // The participant that holds `w` (the innermost enrolled ancestor), or nullptr.
    QWidget *participantOf(QWidget *w) const;
    // True while a validate callback runs.
    bool validating() const { return m_validating; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusArbiter();
    QList<QWidget *> chain(QWidget *w) const;
    // The move from `from` to `to`: the control it leaves and whether that control's
    // validation lets it go (when not, the focus stays on it). `before`: the move is still
    // to come, and an edit left unchecked goes on in its box first (the one left then).
    struct Leave
    {
        QWidget *control;
        bool allowed;
    };
    Leave leave(QWidget *from, QWidget *to, bool before = true);
    QWidget *resumedFor(QWidget *from, const QList<QWidget *> &entered);
    QWidget *receiverOf(const QList<QWidget *> &from, const QList<QWidget *> &to) const;
    bool runValidate(const QList<QPointer<QWidget>> &leaving);
    void noteEntry(QWidget *window, QWidget *focus, QWidget *participant);
    void keepFocusOn(QWidget *w);
    QWidget *tabTarget(QWidget *from, bool forward) const;
    QWidget *clickTarget(QWidget *child) const;
    bool handlesTab(QWidget *w) const;
    void focusChanged(QWidget *old, QWidget *now);
    bool passingThrough(QWidget *old, QWidget *now);
    bool checkAfterTheFact(QWidget *old, QWidget *now);
    void tellParticipants(const QList<QWidget *> &from, const QList<QWidget *> &to);
    void followEdit(QWidget *window, QWidget *prev, QWidget *now, const QList<QWidget *> &from,
                    const QList<QWidget *> &to);
    bool filterWindowPress(QObject *window, QEvent *event);

    QHash<QWidget *, Participant> m_participants;
    QSet<QWidget *> m_handlesTab;
    QHash<QWidget *, QPointer<QWidget>> m_lastFocus; // per window
    // Per window: the innermost participant holding the focus, the edit text it
    // showed when it took the focus, and whether the user edited it since.
    struct Entry
    {
        QPointer<QWidget> participant;
        QString text;
        bool edited = false;
        QPointer<QWidget> focus; // the widget inside it that had the focus
        QString typed;           // left unchecked: the text it held then
        bool retype = false;     // the text goes back when the focus does
        bool given = false;      // given back after a hold: unless the value changed
        bool docked = false;     // held under a docked form (holdEditDocked)
        bool checked = false;    // validated where it is while held
        bool taken = false;      // and accepted
        QString shown;           // the control's text after that check
    };
    QHash<QWidget *, Entry> m_entry;
    // Per window: an edited entry the focus left unchecked for a control that checks
    // nothing.
    QHash<QWidget *, Entry> m_unchecked;
    // The widget holding the edit validateEdited checks in `window`, or nullptr.
    QWidget *editedFocus(QWidget *window) const;
    // The focus is back in the control it left unchecked: that edit goes on.
    void resumeUnchecked(QWidget *window, QWidget *focus);
    // Per window: an edit held while something is open over it (holdEdit).
    QHash<QWidget *, Entry> m_held;
    bool isBlocked(const QWidget *window) const;
    void windowBlocked(QWindow *handle, bool blocked);
    // The held edit of `window` becomes its edit in progress again, the focus where
    // it is; false when there was none or its control is gone.
    bool releaseHeld(QWidget *window);
    bool heldDocked(QWidget *window) const;
    bool validateHeld(QWidget *window);
    void bringBack(QWidget *window);
    bool isHeld(QWidget *participant) const;
    void forget(QWidget *window);
    QPointer<QWidget> m_approved;
    bool m_validating = false;
    bool m_byClick = false; // the move being checked comes from a mouse click
    bool m_restoring = false;
    // A refused click: its press is still to come (the focus moved as it arrived)
    // or was eaten and only its release is to come. A release that went elsewhere
    // (to a modal box the validation opened) is given up at the next press.
    enum class Eat { Nothing, PressAndRelease, Release };
    Eat m_eat = Eat::Nothing;
    Qt::FocusReason m_lastReason = Qt::OtherFocusReason;
    // The widget that last lost the focus and the edit text it held as it did.
    QPointer<QWidget> m_leaving;
    QString m_leavingText;
};

} // namespace ui

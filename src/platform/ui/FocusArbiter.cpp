#include "platform/ui/FocusArbiter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// The text an editing widget shows; empty for other widgets.
QString editTextOf(const QWidget *w)
{
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

// Puts back the text the user typed into an editing widget.
void setEditTextOf(QWidget *w, const QString &text)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(text);
        p->moveCursor(QTextCursor::End);
    } else if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable()) {
        c->setEditText(text);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(text);
        t->moveCursor(QTextCursor::End);
    }
}

} // namespace

FocusArbiter &FocusArbiter::instance()
{
    static QPointer<FocusArbiter> arbiter;
    if (!arbiter)
        arbiter = new FocusArbiter;
    return *arbiter;
}

FocusArbiter::FocusArbiter()
    : QObject(QCoreApplication::instance())
{
    qApp->installEventFilter(this);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &FocusArbiter::focusChanged);
}

void FocusArbiter::enroll(QWidget *widget, Participant participant)
{
    const bool known = m_participants.contains(widget);
    m_participants.insert(widget, std::move(participant));
    if (!known)
        connect(widget, &QObject::destroyed, this, [this, widget] {
            m_participants.remove(widget);
            m_handlesTab.remove(widget);
        });
}

void FocusArbiter::withdraw(QWidget *widget)
{
    m_participants.remove(widget);
}

void FocusArbiter::setCausesValidation(QWidget *widget, bool on)
{
    auto it = m_participants.find(widget);
    if (it != m_participants.end())
        it->causesValidation = on;
}

bool FocusArbiter::causesValidation(const QWidget *widget) const
{
    auto it = m_participants.constFind(const_cast<QWidget *>(widget));
    return it == m_participants.constEnd() || it->causesValidation;
}

void FocusArbiter::setHandlesTab(QWidget *widget, bool on)
{
    if (on) {
        if (!m_handlesTab.contains(widget) && !m_participants.contains(widget))
            connect(widget, &QObject::destroyed, this, [this, widget] { m_handlesTab.remove(widget); });
        m_handlesTab.insert(widget);
    } else {
        m_handlesTab.remove(widget);
    }
}

QWidget *FocusArbiter::participantOf(QWidget *w) const
{
    for (; w; w = w->parentWidget()) {
        if (m_participants.contains(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QList<QWidget *> FocusArbiter::chain(QWidget *w) const
{
    QList<QWidget *> out;
    for (; w; w = w->parentWidget()) {
        if (m_participants.contains(w))
            out << w;
        if (w->isWindow())
            break;
    }
    return out;
}

FocusArbiter::Leave FocusArbiter::leave(QWidget *from, QWidget *to, bool before)
{
    if (m_validating || !from || !to || from->window() != to->window())
        return {from, true};
    const QList<QWidget *> b = chain(to);
    QWidget *receiver = receiverOf(chain(from), b);
    if (receiver && !m_participants.value(receiver).causesValidation)
        return {from, true};
    QWidget *left = before ? resumedFor(from, b) : from;
    QList<QPointer<QWidget>> leaving;
    for (QWidget *x : chain(left))
        if (!b.contains(x) && !isHeld(x))
            leaving << x;
    return {left, leaving.isEmpty() || runValidate(leaving)};
}

// An edit the focus left unchecked goes on in its box, as typed, and is checked there
// as the focus leaves it for a control that checks (`entered`, the participants of the
// target): the box, once the focus is back in it, or `from`.
QWidget *FocusArbiter::resumedFor(QWidget *from, const QList<QWidget *> &entered)
{
    QWidget *window = from->window();
    QWidget *box = m_held.contains(window) ? nullptr : editedFocus(window);
    if (box && box == m_unchecked.value(window).focus && box != from && !entered.contains(participantOf(box))
        && resumeEdit(window) && QApplication::focusWidget() == box)
        return box;
    return from;
}

// The participant being entered at the level being left: the outermost one of the
// target that does not hold the source. A plain widget causes validation. A click
// names the control itself: a frame around it (a widget with the "focusFrame"
// property) does not count. A Tab still enters the frame.
QWidget *FocusArbiter::receiverOf(const QList<QWidget *> &from, const QList<QWidget *> &to) const
{
    QWidget *receiver = nullptr;
    for (QWidget *x : to)
        if (!from.contains(x) && (!m_byClick || x == to.first() || !x->property("focusFrame").toBool()))
            receiver = x;
    return receiver;
}

// Validates the participants being left, innermost first, up to the first refusal.
bool FocusArbiter::runValidate(const QList<QPointer<QWidget>> &leaving)
{
    m_validating = true;
    bool ok = true;
    for (const QPointer<QWidget> &x : leaving) {
        if (!x)
            continue;
        const std::function<bool()> validate = m_participants.value(x).validate;
        if (validate && !validate()) {
            ok = false;
            break;
        }
    }
    m_validating = false;
    return ok;
}

void FocusArbiter::userEdited(QWidget *participant)
{
    if (!participant)
        return;
    QWidget *window = participant->window();
    QWidget *focus = m_lastFocus.value(window);
    if (focus && (focus == participant || participant->isAncestorOf(focus)))
        m_entry[window].edited = true;
}

QWidget *FocusArbiter::editedFocus(QWidget *window) const
{
    const Entry held = m_held.value(window);
    if (held.participant && held.focus && participantOf(held.focus) == held.participant && !held.taken)
        return held.focus;
    const Entry entry = m_entry.value(window);
    QWidget *focus = m_lastFocus.value(window);
    if (entry.edited && entry.participant && focus && participantOf(focus) == entry.participant
        && editTextOf(focus) != entry.text)
        return focus;
    const Entry unchecked = m_unchecked.value(window);
    if (unchecked.edited && unchecked.participant && unchecked.focus
        && participantOf(unchecked.focus) == unchecked.participant && unchecked.typed != unchecked.text)
        return unchecked.focus;
    return nullptr;
}

bool FocusArbiter::resumeEdit(QWidget *window)
{
    if (!window)
        return false;
    window = window->window();
    if (heldDocked(window))
        return false;
    releaseHeld(window);
    QWidget *focus = editedFocus(window);
    if (!focus || m_lastFocus.value(window) == focus)
        return false;
    if (!focus->isVisible() || !focus->isEnabled()) {
        m_unchecked.remove(window);
        return false;
    }
    // The text goes back once the focus is there (now, or when the window is active
    // again).
    m_unchecked[window].retype = true;
    if (!focus->isActiveWindow())
        window->activateWindow();
    setFocus(focus);
    return true;
}

bool FocusArbiter::validateEdited(QWidget *window)
{
    if (!window || m_validating)
        return true;
    window = window->window();
    if (heldDocked(window))
        return validateHeld(window);
    releaseHeld(window);
    QPointer<QWidget> focus = editedFocus(window);
    if (!focus)
        return true;
    // An edit the focus left unchecked is checked in its box, with its text.
    if (m_lastFocus.value(window) != focus) {
        if (!resumeEdit(window) || !focus)
            return true;
        if (m_lastFocus.value(window) != focus) {
            // The window is not active yet: the box is its focus and shows the text.
            resumeUnchecked(window, focus);
        }
    }
    QPointer<QWidget> participant = participantOf(focus);
    QList<QPointer<QWidget>> leaving;
    for (QWidget *x : chain(focus))
        leaving << x;
    if (!runValidate(leaving)) {
        keepFocusOn(focus);
        return false;
    }
    // Taken: a second command does not check it again.
    if (focus && participantOf(focus) == participant)
        noteEntry(window, focus, participant);
    return true;
}

QWidget *FocusArbiter::editInProgress(const QWidget *within) const
{
    if (!within || m_validating)
        return nullptr;
    QWidget *participant = participantOf(editedFocus(within->window()));
    return participant && (participant == within || within->isAncestorOf(participant)) ? participant : nullptr;
}

void FocusArbiter::dropEdit(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    m_held.remove(window);
    m_unchecked.remove(window);
    auto it = m_entry.find(window);
    if (it != m_entry.end())
        it->edited = false;
}

bool FocusArbiter::tracks(const QWidget *window) const
{
    QWidget *w = const_cast<QWidget *>(window);
    return m_lastFocus.contains(w) || m_entry.contains(w) || m_unchecked.contains(w) || m_held.contains(w);
}

void FocusArbiter::forget(QWidget *window)
{
    m_lastFocus.remove(window);
    m_entry.remove(window);
    m_unchecked.remove(window);
    m_held.remove(window);
}

bool FocusArbiter::isHeld(QWidget *participant) const
{
    for (const Entry &e : m_held)
        if (e.participant == participant)
            return true;
    return false;
}

void FocusArbiter::holdEdit(QWidget *window, bool show)
{
    if (!window || m_validating)
        return;
    window = window->window();
    if (!m_held.contains(window)) {
        QWidget *focus = editedFocus(window);
        if (!focus)
            return;
        const bool inBox = m_lastFocus.value(window) == focus;
        Entry held = inBox ? m_entry.value(window) : m_unchecked.value(window);
        held.focus = focus;
        if (inBox)
            held.typed = editTextOf(focus);
        held.edited = true;
        held.retype = false;
        held.docked = held.checked = held.taken = false;
        m_unchecked.remove(window);
        m_held.insert(window, held);
    }
    const Entry held = m_held.value(window);
    QWidget *focus = held.focus;
    if (!show || !focus || m_lastFocus.value(window) == focus || !focus->isVisible() || !focus->isEnabled())
        return;
    // Back in its control, which keeps the typed text while another window has the
    // focus. The move is the program's: nothing checks it.
    m_approved = focus;
    focus->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() == focus && editTextOf(focus) != held.typed)
        setEditTextOf(focus, held.typed);
}

void FocusArbiter::holdEditDocked(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    holdEdit(window);
    auto it = m_held.find(window);
    if (it != m_held.end())
        it->docked = true;
}

void FocusArbiter::endDockedHold(QWidget *window, const QWidget *within)
{
    if (!window)
        return;
    window = window->window();
    auto it = m_held.find(window);
    if (it == m_held.end() || !it->docked)
        return;
    it->docked = false;
    if (!within || (it->focus && within->isAncestorOf(it->focus)))
        giveBackEdit(window);
}

bool FocusArbiter::heldDocked(QWidget *window) const
{
    return m_held.value(window).docked;
}

// The control cannot take the focus: its value is checked where it is, with the text
// the user typed, and stays held.
bool FocusArbiter::validateHeld(QWidget *window)
{
    const Entry held = m_held.value(window);
    QPointer<QWidget> focus = held.focus;
    if (held.taken || !focus || participantOf(focus) != held.participant)
        return true;
    if (editTextOf(focus) != held.typed)
        setEditTextOf(focus, held.typed);
    QList<QPointer<QWidget>> leaving;
    for (QWidget *x : chain(focus))
        leaving << x;
    const bool ok = runValidate(leaving);
    auto it = m_held.find(window);
    if (it != m_held.end() && it->focus == focus) {
        it->checked = true;
        it->taken = ok;
        it->shown = editTextOf(focus);
    }
    return ok;
}

bool FocusArbiter::releaseHeld(QWidget *window)
{
    Entry held = m_held.take(window);
    QWidget *focus = held.focus;
    if (!focus || participantOf(focus) != held.participant)
        return false;
    if (m_lastFocus.value(window) == focus) {
        m_entry.insert(window, held);
        return true;
    }
    m_unchecked.insert(window, held);
    return true;
}

bool FocusArbiter::isBlocked(const QWidget *window) const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->window() != window;
}

void FocusArbiter::windowBlocked(QWindow *handle, bool blocked)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != handle)
            continue;
        if (blocked)
            holdEdit(w, true);
        else if (m_held.contains(w))
            giveBackEdit(w);
        return;
    }
}

void FocusArbiter::giveBackEdit(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    holdEdit(window);
    if (!m_held.contains(window))
        return;
    QMetaObject::invokeMethod(
        this, [this, w = QPointer<QWidget>(window)] {
            if (w)
                bringBack(w);
        },
        Qt::QueuedConnection);
}

void FocusArbiter::bringBack(QWidget *window)
{
    // Still under a list or a message: the next give back does it.
    if (isBlocked(window) || !m_held.contains(window) || heldDocked(window))
        return;
    Entry held = m_held.take(window);
    QWidget *focus = held.focus;
    if (!focus || participantOf(focus) != held.participant || !focus->isVisible() || !focus->isEnabled())
        return;
    // Checked where it was, and showing the same since: it goes back as typed, and
    // once taken it is no longer in progress.
    const bool asChecked = held.checked && editTextOf(focus) == held.shown;
    if (held.taken)
        held.text = held.typed;
    if (m_lastFocus.value(window) == focus) {
        // Still in its control: unless the program gave it another text.
        if (editTextOf(focus) != held.typed) {
            noteEntry(window, focus, held.participant);
            return;
        }
        m_entry.insert(window, held);
        // Focus given elsewhere while the window was inactive goes back too.
        if (window->focusWidget() != focus) {
            m_approved = focus;
            focus->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    held.retype = true;
    held.given = !asChecked;
    m_unchecked.insert(window, held);
    m_approved = focus;
    if (!focus->isActiveWindow())
        window->activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
}

void FocusArbiter::resumeUnchecked(QWidget *window, QWidget *focus)
{
    Entry entry = m_unchecked.take(window);
    const bool retype = entry.retype;
    entry.focus = focus;
    entry.retype = false;
    m_lastFocus.insert(window, focus);
    // Given back after the program set another value: that value stands.
    if (entry.given && QApplication::focusWidget() == focus && editTextOf(focus) != entry.text) {
        noteEntry(window, focus, entry.participant);
        return;
    }
    entry.given = false;
    m_entry.insert(window, entry);
    if (retype && editTextOf(focus) != entry.typed) {
        setEditTextOf(focus, entry.typed);
        m_entry[window].edited = true;
    }
}

void FocusArbiter::noteEntry(QWidget *window, QWidget *focus, QWidget *participant)
{
    Entry entry;
    entry.participant = participant;
    entry.text = participant ? editTextOf(focus) : QString();
    entry.focus = focus;
    m_entry.insert(window, entry);
}

void FocusArbiter::keepFocusOn(QWidget *w)
{
    if (!w || QApplication::focusWidget() == w || !w->isVisible() || !w->isEnabled())
        return;
    m_restoring = true;
    if (!w->isActiveWindow())
        w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    m_restoring = false;
}

bool FocusArbiter::handlesTab(QWidget *w) const
{
    for (; w; w = w->parentWidget()) {
        if (m_handlesTab.contains(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

QWidget *FocusArbiter::tabTarget(QWidget *from, bool forward) const
{
    QWidget *window = from->window();
    QWidget *w = from;
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (w->window() != window || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        return w;
    }
    return nullptr;
}

QWidget *FocusArbiter::clickTarget(QWidget *child) const
{
    for (QWidget *w = child; w; w = w->parentWidget()) {
        QWidget *f = w;
        while (f->focusProxy())
            f = f->focusProxy();
        if (w->isEnabled() && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return f;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool FocusArbiter::setFocus(QWidget *target)
{
    if (!target)
        return false;
    QWidget *resolved = target;
    while (resolved->focusProxy())
        resolved = resolved->focusProxy();
    QWidget *from = QApplication::focusWidget();
    if (from && from != resolved) {
        const Leave left = leave(from, resolved);
        if (!left.allowed) {
            keepFocusOn(left.control);
            return false;
        }
    }
    m_approved = resolved;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FocusArbiter::filterWindowPress(QObject *window, QEvent *event)
{
    if (m_validating || QApplication::activePopupWidget())
        return false;
    QWidget *top = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) {
            top = w;
            break;
        }
    QWidget *focus = QApplication::focusWidget();
    if (!top || !focus || focus->window() != top || !participantOf(focus))
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    QWidget *child = top->childAt(pos);
    QWidget *target = clickTarget(child ? child : top);
    // A click that only reaches a container of the focus (a disabled button, a plain
    // label on the form) moves nothing.
    if (!target || target == focus || target->isAncestorOf(focus))
        return false;
    m_byClick = true;
    const Leave left = leave(focus, target);
    m_byClick = false;
    if (!left.allowed) {
        keepFocusOn(left.control);
        m_eat = Eat::Release;
        return true;
    }
    m_approved = target;
    return false;
}

bool FocusArbiter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_lastReason = static_cast<QFocusEvent *>(event)->reason();
        break;
    case QEvent::FocusOut:
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            m_lastReason = static_cast<QFocusEvent *>(event)->reason();
            m_leaving = w;
            m_leavingText = editTextOf(w);
        }
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        if (watched->isWindowType())
            windowBlocked(static_cast<QWindow *>(watched), event->type() == QEvent::WindowBlocked);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_eat == Eat::PressAndRelease) {
            m_eat = Eat::Release;
            return true;
        }
        // A new press: the release of the refused one never came here.
        m_eat = Eat::Nothing;
        if (watched->isWindowType())
            return filterWindowPress(watched, event);
        break;
    case QEvent::MouseButtonRelease:
        if (m_eat != Eat::Nothing) {
            m_eat = Eat::Nothing;
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            break;
        QWidget *focus = QApplication::focusWidget();
        // Plain widgets (dialogs of the platform) keep Qt's own Tab handling.
        if (!focus || watched != focus || m_validating || handlesTab(focus) || !participantOf(focus))
            break;
        const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
        QWidget *target = tabTarget(focus, forward);
        if (!target)
            break;
        const Leave left = leave(focus, target);
        if (!left.allowed) {
            keepFocusOn(left.control);
            return true;
        }
        // A validate handler that moved the focus itself has the last word.
        QWidget *now = QApplication::focusWidget();
        if (now && now != left.control)
            return true;
        m_approved = target;
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    case QEvent::Shortcut: {
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        if (!w || !focus || m_validating || !participantOf(focus))
            break;
        QWidget *target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target == focus || target->isAncestorOf(focus) || (target->focusPolicy() & Qt::TabFocus) == 0)
            break;
        const Leave left = leave(focus, target);
        if (!left.allowed) {
            keepFocusOn(left.control);
            return true;
        }
        m_approved = target;
        break;
    }
    default:
        break;
    }
    return false;
}

// A change of the focus, as Qt reports it, in steps:
// 1. The menu bar taking the focus (Alt, an access key) moves nothing: the control it
//    took the focus from still counts as the one that has it.
// 2. A plain container of the focus taking it on the way to its control (the child-window
//    frame hands it back at once) moves nothing either.
// 3. A move no filter checked beforehand (by code) is checked now: refused, the focus
//    goes back.
// 4. A report that a later change has overtaken is out of date.
// 5. The participants left and entered are told, in that order.
// 6. The edit in progress follows the focus.
void FocusArbiter::focusChanged(QWidget *old, QWidget *now)
{
    if (qobject_cast<QMenuBar *>(now)) {
        m_approved = nullptr;
        return;
    }
    if (qobject_cast<QMenuBar *>(old) && now && old->window() == now->window())
        old = m_lastFocus.value(now->window());
    if (passingThrough(old, now))
        return;
    if (!checkAfterTheFact(old, now))
        return;
    if (!now || m_restoring || now != QApplication::focusWidget())
        return;
    QWidget *window = now->window();
    QPointer<QWidget> prev = m_lastFocus.value(window);
    if (!m_lastFocus.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
    m_lastFocus.insert(window, now);
    const QList<QWidget *> a = prev ? chain(prev) : QList<QWidget *>();
    const QList<QWidget *> b = chain(now);
    tellParticipants(a, b);
    if (QApplication::focusWidget() == now)
        followEdit(window, prev, now, a, b);
}

// A control that shows its value again as it loses the focus to its container gets back
// what the user typed.
bool FocusArbiter::passingThrough(QWidget *old, QWidget *now)
{
    if (!old || !now || m_restoring || !now->isAncestorOf(old) || participantOf(now))
        return false;
    auto it = m_entry.find(old->window());
    if (it != m_entry.end() && it->edited && m_leaving == old && m_lastFocus.value(old->window()) == old) {
        it->typed = m_leavingText;
        it->retype = true;
    }
    return true;
}

// False when the move was refused and the focus put back. A control hidden with its form
// (a form being closed) gives the focus up unchecked; a move a filter approved is not
// checked twice.
bool FocusArbiter::checkAfterTheFact(QWidget *old, QWidget *now)
{
    const QPointer<QWidget> approved = m_approved;
    m_approved = nullptr;
    if (m_restoring || m_validating || !old || !now || old->window() != now->window() || !old->isVisible())
        return true;
    if (approved && (approved == now || approved->isAncestorOf(now) || now->isAncestorOf(approved)))
        return true;
    const QPointer<QWidget> from = old;
    const Qt::FocusReason reason = m_lastReason;
    m_byClick = reason == Qt::MouseFocusReason;
    const bool allowed = leave(old, now, false).allowed;
    m_byClick = false;
    if (allowed)
        return true;
    if (reason == Qt::MouseFocusReason)
        m_eat = Eat::PressAndRelease; // the press that moved the focus is on its way
    keepFocusOn(from);
    return false;
}

void FocusArbiter::tellParticipants(const QList<QWidget *> &from, const QList<QWidget *> &to)
{
    QList<QPointer<QWidget>> leftOnes, enteredOnes;
    for (QWidget *x : from)
        if (!to.contains(x))
            leftOnes << x;
    for (auto it = to.crbegin(); it != to.crend(); ++it)
        if (!from.contains(*it))
            enteredOnes << *it;
    for (const QPointer<QWidget> &x : leftOnes)
        if (x)
            if (auto cb = m_participants.value(x).left)
                cb();
    for (const QPointer<QWidget> &x : enteredOnes)
        if (x)
            if (auto cb = m_participants.value(x).entered)
                cb();
}

// What the control shows once its GotFocus has run is what a later edit is compared
// with. Back in the same control, a text to put back goes back; back in the box of an
// edit left unchecked, that edit goes on; an edit left for a control that checks nothing
// is still to be checked, and one that checks ends it.
void FocusArbiter::followEdit(QWidget *window, QWidget *prev, QWidget *now, const QList<QWidget *> &from,
                              const QList<QWidget *> &to)
{
    QWidget *inner = to.value(0);
    if (from.value(0) == inner && m_entry.contains(window)) {
        Entry &entry = m_entry[window];
        if (entry.retype && prev == now) {
            entry.retype = false;
            if (editTextOf(now) != entry.typed)
                setEditTextOf(now, entry.typed);
        }
        return;
    }
    if (inner && m_unchecked.value(window).participant == inner) {
        // Unless the program has given the box another value meanwhile.
        Entry &unchecked = m_unchecked[window];
        if (!unchecked.retype)
            unchecked.retype = unchecked.given = true;
        resumeUnchecked(window, now);
        return;
    }
    const Entry left = m_entry.value(window);
    m_byClick = m_lastReason == Qt::MouseFocusReason;
    QWidget *receiver = receiverOf(from, to);
    m_byClick = false;
    const bool checks = !receiver || causesValidation(receiver);
    if (!checks && left.edited && left.participant && !to.contains(left.participant.data())) {
        // The control may show its value again once it has lost the focus: what the
        // user typed is what it held then.
        Entry unchecked = left;
        unchecked.focus = prev;
        unchecked.typed = prev && m_leaving == prev ? m_leavingText : editTextOf(prev);
        m_unchecked.insert(window, unchecked);
    } else if (checks) {
        m_unchecked.remove(window);
    }
    noteEntry(window, now, inner);
}

} // namespace ui

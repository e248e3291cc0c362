#include "platform/ui/FocusArbiter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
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

bool FocusArbiter::allowMove(QWidget *from, QWidget *to)
{
    if (m_validating || !from || !to || from->window() != to->window())
        return true;
    const QList<QWidget *> a = chain(from);
    const QList<QWidget *> b = chain(to);
    QList<QPointer<QWidget>> leaving;
    for (QWidget *x : a)
        if (!b.contains(x))
            leaving << x;
    if (leaving.isEmpty())
        return true;
    // The participant being entered at the level being left: the outermost one of
    // the target that does not hold the source. A plain widget causes validation.
    // A click names the control itself: a frame around it (a widget with the
    // "focusFrame" property) does not count. A Tab still enters the frame.
    QWidget *receiver = nullptr;
    for (QWidget *x : b)
        if (!a.contains(x) && (!m_byClick || x == b.first() || !x->property("focusFrame").toBool()))
            receiver = x;
    if (receiver && !m_participants.value(receiver).causesValidation)
        return true;
    return runValidate(leaving);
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

bool FocusArbiter::validateEdited(QWidget *window)
{
    if (!window || m_validating)
        return true;
    window = window->window();
    QPointer<QWidget> focus = m_lastFocus.value(window);
    const Entry entry = m_entry.value(window);
    if (!focus || !entry.edited || !entry.participant || participantOf(focus) != entry.participant
        || editTextOf(focus) == entry.text)
        return true;
    QList<QPointer<QWidget>> leaving;
    for (QWidget *x : chain(focus))
        leaving << x;
    if (!runValidate(leaving)) {
        keepFocusOn(focus);
        return false;
    }
    // Taken: a second command does not check it again.
    if (focus && participantOf(focus) == entry.participant)
        noteEntry(window, focus, entry.participant);
    return true;
}

void FocusArbiter::noteEntry(QWidget *window, QWidget *focus, QWidget *participant)
{
    m_entry.insert(window, Entry{participant, participant ? editTextOf(focus) : QString(), false});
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
    if (from && from != resolved && !allowMove(from, resolved)) {
        keepFocusOn(from);
        return false;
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
    const bool allowed = allowMove(focus, target);
    m_byClick = false;
    if (!allowed) {
        keepFocusOn(focus);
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
        if (!allowMove(focus, target)) {
            keepFocusOn(focus);
            return true;
        }
        // A validate handler that moved the focus itself has the last word.
        QWidget *now = QApplication::focusWidget();
        if (now && now != focus)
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
        if (!allowMove(focus, target)) {
            keepFocusOn(focus);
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

void FocusArbiter::focusChanged(QWidget *old, QWidget *now)
{
    // The menu bar holds the focus only while its menus are worked from the keys:
    // the control it took the focus from still counts as the one that has it.
    if (qobject_cast<QMenuBar *>(now)) {
        m_approved = nullptr;
        return;
    }
    if (qobject_cast<QMenuBar *>(old) && now && old->window() == now->window())
        old = m_lastFocus.value(now->window());
    // A plain container of the focus taking it on the way (the child-window frame
    // hands it back to its control at once): nothing has moved yet.
    if (old && now && !m_restoring && now->isAncestorOf(old) && !participantOf(now))
        return;
    QPointer<QWidget> approved = m_approved;
    m_approved = nullptr;
    // A control hidden with its form (a form being closed) gives the focus up unchecked.
    if (!m_restoring && !m_validating && old && now && old->window() == now->window() && old->isVisible()) {
        const bool checked = approved
            && (approved == now || approved->isAncestorOf(now) || now->isAncestorOf(approved));
        if (!checked) {
            QPointer<QWidget> from = old;
            const Qt::FocusReason reason = m_lastReason;
            m_byClick = reason == Qt::MouseFocusReason;
            const bool allowed = allowMove(old, now);
            m_byClick = false;
            if (!allowed) {
                if (reason == Qt::MouseFocusReason)
                    m_eat = Eat::PressAndRelease; // the press that moved the focus is on its way
                keepFocusOn(from);
                return;
            }
        }
    }
    // A frame that hands the focus on to its control while taking it reports its own
    // change after the control's: that report is out of date.
    if (!now || m_restoring || now != QApplication::focusWidget())
        return;
    QWidget *window = now->window();
    QPointer<QWidget> prev = m_lastFocus.value(window);
    m_lastFocus.insert(window, now);
    const QList<QWidget *> a = prev ? chain(prev) : QList<QWidget *>();
    const QList<QWidget *> b = chain(now);
    QList<QPointer<QWidget>> leftOnes, enteredOnes;
    for (QWidget *x : a)
        if (!b.contains(x))
            leftOnes << x;
    for (auto it = b.crbegin(); it != b.crend(); ++it)
        if (!a.contains(*it))
            enteredOnes << *it;
    for (const QPointer<QWidget> &x : leftOnes)
        if (x)
            if (auto cb = m_participants.value(x).left)
                cb();
    for (const QPointer<QWidget> &x : enteredOnes)
        if (x)
            if (auto cb = m_participants.value(x).entered)
                cb();
    // What the control shows once its GotFocus has run is what a later edit is
    // compared with.
    QWidget *inner = b.value(0);
    if ((a.value(0) != inner || !m_entry.contains(window)) && QApplication::focusWidget() == now)
        noteEntry(window, now, inner);
}

} // namespace ui

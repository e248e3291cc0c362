#include "app/core/Docking.h"

#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "platform/ui/FocusArbiter.h"

#include <QHash>
#include <QMdiArea>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

QHash<int, DockFactory> &factories()
{
    static QHash<int, DockFactory> table;
    return table;
}

struct Docked
{
    QPointer<QWidget> caller;
    DockKind kind = DockKind::Module;
    int room = 0;
};

QHash<const QWidget *, Docked> &docked()
{
    static QHash<const QWidget *, Docked> table;
    return table;
}

// The docked form is gone: the card comes back.
void undocked(const QWidget *form)
{
    const Docked d = docked().take(form);
    if (d.kind == DockKind::Module)
        moduloAperto = 0;
    QWidget *caller = d.caller.data();
    if (!caller)
        return;
    enableForm(caller, true);
    // Qt raises no activation for a child form: the card's resume runs once the
    // unload is over, unless every form is being closed.
    QMetaObject::invokeMethod(
        caller,
        [caller] {
            if (chiusuraForm == 2)
                return;
            // The card is the active form again: a click on its frame later keeps
            // the focus where the user has put it.
            if (QMdiArea *area = mdiClientArea())
                if (FormWindow *frame = FormWindow::find(caller))
                    area->setActiveSubWindow(frame);
            if (auto *host = dynamic_cast<DockHost *>(caller))
                host->resume();
        },
        Qt::QueuedConnection);
    // A value the list found being typed in the card is the card's again after that.
    if (d.kind == DockKind::List)
        ui::FocusArbiter::instance().endDockedHold(caller->window(), caller);
}

} // namespace

void registerDocked(int code, DockFactory factory)
{
    factories().insert(code, std::move(factory));
}

void registerDocked(int code, std::function<QWidget *(QWidget *parent)> factory)
{
    registerDocked(code, [f = std::move(factory)](QWidget *parent, const DockRequest &) { return f(parent); });
}

void unregisterDocked(int code)
{
    factories().remove(code);
}

void unregisterAllDocked()
{
    factories().clear();
}

bool hasDocked(int code)
{
    return factories().contains(code);
}

DockKind dockKindOf(int code)
{
    switch (code) {
    case 80:
    case 81:
    case 90:
    case 91:
        return DockKind::List;
    default:
        return DockKind::Module;
    }
}

QWidget *openDocked(const DockRequest &request)
{
    const auto it = factories().constFind(request.code);
    if (it == factories().constEnd())
        return nullptr;
    const DockFactory factory = *it;
    // A list holds what is being typed in the card as it is, until it closes: still
    // the card's, checked where it is before a switch or the program's closing.
    if (mainClient && dockKindOf(request.code) == DockKind::List)
        ui::FocusArbiter::instance().holdEditDocked(mainClient->window());
    QPointer<QWidget> form = factory(mainClient, request);
    if (!form) {
        if (mainClient)
            ui::FocusArbiter::instance().endDockedHold(mainClient->window());
        return nullptr;
    }
    dock(form, dockKindOf(request.code));
    form->setAttribute(Qt::WA_DeleteOnClose);
    FormWindow *frame = FormWindow::of(form);
    frame->show();
    frame->raise();
    if (QMdiArea *area = mdiClientArea())
        area->setActiveSubWindow(frame);
    return form;
}

QWidget *dock(QWidget *form, DockKind kind)
{
    if (!form)
        return nullptr;
    if (isDocked(form))
        return dockCaller(form);
    QWidget *caller = formLoadedBefore(form);
    formLoaded(form);
    QObject::connect(form, &QObject::destroyed, [form] { undocked(form); });

    FormWindow *frame = FormWindow::of(form);
    frame->setFixed(true);
    frame->setMovable(false);
    // A form without an icon of its own shows its card's.
    if (caller && !form->testAttribute(Qt::WA_SetWindowIcon))
        frame->setWindowIcon(caller->windowIcon());
    // Below the card, in the client area's contents.
    int top = 0;
    FormWindow *callerFrame = FormWindow::find(caller);
    if (caller) {
        const QRect r = callerFrame ? callerFrame->geometry() : caller->geometry();
        top = r.y() + r.height() + mdiScrollOffset().y();
    }
    const int room = std::max(0, mdiClientSize().height() - top);
    docked().insert(form, Docked{caller, kind, room});
    if (kind == DockKind::Module) {
        // A module keeps its design size, and the card's design width, where the area
        // is smaller; the card takes the module's width (a scroll bar may have come).
        const int cardWidth =
            callerFrame ? callerFrame->designSize().grownBy(callerFrame->contentsMargins()).width() : 0;
        frame->fillClient(top, cardWidth);
        if (callerFrame)
            callerFrame->resize(frame->width(), callerFrame->height());
    } else {
        const QPoint offset = mdiScrollOffset();
        frame->setGeometry(-offset.x(), top - offset.y(), mdiClientSize().width(), room);
    }
    return caller;
}

int dockedRoom(const QWidget *form)
{
    return docked().value(form).room;
}

QWidget *dockCaller(const QWidget *form)
{
    return docked().value(form).caller.data();
}

bool isDocked(const QWidget *form)
{
    return docked().contains(form);
}

void enableForm(QWidget *form, bool enabled)
{
    if (!form)
        return;
    if (FormWindow *frame = FormWindow::find(form))
        frame->setEnabled(enabled);
    form->setEnabled(enabled);
}

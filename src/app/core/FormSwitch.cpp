/*
 * Keeps a table of form factories by id and the list of loaded forms in load order, which docking
 * reads to find a form's card. showForm makes, records and shows a form, running a QDialog
 * modally; cambiaForm closes every loaded form, last loaded first, and puts the logo back for a
 * dialog id. Forms already destroyed are pruned before each read.
 */
#include "app/core/FormSwitch.h"

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "platform/ui/FocusArbiter.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QWidget>

namespace {

QHash<int, FormFactory> &factories()
{
    static QHash<int, FormFactory> table;
    return table;
}

QList<QPointer<QWidget>> &loaded()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void prune()
{
    loaded().removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
}

bool isDialog(int id)
{
    // Ids above 100 are dialogs: parented to the main window, and one opened from the logo leaves
    // the loaded forms open.
    return id > 100;
}

} // namespace

void registerForm(int id, FormFactory factory)
{
    factories().insert(id, std::move(factory));
}

void unregisterForms()
{
    factories().clear();
    unregisterAllDocked();
}

bool hasForm(int id)
{
    return factories().contains(id);
}

QWidget *showForm(int id)
{
    const auto it = factories().constFind(id);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *parent = isDialog(id) ? (mainClient ? mainClient->window() : nullptr) : mainClient;
    QWidget *form = (*it)(parent);
    if (!form)
        return nullptr;
    form->setAttribute(Qt::WA_DeleteOnClose);
    formLoaded(form);
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        // With WA_DeleteOnClose the dialog may be gone when exec() returns; the guard then gives
        // null.
        QPointer<QWidget> guard(form);
        dialog->exec();
        return guard;
    }
    FormWindow *frame = FormWindow::of(form);
    frame->show();
    frame->raise();
    if (QMdiArea *area = mdiClientArea())
        area->setActiveSubWindow(frame);
    return form;
}

void formLoaded(QWidget *form)
{
    prune();
    // A form recorded twice (dock() also calls this) keeps its first place.
    if (!loaded().contains(form))
        loaded().append(form);
}

int loadedFormCount()
{
    prune();
    return int(loaded().size());
}

QWidget *formLoadedBefore(const QWidget *form)
{
    prune();
    const QList<QPointer<QWidget>> &list = loaded();
    // For a form not in the list, at stays at size, so the last loaded form is returned.
    qsizetype at = list.size();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).data() == form) {
            at = i;
            break;
        }
    }
    return at > 0 ? list.at(at - 1).data() : nullptr;
}

void unloadAllForms(int unloadMode)
{
    // At 2, chiediSalvaChiusura asks nothing and the cards' queued resume does not run.
    chiusuraForm = 2;
    for (prune(); !loaded().isEmpty(); prune()) {
        // Last loaded first, so a docked form goes before its card.
        QPointer<QWidget> last = loaded().takeLast();
        if (!last)
            continue;
        if (FormWindow *frame = FormWindow::find(last)) {
            frame->unload(unloadMode);
            delete frame;
        } else {
            last->close();
            delete last.data();
        }
        QApplication::processEvents();
    }
    chiusuraForm = 0;
}

namespace {

// Whether cambiaForm(id) closes the loaded forms.
bool closesForms(int id)
{
    // A form that is not there to open leaves the current one in place.
    if (!hasForm(id) || id == formAttivo)
        return false;
    return !(isDialog(id) && formAttivo == FormId::Logo);
}

} // namespace

bool confermaChiusura()
{
    // The value still being typed first: taken, it marks its form changed.
    if (mainClient && !ui::FocusArbiter::instance().validateEdited(mainClient->window()))
        return false;
    prune();
    const QList<QPointer<QWidget>> forms = loaded();
    // Same order as unloadAllForms closes them; the first refusal stops the asking.
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        FormWindow *frame = FormWindow::find(*it);
        if (frame && !frame->queryUnload(1))
            return false;
    }
    return true;
}

bool confermaCambioForm(int id)
{
    return !closesForms(id) || confermaChiusura();
}

bool cambiaForm(int id)
{
    if (!hasForm(id) || id == formAttivo)
        return false;
    if (!closesForms(id))
        return true;
    unloadAllForms();
    if (isDialog(id))
        showForm(FormId::Logo);
    return true;
}

void mostraLogo()
{
    if (chiusuraForm == 0)
        showForm(FormId::Logo);
}

#include "app/core/FormProcedures.h"

#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/QuvClass.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FocusArbiter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

void enterToTab(int &keyCode)
{
    if (keyCode == 13) {
        keyCode = 0;
        ui::sendKeys(QStringLiteral("{TAB}"));
    }
}

void centerForm(QWidget *form)
{
    if (!form || !mainClient)
        return;
    QWidget *outer = FormWindow::find(form);
    if (!outer)
        outer = form;
    // A form larger than the area starts at its top left corner: the area scrolls.
    const QSize client = mdiClientSize();
    const QPoint offset = FormWindow::find(form) ? mdiScrollOffset() : QPoint();
    outer->move(std::max(0, (client.width() - outer->width()) / 2) - offset.x(),
                std::max(0, (client.height() - outer->height()) / 2) - offset.y());
}

bool confermaElimina(const QString &what)
{
    ui::beep();
    QWidget *window = QApplication::activeWindow();
    const bool yes = showMessage(QStringLiteral("Elimino ") + what + QStringLiteral("\nsei sicuro?"),
                                 ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2)
                     == ui::IdYes;
    // What was being typed goes with what is deleted.
    if (yes && window)
        ui::FocusArbiter::instance().dropEdit(window);
    return yes;
}

namespace {

const char *const NonSegna = "nonSegnaModifica";

// The control of `form` holding a value the user is typing, when taking it marks
// the form changed. A list, message or question opened over the form holds that
// value as typed (FocusArbiter::holdEdit): it is still in progress when they close.
QWidget *modificaInCorso(const QWidget *form)
{
    QWidget *edit = form ? ui::FocusArbiter::instance().editInProgress(form) : nullptr;
    return edit && !edit->property(NonSegna).toBool() ? edit : nullptr;
}

// Yes takes the value being typed first: refused, it keeps everything as it is, with
// the control's message. Cancel gives the typing back once the caller is done, the
// cursor in its box; No drops it.
bool answerSave(int answer, bool &cancel, QWidget *edit)
{
    ui::FocusArbiter &arbiter = ui::FocusArbiter::instance();
    if (answer == ui::IdYes) {
        if (!edit || arbiter.validateEdited(edit->window()))
            return true;
        cancel = true;
        return false;
    }
    if (answer == ui::IdCancel) {
        cancel = true;
        if (edit)
            arbiter.giveBackEdit(edit->window());
        return false;
    }
    if (edit)
        arbiter.dropEdit(edit->window());
    return false;
}

// The form asking on its closing is the one in front, scrolled into view: closing
// the program asks one form after another with the same words.
void portaInVista(const QWidget *form)
{
    for (QWidget *w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<FormWindow *>(w)) {
            frame->raise();
            mdiShowWidget(frame);
            return;
        }
    }
}

} // namespace

void nonSegnaModifica(QWidget *control)
{
    if (control)
        control->setProperty(NonSegna, true);
}

void riprendiModifica(const QWidget *form)
{
    if (form)
        ui::FocusArbiter::instance().resumeEdit(form->window());
}

bool chiediSalvaChiusura(bool &cancel, int unloadMode, bool modified, const QString &prompt, const QWidget *form)
{
    if (unloadMode + chiusuraForm >= 2)
        return false;
    QWidget *edit = modificaInCorso(form);
    if (!modified && !edit)
        return false;
    portaInVista(form);
    const QString title = quvClass ? quvClass->Caption() : QString();
    return answerSave(ui::messageBox(prompt, ui::MbYesNoCancel | ui::MbIconQuestion, title), cancel, edit);
}

bool chiediSalva(bool &cancel, bool modified, const QString &prompt, const QWidget *form)
{
    QWidget *edit = modificaInCorso(form);
    if (!modified && !edit)
        return false;
    return answerSave(showMessage(prompt, ui::MbYesNoCancel | ui::MbIconQuestion), cancel, edit);
}

int adattaColonna(QTreeWidget *list, int column, int visibleRows, bool itemAdded, int columns)
{
    if (!list || column < 1)
        return visibleRows;
    const int items = list->topLevelItemCount();
    int rows = visibleRows;
    if (rows == 0) {
        const int rowHeight = qMax(1, list->fontMetrics().boundingRect(QStringLiteral("Tg")).height());
        int frame = 2 * list->frameWidth();
        if (!list->isHeaderHidden())
            frame += list->header()->sizeHint().height();
        rows = qMax(0, (list->height() - frame) / rowHeight);
    } else if (items != (itemAdded ? rows + 1 : rows)) {
        return rows;
    }
    const int n = columns == 0 ? list->columnCount() : columns;
    int width = list->width() - 2 * list->frameWidth();
    for (int c = 1; c <= n; ++c)
        if (c != column)
            width -= list->columnWidth(c - 1);
    if (items > rows)
        width -= list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Other columns already fill the list: the column keeps a minimal width.
    list->setColumnWidth(column - 1, qMax(width, 10));
    return rows;
}

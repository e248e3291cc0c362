#pragma once

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "support/FormTestFixture.h"

#include <QCoreApplication>
#include <QPointer>

// A form test with a stand-in caller: a plain working form across the top of the
// client area, loaded before the docked form and disabled as a card disables itself
// once the docked form is open.
struct DockedFixture : FormTestFixture
{
    static constexpr int CallerHeight = 120; // pixels, frame included
    QPointer<QWidget> caller;

    void openCaller()
    {
        form->resize(1024, 700);
        QCoreApplication::processEvents();
        caller = new QWidget(mainClient);
        FormWindow *frame = FormWindow::of(caller);
        frame->setGeometry(0, 0, mdiClientSize().width(), CallerHeight);
        formLoaded(caller);
        frame->show();
    }
    // Opens the docked form of `request` below the caller, as a card does.
    template<class Form> Form *openBelowCaller(const DockRequest &request)
    {
        if (!caller)
            openCaller();
        moduloAperto = request.code;
        QWidget *form = openDocked(request);
        enableForm(caller, false);
        return qobject_cast<Form *>(form);
    }
};

#pragma once

#include "app/core/Docking.h"
#include "app/core/FormWindow.h"

#include <QWidget>

// The card a module docks below: a header of 60 pixels over the client area's width.
struct BenchCard : QWidget, DockHost
{
    explicit BenchCard(QWidget *parent)
        : QWidget(parent)
    {
        FormWindow *w = FormWindow::of(this);
        w->setGeometry(0, 0, mdiClientSize().width(), 60);
    }
    void resume() override {}
};

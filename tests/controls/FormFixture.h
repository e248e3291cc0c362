#pragma once

#include "controls/form/FormHost.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>

// A shown, active top-level form built from a definition.
struct TestForm
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FormHost host{window.get()};

    // Loads `xml` and shows the form; fails the test when either step fails.
    bool open(const QByteArray &xml)
    {
        if (!host.loadXml(xml)) {
            ADD_FAILURE() << host.error().toStdString();
            return false;
        }
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            ADD_FAILURE() << "window not active";
            return false;
        }
        return true;
    }
};

#pragma once

#include "controls/form/Control.h"
#include "controls/form/FormHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace tabwalk {

// The form control that holds the focus, as its form names it ("zbt(2)", "cmbCom");
// outside every form control, the object name of the focus widget ("" when none).
inline QString focused()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *c = qobject_cast<Control *>(w); c && c->host())
            return c->objectName();
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Puts the focus on `start` and presses Tab through its window once for each
// control of `expected`, as the user does; gives the controls reached, in order.
// Each press waits for the focus to arrive where `expected` says, or, when it goes
// elsewhere, for it to leave the control it was in.
inline QStringList walk(Control *start, const QStringList &expected)
{
    QWidget *window = start->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("(window not active)")};
    start->SetFocus();
    if (!QTest::qWaitFor([&] { return focused() == start->objectName(); }))
        return {QStringLiteral("(no focus on %1)").arg(start->objectName())};
    QStringList reached;
    for (const QString &next : expected) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        if (!QTest::qWaitFor([&] { return focused() == next; }, 2000))
            (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 1000);
        reached << focused();
        if (reached.last() != next)
            break; // the rest of the walk tells nothing more
    }
    return reached;
}

// Tab from the control `start` of `form` reaches `expected`, one control a press.
inline void expectWalk(QWidget *form, const QString &start, const QStringList &expected)
{
    ASSERT_TRUE(form);
    auto *first = form->findChild<Control *>(start);
    ASSERT_TRUE(first) << start.toStdString();
    EXPECT_EQ(walk(first, expected).join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

} // namespace tabwalk

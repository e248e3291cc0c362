#pragma once

#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The four ways text reaches a focused text box from outside: Ctrl+V, Shift+Insert,
// the edit menu's paste and a drop. The drop goes in through the window as the
// platform's drag does, so it lands only on a box that takes drops (OLEDropMode 2).
struct PasteWay
{
    const char *name;
    std::function<void(zebText *, const QString &)> paste;
};

namespace pasteways {

inline void byKey(zebText *box, const QString &text, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box->editBox(), key, mods);
}

inline void byMenu(zebText *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    std::unique_ptr<QMenu> menu(box->editBox()->createStandardContextMenu());
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
}

inline void byDrop(zebText *box, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QWidget *target = box->editBox()->viewport();
    QWidget *top = target->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    const QPoint at = target->mapTo(top, QPoint(target->width() - 2, target->height() / 2));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(top->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the box takes no drop";
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(top->windowHandle(), &drop);
}

} // namespace pasteways

inline const QList<PasteWay> &pasteWays()
{
    static const QList<PasteWay> ways = {
        {"Ctrl+V", [](zebText *b, const QString &t) { pasteways::byKey(b, t, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](zebText *b, const QString &t) { pasteways::byKey(b, t, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the edit menu", pasteways::byMenu},
        {"a drop", pasteways::byDrop},
    };
    return ways;
}

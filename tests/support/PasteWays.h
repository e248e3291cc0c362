#pragma once

#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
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

inline void byKey(QWidget *edit, const QString &text, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, key, mods);
}

// Triggers "Incolla" of an edit's standard context menu, made once the text is on the clipboard.
inline void byMenu(const std::function<QMenu *()> &standardMenu, const QString &text)
{
    QApplication::clipboard()->setText(text);
    std::unique_ptr<QMenu> menu(standardMenu());
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    // A line edit names no action: its paste is the one that shows Ctrl+V.
    const QString shortcut = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *a : menu->actions())
        if (!paste && a->text().endsWith(shortcut))
            paste = a;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
}

// Drags the text onto the right end of `target` through its window.
inline void byDrop(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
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
        {"Ctrl+V", [](zebText *b, const QString &t) { pasteways::byKey(b->editBox(), t, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](zebText *b, const QString &t) { pasteways::byKey(b->editBox(), t, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the edit menu", [](zebText *b, const QString &t) {
             pasteways::byMenu([b] { return b->editBox()->createStandardContextMenu(); }, t);
         }},
        {"a drop", [](zebText *b, const QString &t) { pasteways::byDrop(b->editBox()->viewport(), t); }},
    };
    return ways;
}

// The same four ways into the edit field of a list box.
struct LinePasteWay
{
    const char *name;
    std::function<void(QLineEdit *, const QString &)> paste;
};

inline const QList<LinePasteWay> &linePasteWays()
{
    static const QList<LinePasteWay> ways = {
        {"Ctrl+V", [](QLineEdit *e, const QString &t) { pasteways::byKey(e, t, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](QLineEdit *e, const QString &t) { pasteways::byKey(e, t, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the edit menu", [](QLineEdit *e, const QString &t) {
             pasteways::byMenu([e] { return e->createStandardContextMenu(); }, t);
         }},
        {"a drop", [](QLineEdit *e, const QString &t) { pasteways::byDrop(e, t); }},
    };
    return ways;
}

// Text that reaches a box, and what of it the box keeps: only the characters the
// code page carries, no control codes.
struct ForeignText
{
    const char *name;
    QString in;
    QString kept;
};

inline const QList<ForeignText> &foreignTexts()
{
    static const QList<ForeignText> texts = {
        {"Hebrew", QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), {}},
        {"Greek", QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1 1"), QStringLiteral(" 1")},
        {"Cyrillic", QStringLiteral("a\u041c\u043e\u0441\u043a\u0432\u0430"), QStringLiteral("a")},
        {"an emoji", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), QStringLiteral("ab")},
        {"tab, ESC, 0x01 and DEL", QStringLiteral("a\tb\x1b" "c\x01" "d\x7f" "e\u0081"), QStringLiteral("abcde")},
        {"the code page's own", QStringLiteral("\u20ac \u2019 \u00e0"), QStringLiteral("\u20ac \u2019 \u00e0")},
    };
    return texts;
}

// Each character sent to `edit` as a key of its own, as a keyboard layout or an input
// method types it (a character outside the basic plane is one key).
inline void typeEach(QWidget *edit, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
        QApplication::sendEvent(edit, &release);
    }
}

// The test helpers that act as the user: type, activate, focused, settle.

#include "TextBoxFixture.h"
#include "support/UserInput.h"

#include <QPointer>

#include <functional>

namespace {

QByteArray prop(const char *name, const char *value)
{
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

// type() leaves the box exactly once: by its own Tab when the text fills it, else by
// the helper's, and a refused value is not validated a second time.
TEST(UserInput, TypeReplacesTheTextAndLeavesTheBoxOnce)
{
    const QByteArray full3 = prop("MaxLength", "3");
    const struct
    {
        const char *name;
        QByteArray properties;
        QString typed;
        bool refused;
        int focus; // box that has the focus afterwards
    } cases[] = {
        {"no length", {}, "abc", false, 2},
        {"filled, moves on by itself", full3, "abc", false, 2},
        {"filled, refused", full3, "abc", true, 1},
        {"not filled", full3, "ab", false, 2},
        {"not filled, refused", full3, "ab", true, 1},
        {"filled, no AutoTab", full3 + prop("AutoTab", "False"), "abc", false, 2},
        {"emptied", {}, "", false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextBoxForm f;
        ASSERT_TRUE(f.openWith(c.properties));
        f.b->setValue(QStringLiteral("old"));
        if (c.refused)
            QObject::connect(f.b, &Control::Validate, f.b, [](bool &cancel) { cancel = true; });
        f.box(0)->SetFocus();
        type(f.b, c.typed);
        EXPECT_EQ(f.validations, 1);
        EXPECT_EQ(f.focusedBox(), c.focus);
        if (!c.refused) {
            EXPECT_EQ(f.b->Value().toString(), c.typed);
        }
    }
}

// activate() gives the activation back to a window that lost it, and focused() asks
// with the box's window active.
TEST(UserInput, ActivateAndFocusedWorkOnTheBoxsWindow)
{
    TextBoxForm f;
    ASSERT_TRUE(f.openWith({}));
    ASSERT_TRUE(f.focusBox());
    QWidget other;
    other.show();
    ASSERT_TRUE(activate(&other));
    EXPECT_NE(QApplication::activeWindow(), f.window.get());
    EXPECT_TRUE(focused(f.b));
    EXPECT_EQ(QApplication::activeWindow(), f.window.get());
    EXPECT_FALSE(focused(f.box(2)));
}

// settle() returns once posted work that posts more has run out, deletions included.
TEST(UserInput, SettleRunsWhatThePostedWorkSetsGoing)
{
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 20)
            QMetaObject::invokeMethod(qApp, again, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(qApp, again, Qt::QueuedConnection);
    settle();
    EXPECT_EQ(runs, 20);
    EXPECT_TRUE(doomed.isNull());
}

} // namespace

#pragma once

#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "platform/db/Recordset.h"
#include "registry/RegistryForms.h"
#include "support/DbGlobals.h"
#include "support/Dialogs.h"
#include "support/RecordedUi.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The running program around a form test: a temporary program folder with a current
// database built by testdb::CurrentDb, quvClass, dbClass opened on it, modalClass
// (DbGlobals), the shown main window with the home screen, the shell's and the
// registry's forms registered, message boxes answered from `recorded.script`; the
// user's steps of support/UserInput.h.
//
// Rows go in through `db` before open() (or on db.connection() after it, which
// shares the file). Modal dialogs are driven with a TopLevelPoller (support/Dialogs.h)
// started before the call that opens them.
struct FormTestFixture : ::testing::Test, DbGlobals<WithBroker>
{
    RecordedUi recorded;
    ui::ScriptedMessageBox &script = recorded.script;
    std::unique_ptr<MainForm> form;

    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        registerShellForms();
        registerRegistryForms();
        form = std::make_unique<MainForm>();
        mainForm = form.get();
        // As large as on a 1024x768 screen: the forms fit.
        form->resize(1024, 700);
        form->show();
        showForm(FormId::Logo);
    }
    // The one box shown so far: the database named damaged or replaced, under the
    // title of `context` with SQLite's code for it.
    void expectReplacedFileBox(const QString &context)
    {
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].title, context + QStringLiteral(" (B)"));
        EXPECT_EQ(script.shown()[0].text,
                  QStringLiteral("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.\nSQLite")
                      .arg(db.path()));
    }
    // Every form closed without a question, back to the home screen with the menus
    // on, the boxes shown forgotten.
    void closeEveryForm()
    {
        script.clear();
        unloadAllForms();
        form->show();
        showForm(FormId::Logo);
        form->abilitaMenu();
    }
    // The one box shown so far: the row refused as changed by another program since
    // the form read it, under the title of `context` (any, when null) with its code.
    void expectRowChangedBox(const QString &context = {})
    {
        ASSERT_EQ(script.shown().size(), 1);
        const QString code = QStringLiteral(" (%1)").arg(QString::number(db::RowChangedError, 16).toUpper());
        if (context.isNull())
            EXPECT_TRUE(script.shown()[0].title.endsWith(code)) << script.shown()[0].title.toStdString();
        else
            EXPECT_EQ(script.shown()[0].title, context + code);
        EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("un altro programma ha modificato")));
        EXPECT_TRUE(script.shown()[0].text.endsWith(QStringLiteral("\nSQLite")));
    }
    void TearDown() override
    {
        unloadAllForms();
        unregisterForms();
        mainForm = nullptr;
        form.reset();
        formAttivo = 0;
    }
    // Saves a picture of `w` for a look (into $QUV_SHOTS when set, else the test's folder).
    void shot(QWidget *w, const QString &name)
    {
        ASSERT_TRUE(w->grab().save(qEnvironmentVariable("QUV_SHOTS", dir.path()) + QLatin1Char('/') + name));
    }
    // Chooses a menu item as the user does with the mouse: a click on the title of
    // menu `menuName` in the menu bar, then on the item in the menu that drops down.
    void chooseFromMenu(const QString &menuName, QAction *item)
    {
        QMenuBar *bar = form->menuBar();
        QMenu *menu = form->menu(menuName);
        ASSERT_TRUE(menu && item);
        windowClick(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    // Chooses a menu item as the user does from the keys: Alt and the menu's access key
    // to the focused widget (the menu bar takes the focus), then the access key of
    // each item in the menu that drops down, a submenu's key opening the next one.
    void chooseByKeys(char menuKey, const QByteArray &itemKeys)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, menuKey, Qt::AltModifier);
        QWidget *menu = nullptr;
        for (char key : itemKeys) {
            ASSERT_SOON(QApplication::activePopupWidget() && QApplication::activePopupWidget() != menu);
            menu = QApplication::activePopupWidget();
            QTest::keyClick(menu, key);
        }
    }
    // Ways of raising a question, by name.
    using Ways = std::vector<std::pair<const char *, std::function<void()>>>;
    // Raises the question `asked` in each of `ways` and answers Cancel: the form `owner`
    // stays, and `box` shows `edit` while the question is open and after it, with the
    // focus back and no other box showing a selection.
    void expectEditTextBackFromEachQuestion(QWidget *owner, zebText *box, const QString &asked, const QString &edit,
                                            const Ways &ways)
    {
        QPointer<QWidget> alive(owner);
        QStringList during;
        script.whileOpen = [&] {
            if (alive)
                during << box->Text();
        };
        // Forgotten on every way out, a failed assertion's too.
        const std::unique_ptr<QStringList, std::function<void(QStringList *)>> forget(
            &during, [this](QStringList *) { script.whileOpen = nullptr; });
        for (const auto &[way, ask] : ways) {
            SCOPED_TRACE(way);
            script.clear();
            during.clear();
            script.expect(ui::IdCancel);
            ask();
            settle();
            EXPECT_EQ(script.shown().size(), 1);
            EXPECT_EQ(script.shown().value(0).text, asked);
            EXPECT_EQ(during, QStringList{edit});
            ASSERT_TRUE(alive);
            ASSERT_TRUE(activate(owner));
            EXPECT_SOON(focused(box));
            EXPECT_EQ(box->Text(), edit);
            EXPECT_EQ(unfocusedBoxesShowingASelection(owner), "");
        }
        script.clear();
    }
    // Links `folder` as the previous year's folder (files made by testdb::createOld...).
    void linkPreviousYear(const QString &folder)
    {
        dbClass->oldDbPath = folder;
    }
};

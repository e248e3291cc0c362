/*
 * Checks how a working card opens a docked form below itself through openDocked, how that form is
 * sized and scrolled inside the MDI client area, and how unloading it re-enables and resumes the
 * card. The fixture builds a QuvClass and a MainForm and publishes them through the globals
 * quvClass and mainForm. It registers a TestCard factory for FormId::RIF and docked factories for
 * codes 1 and 80, then shows the logo and switches to the card. Each docked factory stores the
 * DockRequest it receives in seen and resizes its form to design when that is valid.
 */
#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/QuvClass.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

// A card as the protocol sees it: a working form that counts its resumes.
struct TestCard : QWidget, DockHost
{
    // Sets formAttivo, then pins its frame to the whole client area with moving disabled, so
    // openBelowCard only has to shrink the height; the red icon lets a test check that a docked
    // form without an icon of its own borrows the card's.
    explicit TestCard(QWidget *parent, QStringList &log)
        : QWidget(parent), log(log)
    {
        formAttivo = FormId::RIF;
        setWindowTitle(QStringLiteral("Scheda"));
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        setWindowIcon(QIcon(icon));
        FormWindow *w = FormWindow::of(this);
        w->setMovable(false);
        const QSize client = mdiClientSize();
        w->setGeometry(0, 0, client.width(), client.height());
    }
    // Writes to the shared log when destroyed, so a test can read the order in which the card and
    // the docked forms go.
    ~TestCard() override { log << QStringLiteral("card"); }
    // The docking code calls this when the docked form leaves; it counts the calls and records
    // whether the card was already enabled again at that moment.
    void resume() override
    {
        ++resumes;
        resumedWhileEnabled = isEnabled();
    }
    QStringList &log;
    int resumes = 0;
    bool resumedWhileEnabled = false;
};

struct TestDocked : QWidget
{
    TestDocked(QWidget *parent, QStringList &log, const QString &name)
        : QWidget(parent), log(log), name(name)
    {
    }
    // Writes its code into the same log, next to the card's entry.
    ~TestDocked() override { log << name; }
    QStringList &log;
    QString name;
};

struct DockingTest : ::testing::Test
{
    TempDir dir;
    RecordedUi recorded;
    std::unique_ptr<QuvClass> quv;
    std::unique_ptr<MainForm> main;
    QPointer<TestCard> card;
    QStringList log;
    DockRequest seen;
    QSize design; // the size of the docked forms made, when valid

    void SetUp() override
    {
        quv = std::make_unique<QuvClass>(dir.path());
        quvClass = quv.get();
        registerShellForms();
        registerForm(FormId::RIF, [this](QWidget *p) {
            card = new TestCard(p, log);
            return card.data();
        });
        // Only codes 1 and 80 get a factory; every other code is left without one, which
        // ACodeWithoutAFactoryOpensNothing relies on.
        for (int code : {1, 80}) {
            registerDocked(code, [this, code](QWidget *p, const DockRequest &r) {
                seen = r;
                auto *form = new TestDocked(p, log, QString::number(code));
                // A default, invalid design leaves the form at whatever size the docking code
                // gives it.
                if (design.isValid())
                    form->resize(design);
                return form;
            });
        }
        main = std::make_unique<MainForm>();
        mainForm = main.get();
        main->resize(900, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        showForm(FormId::Logo);
        // cambiaForm and showForm load the card through the RIF factory; the ASSERT_TRUE(card)
        // below confirms the factory ran.
        cambiaForm(FormId::RIF);
        showForm(FormId::RIF);
        ASSERT_TRUE(card);
        // Reset so each test starts with no module code; openBelowCard sets it for every request
        // it makes.
        moduloAperto = 0;
    }
    void TearDown() override
    {
        // Forms are unloaded while mainForm and quvClass still point at live objects, and only
        // then are the factories unregistered and the globals cleared.
        unloadAllForms();
        unregisterForms();
        for (int code : {1, 80})
            unregisterDocked(code);
        mainForm = nullptr;
        main.reset();
        quvClass = nullptr;
        quv.reset();
        formAttivo = 0;
        moduloAperto = 0;
    }
    // The card collapsed to `height` pixels opens `code` below itself.
    QWidget *openBelowCard(int code, int height)
    {
        // Shrinks the card's frame so the room below it is the client height minus height; for
        // example, a 580-pixel client and a height of 120 leave 460.
        FormWindow *frame = FormWindow::find(card);
        frame->setGeometry(0, 0, frame->width(), height);
        moduloAperto = code;
        // The request carries code, caption, key, SQL text and parameters;
        // TheRequestReachesTheListFactory checks each of them at the factory.
        QWidget *docked = openDocked({code, QStringLiteral("Lista"), 7, QStringLiteral("SELECT ?"), {42}, {}});
        // The card is disabled only when a form actually opened; a null result leaves it enabled.
        if (docked)
            enableForm(card, false);
        return docked;
    }
};

// Where the room below the card is lower than a module, the module keeps its design
// size and the client area scrolls down to its bottom; a list takes the room as it is.
TEST_F(DockingTest, AModuleHigherThanTheRoomKeepsItsSizeAndTheAreaScrolls)
{
    // A 420-pixel window leaves a client area lower than the 500-pixel design plus the card's 60,
    // so code 1 must overflow the room.
    main->resize(900, 420);
    settle();
    design = QSize(600, 500);
    QMdiArea *area = mdiClientArea();
    ASSERT_TRUE(area);
    // Both codes get the same 60-pixel card; only the list, code 80, shrinks to the room.
    for (int code : {1, 80}) {
        SCOPED_TRACE(code);
        const QSize client = mdiClientSize();
        QWidget *docked = openBelowCard(code, 60);
        ASSERT_TRUE(docked);
        settle();
        FormWindow *frame = FormWindow::find(docked);
        // The room is reported the same way for both kinds: the client height minus the card's 60.
        EXPECT_EQ(dockedRoom(docked), client.height() - 60);
        if (code == 80) {
            EXPECT_EQ(frame->geometry(), QRect(0, 60, client.width(), client.height() - 60));
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        } else {
            // As wide as the area beside its scroll bar, and as high as designed.
            ASSERT_TRUE(area->verticalScrollBar()->isVisible());
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_EQ(docked->height(), design.height());
            // mdiClientSize() is read again because the vertical scroll bar now takes width from
            // the viewport; the frame's height is the design height plus its top and bottom
            // margins.
            EXPECT_EQ(frame->geometry(), QRect(0, 60, mdiClientSize().width(),
                                               design.grownBy(frame->contentsMargins()).height()));
            EXPECT_EQ(FormWindow::find(card)->width(), frame->width());
            // Maps the docked form's bottom edge into viewport coordinates; it is visible only
            // once the scroll bar has moved to its maximum.
            auto bottomShows = [&] { return docked->mapTo(area->viewport(), QPoint(0, docked->height())).y() <= area->viewport()->height(); };
            EXPECT_FALSE(bottomShows());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            EXPECT_TRUE(bottomShows());
        }
        // Unloading and settling empty the area again before the next code runs.
        FormWindow::find(docked)->unload();
        settle();
    }
}

TEST_F(DockingTest, ADockedFormFillsTheClientAreaBelowTheCardAndKnowsItsCaller)
{
    QWidget *module = openBelowCard(1, 120);
    ASSERT_TRUE(module);
    const QSize client = mdiClientSize();
    EXPECT_EQ(FormWindow::find(module)->geometry(), QRect(0, 120, client.width(), client.height() - 120));
    EXPECT_FALSE(FormWindow::find(module)->isMovable());
    // The load order and the dock caller both lead back to the card, which was loaded just before
    // the module.
    EXPECT_EQ(formLoadedBefore(module), card.data());
    EXPECT_EQ(dockCaller(module), card.data());
    EXPECT_EQ(loadedFormCount(), 2);
    EXPECT_FALSE(card->isEnabled());
    EXPECT_FALSE(FormWindow::find(card)->isEnabled());
    // Without an icon of its own it shows the card's.
    EXPECT_EQ(FormWindow::find(module)->windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(DockingTest, TheRequestReachesTheListFactory)
{
    ASSERT_TRUE(openBelowCard(80, 100));
    EXPECT_EQ(seen.code, 80);
    EXPECT_EQ(seen.caption, QStringLiteral("Lista"));
    EXPECT_EQ(seen.key, 7);
    EXPECT_EQ(seen.sql, QStringLiteral("SELECT ?"));
    EXPECT_EQ(seen.params, QVariantList{42});
}

TEST_F(DockingTest, ClosingTheDockedFormEnablesTheCardAndResumesItOnceAfterTheUnload)
{
    // A module resets moduloAperto; a list leaves it for the card to read its choice.
    const struct
    {
        int code;
        int moduloAfter;
    } cases[] = {{1, 0}, {80, 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Reset because the same card serves both cases.
        card->resumes = 0;
        QWidget *docked = openBelowCard(c.code, 120);
        ASSERT_TRUE(docked);
        FormWindow::find(docked)->unload(0);
        settle();
        // A module, code 1, sets moduloAperto back to 0; a list, code 80, leaves 80 for the card
        // to read.
        EXPECT_EQ(moduloAperto, c.moduloAfter);
        EXPECT_TRUE(card->isEnabled());
        // Exactly one resume, and resumedWhileEnabled shows that the card was enabled before it
        // came.
        EXPECT_EQ(card->resumes, 1);
        EXPECT_TRUE(card->resumedWhileEnabled);
        EXPECT_EQ(loadedFormCount(), 1);
    }
}

TEST_F(DockingTest, CambiaFormUnloadsTheDockedFormBeforeItsCardAndResumesNothing)
{
    ASSERT_TRUE(openBelowCard(1, 120));
    QPointer<TestCard> watched = card;
    unloadAllForms();
    settle();
    EXPECT_FALSE(watched);
    // The log must show the docked form, "1", destroyed before the card.
    EXPECT_EQ(log, (QStringList{QStringLiteral("1"), QStringLiteral("card")}));
}

TEST_F(DockingTest, TheResumeQueuedByAnUnloadIsDroppedWhileEveryFormCloses)
{
    QWidget *module = openBelowCard(1, 120);
    ASSERT_TRUE(module);
    // The module goes first, alone, while chiusuraForm is 2: its queued resume must
    // not reach the card that is about to close too.
    chiusuraForm = 2;
    // Deleting the frame itself makes the module go alone while chiusuraForm is still 2.
    delete FormWindow::find(module);
    settle();
    // chiusuraForm goes back to 0 before a second settle, so a resume still in the queue would
    // reach the card now; resumes staying at 0 shows it was dropped, not only delayed.
    chiusuraForm = 0;
    settle();
    EXPECT_EQ(card->resumes, 0);
}

TEST_F(DockingTest, ACodeWithoutAFactoryOpensNothing)
{
    // None of these codes has a registered factory, so openDocked returns null and only the card
    // stays loaded.
    for (int code : {2, 5, 11, 21, 31, 90}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(openDocked({code, {}, 0, {}, {}, {}}), nullptr);
        EXPECT_EQ(loadedFormCount(), 1);
    }
}

TEST_F(DockingTest, TheFormLoadedBeforeANewFormIsTheLastOne)
{
    // A widget never loaded as a form gets the form loaded last, the card; the card, loaded first,
    // has nothing before it.
    QWidget stray;
    EXPECT_EQ(formLoadedBefore(&stray), card.data());
    EXPECT_EQ(formLoadedBefore(card), nullptr);
}

} // namespace

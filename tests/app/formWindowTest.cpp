/*
 * Drives the frame that FormWindow puts around each form in the MainForm client area: its caption
 * and icon, caption buttons, moving and resizing, window menu and metrics, and the unload
 * protocol. WorkingForm registers a query-unload callback that logs each unload mode into modes
 * and asks chiediSalvaChiusura whether to save, counting saves and refusing to close when
 * saveFails is set. The fixture registers WorkingForm for SA1 and RIF and shows the logo; open()
 * then loads a form with cambiaForm followed by showForm. Message boxes go through the scripted
 * RecordedUi, and TearDown checks that every scripted answer was used.
 */
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Logo.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "platform/ui/Translation.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>
#include <QWindow>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

// A 16 by 16 icon of one fixed colour, so a test can compare the frame's icon pixel by pixel.
QIcon testIcon()
{
    QPixmap pm(16, 16);
    pm.fill(QColor(200, 30, 30));
    return QIcon(pm);
}

// A working form as the cards will be: caption, icon, fixed frame, a save prompt
// on closing while modified.
struct WorkingForm : QWidget
{
    // Whether the frame may move is fixed when the form is built, so a test must set the fixture's
    // movable before calling open().
    WorkingForm(QWidget *parent, int id, bool movable, QList<int> &modes, int &saves)
        : QWidget(parent), modes(modes), saves(saves)
    {
        formAttivo = id;
        setWindowTitle(QStringLiteral("Scheda di prova"));
        setWindowIcon(testIcon());
        resize(300, 200);
        FormWindow *w = FormWindow::of(this);
        w->setMovable(movable);
        // Every unload passes through here, whatever its cause; setting cancel to true keeps the
        // form open.
        w->setQueryUnload([this](bool &cancel, int mode) {
            this->modes << mode;
            if (chiediSalvaChiusura(cancel, mode, modified, prompt)) {
                ++this->saves;
                cancel = saveFails; // a refused save keeps the form open
            }
        });
    }
    // Destroying a working form brings the logo back; the close-box test checks this through
    // formAttivo.
    ~WorkingForm() override { mostraLogo(); }
    bool modified = false;
    bool saveFails = false;
    QString prompt = Prompt;
    QList<int> &modes; // unload modes its query-unload saw
    int &saves;
};

struct FormWindowTest : ::testing::Test
{
    TempDir dir;
    RecordedUi recorded;
    ui::ScriptedMessageBox &script = recorded.script;
    std::unique_ptr<QuvClass> quv;
    std::unique_ptr<MainForm> main;
    // The WorkingForm built most recently; as a QPointer it becomes null once that form is
    // destroyed.
    QPointer<WorkingForm> last;
    QList<int> modes;
    int saves = 0;
    // Read by the factories each time they build a form.
    bool movable = false;

    void SetUp() override
    {
        quv = std::make_unique<QuvClass>(dir.path());
        quvClass = quv.get();
        registerShellForms();
        for (int id : {FormId::SA1, FormId::RIF}) {
            registerForm(id, [this, id](QWidget *p) {
                last = new WorkingForm(p, id, movable, modes, saves);
                return last.data();
            });
        }
        main = std::make_unique<MainForm>();
        mainForm = main.get();
        main->resize(900, 700);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        showForm(FormId::Logo);
    }
    void TearDown() override
    {
        unloadAllForms();
        unregisterForms();
        mainForm = nullptr;
        main.reset();
        quvClass = nullptr;
        quv.reset();
        formAttivo = 0;
        recorded.expectAllAnswered();
    }
    WorkingForm *open(int id)
    {
        cambiaForm(id);
        showForm(id);
        // Returns last, which is still the earlier form, or null, if the factory did not run.
        return last;
    }
    // A real click: the pointer comes over the point, then presses and releases.
    static void clickAt(QWidget *w, QPoint pos)
    {
        QTest::mouseMove(w, w->rect().center());
        QTest::mouseMove(w, pos);
        QTest::mouseClick(w, Qt::LeftButton, {}, pos);
        // settle lets the unload and any deferred deletion run before the caller checks the
        // result.
        settle();
    }
};

TEST_F(FormWindowTest, AWorkingFormShowsItsCaptionAndIconInItsSubWindow)
{
    WorkingForm *form = open(FormId::SA1);
    ASSERT_NE(form, nullptr);
    FormWindow *frame = FormWindow::find(form);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), main->clientArea());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Scheda di prova"));
    // Icons are compared as images, because QIcon objects built separately do not compare equal.
    EXPECT_EQ(frame->windowIcon().pixmap(16).toImage(), testIcon().pixmap(16).toImage());
    // A later icon follows too.
    QPixmap other(16, 16);
    other.fill(Qt::green);
    form->setWindowIcon(QIcon(other));
    EXPECT_EQ(frame->windowIcon().pixmap(16).toImage(), other.toImage());
    // Fixed: a close box but neither minimise nor maximise box.
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The close box answers a hit test at the centre of its rectangle; the maximise box either has
    // no rectangle or its centre hits something else.
    EXPECT_NE(frame->captionButtonAt(frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center()),
              QStyle::SC_None);
    EXPECT_TRUE(frame->captionButtonRect(QStyle::SC_TitleBarMaxButton).isEmpty()
                || frame->captionButtonAt(frame->captionButtonRect(QStyle::SC_TitleBarMaxButton).center())
                       != QStyle::SC_TitleBarMaxButton);
}

TEST_F(FormWindowTest, TheCloseBoxUnloadsWithModeZeroAndAsksToSaveWhenModified)
{
    // An answer of 0 means no question may be shown; closed and saves give the outcome each answer
    // must lead to.
    struct Case { const char *name; bool modified; int answer; bool closed; int saves; };
    const Case cases[] = {
        {"unchanged: no question", false, 0, true, 0},
        {"Yes saves and closes", true, ui::IdYes, true, 1},
        {"No closes unsaved", true, ui::IdNo, true, 0},
        {"Cancel keeps it open", true, ui::IdCancel, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        modes.clear();
        saves = 0;
        QPointer<WorkingForm> form = open(FormId::SA1);
        ASSERT_NE(form, nullptr);
        form->modified = c.modified;
        if (c.answer)
            script.expect(c.answer);
        FormWindow *frame = FormWindow::find(form);
        clickAt(frame, frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center());
        EXPECT_EQ(form.isNull(), c.closed);
        // The close box unloads with mode 0 in every case, whether or not the form then closes.
        EXPECT_EQ(modes, QList<int>{0});
        ASSERT_EQ(script.shown().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(script.shown()[0].text, Prompt);
            EXPECT_EQ(script.shown()[0].style, 35);
        }
        EXPECT_EQ(saves, c.saves);
        if (c.closed) {
            EXPECT_EQ(formAttivo, int(FormId::Logo)) << "the home screen comes back";
        } else {
            EXPECT_TRUE(frame->isVisible());
        }
    }
}

TEST_F(FormWindowTest, CambiaFormClosesAModifiedFormWithModeOneAskingNothing)
{
    WorkingForm *form = open(FormId::SA1);
    form->modified = true;
    // cambiaForm unloads the modified form with mode 1 yet asks nothing, so it closes unsaved and
    // no sub-window is left.
    EXPECT_TRUE(cambiaForm(FormId::RIF));
    EXPECT_EQ(modes, QList<int>{1});
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(loadedFormCount(), 0);
    EXPECT_TRUE(main->clientArea()->subWindowList().isEmpty());
}

TEST_F(FormWindowTest, TheFormClosingItselfAsksWithModeOne)
{
    QPointer<WorkingForm> form = open(FormId::SA1);
    form->modified = true;
    script.expect(ui::IdCancel);
    // unload returns false when the answer is Cancel; the second unload, answered No, returns
    // true, and the form is deleted once events settle.
    EXPECT_FALSE(FormWindow::find(form)->unload());
    EXPECT_EQ(modes, QList<int>{1});
    script.expect(ui::IdNo);
    EXPECT_TRUE(FormWindow::find(form)->unload());
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(script.shown().size(), 2);
}

// Closing the program asks each changed form's question, the one loaded last first:
// Yes saves, No drops, and a Cancel or a refused save keeps the program and every
// form open. The forms then unload with mode 4, asking nothing more.
TEST_F(FormWindowTest, ClosingTheMainWindowAsksEachChangedFormLoadedLastFirst)
{
    const QString Other = QStringLiteral("Attenzione, modulo modificato, vuoi salvarlo?");
    const struct
    {
        const char *name;
        bool modified;
        QList<int> answers; // to the form loaded last, then to the other
        bool failingSave;
        bool closes;
        int saves;
    } cases[] = {
        {"unchanged: no question", false, {}, false, true, 0},
        {"Yes, Yes", true, {ui::IdYes, ui::IdYes}, false, true, 2},
        {"No, No", true, {ui::IdNo, ui::IdNo}, false, true, 0},
        {"No, Cancel", true, {ui::IdNo, ui::IdCancel}, false, false, 0},
        {"Cancel", true, {ui::IdCancel}, false, false, 0},
        {"Yes, save refused", true, {ui::IdYes}, true, false, 1},
    };
    // The window's close box, as the window system sends it, and "Chiudi".
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"close box", [this] { main->windowHandle()->close(); }},
        {"Chiudi", [this] { main->item("sms", 9)->trigger(); }},
    };
    for (const auto &[way, closeMain] : ways) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.name);
            script.clear();
            modes.clear();
            saves = 0;
            QPointer<WorkingForm> first = open(FormId::SA1);
            // first comes through cambiaForm and second is stacked on it with showForm, so second
            // is the one loaded last and is asked first, with the Other prompt.
            QPointer<WorkingForm> second = static_cast<WorkingForm *>(showForm(FormId::RIF));
            ASSERT_TRUE(first && second);
            first->modified = second->modified = c.modified;
            second->prompt = Other;
            second->saveFails = c.failingSave;
            // Answers are used in order: the first goes to second, the next to first.
            for (int answer : c.answers)
                script.expect(answer);

            closeMain();
            settle();

            QStringList asked;
            for (const auto &box : script.shown())
                asked << box.text;
            // The prompts expected are the first answers.size() of Other then Prompt; for example,
            // "Cancel" has a single answer, so only Other is asked and first is never reached.
            const QStringList expected = QStringList{Other, Prompt}.mid(0, c.answers.size());
            EXPECT_EQ(asked.join(u'|').toStdString(), expected.join(u'|').toStdString());
            EXPECT_EQ(saves, c.saves);
            EXPECT_EQ(first.isNull(), c.closes);
            EXPECT_EQ(second.isNull(), c.closes);
            EXPECT_EQ(main->isVisible(), !c.closes);
            // On a full close each form answers its question under mode 1 and then unloads with
            // mode 4; a stopped close leaves mode 1 as the last one logged.
            if (c.closes)
                EXPECT_EQ(modes, (QList<int>{1, 1, 4, 4}));
            else
                EXPECT_EQ(modes.last(), 1);
            recorded.expectAllAnswered();
            // Any forms left open are unloaded and the window is shown again, so the next case
            // starts from the logo.
            unloadAllForms();
            main->show();
            showForm(FormId::Logo);
        }
    }
}

// The "Utilità" items that open a dialog close the working forms first: a changed
// one asks its question: Cancel keeps it and opens nothing, No closes it and the
// dialog opens.
TEST_F(FormWindowTest, UtilityItemsAskTheChangedFormsQuestion)
{
    ModalClass modal;
    // The global points at this local object only during the body and is cleared at its end.
    modalClass = &modal;
    const struct
    {
        const char *item;
        int index;
        int dialog;
    } items[] = {
        {"smu", 0, FormId::Verifica},
        {"sme", 2, FormId::Export},
        {"smu", 20, FormId::Registra},
        {"smu", 21, FormId::Connetti},
    };
    // Kept by the factories, which outlive the test's body.
    const auto opened = std::make_shared<QList<int>>();
    // Each dialog factory only records its id and returns null, so no dialog is ever built.
    for (const auto &i : items)
        registerForm(i.dialog, [opened, id = i.dialog](QWidget *) {
            *opened << id;
            return nullptr;
        });
    for (const auto &i : items) {
        SCOPED_TRACE(i.dialog);
        opened->clear();
        QPointer<WorkingForm> form = open(FormId::SA1);
        form->modified = true;
        // With Cancel the changed form stays and the dialog factory is not called.
        script.expect(ui::IdCancel);
        main->item(QLatin1String(i.item), i.index)->trigger();
        settle();
        EXPECT_EQ(script.shown().size(), 1);
        EXPECT_FALSE(form.isNull());
        EXPECT_TRUE(opened->isEmpty());

        // With No the form closes unsaved and the dialog factory runs exactly once.
        script.expect(ui::IdNo);
        main->item(QLatin1String(i.item), i.index)->trigger();
        settle();
        EXPECT_EQ(script.shown().size(), 2);
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(*opened, QList<int>{i.dialog});
        recorded.expectAllAnswered();
        script.clear();
    }
    modalClass = nullptr;
}

TEST_F(FormWindowTest, TheHomeScreenHasNeitherCaptionNorCaptionButtons)
{
    Logo *logo = currentLogo();
    ASSERT_NE(logo, nullptr);
    FormWindow *frame = FormWindow::find(logo);
    ASSERT_NE(frame, nullptr);
    // The home screen's frame has no caption bar and no system-menu or close flags, so none of the
    // buttons below has a rectangle.
    EXPECT_FALSE(frame->hasCaptionBar());
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
    EXPECT_EQ(frame->size(), logo->size()); // no frame around it
    for (QStyle::SubControl b : {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarSysMenu,
                                 QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton})
        EXPECT_TRUE(frame->captionButtonRect(b).isEmpty());
    // Centred in the client area.
    const QSize client = mdiClientSize();
    // Integer halves of the spare room: for example, an 880-wide client and a 400-wide frame put
    // it at x 240.
    EXPECT_EQ(frame->pos(), QPoint((client.width() - frame->width()) / 2, (client.height() - frame->height()) / 2));
    // Clicks in its corners close nothing.
    clickAt(frame, QPoint(frame->width() - 8, 8));
    clickAt(frame, QPoint(8, 8));
    EXPECT_EQ(currentLogo(), logo);
}

TEST_F(FormWindowTest, OnlyAMovableFrameFollowsADragOnItsCaption)
{
    for (bool canMove : {false, true}) {
        SCOPED_TRACE(canMove ? "movable" : "fixed in place");
        // Set before open, so the factory builds a fixed RIF form on the first pass and a movable
        // SA1 form on the second.
        movable = canMove;
        WorkingForm *form = open(canMove ? FormId::SA1 : FormId::RIF);
        FormWindow *frame = FormWindow::find(form);
        frame->move(40, 30);
        // The grip lies in the caption bar, a third of the way across and half its height down.
        const QPoint grip(frame->width() / 3, frame->captionHeight() / 2);
        QTest::mouseMove(frame, grip);
        QTest::mousePress(frame, Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(frame, grip + QPoint(10 * step, 8 * step));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + QPoint(50, 40));
        EXPECT_EQ(frame->pos() != QPoint(40, 30), canMove);
        // The window menu offers a move only where the user may move the frame.
        emit frame->systemMenu()->aboutToShow();
        bool moveOffered = false;
        for (QAction *a : frame->systemMenu()->actions())
            moveOffered = moveOffered || (a->isVisible() && a->text() == QMdiSubWindow::tr("&Move"));
        EXPECT_EQ(moveOffered, canMove);
        // A fixed border cannot be dragged wider either.
        const QSize size = frame->size();
        // Two pixels inside the bottom-right corner, on the border, where a resize drag would
        // start.
        const QPoint corner(frame->width() - 2, frame->height() - 2);
        QTest::mouseMove(frame, corner);
        QTest::mousePress(frame, Qt::LeftButton, {}, corner);
        QTest::mouseMove(frame, corner + QPoint(30, 30));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, corner + QPoint(30, 30));
        EXPECT_EQ(frame->size(), size);
    }
}

TEST_F(FormWindowTest, TheWindowMenuOffersOnlyWhatTheFrameAllowsInItalian)
{
    // The cases below compare against the Italian texts, so the test stops if the translation
    // cannot be installed.
    ASSERT_TRUE(ui::installItalianTranslation());
    struct Case { bool movable; QStringList items; };
    const Case cases[] = {{false, {"&Chiudi"}}, {true, {"&Sposta", "&Chiudi"}}};
    for (const Case &c : cases) {
        movable = c.movable;
        WorkingForm *form = open(c.movable ? FormId::SA1 : FormId::RIF);
        QMenu *menu = FormWindow::find(form)->systemMenu();
        emit menu->aboutToShow();
        QStringList items;
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                items << a->text();
        EXPECT_EQ(items, c.items) << (c.movable ? "movable" : "fixed in place");
    }
}

// Title bars twice as high as the style's own.
struct TallCaptions : QProxyStyle
{
    int pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const override
    {
        const int v = QProxyStyle::pixelMetric(m, o, w);
        // Only the title-bar height is doubled; every other metric stays as the base style gives
        // it.
        return m == PM_TitleBarHeight ? 2 * v : v;
    }
};

TEST_F(FormWindowTest, FrameHeightsComeFromTheStyleAndGeometryIsOuter)
{
    WorkingForm *form = open(FormId::SA1);
    FormWindow *frame = FormWindow::find(form);
    const QSize client = mdiClientSize();
    ASSERT_FALSE(client.isEmpty());
    // Geometry is outer: setting the frame to the client rectangle leaves the form below the
    // caption and inside the border, so its height is the client height minus captionHeight()
    // minus borderHeight().
    frame->setGeometry(0, 0, client.width(), client.height());
    settle();
    EXPECT_GT(frame->captionHeight(), 0);
    EXPECT_EQ(form->geometry().top(), frame->captionHeight());
    EXPECT_EQ(form->height(), client.height() - frame->captionHeight() - frame->borderHeight());
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), client));

    const int before = frame->captionHeight();
    TallCaptions tall;
    // With the doubled caption the caption grows, and the form's top moves down with it.
    frame->setStyle(&tall);
    settle();
    EXPECT_GT(frame->captionHeight(), before);
    EXPECT_EQ(form->geometry().top(), frame->captionHeight());
    // The style is removed before tall goes out of scope at the end of the test.
    frame->setStyle(nullptr);
}

} // namespace

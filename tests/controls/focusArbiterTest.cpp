#include "FormFixture.h"
#include "GridFixture.h"
#include "TestControls.h"

#include "app/core/Messages.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/FocusArbiter.h"
#include "platform/ui/MessageBox.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QWindow>

namespace {

const QByteArray formXml = R"(<form name="Prova">
  <property name="Width">6000</property>
  <property name="Height">4500</property>
  <control kind="EditControl" name="zbt" index="0">
    <property name="Left">150</property><property name="Top">150</property>
    <property name="Width">1500</property><property name="Height">300</property>
  </control>
  <control kind="EditControl" name="zbt" index="1">
    <property name="Left">150</property><property name="Top">600</property>
    <property name="Width">1500</property><property name="Height">300</property>
    <property name="TabIndex">1</property>
  </control>
  <control kind="zebButton" name="zbb" index="0">
    <property name="Left">150</property><property name="Top">1200</property>
    <property name="Width">1500</property><property name="Height">450</property>
    <property name="TabIndex">2</property>
    <property name="Caption">&amp;Salva</property>
  </control>
  <control kind="zebButton" name="zbb" index="1">
    <property name="Left">1800</property><property name="Top">1200</property>
    <property name="Width">1500</property><property name="Height">450</property>
    <property name="TabIndex">3</property>
    <property name="CausesValidation">False</property>
    <property name="Caption">&amp;Chiudi</property>
  </control>
</form>)";

// A form whose text boxes count their validations and cancel while told to.
struct ArbiterForm : TestForm
{
    EditControl *zbt[2] = {};
    zebButton *zbb[2] = {};
    int validations[2] = {0, 0};
    bool cancel[2] = {false, false};
    std::function<void(int)> onValidate;
    ui::ScriptedMessageBox boxes;

    bool openForm()
    {
        boxes.onUnexpected = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };
        if (!open(formXml))
            return false;
        for (int i = 0; i < 2; ++i) {
            zbt[i] = dynamic_cast<EditControl *>(host.control("zbt", i));
            zbb[i] = host.control<zebButton>("zbb", i);
            QObject::connect(zbt[i], &Control::Validate, [this, i](bool &Cancel) {
                ++validations[i];
                if (onValidate)
                    onValidate(i);
                Cancel = cancel[i];
            });
        }
        zbt[0]->edit->setFocus();
        return QApplication::focusWidget() == zbt[0]->edit;
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
};

// The form as a working form: in a sub-window of the main window's client area,
// the main window active and the focus in zbt(0).
QMdiSubWindow *openInMainWindow(ArbiterForm &f, QMainWindow &main)
{
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    QMdiSubWindow *sub = area->addSubWindow(f.window.get());
    sub->resize(700, 550);
    main.show();
    EXPECT_TRUE(f.openForm());
    main.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    f.zbt[0]->edit->setFocus();
    return sub;
}

} // namespace

TEST(FocusArbiter, TabValidatesTheControlLeftAndCancelKeepsTheFocus)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.cancel[0] = true;
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    f.cancel[0] = false;
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(f.focus(), f.zbt[1]->edit);
    EXPECT_EQ(f.validations[1], 0);
}

TEST(FocusArbiter, ShiftTabValidatesToo)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.zbt[1]->edit->setFocus();
    ASSERT_EQ(f.validations[0], 1); // focus set by code from zbt(0)
    f.cancel[1] = true;
    QTest::keyClick(f.zbt[1]->edit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(f.validations[1], 1);
    EXPECT_EQ(f.focus(), f.zbt[1]->edit);
    f.cancel[1] = false;
    QTest::keyClick(f.zbt[1]->edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.validations[1], 2);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
}

TEST(FocusArbiter, CancelledValidationSwallowsTheClickOnAButton)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    QSignalSpy clicks(f.zbb[0], &zebButton::Click);
    f.cancel[0] = true;
    QTest::mouseClick(f.zbb[0], Qt::LeftButton);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
    EXPECT_FALSE(f.zbb[0]->isDown());

    f.cancel[0] = false;
    QTest::mouseClick(f.zbb[0], Qt::LeftButton);
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.focus(), f.zbb[0]);
}

TEST(FocusArbiter, ClickThroughTheWindowIsCheckedBeforeTheFocusMoves)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    QSignalSpy clicks(f.zbb[0], &zebButton::Click);
    int buttonFocusIns = 0;
    QObject::connect(qApp, &QApplication::focusChanged, f.window.get(), [&](QWidget *, QWidget *now) {
        buttonFocusIns += now == f.zbb[0];
    });
    QWindow *window = f.window->windowHandle();
    const QPoint at = f.zbb[0]->geometry().center();
    f.cancel[0] = true;
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(buttonFocusIns, 0);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    f.cancel[0] = false;
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.focus(), f.zbb[0]);
}

TEST(FocusArbiter, ButtonThatDoesNotCauseValidationIsClickedWithoutIt)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    QSignalSpy clicks(f.zbb[1], &zebButton::Click);
    f.cancel[0] = true;
    QTest::mouseClick(f.zbb[1], Qt::LeftButton);
    EXPECT_EQ(f.validations[0], 0);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.focus(), f.zbb[1]);
    // Leaving that button for a text box validates nothing either: the button has no handler.
    QTest::mouseClick(f.zbt[1]->edit, Qt::LeftButton);
    EXPECT_EQ(f.focus(), f.zbt[1]->edit);
    EXPECT_EQ(f.validations[1], 0);
}

TEST(FocusArbiter, AccessKeyClicksOnlyAfterValidation)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    QSignalSpy clicks(f.zbb[0], &zebButton::Click);
    f.cancel[0] = true;
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    f.cancel[0] = false;
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.focus(), f.zbb[0]);
}

TEST(FocusArbiter, FocusSetByCodeIsCheckedToo)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.cancel[0] = true;
    EXPECT_FALSE(f.zbt[1]->SetFocus());
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    // Plain Qt focus moves are checked after the fact and undone.
    f.zbt[1]->edit->setFocus();
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    f.cancel[0] = false;
    EXPECT_TRUE(f.zbt[1]->SetFocus());
    EXPECT_EQ(f.validations[0], 3);
    EXPECT_EQ(f.focus(), f.zbt[1]->edit);
}

TEST(FocusArbiter, MessageBoxOpenedByValidateStartsNoSecondCheck)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.cancel[0] = true;
    f.onValidate = [](int) { msgInfo(QStringLiteral("Attenzione, campo richiesto.")); };
    f.boxes.expect(ui::IdOk);
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(f.boxes.shown().size(), 1);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.validations[1], 0);
    EXPECT_SOON((f.focus()) == (f.zbt[0]->edit));

    f.cancel[0] = false;
    f.boxes.expect(ui::IdOk);
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_SOON((f.focus()) == (f.zbt[1]->edit));
}

// The user lets the button go while the warning is up: the release goes nowhere
// (the modal box blocks the form), and the next click must still be a whole click.
TEST(FocusArbiter, ClickRefusedWithAWarningLeavesTheNextClickWhole)
{
    struct Case
    {
        const char *name;
        int target;       // the control clicked after the warning
        bool asButton;    // zbb(target) rather than zbt(target)
    };
    const Case cases[] = {
        {"the box that was refused", 1, false},
        {"a button that does not validate", 1, true},
        {"a button that validates", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArbiterForm f;
        ASSERT_TRUE(f.openForm());
        QWindow *window = f.window->windowHandle();
        const QPoint at = f.zbt[1]->geometry().center();
        f.onValidate = [&](int i) {
            if (i == 0 && f.cancel[0])
                msgInfo(QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto."));
        };
        f.cancel[0] = true;
        f.boxes.expect(ui::IdOk);
        f.boxes.whileOpen = [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, at); };
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        f.boxes.whileOpen = nullptr;
        ASSERT_EQ(f.boxes.shown().size(), 1u);
        EXPECT_EQ(f.validations[0], 1);
        EXPECT_SOON((f.focus()) == (f.zbt[0]->edit));

        f.cancel[0] = false;
        QWidget *target = c.asButton ? static_cast<QWidget *>(f.zbb[c.target]) : f.zbt[c.target]->edit;
        QSignalSpy clicks(f.zbb[c.target], &zebButton::Click);
        const QPoint to = target->mapTo(f.window.get(), target->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, to);
        EXPECT_EQ(f.focus(), target);
        if (c.asButton) {
            EXPECT_EQ(clicks.count(), 1);
        }
        EXPECT_EQ(f.boxes.pending(), 0);
    }
}

TEST(FocusArbiter, FocusLeavingTheWindowValidatesNothing)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.cancel[0] = true;
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    EXPECT_EQ(f.validations[0], 0);
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
    EXPECT_EQ(f.validations[0], 0);
}

TEST(FocusArbiter, ValidateThatMovesTheFocusHasTheLastWord)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    f.onValidate = [&](int i) {
        if (i == 0)
            f.zbb[1]->SetFocus();
    };
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.validations[1], 0);
    EXPECT_EQ(f.focus(), f.zbb[1]);
}

TEST(FocusArbiter, FocusOnAnInnerWidgetBelongsToItsControl)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    auto &arbiter = ui::FocusArbiter::instance();
    EXPECT_EQ(arbiter.participantOf(f.zbt[0]->edit), f.zbt[0]);
    QSignalSpy got(f.zbt[1], &Control::GotFocus);
    QSignalSpy lost(f.zbt[0], &Control::LostFocus);
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_Tab);
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(lost.count(), 1);
}

TEST(FocusArbiter, GridThatHandlesTabKeepsItsKeys)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    auto *grid = new Control(f.window.get());
    auto *table = new QTableWidget(2, 2, grid);
    grid->setGeometry(200, 0, 200, 200);
    table->setGeometry(grid->rect());
    grid->show();
    ui::FocusArbiter::instance().setHandlesTab(table, true);
    int gridValidations = 0;
    QObject::connect(grid, &Control::Validate, [&](bool &Cancel) {
        ++gridValidations;
        Cancel = true;
    });
    f.zbt[0]->SetFocus();
    table->setFocus();
    table->setCurrentCell(0, 0);
    ASSERT_EQ(f.focus(), table);
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(table->currentColumn(), 1);
    EXPECT_EQ(f.focus(), table);
    EXPECT_EQ(gridValidations, 0);
    // When it moves the focus out itself, the move is still checked.
    f.zbt[1]->edit->setFocus();
    EXPECT_EQ(gridValidations, 1);
    EXPECT_EQ(f.focus(), table);
}

TEST(FocusArbiter, ClickOnADisabledButtonOfAChildWindowMovesNothing)
{
    // A working form inside the main window's client area: a click on a disabled
    // button reaches, up the parent chain, the child window's frame, which already
    // holds the focus. Nothing moves, so nothing is checked.
    ArbiterForm f;
    QMainWindow main;
    QMdiSubWindow *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(sub = openInMainWindow(f, main));
    ASSERT_EQ(f.focus(), f.zbt[0]->edit);
    f.zbb[0]->setEnabled(false);
    f.cancel[0] = true;
    const QPoint at = f.zbb[0]->mapTo(&main, f.zbb[0]->rect().center());
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.validations[0], 0);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);

    // An enabled button of the same window is still checked first.
    f.zbb[0]->setEnabled(true);
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
    sub->setWidget(nullptr);
}

// A frame (zebLabel) that holds buttons takes no focus: the button clicked decides
// whether the field being left is validated, as it does outside a frame.
TEST(FocusArbiter, AButtonInsideAFrameDecidesByItsOwnSetting)
{
    const QByteArray xml = R"(<form name="Prova">
  <property name="Width">6000</property>
  <property name="Height">4500</property>
  <control kind="EditControl" name="zbt" index="0">
    <property name="Left">150</property><property name="Top">150</property>
    <property name="Width">1500</property><property name="Height">300</property>
  </control>
  <control kind="zebLabel" name="zbl" index="0">
    <property name="Top">3000</property><property name="Width">6000</property><property name="Height">900</property>
    <property name="Align">2</property>
    <control kind="zebButton" name="zbb" index="0">
      <property name="Left">150</property><property name="Top">150</property>
      <property name="Width">1500</property><property name="Height">450</property>
      <property name="Caption">Salva</property>
    </control>
    <control kind="zebButton" name="zbb" index="1">
      <property name="Left">1800</property><property name="Top">150</property>
      <property name="Width">1500</property><property name="Height">450</property>
      <property name="CausesValidation">False</property>
      <property name="Caption">Chiudi</property>
    </control>
  </control>
</form>)";
    TestForm f;
    ASSERT_TRUE(f.open(xml));
    auto *box = dynamic_cast<EditControl *>(f.host.control("zbt", 0));
    int validations = 0;
    QObject::connect(box, &Control::Validate, [&](bool &Cancel) {
        ++validations;
        Cancel = true;
    });
    box->edit->setFocus();
    const struct
    {
        int button;
        int validations;
        int clicks;
    } cases[] = {{1, 0, 1}, {0, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = f.host.control<zebButton>("zbb", c.button);
        QSignalSpy clicks(button, &zebButton::Click);
        validations = 0;
        box->edit->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(validations, c.validations);
        EXPECT_EQ(clicks.count(), c.clicks);
    }
}

// Before a command closes the forms, the focused control validates only when the
// user changed its edit text since it took the focus: a text box, a code list's
// field, a grid cell's editor. Values written by code, or typed and put back, are
// not checked; a refusal keeps the focus and answers false.
TEST(FocusArbiter, ValidateEditedChecksOnlyWhatTheUserChanged)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns + "<property name=\"Rows\">2</property>"));
    auto *box = f.host.control<zebText>("zbt", 0);
    auto *list = new zebCombo(f.window.get());
    list->setGeometry(300, 240, 150, 24);
    list->AddItem(QStringLiteral("Uno"), 1);
    list->show();
    QHash<Control *, int> validations;
    bool refuse = false;
    for (Control *c : std::initializer_list<Control *>{box, list, f.g})
        QObject::connect(c, &Control::Validate, [&, c](bool &Cancel) {
            ++validations[c];
            Cancel = refuse;
        });
    auto &arbiter = ui::FocusArbiter::instance();
    auto typeInto = [](QWidget *w, const char *text) { QTest::keyClicks(w, QString::fromLatin1(text)); };
    const struct
    {
        const char *name;
        Control *control;
        std::function<void()> act;
        bool validated;
    } cases[] = {
        {"text box typed", box, [&] { typeInto(box->editBox(), "AB"); }, true},
        {"text box only entered", box, [] {}, false},
        {"text box written by code", box, [&] { box->setValue(QStringLiteral("XY")); }, false},
        {"text box typed and put back", box,
         [&] {
             QTest::keyClick(box->editBox(), Qt::Key_End);
             typeInto(box->editBox(), "C");
             QTest::keyClick(box->editBox(), Qt::Key_Backspace);
         },
         false},
        {"code list typed", list, [&] { typeInto(list->cmb(), "U"); }, true},
        {"code list chosen by code", list, [&] { list->setListIndex(0); }, false},
        {"grid cell typed", f.g,
         [&] {
             f.g->setRow(1);
             f.g->setCol(2);
             QTest::keyClick(f.focus(), Qt::Key_5);
             settle();
         },
         true},
        {"grid unit chosen", f.g,
         [&] {
             f.g->setRow(1);
             f.g->setCol(3);
             QTest::keyClick(f.focus(), Qt::Key_T);
             settle();
         },
         true},
    };
    auto *other = f.host.control<zebText>("zbt", 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other->SetFocus());
        ASSERT_TRUE(c.control->SetFocus());
        settle();
        validations.clear();
        c.act();
        EXPECT_TRUE(arbiter.validateEdited(f.window.get()));
        EXPECT_EQ(validations.value(c.control), c.validated ? 1 : 0);
        // A value taken is not checked again by the next command.
        EXPECT_TRUE(arbiter.validateEdited(f.window.get()));
        EXPECT_EQ(validations.value(c.control), c.validated ? 1 : 0);
    }
    EXPECT_EQ(f.g->hfg()->TextMatrix(1, 2), QStringLiteral("5,000"));
    EXPECT_EQ(f.g->hfg()->TextMatrix(1, 3), QStringLiteral("t"));

    // A refused value answers false and keeps the focus in its box.
    ASSERT_TRUE(box->SetFocus());
    validations.clear();
    refuse = true;
    typeInto(box->editBox(), "Z");
    EXPECT_FALSE(arbiter.validateEdited(f.window.get()));
    EXPECT_EQ(validations.value(box), 1);
    EXPECT_EQ(f.focus(), box->editBox());
    refuse = false;
}

// An edit the focus left for a control that checks nothing (a button without
// validation) is still in progress: reported, checked by validateEdited, taken up
// again when the focus comes back to its box. A control that checks ends it, as
// does dropping it.
TEST(FocusArbiter, AnEditLeftForAButtonWithoutValidationIsStillInProgress)
{
    ArbiterForm f;
    ASSERT_TRUE(f.openForm());
    auto &arbiter = ui::FocusArbiter::instance();
    QWidget *w = f.window.get();
    auto typeInto = [&](int i, const char *text) {
        QTest::keyClicks(f.zbt[i]->edit, QString::fromLatin1(text));
        arbiter.userEdited(f.zbt[i]);
    };
    typeInto(0, "78");
    EXPECT_EQ(arbiter.editInProgress(w), f.zbt[0]);
    QTest::mouseClick(f.zbb[1], Qt::LeftButton);
    ASSERT_EQ(f.focus(), f.zbb[1]);
    EXPECT_EQ(f.validations[0], 0);
    EXPECT_EQ(arbiter.editInProgress(w), f.zbt[0]);
    EXPECT_EQ(arbiter.editInProgress(f.zbt[1]), nullptr);

    // Refused: the focus is back in the box, and the edit goes on there.
    f.cancel[0] = true;
    EXPECT_FALSE(arbiter.validateEdited(w));
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
    EXPECT_EQ(arbiter.editInProgress(w), f.zbt[0]);
    // Taken: nothing is left to check.
    f.cancel[0] = false;
    QTest::mouseClick(f.zbb[1], Qt::LeftButton);
    EXPECT_TRUE(arbiter.validateEdited(w));
    EXPECT_EQ(f.validations[0], 2);
    EXPECT_EQ(arbiter.editInProgress(w), nullptr);
    EXPECT_TRUE(arbiter.validateEdited(w));
    EXPECT_EQ(f.validations[0], 2);

    // Back in the box after the button: the edit the button left goes on, with the
    // text typed there, though the box showed its stored value once left; a value the
    // program gave it meanwhile stands.
    QWindow *window = w->windowHandle();
    for (const bool programValue : {false, true}) {
        SCOPED_TRACE(programValue ? "a value given by the program" : "the stored value shown");
        f.zbt[0]->edit->setFocus();
        typeInto(0, "1");
        QTest::mouseClick(f.zbb[1], Qt::LeftButton);
        f.zbt[0]->edit->setText(programValue ? QStringLiteral("99") : QStringLiteral("78"));
        QTest::mouseClick(window, Qt::LeftButton, {}, f.zbt[0]->geometry().center());
        ASSERT_EQ(f.focus(), f.zbt[0]->edit);
        EXPECT_EQ(f.zbt[0]->edit->text(), programValue ? QStringLiteral("99") : QStringLiteral("781"));
        EXPECT_EQ(arbiter.editInProgress(w), programValue ? nullptr : f.zbt[0]);
        EXPECT_EQ(f.validations[0], 2);
        f.zbt[0]->edit->setText(QStringLiteral("78"));
        arbiter.dropEdit(w);
        EXPECT_EQ(arbiter.editInProgress(w), nullptr);
    }

    // From the button to a box that checks: the edit is checked in its box, with the
    // text typed there; refused, the focus stays in it.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        f.cancel[0] = refused;
        const int before = f.validations[0];
        if (!refused) {
            QTest::mouseClick(f.zbb[1], Qt::LeftButton);
            f.zbt[0]->edit->setText(QStringLiteral("78"));
        } else {
            typeInto(0, "2");
            QTest::mouseClick(f.zbb[1], Qt::LeftButton);
            f.zbt[0]->edit->setText(QStringLiteral("78"));
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, f.zbt[1]->geometry().center());
        EXPECT_EQ(f.validations[0], before + 1);
        EXPECT_EQ(f.zbt[0]->edit->text(), QStringLiteral("782"));
        ASSERT_EQ(f.focus(), refused ? f.zbt[0]->edit : f.zbt[1]->edit);
        EXPECT_EQ(arbiter.editInProgress(w), refused ? f.zbt[0] : nullptr);
    }
}

// A window that goes leaves nothing behind in the arbiter.
TEST(FocusArbiter, AWindowGoneLeavesNothingBehind)
{
    auto &arbiter = ui::FocusArbiter::instance();
    auto f = std::make_unique<ArbiterForm>();
    ASSERT_TRUE(f->openForm());
    QTest::keyClicks(f->zbt[0]->edit, QStringLiteral("AB"));
    arbiter.userEdited(f->zbt[0]);
    QTest::mouseClick(f->zbb[1], Qt::LeftButton);
    const QWidget *window = f->window.get();
    ASSERT_TRUE(arbiter.tracks(window));
    f.reset();
    EXPECT_FALSE(arbiter.tracks(window));
}

// The menu bar taking the focus from the keys checks nothing: the control it took
// the focus from still has it, and is checked when the focus moves on from there.
TEST(FocusArbiter, TheMenuBarTakingTheFocusChecksNothing)
{
    ArbiterForm f;
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Esci"));
    QMdiSubWindow *sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(sub = openInMainWindow(f, main));
    f.cancel[0] = true;
    QTest::keyClick(f.zbt[0]->edit, Qt::Key_F, Qt::AltModifier);
    ASSERT_SOON(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_SOON(f.focus() == main.menuBar());
    EXPECT_EQ(f.validations[0], 0);
    // From the menu bar to another control: the box left is checked, and keeps it.
    f.zbt[1]->edit->setFocus();
    EXPECT_EQ(f.validations[0], 1);
    EXPECT_EQ(f.focus(), f.zbt[0]->edit);
    sub->setWidget(nullptr);
}

// Keys typed around a message box that opens and closes, as real key events of an X
// server typed at human speeds: each lands where it would if the user waited for the box.
#include "x11/TypedKeysFixture.h"

#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/shell/Registra.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/MessageBox.h"
#include "registry/SezAnag.h"
#include "rif/RE_SP.h"
#include "rif/RifModuleFixture.h"
#include "support/Dialogs.h"
#include "support/QtPrinters.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

using namespace x11test;

const QString NameRequired = QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto.");
const QString WrongCheckDigit = QStringLiteral("Attenzione, codice fiscale errato,\nconfermi codice digiato?");
constexpr int Runs = 10;

struct TypedAheadTest : TypedKeysFixture, ::testing::WithParamInterface<int>
{
    int delay() const override { return GetParam(); }
};

// No user yet: the full tax code moves on to the name by itself, the Tab out of the
// empty name raises its warning, which takes the keys typed ahead of it ("Studio ",
// its space answering it); the rest lands in the name.
TEST_P(TypedAheadTest, RegistraNameAfterTheRequiredWarning)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        Registra dialog(form.get());
        dialog.show();
        ASSERT_TRUE(activate(&dialog));
        ASSERT_TRUE(dialog.zbt(0)->SetFocus());
        ASSERT_SOON(dialog.zbt(0)->editBox()->hasFocus());
        typeUntil(
            XTestTyping::keys(QStringLiteral("RSSMRA80A01H501U\tStudio Rossi")), {NameRequired},
            [&] { return dialog.zbt(1)->editBox()->text() == QStringLiteral("ROSSI"); },
            [&] { return dialog.zbt(1)->editBox()->text(); });
        EXPECT_EQ(dialog.zbt(0)->Text(), QStringLiteral("RSSMRA80A01H501U"));
        EXPECT_TRUE(dialog.zbt(1)->editBox()->hasFocus());
        dialog.close();
    }
}

// A new declaration: a tax code with a wrong check digit, Tab, Return for the
// question's default answer, then the name, whole in the box the answer leaves the focus in.
TEST_P(TypedAheadTest, Sa1NameAfterTheCheckDigitQuestion)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        SezAnag *sa1 = openSa1();
        ASSERT_TRUE(sa1);
        click(sa1->tbb(0));
        ASSERT_SOON(sa1->zbt(0)->editBox()->hasFocus());
        typeUntil(
            XTestTyping::keys(QStringLiteral("12345678901\t\rDITTA NUOVA")), {WrongCheckDigit},
            [&] { return focusedBox() && focusedBox()->editBox()->text() == QStringLiteral("DITTA NUOVA"); },
            [&] { return focusedBox() ? focusedBox()->objectName() + ": " + focusedBox()->editBox()->text() : QString(); });
        EXPECT_EQ(sa1->zbt(0)->Text(), QStringLiteral("12345678901"));
        EXPECT_EQ(focusedBox(), sa1->zbt(1));
    }
}

// The representative's surname emptied: Tab raises the required-field warning, Return
// answers it and the surname typed next lands in the box, where the focus stays.
TEST_P(TypedAheadTest, Sa1SurnameAfterTheRequiredWarning)
{
    ASSERT_NO_FATAL_FAILURE(openDeclaration({{"saCognome", "ROSSI"}}));
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        SezAnag *sa1 = openSa1();
        ASSERT_TRUE(sa1);
        ASSERT_EQ(sa1->zbt(18)->Text(), QStringLiteral("ROSSI"));
        clear(sa1->zbt(18));
        typeUntil(
            XTestTyping::keys(QStringLiteral("\t\rBIANCHI")), {requiredText(sa1->zbt(18))},
            [&] { return sa1->zbt(18)->editBox()->text() == QStringLiteral("BIANCHI"); },
            [&] { return sa1->zbt(18)->editBox()->text(); });
        EXPECT_TRUE(sa1->zbt(18)->editBox()->hasFocus());
    }
}

// The representative's name missing: "VERDI" in the surname, then the program closed
// from its menu; "s" saves at the question, the refused save's warning opens at once and
// takes the Return typed next, and the name typed after it lands in the box the warning
// leaves the focus in.
TEST_P(TypedAheadTest, Sa1NameAfterTheSaveRefusedOnClosing)
{
    ASSERT_NO_FATAL_FAILURE(openDeclaration({{"saNome", QVariant()}}));
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        SezAnag *sa1 = openSa1();
        ASSERT_TRUE(sa1);
        clear(sa1->zbt(18));
        typeUntil(
            XTestTyping::keys(QStringLiteral("VERDI")) + XTestTyping::alt(QLatin1Char('s'))
                + XTestTyping::keys(QStringLiteral("cs\rMARIO\t")),
            {QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), requiredText(sa1->zbt(19))},
            [&] { return sa1->zbt(19)->Text() == QStringLiteral("MARIO") && focusedBox() != sa1->zbt(19); },
            [&] {
                const QWidget *active = QApplication::activeWindow();
                return QStringLiteral("name \"%1\", focus in %2, active window %3")
                    .arg(sa1->zbt(19)->editBox()->text(), focusedBox() ? focusedBox()->objectName() : QStringLiteral("none"),
                         active ? active->metaObject()->className() : "none");
            });
        EXPECT_EQ(sa1->zbt(18)->Text(), QStringLiteral("VERDI"));
        EXPECT_TRUE(form->isVisible());
    }
}

// A quantity left empty: Tab raises its warning, Return answers it, and the keypad's
// digits and decimal separator typed next land in the quantity as typed.
TEST_P(TypedAheadTest, KeypadQuantityAfterTheRequiredWarning)
{
    const qint64 rifID = addCard("010101");
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        closeForms();
        RE_SP::idModulo = 0;
        auto *re = openModule<RE_SP>(10, rifID);
        ASSERT_TRUE(re);
        clear(re->zbt(1));
        typeUntil(
            XTestTyping::keys(QStringLiteral("\t\r")) + XTestTyping::keypad(QStringLiteral("12,5")),
            {requiredText(re->zbt(1))}, [&] { return re->zbt(1)->editBox()->text() == QStringLiteral("12.5"); },
            [&] { return re->zbt(1)->editBox()->text(); });
        EXPECT_TRUE(re->zbt(1)->editBox()->hasFocus());
    }
}

// The firm's declaration without representative, the cursor at the end of the legal
// seat's street: " X", then the program closed saving; the save refused for the surname
// (Return answers the warning) and, after "VERDI", for the name; `ending` after "MARIO".
struct TypedThroughBoxes : TypedAheadTest
{
    QPointer<SezAnag> sa1;
    QStringList boxes;

    void SetUp() override
    {
        TypedAheadTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openDeclaration({{"saCognome", QVariant()}, {"saNome", QVariant()}}));
    }
    void openAtTheStreetsEnd()
    {
        sa1 = openSa1AtTheStreetsEnd();
        ASSERT_TRUE(sa1);
        ASSERT_EQ(sa1->zbt(13)->editBox()->text(), QStringLiteral("VIA ROMA"));
        boxes = QStringList{SaveQuestion, requiredText(sa1->zbt(18)), SaveQuestion, requiredText(sa1->zbt(19))};
    }
    static XTestTyping::Keys keys(const XTestTyping::Keys &ending)
    {
        return XTestTyping::keys(QStringLiteral(" X")) + closeSaving() + XTestTyping::keys(QStringLiteral("\rVERDI"))
            + closeSaving() + XTestTyping::keys(QStringLiteral("\rMARIO")) + ending;
    }
    QVariant stored(const char *column)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SezAnag WHERE codFisc = ?").arg(QLatin1String(column)),
                         {FirmCode});
    }
    static QString openPopupOrBox()
    {
        const QWidget *popup = QApplication::activePopupWidget();
        const QWidget *modal = QApplication::activeModalWidget();
        return QStringLiteral("popup %1, box %2")
            .arg(popup ? popup->objectName() + QLatin1Char(' ') + popup->windowTitle() : QStringLiteral("none"),
                 modal ? modal->windowTitle() : QStringLiteral("none"));
    }
};

// Closed a third time, the declaration is saved and the program closes.
TEST_P(TypedThroughBoxes, Sa1SavedAndTheProgramClosedAtTheThirdClose)
{
    ASSERT_NO_FATAL_FAILURE(openAtTheStreetsEnd());
    typeUntil(
        keys(closeSaving()), boxes + QStringList{SaveQuestion}, [&] { return !form->isVisible(); },
        [&] {
            return QStringLiteral("surname \"%1\", name \"%2\", %3")
                .arg(sa1 ? sa1->zbt(18)->editBox()->text() : QString(), sa1 ? sa1->zbt(19)->editBox()->text() : QString(),
                     openPopupOrBox());
        });
    EXPECT_EQ(stored("slVia").toString(), QStringLiteral("VIA ROMA X"));
    EXPECT_EQ(stored("saCognome").toString(), QStringLiteral("VERDI"));
    EXPECT_EQ(stored("saNome").toString(), QStringLiteral("MARIO"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << qPrintable(openPopupOrBox());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << qPrintable(openPopupOrBox());
}

// Tab after the name: it moves on from the name, nothing saved, no menu left open.
TEST_P(TypedThroughBoxes, Sa1NameThenTabAfterTwoRefusedSaves)
{
    for (int run = 0; run < Runs; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(openAtTheStreetsEnd());
        typeUntil(
            keys(XTestTyping::keys(QStringLiteral("\t"))), boxes,
            [&] { return sa1->zbt(19)->Text() == QStringLiteral("MARIO") && focusedBox() && focusedBox() != sa1->zbt(19); },
            [&] {
                return QStringLiteral("surname \"%1\", name \"%2\", focus in %3, %4")
                    .arg(sa1->zbt(18)->editBox()->text(), sa1->zbt(19)->editBox()->text(),
                         focusedBox() ? focusedBox()->objectName() : QStringLiteral("none"), openPopupOrBox());
            });
        EXPECT_EQ(sa1->zbt(13)->Text(), QStringLiteral("VIA ROMA X"));
        EXPECT_EQ(sa1->zbt(18)->Text(), QStringLiteral("VERDI"));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << qPrintable(openPopupOrBox());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << qPrintable(openPopupOrBox());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(stored("saNome").isValid());
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, TypedThroughBoxes, ::testing::Values(0, 1, 10, 25, 40),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "ms"; });

INSTANTIATE_TEST_SUITE_P(Delays, TypedAheadTest, ::testing::Values(0, 10, 25, 40),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "ms"; });

} // namespace

// Xlib's macros come last, after every Qt header.
#include "x11/OtherProgram.h"

#include <csignal>

namespace {

using x11test::OtherProgram;
using x11test::PropertyWatch;

// With a window manager, killed while a box is open over SA1 (the program closed from its
// menu after " X" at the end of the street): the focus goes to the window under the
// pointer, the form the box blocks. The Return typed there reaches no box, and a click
// drops it: it never reaches the box or the form.
struct WindowManagerGone : TypedKeysFixture
{
    OtherProgram other;
    QPointer<SezAnag> sa1;
    QPoint overTheForm;
    QStringList seen;

    void SetUp() override
    {
        TypedKeysFixture::SetUp();
        ASSERT_NE(qEnvironmentVariableIntValue("X11_WINDOW_MANAGER_PID"), 0) << "runs with a window manager only";
        ASSERT_TRUE(other.connected());
        ASSERT_NO_FATAL_FAILURE(openDeclaration({{"saNome", QVariant()}}));
        sa1 = openSa1AtTheStreetsEnd();
        ASSERT_TRUE(sa1);
    }
    // Types " X" and `keys` at the end of the street; once the box of `text` is open, kills
    // the window manager, types Return and runs `then` while the box is still open.
    void returnWithNoFocus(const XTestTyping::Keys &keys, const QString &text,
                           const std::function<void(QMessageBox *)> &then)
    {
        const pid_t manager = qEnvironmentVariableIntValue("X11_WINDOW_MANAGER_PID");
        overTheForm = form->mapToGlobal(QPoint(20, form->height() - 20));
        const auto whileOpen = [&](QMessageBox *box) {
            ASSERT_FALSE(box->frameGeometry().contains(overTheForm));
            other.movePointer(overTheForm);
            ASSERT_EQ(kill(manager, SIGKILL), 0);
            ASSERT_SOON(!other.managerWindowExists());
            // The focus gone to the pointer's window: the program has none active.
            ASSERT_SOON(!QApplication::activeWindow());
            {
                XTestTyping enter(XTestTyping::keys(QStringLiteral("\r")), 0);
                ASSERT_SOON(enter.done());
            }
            ASSERT_NO_FATAL_FAILURE(programCaughtUp());
            ASSERT_TRUE(box->isVisible()) << "the Return reached the box";
            then(box);
        };
        ShownBoxes shown;
        ui::setMessageAnswerer(nullptr);
        {
            const BoxWatchdog watchdog;
            bool ran = false, done = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (ran || !box || !box->isActiveWindow() || box->text() != text)
                    return;
                ran = true;
                whileOpen(box);
                done = !HasFatalFailure();
            });
            poll.start(20);
            XTestTyping closing(XTestTyping::keys(QStringLiteral(" X")) + keys, 0);
            ASSERT_SOON(done);
            EXPECT_SOON(QApplication::activeWindow() == form.get() && !QApplication::activeModalWidget());
            settle();
        }
        ui::setMessageAnswerer(&drop);
        seen = shown.texts;
    }
    // The program has read and handled what the X server sent it so far, and the events
    // that its requests meanwhile (a window activated) brought.
    void programCaughtUp()
    {
        for (int round = 0; round < 2; ++round) {
            XSync(qApp->nativeInterface<QNativeInterface::QX11Application>()->display(), False);
            PropertyWatch watch;
            watch.window = quint32(form->winId());
            other.touch(watch.window);
            ASSERT_SOON(watch.seen);
            settle();
        }
    }
    static void clickOn(OtherProgram &other, const QAbstractButton *button)
    {
        other.clickAt(button->mapToGlobal(button->rect().center()));
    }
};

// The click on the warning's OK that closes it drops the Return, which never reaches the
// name (where it would leave the name and raise the warning again).
TEST_F(WindowManagerGone, AKeyNoBoxTookIsDroppedAsAClickClosesTheBox)
{
    ASSERT_NO_FATAL_FAILURE(returnWithNoFocus(closeSaving(), requiredText(sa1->zbt(19)), [&](QMessageBox *box) {
        clickOn(other, box->buttons().constFirst());
        ASSERT_SOON(!box->isVisible());
    }));
    EXPECT_EQ(seen, (QStringList{SaveQuestion, requiredText(sa1->zbt(19))}));
    EXPECT_EQ(sa1->zbt(19)->editBox()->text(), QString());
    EXPECT_EQ(focusedBox(), sa1->zbt(19));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A click on the form the box blocks (Qt drops it) drops the Return too: the box stays
// open until the user answers it (OK, "Annulla" at the question, whose default is "Sì").
struct ClickOnTheBlockedForm : WindowManagerGone, ::testing::WithParamInterface<bool>
{
    bool question() const { return GetParam(); }
};

TEST_P(ClickOnTheBlockedForm, LeavesTheBoxToTheUser)
{
    const QString warning = requiredText(sa1->zbt(19));
    const XTestTyping::Keys keys = question() ? XTestTyping::alt(QLatin1Char('s')) + XTestTyping::keys(QStringLiteral("c"))
                                              : closeSaving();
    ASSERT_NO_FATAL_FAILURE(returnWithNoFocus(keys, question() ? SaveQuestion : warning, [&](QMessageBox *box) {
        other.clickAt(overTheForm);
        ASSERT_NO_FATAL_FAILURE(programCaughtUp());
        ASSERT_TRUE(box->isVisible()) << "the Return answered the box";
        clickOn(other, box->escapeButton());
        ASSERT_SOON(!box->isVisible());
    }));
    EXPECT_EQ(seen, question() ? QStringList{SaveQuestion} : (QStringList{SaveQuestion, warning}));
    EXPECT_EQ(sa1->zbt(13)->editBox()->text(), QStringLiteral("VIA ROMA X"));
    EXPECT_EQ(sa1->zbt(19)->editBox()->text(), QString());
    EXPECT_EQ(focusedBox(), question() ? sa1->zbt(13) : sa1->zbt(19));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT slVia FROM SezAnag WHERE codFisc = ?"), {FirmCode}).toString(),
              QStringLiteral("VIA ROMA"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagerGone, ClickOnTheBlockedForm, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "QuestionWithYesAsDefault" : "Warning";
                         });

} // namespace

/*
 * Tests the ui layer: message boxes with style flags and Id results, a file dialog, Italian
 * translation and locale, a busy pointer, and a beep and document opener that tests can redirect
 * to recorders. It also tests keystrokes queued by code. Real boxes are driven by whenBoxOpens,
 * which queues a step that runs once the box's own modal loop is going; ScriptedMessageBox
 * replaces the box altogether. The key tests post or send events to the window and check which
 * widget gets each key, and in what order. Wait helpers such as EXPECT_SOON let results that
 * arrive later, such as an opener's exit status or the dialog's folder listing, come in before
 * checking.
 */
#include "platform/ui/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translation.h"
#include "platform/ui/TypedKeys.h"

#include "support/Dialogs.h"
#include "support/PostedKeys.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QHeaderView>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Runs `step` on the modal box once it is open.
void whenBoxOpens(std::function<void(QMessageBox *)> step)
{
    // A zero-delay timer fires only when an event loop runs. Here that is the modal loop of the
    // box opened right after this call, so whenBoxOpens must be called before ui::messageBox, and
    // the step then finds that box as the active modal widget.
    QTimer::singleShot(0, [step] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        step(box);
    });
}

// `w` shown and active with `edit` alone in it, focused.
bool showFocused(QWidget &w, QLineEdit *edit)
{
    (new QVBoxLayout(&w))->addWidget(edit);
    w.show();
    // Returns false when the window is never activated, so callers can ASSERT on the result.
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    edit->setFocus();
    return true;
}

QAbstractButton *buttonWithRole(QMessageBox *box, QMessageBox::StandardButton b)
{
    return box->button(b);
}

TEST(MessageBox, RealBoxMapsStylesToButtonsAndResults)
{
    struct Case { int style; QMessageBox::StandardButton press; int result; };
    // Each style combines a button set with icon or default-button flags. Pressing one button must
    // return its matching Id, so those extra flags must not change which buttons appear.
    const Case cases[] = {
        {ui::MbOk | ui::MbIconInformation, QMessageBox::Ok, ui::IdOk},
        {ui::MbOkCancel, QMessageBox::Cancel, ui::IdCancel},
        {ui::MbYesNoCancel | ui::MbIconQuestion, QMessageBox::No, ui::IdNo},
        {ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2, QMessageBox::Yes, ui::IdYes},
    };
    for (const Case &c : cases) {
        // The step is queued before the call that blocks in the box's loop.
        whenBoxOpens([c](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Titolo"));
            QTest::mouseClick(buttonWithRole(box, c.press), Qt::LeftButton);
        });
        EXPECT_EQ(ui::messageBox(QStringLiteral("Testo"), c.style, QStringLiteral("Titolo")), c.result)
            << c.style;
    }
}

// A box has neither minimise nor maximise box, and a close box only when closing it
// answers (Cancel, or a lone OK).
TEST(MessageBox, FrameHasACloseBoxOnlyWhenTheBoxCanBeClosed)
{
    const struct
    {
        int style;
        QMessageBox::StandardButton press;
        bool closeBox;
    } cases[] = {
        {ui::MbOk, QMessageBox::Ok, true},
        {ui::MbOkCancel, QMessageBox::Ok, true},
        {ui::MbYesNoCancel, QMessageBox::Yes, true},
        {ui::MbYesNo, QMessageBox::Yes, false},
        {ui::MbAbortRetryIgnore, QMessageBox::Abort, false},
    };
    // Each case closes the box with a button its style has, so the loop never waits on a box that
    // stays open.
    for (const auto &c : cases) {
        whenBoxOpens([c](QMessageBox *box) {
            const Qt::WindowFlags flags = box->windowFlags();
            EXPECT_EQ(box->windowType(), Qt::Dialog) << c.style;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << c.style;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << c.style;
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox) << c.style;
            QTest::mouseClick(box->button(c.press), Qt::LeftButton);
        });
        ui::messageBox(QStringLiteral("Testo"), c.style, QStringLiteral("Titolo"));
    }
}

TEST(MessageBox, DefaultButtonFollowsTheStyle)
{
    // MbDefButton2 makes the second button of Yes/No, which is No, the default, so Return answers
    // IdNo.
    whenBoxOpens([](QMessageBox *box) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui::messageBox("x", ui::MbYesNo | ui::MbDefButton2, "t"), ui::IdNo);
}

TEST(MessageBox, EscapeDoesNothingOnAYesNoBoxAndCancelsOtherwise)
{
    whenBoxOpens([](QMessageBox *box) {
        // A Yes/No box has nothing that Escape can answer, so the box must stay open; a click then
        // closes it.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    EXPECT_EQ(ui::messageBox("x", ui::MbYesNo, "t"), ui::IdYes);

    // With a Cancel button, Escape closes the box as Cancel.
    whenBoxOpens([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ui::messageBox("x", ui::MbYesNoCancel, "t"), ui::IdCancel);
}

TEST(MessageBox, ButtonsAndTitleReadWhole)
{
    struct Case { int style; QStringList texts; };
    const Case cases[] = {
        {ui::MbOk, {"OK"}},
        {ui::MbOkCancel, {"OK", "Annulla"}},
        {ui::MbYesNoCancel, {"Sì", "No", "Annulla"}},
        {ui::MbYesNo, {"Sì", "No"}},
        {ui::MbAbortRetryIgnore, {"Interrompi", "Riprova", "Ignora"}},
    };
    const QString title = QStringLiteral("Connessione database QUV (E) - un titolo lungo");
    for (const Case &c : cases) {
        whenBoxOpens([c, title](QMessageBox *box) {
            QStringList texts;
            for (QAbstractButton *b : box->buttons())
                texts << b->text().remove(QLatin1Char('&'));
            // Both lists are sorted, so the order in which the style lays out its buttons does not
            // matter.
            texts.sort();
            QStringList expected = c.texts;
            expected.sort();
            EXPECT_EQ(texts.join('/').toStdString(), expected.join('/').toStdString()) << c.style;
            // The title in bold, the window icon and three caption buttons fit.
            QFont bold = box->font();
            bold.setBold(true);
            const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            // The room needed is the bold title plus four title-bar heights: one for the window
            // icon and three for the caption buttons.
            EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * bar) << c.style;
            // The box is closed with the first of Cancel, Ok, Yes or Abort that it has. Every
            // style listed has one of them: MbYesNo has Yes and MbAbortRetryIgnore has Abort.
            box->button(box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                        : box->standardButtons().testFlag(QMessageBox::Ok) ? QMessageBox::Ok
                        : box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                            : QMessageBox::Abort)
                ->click();
        });
        ui::messageBox(QStringLiteral("x"), c.style, title);
    }
}

// The start-up routine, run before the application: Italian for QLocale and for the
// dates of the system locale, which Qt's file dialog shows; a LC_ALL that would hide
// LC_TIME passes its value on to LANG.
TEST(Translation, ItalianLocaleAtStartUp)
{
    // An empty saved value is treated as unset when restoring.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LANG"), qgetenv("LC_TIME")};
    const QLocale before;
    // An LC_ALL of English would override LC_TIME. The routine must unset it, move its value into
    // LANG in place of "C", and set LC_TIME to Italian.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "C");
    ui::useItalianLocale();
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_EQ(qgetenv("LANG"), QByteArray("en_US.UTF-8"));
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("it_IT.UTF-8"));
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    // "dic" is the Italian abbreviation for December, so this checks both the language and the
    // month names.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("d MMM")), QStringLiteral("14 dic"));
    // The previous default locale and environment are put back, so later tests see no change.
    QLocale::setDefault(before);
    const char *names[] = {"LC_ALL", "LANG", "LC_TIME"};
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

TEST(Translation, QtsOwnTextsReadItalian)
{
    ASSERT_TRUE(ui::installItalianTranslation());
    EXPECT_TRUE(ui::installItalianTranslation()); // once is enough
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel
                             | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Sì"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Annulla"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove('&'), QStringLiteral("Apri"));
    // The file dialog's labels.
    QFileDialog dialog;
    // The non-native dialog is needed for findChild to reach Qt's own widgets, such as
    // lookInLabel.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text().remove('&'), QStringLiteral("Cerca in:"));
}

TEST(MessageBox, ScriptedAnswererRecordsAndAnswers)
{
    ui::ScriptedMessageBox script;
    QStringList unexpected;
    script.onUnexpected = [&](const QString &what) { unexpected << what; };
    // expect queues the answer for one box. refuseNext makes the next box answer IdNone and leaves
    // it out of shown().
    script.expect(ui::IdNo);
    script.refuseNext();
    // The style is recorded exactly as it was given.
    EXPECT_EQ(ui::messageBox("domanda", 292, "Quv 2013"), ui::IdNo);
    EXPECT_EQ(ui::messageBox("rifiutato", 0, "Quv 2013"), ui::IdNone);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("domanda"));
    EXPECT_EQ(script.shown()[0].style, 292);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Quv 2013"));
    EXPECT_TRUE(unexpected.isEmpty());
    // A box with no answer queued goes to onUnexpected and answers IdNone.
    EXPECT_EQ(ui::messageBox("in più", 0, "t"), ui::IdNone);
    EXPECT_EQ(unexpected.size(), 1);
}

TEST(MessageBox, ScriptedBoxTakesTheFocusLikeARealOne)
{
    QWidget w;
    auto *edit = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(edit);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    ui::ScriptedMessageBox script;
    script.expect(ui::IdOk);
    ui::messageBox("x", 0, "t");
    // Like a real modal box, a scripted one takes the focus from the widget, so code that reacts
    // to losing focus behaves the same in tests.
    EXPECT_FALSE(edit->hasFocus());
}

TEST(Desktop, BusyPointerReportsWhatItWas)
{
    // setBusyPointer returns the previous state: false the first time, true when it was already
    // busy.
    EXPECT_FALSE(ui::setBusyPointer(true));
    EXPECT_TRUE(ui::setBusyPointer(true));
    EXPECT_TRUE(ui::busyPointer());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // One call with false clears the pointer even after two calls with true, so the state is a
    // flag, not a count, and the override cursor is gone.
    EXPECT_TRUE(ui::setBusyPointer(false));
    EXPECT_FALSE(ui::busyPointer());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Desktop, BeepGoesToTheRecorder)
{
    int beeps = 0;
    ui::setBeepRecorder([&] { ++beeps; });
    ui::beep();
    ui::beep();
    // Clearing the recorder keeps later beeps out of this counter.
    ui::setBeepRecorder(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(Desktop, DocumentOpenerHandsTheExactPathToTheRecorderAndTakesItsResult)
{
    for (const bool works : {true, false}) {
        QStringList opened;
        QList<bool> results;
        ui::setDocumentOpenRecorder([&](const QString &p) {
            opened << p;
            return works;
        });
        // The callback runs before openDocument returns when a recorder is set, which is why
        // results can be checked at once. The path with spaces must reach the recorder unchanged.
        ui::openDocument(QStringLiteral("/tmp/a folder/quv 2013.pdf"), [&](bool ok) { results << ok; });
        ui::setDocumentOpenRecorder(nullptr);
        EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/a folder/quv 2013.pdf")});
        EXPECT_EQ(results, QList<bool>{works});
    }
}

// The desktop's opener runs with the file as its one argument, and its exit status
// decides: 0 opened, 3 (no tool) or 4 (no application) not, and so is an opener
// that is not there to start. The busy pointer shows while it runs.
TEST(Desktop, TheOpenersExitStatusSaysWhetherTheDocumentOpened)
{
    const struct
    {
        const char *opener; // the script standing in for xdg-open; null: none on the path
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"exit 3", false},
        {"exit 4", false},
        {nullptr, false},
    };
    const QByteArray path = qgetenv("PATH");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opener ? c.opener : "no opener");
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        const QString args = bin.filePath(QStringLiteral("args"));
        if (c.opener) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The script writes each argument in brackets on its own line. A single line holding
            // the whole path shows the path went as one argument, spaces included.
            script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + args.toUtf8() + "'\n"
                         + c.opener + "\n");
            script.close();
            // Without the execute bit the script could not be started from PATH.
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        // PATH holds only the temporary folder, so the no-opener case finds nothing. Because PATH
        // is restored right after the call, the opener has to be looked up inside openDocument.
        qputenv("PATH", bin.path().toUtf8());
        QList<bool> results;
        bool busyAtTheResult = true;
        ui::openDocument(QStringLiteral("/tmp/a folder/quv 2013.pdf"), [&](bool ok) {
            results << ok;
            busyAtTheResult = ui::busyPointer() || QGuiApplication::overrideCursor();
        });
        qputenv("PATH", path);
        if (c.opener) { // it runs behind the busy pointer
            // With an opener the result arrives later, from the event loop, and the busy pointer
            // shows until then.
            EXPECT_TRUE(results.isEmpty() && ui::busyPointer());
        }
        EXPECT_SOON((results.size()) == (1));
        EXPECT_EQ(results[0], c.opened);
        // The busy pointer must already be off when the callback runs.
        EXPECT_FALSE(busyAtTheResult);
        EXPECT_FALSE(ui::busyPointer());
        if (c.opener) {
            QFile written(args);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            // One bracketed line, matching the path exactly.
            EXPECT_EQ(written.readAll(), QByteArray("[/tmp/a folder/quv 2013.pdf]\n"));
        }
    }
}

TEST(Desktop, QueuedTabMovesFocusAfterTheCurrentEvent)
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    auto *c = new QLineEdit(&w);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    a->setFocus();

    // sendKeys only queues the Tab, so the focus stays on a until the event loop runs.
    ui::sendKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(a->hasFocus()); // not yet: handled after the current event
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());

    // From b, two Tabs go first to c and then wrap to a. Each Tab moves from wherever the focus is
    // when it is handled.
    ui::sendKeys(QStringLiteral("{TAB}{TAB}"));
    QApplication::processEvents();
    EXPECT_TRUE(a->hasFocus()); // each Tab goes to the widget focused when it is handled

    // "+" adds Shift, so this goes back from a to c.
    ui::sendKeys(QStringLiteral("+{TAB}"));
    QApplication::processEvents();
    EXPECT_TRUE(c->hasFocus());

    // Plain characters are typed into the focused c.
    ui::sendKeys(QStringLiteral("ab"));
    QApplication::processEvents();
    EXPECT_EQ(c->text(), QStringLiteral("ab"));
}

// Keys the user typed before a handler queued its keystrokes, still waiting in the
// window's queue, act after those keystrokes: "x" queues a keystroke, "y" follows at once.
TEST(Desktop, QueuedKeystrokesComeBeforeTheKeysWaitingBehindThem)
{
    struct Box : QLineEdit
    {
        std::function<void()> onX;
        // The base class handles the key first, so "x" is already in the text when onX queues its
        // keystroke.
        void keyPressEvent(QKeyEvent *e) override
        {
            QLineEdit::keyPressEvent(e);
            if (e->text() == QLatin1String("x") && onX)
                onX();
        }
    };
    struct Case
    {
        const char *name;
        std::function<void()> queued;
        QString first, second;
    };
    const Case cases[] = {
        {"a Tab", [] { ui::sendKeys(QStringLiteral("{TAB}")); }, "x", "y"},
        {"a character", [] { ui::sendCharacter(QLatin1Char('+')); }, "x+y", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *first = new Box;
        auto *second = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        first->onX = c.queued;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        first->setFocus();
        // Both keys are posted before any processing, so "y" already waits in the queue when the
        // handler for "x" queues its keystroke. With a Tab, "y" must land in the second box; with
        // "+", it lands after it in the first.
        for (const char *typed : {"x", "y"}) {
            // Qt's key codes for letters equal the upper-case character code.
            const Qt::Key key = Qt::Key(QChar::fromLatin1(typed[0]).toUpper().unicode());
            QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyPress, key, {}, typed));
            QCoreApplication::postEvent(w.windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, {}, typed));
        }
        QApplication::processEvents();
        EXPECT_EQ(first->text(), c.first);
        EXPECT_EQ(second->text(), c.second);
    }
}

// Keys typed faster than they are handled, still waiting when a handler opens a modal
// box: those before it closes are the box's (the space presses its button), the rest
// land where the focus returns. None is lost while the box blocks the window.
TEST(Desktop, KeysTypedAheadOfAModalBoxGoToItThenBackToTheFocus)
{
    struct Edit : QLineEdit
    {
        int answer = 0;
        // Returning false keeps Tab from moving the focus, so it reaches keyPressEvent.
        bool focusNextPrevChild(bool) override { return false; }
        void keyPressEvent(QKeyEvent *e) override
        {
            // messageBox runs its own modal loop inside this key handler, so the keys typed after
            // the Tab are delivered while it runs.
            if (e->key() == Qt::Key_Tab)
                answer = ui::messageBox(QStringLiteral("Attenzione"), ui::MbOk, QStringLiteral("Quv 2013"));
            else
                QLineEdit::keyPressEvent(e);
        }
    };
    QWidget w;
    auto *edit = new Edit;
    ASSERT_TRUE(showFocused(w, edit));
    ShownBoxes boxes;
    // The Tab opens the box. "x" and "y" go to the box and the space closes it as OK, so only "zw"
    // reaches the edit.
    postTyping(edit, QStringLiteral("\txy zw"));
    failIfABoxIsLeftOpen();
    EXPECT_SOON(edit->text() == QStringLiteral("zw")) << edit->text().toStdString();
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Attenzione")});
    EXPECT_EQ(edit->answer, ui::IdOk);
}

// A click on a window of the program drops the keys typed while a box was open and no
// window had the focus (the box did not get them); keys that wait for a settled target
// stay, and land where the focus is once the wait ends.
TEST(Desktop, AClickDropsOnlyTheKeysNoBoxTook)
{
    struct Edit : QLineEdit
    {
        // By default the step closes the box at once with its first button.
        std::function<void(QMessageBox *)> whileOpen = [](QMessageBox *box) { box->buttons().constFirst()->click(); };
        std::function<void()> afterBox = [] {};
        bool focusNextPrevChild(bool) override { return false; }
        void keyPressEvent(QKeyEvent *e) override
        {
            if (e->key() != Qt::Key_Tab) {
                QLineEdit::keyPressEvent(e);
                return;
            }
            whenBoxOpens(whileOpen);
            ui::messageBox(QStringLiteral("Attenzione"), ui::MbOk, QStringLiteral("Quv 2013"));
            afterBox();
        }
    };
    // The presses are sent straight to the window, not posted, so they are handled before the call
    // returns. No releases are sent.
    const auto typeInto = [](QWindow *window) {
        for (const QChar c : QStringLiteral("ab")) {
            QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), {}, QString(c));
            QApplication::sendEvent(window, &press);
        }
    };
    struct Case
    {
        const char *name;
        // Types "ab" and clicks; returns what ends the wait for a target.
        std::function<std::function<void()>(QWidget &, Edit *)> typeAndClick;
        QString landed;
    };
    const Case cases[] = {
        {"typed after a box went, while the code that opened it still runs",
         [&](QWidget &w, Edit *edit) -> std::function<void()> {
             // The keys come after the box has closed but while the Tab handler still runs, so
             // they wait for a settled target. They are kept and land in the edit.
             edit->afterBox = [&] {
                 typeInto(w.windowHandle());
                 EXPECT_FALSE(ui::typedKeysSettled());
                 windowClick(edit);
             };
             QTest::keyClick(edit, Qt::Key_Tab);
             return [] {};
         },
         "ab"},
        {"typed into a window gone, with the focus in no window",
         [&](QWidget &w, Edit *edit) -> std::function<void()> {
             QWidget gone;
             // Shown then hidden, the window exists but has no focus to give.
             gone.show();
             gone.hide();
             QApplication::setActiveWindow(nullptr);
             typeInto(gone.windowHandle());
             EXPECT_FALSE(ui::typedKeysSettled());
             windowClick(edit);
             // Activating w is what ends the wait, and the keys then land in the edit.
             return [&w] { w.activateWindow(); };
         },
         "ab"},
        {"typed into the window a box blocks, with the focus in no window",
         [&](QWidget &w, Edit *edit) -> std::function<void()> {
             // The keys come while the box is open and no window is active, so the box does not
             // get them. The click on its button drops them, and "" is expected.
             edit->whileOpen = [&](QMessageBox *box) {
                 QApplication::setActiveWindow(nullptr);
                 typeInto(w.windowHandle());
                 EXPECT_FALSE(ui::typedKeysSettled());
                 windowClick(box->buttons().constFirst()); // closes the box
             };
             QTest::keyClick(edit, Qt::Key_Tab);
             return [&w] { w.activateWindow(); };
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        auto *edit = new Edit;
        ASSERT_TRUE(showFocused(w, edit));
        // The case types and clicks, then the function it returns is called at once to end the
        // wait.
        c.typeAndClick(w, edit)();
        EXPECT_SOON(ui::typedKeysSettled() && edit->hasFocus() && !QApplication::activeModalWidget());
        EXPECT_EQ(edit->text().toStdString(), c.landed.toStdString());
    }
}

TEST(Desktop, AltDownReachesTheFocusedWidget)
{
    struct Probe : QLineEdit
    {
        int key = 0;
        Qt::KeyboardModifiers mods;
        // Only the key and its modifiers are recorded; the base class never sees the event.
        void keyPressEvent(QKeyEvent *e) override { key = e->key(); mods = e->modifiers(); }
    };
    Probe p;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.setFocus();
    // "%" adds Alt to the key that follows.
    ui::sendKeys(QStringLiteral("%{DOWN}"));
    QApplication::processEvents();
    EXPECT_EQ(p.key, int(Qt::Key_Down));
    EXPECT_EQ(p.mods, Qt::AltModifier);
}

} // namespace

// The Save dialog itself: the first filter selected, a name typed without extension
// gets the default suffix, and an existing file is replaced only after asking.
TEST(FileDialog, SaveAddsTheDefaultSuffixAndAsksBeforeReplacing)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    QFile old(folder + "/vecchio.000");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    struct Case { const char *typed; const char *expected; bool asked; };
    // vecchio.000 exists beforehand, so only that case must ask before replacing.
    for (const Case c : {Case{"nuovo", "nuovo.000", false}, Case{"vecchio", "vecchio.000", true}}) {
        SCOPED_TRACE(c.typed);
        bool typed = false, asked = false, filterFirst = false;
        // The callback answers a question box with Yes and fills in the file dialog once.
        TopLevelPoller driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                asked = true;
                box->button(QMessageBox::Yes)->click();
                return;
            }
            // The dialog of the previous case may still be alive, hidden.
            auto *fd = qobject_cast<QFileDialog *>(w);
            if (!fd || typed || !fd->isVisible())
                return;
            typed = true;
            // This checks that the first filter is selected.
            filterFirst = fd->selectedNameFilter() == "Esportazione QUV (Quv2012.000)";
            // Typed into the name box, as the user does, once the folder is shown.
            auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(c.typed);
            // accept is queued, so it runs after this callback returns, from the dialog's own
            // loop.
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        });
        // "000" is the suffix added to a name typed without one: "nuovo" becomes nuovo.000.
        const QString chosen = ui::saveFileName(nullptr, "Salva", folder + "/Quv2012.000",
                                                {"Esportazione QUV (Quv2012.000)", "Tutti i files (*.*)"}, "000");
        EXPECT_EQ(chosen, folder + "/" + c.expected);
        EXPECT_TRUE(filterFirst);
        EXPECT_EQ(asked, c.asked);
    }
}

// Every column of the file dialog's detail view shows its texts and its heading whole,
// the dialog widening for them.
TEST(FileDialog, ColumnsShowTheirTextsWhole)
{
    QTemporaryDir tmp;
    QFile big(tmp.filePath(QStringLiteral("Dichiarazioni QUV anno corrente della ditta.000")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 983040 bytes make a size column text of several characters.
    big.write(QByteArray(983040, 'x'));
    big.close();
    for (const auto kind : {ui::FileRequest::OpenFile, ui::FileRequest::SaveFile}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<QFileDialog> dialog(
            ui::fileDialog(nullptr, {kind, QStringLiteral("Apri"), tmp.path(), {QStringLiteral("Tutti i file (*)")}, {}, false}));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // The folder is listed asynchronously, so the test waits for its single file before
        // measuring.
        EXPECT_SOON((view->model()->rowCount(view->rootIndex())) == (1));
        auto fits = [view] {
            int total = 0;
            for (int c = 0; c < view->header()->count(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                // Both the content's width and the heading's width count. The cast reaches the
                // public sizeHintForColumn that QAbstractItemView declares.
                const int needed = qMax(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c), view->header()->sectionSizeHint(c));
                if (view->columnWidth(c) < needed)
                    return false;
                total += view->columnWidth(c);
            }
            // Together the visible columns must fit the viewport, so none is scrolled out of
            // sight.
            return total <= view->viewport()->width();
        };
        EXPECT_SOON(fits());
    }
}

// The detail view's types and sizes read Italian, whatever the machine's locale.
TEST(FileDialog, TypesAndSizesReadItalian)
{
    ASSERT_TRUE(ui::installItalianTranslation());
    const QLocale before;
    // The Italian default locale is set here; it is restored before the checks, so a failed check
    // still leaves it restored.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("cartella")));
    QFile big(tmp.filePath(QStringLiteral("dati.000")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(983040, 'x'));
    big.close();
    std::unique_ptr<QFileDialog> dialog(
        ui::fileDialog(nullptr, {ui::FileRequest::OpenFile, QStringLiteral("Apri"), tmp.path(), {}, {}, false}));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // Two rows are expected: the folder "cartella" and the file dati.000.
    EXPECT_SOON((view->model()->rowCount(view->rootIndex())) == (2));
    QMap<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        const QModelIndex name = view->model()->index(r, 0, view->rootIndex());
        rows[name.data().toString()] = {name.siblingAtColumn(1).data().toString(),
                                        name.siblingAtColumn(2).data().toString()};
    }
    QLocale::setDefault(before);
    // 983040 / 1024 = 960 KiB, shown with an Italian decimal comma.
    EXPECT_EQ(rows.value(QStringLiteral("dati.000")).value(0).toStdString(), "960,00 KiB");
    EXPECT_EQ(rows.value(QStringLiteral("cartella")).value(1).toStdString(), "Cartella");
}

// A path longer than the box's usual width shows whole on one line: the label's lines,
// wrapped at its width, start before the path or after it.
TEST(MessageBox, ALongPathStaysOnOneLine)
{
    const QString path = QStringLiteral("/home/utente/Documenti/Programmi/Quv2013/programma/archivi/Quv2013.chm");
    const QString text = QStringLiteral("Attenzione, file di help non trovato: ") + path;
    whenBoxOpens([&](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QString shown = label->text();
        // Apart from the U+2060 word joiners added to it, the shown text must equal what was
        // passed.
        EXPECT_EQ(QString(shown).remove(QChar(0x2060)), text);
        QTextLayout layout(shown, label->font());
        QTextOption option;
        // This reproduces the label's wrapping at its content width and collects where each line
        // starts.
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        QList<int> starts;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            starts << line.textStart();
        }
        layout.endLayout();
        // The path starts at the first "/".
        const int pathStart = int(shown.indexOf(QLatin1Char('/')));
        // No line may start after the path begins, so no break falls inside the path.
        for (int start : starts)
            EXPECT_TRUE(start <= pathStart) << "a line starts inside the path: " << shown.mid(start).toStdString();
        box->button(QMessageBox::Ok)->click();
    });
    ui::messageBox(text, ui::MbOk | ui::MbIconWarning, QStringLiteral("Quv 2013"));
}

#include "platform/ui/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translation.h"

#include "support/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs `step` on the modal box once it is open.
void whenBoxOpens(std::function<void(QMessageBox *)> step)
{
    QTimer::singleShot(0, [step] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        step(box);
    });
}

QAbstractButton *buttonWithRole(QMessageBox *box, QMessageBox::StandardButton b)
{
    return box->button(b);
}

TEST(MessageBox, RealBoxMapsStylesToButtonsAndResults)
{
    struct Case { int style; QMessageBox::StandardButton press; int result; };
    const Case cases[] = {
        {ui::MbOk | ui::MbIconInformation, QMessageBox::Ok, ui::IdOk},
        {ui::MbOkCancel, QMessageBox::Cancel, ui::IdCancel},
        {ui::MbYesNoCancel | ui::MbIconQuestion, QMessageBox::No, ui::IdNo},
        {ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2, QMessageBox::Yes, ui::IdYes},
    };
    for (const Case &c : cases) {
        whenBoxOpens([c](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Titolo"));
            QTest::mouseClick(buttonWithRole(box, c.press), Qt::LeftButton);
        });
        EXPECT_EQ(ui::messageBox(QStringLiteral("Testo"), c.style, QStringLiteral("Titolo")), c.result)
            << c.style;
    }
}

TEST(MessageBox, DefaultButtonFollowsTheStyle)
{
    whenBoxOpens([](QMessageBox *box) {
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui::messageBox("x", ui::MbYesNo | ui::MbDefButton2, "t"), ui::IdNo);
}

TEST(MessageBox, EscapeDoesNothingOnAYesNoBoxAndCancelsOtherwise)
{
    whenBoxOpens([](QMessageBox *box) {
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    EXPECT_EQ(ui::messageBox("x", ui::MbYesNo, "t"), ui::IdYes);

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
            texts.sort();
            QStringList expected = c.texts;
            expected.sort();
            EXPECT_EQ(texts.join('/').toStdString(), expected.join('/').toStdString()) << c.style;
            // The title in bold, the window icon and three caption buttons fit.
            QFont bold = box->font();
            bold.setBold(true);
            const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
            EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 4 * bar) << c.style;
            box->button(box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                        : box->standardButtons().testFlag(QMessageBox::Ok) ? QMessageBox::Ok
                        : box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                            : QMessageBox::Abort)
                ->click();
        });
        ui::messageBox(QStringLiteral("x"), c.style, title);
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
    script.expect(ui::IdNo);
    script.refuseNext();
    EXPECT_EQ(ui::messageBox("domanda", 292, "Quv 2013"), ui::IdNo);
    EXPECT_EQ(ui::messageBox("rifiutato", 0, "Quv 2013"), ui::IdNone);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("domanda"));
    EXPECT_EQ(script.shown()[0].style, 292);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Quv 2013"));
    EXPECT_TRUE(unexpected.isEmpty());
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
    EXPECT_FALSE(edit->hasFocus());
}

TEST(Desktop, BusyPointerReportsWhatItWas)
{
    EXPECT_FALSE(ui::setBusyPointer(true));
    EXPECT_TRUE(ui::setBusyPointer(true));
    EXPECT_TRUE(ui::busyPointer());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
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
    ui::setBeepRecorder(nullptr);
    EXPECT_EQ(beeps, 2);
}

TEST(Desktop, DocumentOpenerHandsTheExactPathToTheRecorder)
{
    QStringList opened;
    ui::setDocumentOpenRecorder([&](const QString &p) { opened << p; });
    EXPECT_TRUE(ui::openDocument(QStringLiteral("/tmp/a folder/quv 2013.pdf")));
    ui::setDocumentOpenRecorder(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/a folder/quv 2013.pdf")});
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

    ui::sendKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(a->hasFocus()); // not yet: handled after the current event
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());

    ui::sendKeys(QStringLiteral("{TAB}{TAB}"));
    QApplication::processEvents();
    EXPECT_TRUE(a->hasFocus()); // each Tab goes to the widget focused when it is handled

    ui::sendKeys(QStringLiteral("+{TAB}"));
    QApplication::processEvents();
    EXPECT_TRUE(c->hasFocus());

    ui::sendKeys(QStringLiteral("ab"));
    QApplication::processEvents();
    EXPECT_EQ(c->text(), QStringLiteral("ab"));
}

TEST(Desktop, AltDownReachesTheFocusedWidget)
{
    struct Probe : QLineEdit
    {
        int key = 0;
        Qt::KeyboardModifiers mods;
        void keyPressEvent(QKeyEvent *e) override { key = e->key(); mods = e->modifiers(); }
    };
    Probe p;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.setFocus();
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
    for (const Case c : {Case{"nuovo", "nuovo.000", false}, Case{"vecchio", "vecchio.000", true}}) {
        SCOPED_TRACE(c.typed);
        bool typed = false, asked = false, filterFirst = false;
        TopLevelPoller driver([&](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                asked = true;
                box->button(QMessageBox::Yes)->click();
                return;
            }
            auto *fd = qobject_cast<QFileDialog *>(w);
            if (!fd || typed)
                return;
            typed = true;
            filterFirst = fd->selectedNameFilter() == "Esportazione QUV (Quv2012.000)";
            fd->selectFile(c.typed);
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        });
        const QString chosen = ui::saveFileName(nullptr, "Salva", folder + "/Quv2012.000",
                                                {"Esportazione QUV (Quv2012.000)", "Tutti i files (*.*)"}, "000");
        EXPECT_EQ(chosen, folder + "/" + c.expected);
        EXPECT_TRUE(filterFirst);
        EXPECT_EQ(asked, c.asked);
    }
}

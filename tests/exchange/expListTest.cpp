// The export log through its menu item: the rows of expTab newest first, with the
// blanks of missing partners, and the deletion of rows.
#include "support/FormTestFixture.h"

#include "app/core/FormWindow.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "exchange/ExportForms.h"
#include "exchange/expList.h"
#include "support/Wait.h"

#include <QAction>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTreeWidget>

namespace {

struct ExportLog : FormTestFixture
{
    // Stays null until openLog finds the log window, so helpers such as rows() need openLog to
    // have run first.
    expList *list = nullptr;
    // The saID of the declaration that two of the first test's log rows point at.
    qint64 conVia = 0;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerExportForms();
    }
    void TearDown() override
    {
        // Runs before the base fixture's TearDown, so any scripted answer the test queued but
        // never used fails this test.
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
    }

    // Inserts one expTab row and returns what db.insert returns. A default QVariant is how the
    // tests give an empty date, partner or count.
    qint64 log(const QVariant &data, const QVariant &saID, const QVariant &prov, const QVariant &dic)
    {
        return db.insert("expTab", {{"expData", data}, {"expSaID", saID}, {"expProv", prov}, {"expDic", dic}});
    }
    // Reads a text such as "2013-01-10 09:00:00" as a QDateTime. A text that does not match the
    // format gives an invalid QDateTime.
    static QVariant at(const char *text) { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss"); }

    // Opens the log the way a user does, by triggering item 0 of the "sme" menu, then scans the
    // MDI sub-windows for an expList; if there were several, the last one would be kept. Its
    // ASSERTs only return from this helper, so a test should not go on using list when they fail.
    void openLog()
    {
        ASSERT_TRUE(open());
        form->item("sme", 0)->trigger();
        list = nullptr;
        for (QMdiSubWindow *w : mdiClientArea()->subWindowList())
            if (auto *l = qobject_cast<expList *>(w->widget()))
                list = l;
        ASSERT_NE(list, nullptr);
    }
    // The texts of the rows in data order, columns joined by "|".
    QStringList rows() const
    {
        // Column 0 is read as the row's key and columns 1 to 5 as texts; ListView counts those
        // columns from 1. For example, the first test's third row gives "K1|DITTA VIA|10/01/2013
        // 09:00|1| |VIA ROMA 12".
        QStringList out;
        for (int i = 0; i < list->lv()->count(); ++i) {
            QTreeWidgetItem *item = list->lv()->item(i);
            QStringList cells{ListView::key(item)};
            for (int c = 1; c <= 5; ++c)
                cells << ListView::text(item, c);
            out << cells.join('|');
        }
        return out;
    }
    QString sql(const QString &query)
    {
        // Reads the database file through a separate sqlite3 process, so only what the application
        // has written to the file is seen. It waits up to ten seconds and trims the trailing
        // newline, and a group_concat over no rows comes back as "".
        QProcess p;
        p.start("sqlite3", {db.path(), query});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

} // namespace

TEST_F(ExportLog, ListsTheExportsNewestFirstWithBlanksForMissingPartners)
{
    // ExpID 1 marks this declaration as exported before, which the log must not care about.
    conVia = db.addDeclaration({{"ragSoc", "DITTA VIA"}, {"via", "VIA ROMA"}, {"civico", "12"}, {"ExpID", 1}});
    const qint64 senzaCivico = db.addDeclaration({{"ragSoc", "DITTA SENZA CIVICO"}, {"via", "VIA PO"}, {"civico", QVariant()}});
    const qint64 senzaVia = db.addDeclaration({{"ragSoc", "DITTA SENZA VIA"}, {"via", QVariant()}});
    const QVariant null;
    log(at("2013-01-10 09:00:00"), conVia, null, 1);          // single
    log(at("2013-01-11 10:30:15"), null, 90, 3);              // chamber of Sassari
    log(at("2013-01-11 10:30:15"), senzaCivico, null, 1);     // the same second, logged later
    log(at("2013-01-09 08:00:00"), 999, null, 1);             // its declaration is gone
    log(null, senzaVia, null, 1);                             // no date
    log(at("2013-01-08 08:00:00"), null, 55, 2);              // unknown chamber
    log(at("2013-01-07 08:00:00"), conVia, 90, 1);            // both set
    log(at("2013-01-06 08:00:00"), null, null, null);         // neither
    // The log is opened only after every row is in, so it shows all eight.
    openLog();

    EXPECT_EQ(formAttivo, FormId::ExpList);
    EXPECT_EQ(list->windowTitle(), "Informazioni sulle esportazioni effettuate");
    FormWindow *frame = FormWindow::find(list);
    ASSERT_NE(frame, nullptr);
    // The frame fills the MDI client area exactly, with its corner at the origin.
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), mdiClientSize()));

    QTreeWidget *view = list->lv()->view();
    QStringList headers, shown;
    for (int c = 0; c < 5; ++c) {
        headers << view->headerItem()->text(c);
        // columnAt(c) gives the ListView column at display position c, and the -1 turns it into a
        // tree column. So headers lists the columns in their own order and shown lists them as
        // they appear on screen.
        shown << view->headerItem()->text(list->lv()->columnAt(c) - 1);
    }
    EXPECT_EQ(headers, QStringList({"Ragione sociale", "Data", "Dich.", "Prov.", "Via U.L."}));
    EXPECT_EQ(shown, QStringList({"Data", "Dich.", "Prov.", "Ragione sociale", "Via U.L."}));
    // Name and street share what the other columns and a scroll bar leave.
    EXPECT_EQ(list->lv()->columnWidth(1), list->lv()->columnWidth(5));
    // The ListView widths are divided by 15 to be compared with the list's pixel width. rest is
    // the width of the date, count and province columns together.
    const int rest = (list->lv()->columnWidth(2) + list->lv()->columnWidth(3) + list->lv()->columnWidth(4)) / 15;
    // What is left after those three columns, the style's scroll bar extent and 4 more pixels is
    // free for name and street.
    const int free = list->lv()->width() - rest - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    // Name and street have equal widths, so twice one of them must match free within one pixel of
    // rounding.
    EXPECT_LE(std::abs(2 * list->lv()->columnWidth(1) / 15 - free), 1);

    // The order traced: the two 10:30:15 rows come first, the later insert (K3) above K2. K8, with
    // no count, shows an empty Dich., and K5, with no date, is last. Province 90 shows as "SS"
    // while 55 shows a blank. The street takes the number after it ("VIA ROMA 12"), shows alone
    // with no number ("VIA PO"), and is blank with no street. K4's missing declaration leaves name
    // and street blank.
    EXPECT_EQ(rows().join('\n').toStdString(), QStringList({
                          "K3|DITTA SENZA CIVICO|11/01/2013 10:30|1| |VIA PO",
                          "K2| |11/01/2013 10:30|3|SS| ",
                          "K1|DITTA VIA|10/01/2013 09:00|1| |VIA ROMA 12",
                          "K4| |09/01/2013 08:00|1| | ",
                          "K6| |08/01/2013 08:00|2| | ",
                          "K7|DITTA VIA|07/01/2013 08:00|1|SS|VIA ROMA 12",
                          "K8| |06/01/2013 08:00|| | ",
                          "K5|DITTA SENZA VIA||1| | ",
                      }).join('\n').toStdString());
    // With rows present, the delete button (zbb(0)) is enabled.
    EXPECT_TRUE(list->zbb(0)->isEnabled());
}

TEST_F(ExportLog, EliminaAsksDeletesTheRowAndKeepsTheDeclarationsStamped)
{
    // ExpID 2 is checked at the end, to show that deleting log rows does not reset a declaration's
    // stamp.
    conVia = db.addDeclaration({{"ragSoc", "DITTA VIA"}, {"ExpID", 2}});
    log(at("2013-01-10 09:00:00"), conVia, QVariant(), 1);
    log(at("2013-01-11 09:00:00"), conVia, QVariant(), 1);
    log(at("2013-01-12 09:00:00"), QVariant(), 90, 1);
    openLog();
    ASSERT_EQ(list->lv()->count(), 3);
    // Rows are newest first (K3, K2, K1), so index 1 is K2.
    list->lv()->setSelectedItem(list->lv()->item(1));  // K2

    // Answering No shows the question once and beeps once, and all three rows stay.
    script.expect(ui::IdNo);
    click(list->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Elimino l'esportazione selezionata\nsei sicuro?");
    EXPECT_EQ(script.shown()[0].style, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2);
    EXPECT_EQ(recorded.beeps, 1);
    EXPECT_EQ(sql("SELECT group_concat(expID) FROM expTab"), "1,2,3");

    // Each step answers Yes to one more deletion, then checks the ids left in the file, the
    // selection and the button.
    struct Step { QString selectedAfter; QString left; bool enabled; };
    const Step steps[] = {
        {"K1", "1,3", true},   // the row now in its place
        {"K3", "3", true},     // the last row went: the one before
        {"", "", false},
    };
    // The trace: deleting K2 leaves 1,3 with K1 moved up to index 1. Deleting K1, the last row,
    // selects K3 before it. Deleting K3 empties the list, so nothing is selected and the button
    // turns grey.
    for (const Step &s : steps) {
        script.expect(ui::IdYes);
        click(list->zbb(0));
        EXPECT_EQ(sql("SELECT group_concat(expID) FROM expTab"), s.left);
        QTreeWidgetItem *selected = list->lv()->selectedItem();
        EXPECT_EQ(selected ? ListView::key(selected) : QString(), s.selectedAfter);
        EXPECT_EQ(list->zbb(0)->isEnabled(), s.enabled);
    }
    EXPECT_EQ(list->lv()->count(), 0);
    // The declaration's ExpID is still 2 after all three rows are gone.
    EXPECT_EQ(sql("SELECT ExpID FROM SezAnag"), "2");
}

TEST_F(ExportLog, AnEmptyLogDisablesEliminaAndChiudiShowsTheHomeScreen)
{
    openLog();
    EXPECT_EQ(list->lv()->count(), 0);
    EXPECT_FALSE(list->zbb(0)->isEnabled());
    // The QPointer turns null once the window is deleted. EXPECT_SOON waits for that, because the
    // deletion may happen later from the event loop.
    QPointer<expList> guard(list);
    // zbb(1) closes the log; the main window then goes back to its home form.
    click(list->zbb(1));
    EXPECT_SOON(guard.isNull());
    EXPECT_EQ(formAttivo, FormId::Logo);
}

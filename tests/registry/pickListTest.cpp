/*
 * Tests the lists built on PickList that the modalClass broker opens: declarations, activity
 * codes, regulation codes and modules. It covers their rows, the row they preselect, what a choice
 * writes back into modalClass, and the shared PickFrame behaviour: the delayed double-click
 * choice, the find modes, find text kept per list, keys and layout. The tests call the broker's
 * show methods through drive. drive installs a TopLevelPoller that acts on the first PickList
 * shown while the show call is still running, then closes the list with Chiudi if the action left
 * it open, so the show call can return. ModulesTest adds a Ditte recordset and records its
 * bookmarks, so tests can check which record is current before and after a module list.
 */
#include "controls/Label/Label.h"
#include "controls/ListView/ListView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "registry/listAtt.h"
#include "support/FormTestFixture.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// The opening method of one list through the broker.
using Opener = std::function<bool()>;

// Fixture with helpers that read and drive an open PickList. Rows are counted from 0 from the top.
struct PickListTest : FormTestFixture
{
    // Opens a list through `open`, runs `act` once on it when it shows, then closes
    // it with "Chiudi" if `act` left it open. Returns what the broker returned.
    bool drive(const Opener &open, const std::function<void(PickList &)> &act)
    {
        // `seen` stops the poller from acting twice on the same list, or on a second list the
        // action might open.
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            auto *list = qobject_cast<PickList *>(w);
            if (!list || seen)
                return;
            seen = true;
            // The action runs while the broker's call is still inside, so anything it selects or
            // clicks is what the broker returns.
            act(*list);
            if (list->isVisible())
                click(list->frame().tbb(1));
        });
        // The broker's boolean result: true only when a row was chosen, going by the tests below.
        const bool result = open();
        // Fails the case when the show call returned without ever showing a list.
        EXPECT_TRUE(seen) << "no list was shown";
        return result;
    }

    // The texts of the rows in one column.
    static QStringList column(PickList &list, int col)
    {
        QStringList out;
        ListView *lv = list.frame().lv();
        for (int i = 0; i < lv->count(); ++i)
            out << ListView::text(lv->item(i), col);
        return out;
    }
    static int selectedRow(PickList &list)
    {
        ListView *lv = list.frame().lv();
        return lv->selectedItem() ? lv->indexOf(lv->selectedItem()) : -1;
    }
    static void selectRow(PickList &list, int row)
    {
        ListView *lv = list.frame().lv();
        // Selection goes straight to the ListView. A null item, for a row past the end, is passed
        // on as it is.
        lv->setSelectedItem(lv->item(row));
    }
    // tbb(0) is Seleziona and tbb(1) is Chiudi, as FrameLooksAsDefined checks.
    static void seleziona(PickList &list) { click(list.frame().tbb(0)); }

    qint64 declaration(const QVariantMap &values) { return db.addDeclaration(values); }
};

// Key 0 with an empty tax code selects the current year's list with no preselection hint. Key -1
// lists the previous year's declarations.
bool showDic(int key, const QString &codice)
{
    return modalClass->showDichiarazioni(key, codice);
}

} // namespace

// ---- listDic

TEST_F(PickListTest, DeclarationsByNameThenKeyWithTheirColumns)
{
    // Rows sort by ragSoc with a null name first, then by key: null, ALFA SPA (4), ALFA SPA (9),
    // BETA SRL.
    declaration({{"saID", 7}, {"ragSoc", "BETA SRL"}, {"ExpID", 0}});
    declaration({{"saID", 9}, {"ragSoc", "ALFA SPA"}, {"ExpID", 3}, {"via", "VIA PO"}, {"civico", "2"}});
    declaration({{"saID", 4}, {"ragSoc", "ALFA SPA"}});
    // Written by an import: nulls and an unknown province are listed, not dropped.
    declaration({{"saID", 5}, {"ragSoc", QVariant()}, {"codFisc", QVariant()}, {"via", QVariant()},
                 {"civico", QVariant()}, {"prvIstat", 999}, {"comIstat", 1}});
    ASSERT_TRUE(open());
    drive([] { return showDic(0, ""); }, [](PickList &list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Lista delle dichiarazioni inserite"));
        ListView *lv = list.frame().lv();
        EXPECT_EQ(lv->columnAt(0), 4);
        EXPECT_EQ(lv->view()->headerItem()->text(3), QStringLiteral("N°"));
        // Columns read here: 1 name, 2 street and number, 3 "si" when ExpID is nonzero, 4 a
        // running number, 5 town, 6 province.
        EXPECT_EQ(column(list, 1), (QStringList{"", "ALFA SPA", "ALFA SPA", "BETA SRL"}));
        // A null street and number show as a single blank. Declarations without those values get
        // the default "VIA ROMA 1".
        EXPECT_EQ(column(list, 2), (QStringList{" ", "VIA ROMA 1", "VIA PO 2", "VIA ROMA 1"}));
        EXPECT_EQ(column(list, 3), (QStringList{"", "", "si", ""}));
        EXPECT_EQ(column(list, 4), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(column(list, 5), (QStringList{"", "TORINO", "TORINO", "TORINO"}));
        EXPECT_EQ(column(list, 6), (QStringList{"", "TO", "TO", "TO"}));
        // Row keys are "K" plus saID. The tag carries the tax code and is empty when the code is
        // null.
        EXPECT_EQ(ListView::key(lv->item(1)), QStringLiteral("K4"));
        EXPECT_EQ(ListView::tag(lv->item(1)), QStringLiteral("01234567890"));
        EXPECT_EQ(ListView::tag(lv->item(0)), QString());
        // Columns 1 to 4 fill the width; "Comune" and "Prov." lie beyond it.
        const QHeaderView *h = lv->view()->header();
        EXPECT_NEAR(h->sectionPosition(4), lv->view()->viewport()->width(), 2);
    });
    // Leaving the list through Chiudi, as drive does, leaves Status false.
    EXPECT_FALSE(modalClass->Status);
}

TEST_F(PickListTest, DeclarationPreselection)
{
    // The names sort A to E, so each declaration's row is its saID minus one.
    declaration({{"saID", 1}, {"ragSoc", "A"}, {"codFisc", "AAA"}});
    declaration({{"saID", 2}, {"ragSoc", "B"}, {"codFisc", "BBB"}});
    declaration({{"saID", 3}, {"ragSoc", "C"}, {"codFisc", "BBB"}});
    declaration({{"saID", 4}, {"ragSoc", "D"}, {"codFisc", QVariant()}});
    declaration({{"saID", 5}, {"ragSoc", "E"}, {"codFisc", "bbb"}});
    ASSERT_TRUE(open());
    struct Case { int key; const char *codice; int row; };
    const Case cases[] = {
        {3, "AAA", 2},  // the key wins over an earlier row with the tax code
        {99, "BBB", 1}, // key missing: the first row with the tax code
        {99, "bbb", 4}, // case counts
        {99, "", 3},    // an empty tax code finds the null one
        {99, "ZZZ", 0}, // nothing: the first row
    };
    for (const Case &c : cases) {
        // -2 marks "never set", apart from -1, which selectedRow returns when nothing is selected.
        int row = -2;
        drive([&] { return showDic(c.key, c.codice); }, [&](PickList &list) { row = selectedRow(list); });
        EXPECT_EQ(row, c.row) << c.key << " " << c.codice;
    }
}

TEST_F(PickListTest, ChosenDeclarationComesBackThroughTheBroker)
{
    // The names sort ALFA before ZETA SRL, so row 1 is the declaration with key 12.
    declaration({{"saID", 3}, {"ragSoc", "ALFA"}});
    declaration({{"saID", 12}, {"ragSoc", "ZETA SRL"}, {"codFisc", "RSSMRA70A01L219X"}});
    ASSERT_TRUE(open());
    const bool chosen = drive([] { return showDic(0, ""); }, [](PickList &list) {
        selectRow(list, 1);
        seleziona(list);
        EXPECT_FALSE(list.isVisible());
    });
    EXPECT_TRUE(chosen);
    // Key comes back as the text of saID, and it still converts to the number 12.
    EXPECT_EQ(modalClass->Key.typeId(), QMetaType::QString);
    EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("12"));
    EXPECT_EQ(modalClass->Key.toInt(), 12);
    // Codice carries the chosen declaration's tax code and ragioneSociale its name.
    EXPECT_EQ(modalClass->Codice.toString(), QStringLiteral("RSSMRA70A01L219X"));
    EXPECT_EQ(modalClass->ragioneSociale.toString(), QStringLiteral("ZETA SRL"));
}

TEST_F(PickListTest, PreviousYearDeclarations)
{
    // Builds a previous-year data file in the test folder with two SezAnag rows. The one with
    // expID 21 should show "si".
    ASSERT_TRUE(testdb::createOldData(dir.file("QUV12DAT.MDB"), {},
                                      {{{"SaID", 8}, {"SaRagSoc", "VECCHIA SRL"}, {"SaCodFisc", "11111111111"},
                                        {"SaVia", "VIA PO"}, {"SaCivico", "3"}, {"expID", 21}},
                                       {{"SaID", 2}, {"SaRagSoc", "ANTICA SNC"}, {"SaCodFisc", "22222222222"},
                                        {"expID", 0}}}));
    declaration({{"saID", 1}, {"ragSoc", "CORRENTE"}});
    ASSERT_TRUE(open());
    // Links the folder holding that file as the previous year, which showDic(-1, ...) then reads.
    linkPreviousYear(dir.path());
    const bool chosen = drive([] { return showDic(-1, "11111111111"); }, [](PickList &list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Lista delle dichiarazioni dell'anno precedente"));
        // Only the old file's rows appear, sorted by name; the current year's CORRENTE is not
        // among them.
        EXPECT_EQ(column(list, 1), (QStringList{"ANTICA SNC", "VECCHIA SRL"}));
        EXPECT_EQ(column(list, 3), (QStringList{"", "si"}));
        // Town and province come out as single blanks for every previous-year row.
        EXPECT_EQ(column(list, 5), (QStringList{" ", " "}));
        EXPECT_EQ(column(list, 6), (QStringList{" ", " "}));
        // The tax code passed to showDic preselects VECCHIA SRL on row 1.
        EXPECT_EQ(selectedRow(list), 1);
        seleziona(list);
    });
    EXPECT_TRUE(chosen);
    // The key handed back is the old file's SaID, 8.
    EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("8"));
    EXPECT_EQ(modalClass->Codice.toString(), QStringLiteral("11111111111"));
}

TEST_F(PickListTest, UnusablePreviousYearGivesAnEmptyListWithoutMessage)
{
    // Not linked; linked but missing; a sezAnag without a column the query reads.
    const QString other = dir.file("altro");
    QDir().mkpath(other);
    // This old file's sezAnag has only the five columns listed, which is the third unusable case.
    ASSERT_TRUE(testdb::createOldData(other + "/QUV12DAT.MDB", {}, {{{"SaID", 1}, {"SaRagSoc", "X"}}},
                                      {"SaID", "SaCodFisc", "SaRagSoc", "SaVia", "SaCivico"}));
    declaration({{"ragSoc", "CORRENTE"}});
    ASSERT_TRUE(open());
    // The previous year is, in turn, not linked, linked to a folder that does not exist, and
    // linked to the file lacking a column.
    for (const QString &folder : {QString(), dir.file("vuota"), other}) {
        linkPreviousYear(folder);
        const bool chosen = drive([] { return showDic(-1, ""); }, [](PickList &list) {
            EXPECT_EQ(list.frame().lv()->count(), 0);
            EXPECT_FALSE(list.frame().tbb(0)->Enabled());
            // Neither a double-click nor the choice timer must close the empty list.
            QTest::mouseDClick(list.frame().lv()->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            EXPECT_SOON(!list.frame().Timer1()->isActive()); // the choice timer, if any, has run
            EXPECT_TRUE(list.isVisible());
        });
        // In every case the broker returns false, and no message is shown since none is expected.
        EXPECT_FALSE(chosen) << folder.toStdString();
    }
    // The current year's SezAnag still holds its single row afterwards.
    EXPECT_EQ(db.count("SezAnag"), 1);
}

// The current year's declarations that cannot be read (the file damaged or replaced
// under the program) are an error said to the user, not an empty list.
TEST_F(PickListTest, UnreadableDeclarationsAreSaidNotListedEmpty)
{
    declaration({{"ragSoc", "CORRENTE"}});
    ASSERT_TRUE(open());
    // Renaming the table makes the list query fail on a database that is otherwise open.
    ASSERT_TRUE(db.connection().execute("ALTER TABLE SezAnag RENAME TO SezAnagAltrove"));
    // Answers the one message box the failure raises, so the test does not wait on it.
    script.expect(ui::IdOk);
    const bool chosen = drive([] { return showDic(0, ""); },
                              [](PickList &list) { EXPECT_EQ(list.frame().lv()->count(), 0); });
    EXPECT_FALSE(chosen);
    ASSERT_EQ(script.shown().size(), 1);
    // The error's title is the list's title with a suffix, and its text names the database path.
    EXPECT_EQ(script.shown().first().title, QStringLiteral("Lista delle dichiarazioni inserite (B)"));
    EXPECT_TRUE(script.shown().first().text.startsWith(
        QStringLiteral("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(db.path())))
        << script.shown().first().text.toStdString();
}

TEST_F(PickListTest, RunningNumberGroupsThousands)
{
    // A recursive CTE inserts 1001 declarations named DITTA 0001 to DITTA 1001 in a single
    // statement.
    ASSERT_TRUE(db.connection().execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
        "INSERT INTO SezAnag (ragSoc) SELECT printf('DITTA %04d', i) FROM n"));
    ASSERT_TRUE(open());
    drive([] { return showDic(0, ""); }, [](PickList &list) {
        ListView *lv = list.frame().lv();
        ASSERT_EQ(lv->count(), 1001);
        // Row 998 is number 999. Row 999 is number 1000, shown as "1.000" with a point grouping
        // the thousands.
        EXPECT_EQ(ListView::text(lv->item(998), 4), QStringLiteral("999"));
        EXPECT_EQ(ListView::text(lv->item(999), 4), QStringLiteral("1.000"));
    });
}

// ---- listAtt and listRegCE

TEST(listAttCode, ShownInPairsWithPoints)
{
    struct Case { const char *code; const char *shown; };
    // The code is split into pairs joined by points. A missing pair becomes two blanks: "0111"
    // gives "01.11.  ", and "" gives "  .  .  ".
    const Case cases[] = {{"011100", "01.11.00"}, {"0111", "01.11.  "}, {"01", "01.  .  "}, {"", "  .  .  "}};
    for (const Case &c : cases)
        EXPECT_EQ(listAtt::formatCode(c.code), QString::fromLatin1(c.shown)) << c.code;
}

TEST_F(PickListTest, ActivityCodesPreselectByPrefix)
{
    db.insert("Attivita", {{"attCod", "001100"}, {"attDesc", "PRIMA"}});
    db.insert("Attivita", {{"attCod", "0112"}, {"attDesc", "BREVE"}});
    db.insert("Attivita", {{"attCod", "AB0000"}, {"attDesc", "LETTERE"}});
    ASSERT_TRUE(open());
    // Rows: 001100, 011100, 0112, 381100, AB0000.
    struct Case { const char *key; int row; };
    // A key preselects the first row whose code starts with it. "01" finds 011100 on row 1, ahead
    // of 0112. "ab" finds nothing, since case counts. Empty or unmatched keys stay on row 0.
    const Case cases[] = {{"01", 1}, {"0112", 2}, {"38", 3}, {"", 0}, {"ab", 0}, {"99", 0}};
    for (const Case &c : cases) {
        int row = -2;
        drive([&] { return modalClass->showAttEco(c.key); }, [&](PickList &list) {
            EXPECT_EQ(list.windowTitle(), QStringLiteral("Lista dei codici Istat delle attività economiche"));
            EXPECT_EQ(column(list, 1), (QStringList{"00.11.00", "01.11.00", "01.12.  ", "38.11.00", "AB.00.00"}));
            row = selectedRow(list);
        });
        EXPECT_EQ(row, c.row) << c.key;
    }
    // "0111" preselects 011100. Key returns the raw code and Codice the dotted form.
    const bool chosen = drive([] { return modalClass->showAttEco("0111"); }, [](PickList &list) { seleziona(list); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("011100"));
    EXPECT_EQ(modalClass->Codice.toString(), QStringLiteral("01.11.00"));
}

TEST_F(PickListTest, RegulationCodesPreselectExactly)
{
    ASSERT_TRUE(open());
    struct Case { const char *key; int row; };
    // Regulation codes match only in full and with case. "GC0" and "gc030" fall back to row 0.
    const Case cases[] = {{"GC030", 1}, {"GC0", 0}, {"gc030", 0}};
    for (const Case &c : cases) {
        int row = -2;
        drive([&] { return modalClass->showRegCE(c.key); }, [&](PickList &list) {
            EXPECT_EQ(list.frame().lv()->columnAt(0), 2);
            row = selectedRow(list);
        });
        EXPECT_EQ(row, c.row) << c.key;
    }
    QString description;
    const bool chosen = drive([] { return modalClass->showRegCE("GC030"); }, [&](PickList &list) {
        // The selected row's description is read before choosing, because Codice must equal it.
        description = ListView::text(list.frame().lv()->selectedItem(), 1);
        seleziona(list);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("GC030"));
    EXPECT_FALSE(description.isEmpty());
    EXPECT_EQ(modalClass->Codice.toString(), description);
}

TEST_F(PickListTest, EmptyReferenceTableDisablesSeleziona)
{
    ASSERT_TRUE(db.connection().execute("DELETE FROM Attivita"));
    ASSERT_TRUE(db.connection().execute("DELETE FROM CodRegCE"));
    ASSERT_TRUE(open());
    // Both lists open over empty tables: one with a key that would otherwise match, one with none.
    const Opener openers[] = {[] { return modalClass->showAttEco("01"); }, [] { return modalClass->showRegCE(""); }};
    for (const Opener &o : openers) {
        const bool chosen = drive(o, [](PickList &list) {
            EXPECT_FALSE(list.frame().tbb(0)->Enabled());
            QTest::mouseDClick(list.frame().lv()->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            // Calling the frame's choose() directly must also leave the empty list open.
            list.frame().choose();
            EXPECT_SOON(!list.frame().Timer1()->isActive()); // the choice timer, if any, has run
            EXPECT_TRUE(list.isVisible());
        });
        EXPECT_FALSE(chosen);
    }
}

// ---- listMod

namespace {

// Fixture for module lists, which read a live Ditte recordset and must hand it back on the record
// it was on.
struct ModulesTest : PickListTest
{
    std::unique_ptr<db::Recordset> rs;
    // Bookmarks of the recordset's records by position. There is room for three, the most
    // modules() inserts.
    qint64 marks[3] = {};

    // Modules over Ditte rows; the second is the current one.
    void modules(int count)
    {
        // The second module has a null name, shown in the list as "*** Privati ***".
        const char *names[] = {"PRIMA SRL", nullptr, "TERZA SPA"};
        for (int i = 0; i < count; ++i)
            db.insert("Ditte", {{"codFisc", QStringLiteral("0000000000%1").arg(i + 1)},
                                {"ragSoc", names[i] ? QVariant(names[i]) : QVariant()}});
        ASSERT_TRUE(open());
        // The recordset sorts by codFisc, matching the order of the tax codes built from i + 1.
        rs = dbClass->quvRs("SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc", db::LockType::ReadOnly);
        ASSERT_TRUE(rs && rs->isOpen());
        // setAbsolutePosition is 1-based and fails past the last record, which ends the loop.
        for (int i = 0; rs->setAbsolutePosition(i + 1); ++i)
            marks[i] = rs->bookmark();
        // The current record is the second, or the first when only one exists. ListOfModules
        // expects row 1 preselected for it.
        rs->setAbsolutePosition(count > 1 ? 2 : 1);
    }
};

} // namespace

TEST_F(ModulesTest, ListOfModulesPreselectsTheCurrentAndChoosesAnother)
{
    modules(2);
    const bool chosen = drive([&] { return modalClass->showModuli("Lista dei moduli RT-SP", *rs); }, [&](PickList &list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Lista dei moduli RT-SP"));
        ListView *lv = list.frame().lv();
        EXPECT_EQ(lv->columnAt(0), 3);
        EXPECT_EQ(selectedRow(list), 1);
        // Column 3 shows the module's position in the recordset, so the current module reads "2".
        EXPECT_EQ(ListView::text(lv->selectedItem(), 3), QStringLiteral("2"));
        EXPECT_EQ(column(list, 2), (QStringList{"PRIMA SRL", "*** Privati ***"}));
        EXPECT_EQ(column(list, 1), (QStringList{"00000000001", "00000000002"}));
        // Building the list leaves the recordset on its current record.
        EXPECT_EQ(rs->bookmark(), marks[1]);
        selectRow(list, 0);
        seleziona(list);
    });
    EXPECT_TRUE(chosen);
    // Choosing row 0 gives Key 1, its position, and the bookmark of that record as a double.
    EXPECT_EQ(modalClass->Key.toInt(), 1);
    EXPECT_EQ(modalClass->cursorBookMark, double(marks[0]));
    // The recordset stays on record 2 after the choice; only cursorBookMark points to the chosen
    // one.
    EXPECT_EQ(rs->bookmark(), marks[1]);
    EXPECT_EQ(modalClass->Cursore, nullptr);
}

TEST_F(ModulesTest, CurrentModuleOrNoChoiceGivesFalseAndTheRecordsetStays)
{
    modules(3);
    const std::function<void(PickList &)> ways[] = {
        [](PickList &list) { seleziona(list); },              // the current module
        [](PickList &list) { click(list.frame().tbb(1)); },   // "Chiudi"
        [](PickList &list) { list.close(); },                 // the close box
    };
    for (const auto &way : ways) {
        const bool chosen = drive([&] { return modalClass->showModuli("Lista dei moduli UO", *rs); }, way);
        EXPECT_FALSE(chosen);
        EXPECT_EQ(rs->bookmark(), marks[1]);
    }
}

TEST_F(ModulesTest, OneModuleIsNoList)
{
    modules(1);
    script.expect(ui::IdOk);
    bool listShown = false;
    // This poller closes any list that does show, so a wrong result fails the expectations instead
    // of hanging the test.
    TopLevelPoller poller([&](QWidget *w) {
        if (auto *list = qobject_cast<PickList *>(w)) {
            listShown = true;
            list->close();
        }
    });
    // With a single module, no list opens: an information message is shown and false is returned.
    EXPECT_FALSE(modalClass->showModuli("Lista dei moduli DR-SP", *rs));
    EXPECT_FALSE(listShown);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).text, QStringLiteral("Lista non disponibile."));
    EXPECT_EQ(script.shown().at(0).style, ui::MbOk | ui::MbIconInformation);
    recorded.expectAllAnswered();
}

// ---- the frame, over every list

namespace {

struct ListCase
{
    const char *name;
    Opener open;
    // The column the find bar searches, given for each list by FindModes and
    // EachListKeepsItsOwnFindText.
    int searchColumn; // 1 the row text
};

} // namespace

TEST_F(PickListTest, DoubleClickSelectsTwoHundredMillisecondsLater)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    declaration({{"saID", 2}, {"ragSoc", "BETA"}});
    ASSERT_TRUE(open());
    qint64 closedAfter = -1;
    const bool chosen = drive([] { return showDic(0, ""); }, [&](PickList &list) {
        QTreeWidget *view = list.frame().lv()->view();
        QElapsedTimer t;
        // Double-clicks BETA, row 1, whose key 2 is expected back.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(1)).center());
        t.start();
        EXPECT_TRUE(list.isVisible());
        EXPECT_FALSE(modalClass->Status);
        EXPECT_TRUE(list.frame().Timer1()->isActive());
        // The choice waits on a 200 ms single timer rather than being made inside the
        // double-click.
        EXPECT_EQ(list.frame().Timer1()->interval(), 200);
        EXPECT_SOON(!list.isVisible());
        closedAfter = t.elapsed();
    });
    EXPECT_TRUE(chosen);
    // 150 ms, not 200, leaves slack for when the timer was started relative to t.
    EXPECT_GE(closedAfter, 150);
    EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("2"));
}

TEST_F(PickListTest, KeysOfTheDialogDoNothing)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    ASSERT_TRUE(open());
    const bool chosen = drive([] { return showDic(0, ""); }, [](PickList &list) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            // Each key is sent both to the tree and to the list window. None of them may close the
            // list or choose a row.
            QTest::keyClick(list.frame().lv()->view(), key);
            QTest::keyClick(&list, key);
            EXPECT_TRUE(list.isVisible()) << key;
        }
        EXPECT_FALSE(modalClass->Status);
    });
    EXPECT_FALSE(chosen);
}

TEST_F(PickListTest, SelezionaWithoutASelectedRowKeepsTheListOpen)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    declaration({{"saID", 2}, {"ragSoc", "BETA"}});
    ASSERT_TRUE(open());
    const bool chosen = drive([] { return showDic(0, ""); }, [](PickList &list) {
        QWidget *viewport = list.frame().lv()->view()->viewport();
        // A click below the rows clears the selection.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
        ASSERT_EQ(list.frame().lv()->selectedItem(), nullptr);
        seleziona(list);
        EXPECT_TRUE(list.isVisible());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
        // With no row under the pointer, a double-click starts no choice, or one that does
        // nothing.
        EXPECT_SOON(!list.frame().Timer1()->isActive()); // the choice timer, if any, has run
        EXPECT_TRUE(list.isVisible());
        EXPECT_FALSE(modalClass->Status);
    });
    EXPECT_FALSE(chosen);
}

TEST_F(PickListTest, FindModesOverEachListsSearchColumn)
{
    // Three rows per list; "ro" is in rows 0 and 2 of the searched column only.
    declaration({{"saID", 1}, {"ragSoc", "A ROSSI"}, {"via", "VIA ROSA"}});
    declaration({{"saID", 2}, {"ragSoc", "B BIANCHI"}, {"via", "VIA ROMA"}});
    declaration({{"saID", 3}, {"ragSoc", "C ROMANO"}});
    ASSERT_TRUE(db.connection().execute("DELETE FROM Attivita"));
    ASSERT_TRUE(db.connection().execute("DELETE FROM CodRegCE"));
    // Activity descriptions read ROSSO, VERDI, ROSSO. The "RO" inside the code 01RO lies in column
    // 1, which is not searched.
    for (const char *code : {"01RO", "02", "03"})
        db.insert("Attivita", {{"attCod", code}, {"attDesc", code == QLatin1String("02") ? "VERDI" : "ROSSO"}});
    // Every regulation code contains RO, but only the descriptions ROTTAMI and BRONZO, searched in
    // column 1, hold "ro".
    db.insert("CodRegCE", {{"crcCod", "RO1"}, {"crcDesc", "ROTTAMI"}});
    db.insert("CodRegCE", {{"crcCod", "RO2"}, {"crcDesc", "CARTA"}});
    db.insert("CodRegCE", {{"crcCod", "RO3"}, {"crcDesc", "BRONZO"}});
    for (const char *cf : {"00000000001", "00000000002", "00000000003"})
        db.insert("Ditte", {{"codFisc", cf}, {"ragSoc", cf[10] == '2' ? "VERDI" : "ROSSO"}});
    ASSERT_TRUE(open());
    // The module list needs an open recordset over the three Ditte rows.
    auto rs = dbClass->quvRs("SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc", db::LockType::ReadOnly);
    const ListCase lists[] = {
        {"listDic", [] { return showDic(0, ""); }, 1},
        {"listAtt", [] { return modalClass->showAttEco(""); }, 2},
        {"listRegCE", [] { return modalClass->showRegCE(""); }, 1},
        {"listMod", [&] { return modalClass->showModuli("Moduli", *rs); }, 2},
    };
    // mode, selected row before, find text, selected row after
    struct Step { int mode; int from; const char *text; int to; };
    // The steps bear out these modes: 0 first match from the top, 1 previous before the selection,
    // 2 next after it, 3 last. An empty text matches every row, and a text without a match leaves
    // the selection where it was.
    const Step steps[] = {
        {0, 1, "ro", 0}, {2, 0, "ro", 2}, {2, 2, "ro", 2}, // no wrap-around past the last
        {1, 2, "ro", 0}, {1, 0, "ro", 0}, {3, 0, "ro", 2},
        {0, 2, "", 0}, {2, 0, "", 1}, {3, 0, "", 2}, {1, 2, "", 1}, {1, 0, "", 0},
        {0, 0, "ZZ", 0},
    };
    for (const ListCase &lc : lists) {
        drive(lc.open, [&](PickList &list) {
            fndBar *fb = list.frame().fb();
            // Only the searched column holds "ro" in rows 0 and 2.
            EXPECT_EQ(column(list, lc.searchColumn).filter("ro", Qt::CaseInsensitive).size(), 2) << lc.name;
            for (const Step &s : steps) {
                selectRow(list, s.from);
                fb->setText(s.text);
                // The find button is pressed with a real mouse click, at a point inside the
                // button.
                QTest::mouseClick(fb->tbn(s.mode), Qt::LeftButton, {}, QPoint(5, 5));
                EXPECT_EQ(selectedRow(list), s.to) << lc.name << " mode " << s.mode << " from " << s.from << " '"
                                                   << s.text << "'";
            }
            // Clears the text, which the list would otherwise keep for its next opening.
            fb->setText(QString());
        });
    }
}

TEST_F(PickListTest, EachListKeepsItsOwnFindText)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    for (const char *cf : {"00000000001", "00000000002"})
        db.insert("Ditte", {{"codFisc", cf}, {"ragSoc", "X"}});
    ASSERT_TRUE(open());
    auto rs = dbClass->quvRs("SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc", db::LockType::ReadOnly);
    const ListCase lists[] = {
        {"listDic", [] { return showDic(0, ""); }, 1},
        {"listAtt", [] { return modalClass->showAttEco(""); }, 2},
        {"listRegCE", [] { return modalClass->showRegCE(""); }, 1},
        {"listMod", [&] { return modalClass->showModuli("Moduli", *rs); }, 2},
    };
    for (const ListCase &lc : lists)
        drive(lc.open, [&](PickList &list) { list.frame().fb()->setText(QString::fromLatin1(lc.name) + " %_'"); });
    for (const ListCase &lc : lists)
        drive(lc.open, [&](PickList &list) {
            EXPECT_EQ(list.frame().fb()->Text(), QString::fromLatin1(lc.name) + " %_'");
            // The close box must keep the text too, as the next pass checks.
            list.close(); // the close box keeps it too
        });
    for (const ListCase &lc : lists)
        drive(lc.open, [&](PickList &list) {
            EXPECT_EQ(list.frame().fb()->Text(), QString::fromLatin1(lc.name) + " %_'");
            // The last pass clears each list's text again.
            list.frame().fb()->setText(QString());
        });
}

TEST_F(PickListTest, FrameLooksAsDefined)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    ASSERT_TRUE(open());
    drive([] { return showDic(0, ""); }, [](PickList &list) {
        PickFrame &f = list.frame();
        EXPECT_EQ(f.tbb(0)->Caption(), QStringLiteral("Seleziona"));
        EXPECT_EQ(f.tbb(1)->Caption(), QStringLiteral("Chiudi"));
        EXPECT_EQ(f.tbb(1)->PicPosition(), 2);
        EXPECT_FALSE(f.tbb(0)->picture().isNull());
        EXPECT_FALSE(f.tbb(1)->picture().isNull());
        ASSERT_NE(f.Label1(), nullptr);
        // The find label names the declarations list's search column.
        EXPECT_EQ(f.Label1()->Caption(), QStringLiteral("Trova in Ragione sociale:"));
        EXPECT_FALSE(f.lv()->CausesValidation());
        // Centred on the main window, as far as the screen's working area lets it.
        const QRect area = list.screen()->availableGeometry();
        QRect centred = list.frameGeometry();
        centred.moveCenter(mainForm->frameGeometry().center());
        // Expected left edge: the window centred on the main window, then clamped to the screen's
        // working area. A list 800 wide, centred at left 1500 on an area from 0 to 1920, moves to
        // 1120.
        const int left = std::max(area.left(), std::min(centred.left(), area.left() + area.width() - centred.width()));
        EXPECT_LE(qAbs(list.frameGeometry().left() - left), 2) << centred.left();
        EXPECT_TRUE(area.contains(list.frameGeometry()));
    });
}

TEST_F(PickListTest, FindTextIsPlainTextWithoutRegardToCase)
{
    declaration({{"saID", 1}, {"ragSoc", "ALFA"}});
    declaration({{"saID", 2}, {"ragSoc", "BAR 100%"}});
    declaration({{"saID", 3}, {"ragSoc", "CAFFÈ DELL'ANGOLO"}});
    declaration({{"saID", 4}, {"ragSoc", "D_E"}});
    ASSERT_TRUE(open());
    struct Case { const char *text; int row; };
    // Each text is matched literally and without regard to case: "0%" finds BAR 100%, "caffè"
    // finds CAFFÈ, and "_" finds only D_E. "%_" and the quoted text match nothing, so the
    // selection stays on row 0.
    const Case cases[] = {{"0%", 1}, {"caffè", 2}, {"l'a", 2}, {"_", 3}, {"%_", 0}, {"' OR 1=1 --", 0}};
    drive([] { return showDic(0, ""); }, [&](PickList &list) {
        fndBar *fb = list.frame().fb();
        for (const Case &c : cases) {
            selectRow(list, 0);
            fb->setText(QString::fromUtf8(c.text));
            QTest::mouseClick(fb->tbn(0), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(selectedRow(list), c.row) << c.text;
        }
        fb->setText(QString());
    });
}

// The horizontal scroll bar shows only when a text runs past the rows' width (a
// declaration without a town has none in the list's last columns), with few rows or
// with enough for the vertical bar.
TEST_F(PickListTest, HorizontalScrollBarOnlyWhenATextRunsPastTheList)
{
    const struct
    {
        int rows;
        bool town;
    } cases[] = {{2, false}, {2, true}, {19, false}, {60, false}, {60, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.town ? " with a town" : " without a town"));
        ASSERT_TRUE(db.connection().execute("DELETE FROM Attivita"));
        ASSERT_TRUE(db.connection().execute("DELETE FROM CodRegCE"));
        ASSERT_TRUE(db.connection().execute("DELETE FROM SezAnag"));
        // Each reference table gets the same number of rows, so all three lists are tested at each
        // size.
        for (int i = 0; i < c.rows; ++i) {
            const QString n = QString::number(i + 10);
            db.insert("Attivita", {{"attCod", "0111" + n}, {"attDesc", "COLTIVAZIONE " + n}});
            db.insert("CodRegCE", {{"crcCod", "B" + n}, {"crcDesc", "ROTTAMI " + n}});
            QVariantMap declared{{"ragSoc", "DITTA " + n}};
            if (!c.town)
                declared.insert({{"prvIstat", QVariant()}, {"comIstat", QVariant()}});
            declaration(declared);
        }
        ASSERT_TRUE(open());
        for (const Opener &o : {Opener([] { return modalClass->showAttEco(""); }),
                                Opener([] { return modalClass->showRegCE(""); }), Opener([] { return showDic(0, ""); })}) {
            drive(o, [](PickList &list) {
                QTreeWidget *view = list.frame().lv()->view();
                // `beyond` is true when a visible column ends past the viewport and at least one
                // row has non-blank text in it.
                bool beyond = false; // a text the rows' width does not show
                for (int c = 0; c < view->columnCount(); ++c) {
                    const int right = view->header()->sectionPosition(c) + view->columnWidth(c);
                    if (view->isColumnHidden(c) || right <= view->viewport()->width())
                        continue;
                    for (int r = 0; r < view->topLevelItemCount(); ++r)
                        beyond = beyond || !view->topLevelItem(r)->text(c).trimmed().isEmpty();
                }
                // Waits for the scroll bar, whose visibility can settle after the list is shown.
                EXPECT_SOON(view->horizontalScrollBar()->isVisible() == beyond) << list.windowTitle().toStdString();
            });
        }
    }
}

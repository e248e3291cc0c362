// The verification run without its dialog: selection, counting, marking, the
// development declarant, cancelling and database errors.

#include "ChecksFixture.h"
#include "support/DbGlobals.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"

#include "app/core/Globals.h"
#include "app/core/TaxCode.h"
#include "platform/db/ErrorText.h"
#include "platform/db/Recordset.h"
#include "verify/VerificaRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <vector>

namespace {

// Declarations of three levels.
fx::Declaration correct(const char *codFisc)
{
    fx::Declaration d;
    d.fields.set("codFisc", codFisc);
    d.rif = {cleanRif()};
    return d;
}

fx::Declaration toCheck(const char *codFisc)
{
    fx::Declaration d = correct(codFisc);
    d.rif[0].fields.qty("qtaProd", 200);  // origin above destination: a warning
    return d;
}

fx::Declaration wrong(const char *codFisc)
{
    fx::Declaration d;
    d.fields.set("codFisc", codFisc);  // registry section only: an error
    return d;
}

class Run : public ::testing::Test
{
protected:
    DbGlobals<> globals;
    RecordedUi ui;
    VerificaRun run;
    QList<qint64> checked;

    void SetUp() override
    {
        VerificaReport::setFolder(globals.dir.path());
        QObject::connect(&run, &VerificaRun::dichiarazioneContata,
                         [this] { checked << run.report().current().saID; });
    }
    void TearDown() override
    {
        VerificaReport::setFolder(QString());
        modoSviluppo = false;
        ui.expectAllAnswered();
    }

    qint64 add(fx::Declaration d, const fx::Fields &more = {})
    {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            d.fields.insert(it.key(), it.value());
        fx::Written w;
        QString error;
        EXPECT_TRUE(fx::addDeclaration(globals.db.connection(), d, &w, &error)) << error.toStdString();
        return w.saID;
    }

    // Exported declarations enough that a run over `selected` others reads each card's
    // modules by the card's own queries.
    void outnumber(int selected)
    {
        for (int i = 0; i < 2 * selected + 1; ++i)
            add(correct("99999999999"), {{"ExpID", 1}});
    }

    VerificaRun::Esito start(int mode, int code, bool includeExported, bool marking)
    {
        if (!dbClass->quvDbOpened()) {
            EXPECT_TRUE(globals.open());
        }
        checked.clear();
        run.preparaVerifica();
        return run.verificaDichiarazioni(mode, code, includeExported, marking);
    }

    // A declaration with an INT card of two modules, the second one's quantity made
    // impossible to compute (an integer overflow): its query fails at that row.
    qint64 addFailingAtItsSecondModule(const char *codFisc)
    {
        fx::Declaration trading = correct(codFisc);
        trading.intCards = {{"150101", fx::Fields().qty("intQta", 1), {{fx::UO, fx::Fields().qty("qtaMod", 1)},
                                                                      {fx::UD, fx::Fields().qty("qtaMod", 1)}}}};
        const qint64 saID = add(trading);
        db::Connection &c = globals.db.connection();
        EXPECT_TRUE(c.execute("ALTER TABLE ModInt RENAME TO ModIntData"));
        EXPECT_TRUE(c.execute("CREATE VIEW ModInt AS SELECT intID, tipoMod, CASE WHEN tipoMod = 2 "
                              "THEN abs(-9223372036854775807 - 1) ELSE qtaMod END AS qtaMod, umiMod FROM ModIntData"));
        return saID;
    }

    // saID:saExp of every declaration, read by the sqlite3 program.
    QString marks()
    {
        QProcess p;
        p.start("sqlite3", {globals.db.path(), "SELECT group_concat(saID || ':' || saExp, ' ') FROM "
                                               "(SELECT saID, saExp FROM SezAnag ORDER BY saID)"});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

TEST_F(Run, SelectionByModeAndExport)
{
    const qint64 b = add(correct("22222222222"), {{"ExpID", 4}});
    const qint64 a = add(correct("11111111111"), {{"ragSoc", "BETA"}});
    const qint64 a2 = add(correct("11111111111"), {{"ragSoc", "ALFA"}});
    const qint64 cuneo = add(correct("33333333333"), {{"prvIstat", 4}, {"comIstat", 78}});
    const qint64 budoni = add(correct("44444444444"), {{"prvIstat", 104}, {"comIstat", 9}});
    const qint64 unknownTown = add(correct("00000000001"), {{"comIstat", 999}});
    const qint64 unknownProvince = add(correct("00000000002"), {{"prvIstat", 77}, {"comIstat", 1}});
    Q_UNUSED(unknownTown);
    Q_UNUSED(unknownProvince);
    struct Case
    {
        int mode, code;
        bool includeExported;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {0, 0, false, {a2, a, cuneo, budoni}},
        {0, 0, true, {a2, a, b, cuneo, budoni}},
        {1, 1, false, {a2, a}},
        {1, 1, true, {a2, a, b}},
        {1, 91, true, {budoni}},  // Budoni goes to Nuoro's chamber, though in Olbia-Tempio
        {1, 90, true, {}},
        {2, int(b), false, {}},
        {2, int(b), true, {b}},
        {2, int(cuneo), false, {cuneo}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.code << "/" << c.includeExported);
        EXPECT_EQ(start(c.mode, c.code, c.includeExported, false), VerificaRun::Esito::Terminata);
        // As std::vector: Qt 6.4's QList == hands memcmp a null pointer for an empty list.
        EXPECT_EQ(std::vector<qint64>(checked.begin(), checked.end()),
                  std::vector<qint64>(c.expected.begin(), c.expected.end()));
        EXPECT_EQ(run.elaborate(), c.expected.size());
        EXPECT_FALSE(dbClass->listRs.isOpen());
    }
}

TEST_F(Run, CountsByLevelAndMarksExactlyTheSelectedThatAreNotWrong)
{
    const qint64 ok = add(correct("11111111111"));
    const qint64 check = add(toCheck("22222222222"));
    const qint64 bad = add(wrong("33333333333"));
    const qint64 exported = add(correct("44444444444"), {{"ExpID", 2}});
    const qint64 elsewhere = add(correct("55555555555"), {{"prvIstat", 4}, {"comIstat", 78}});
    globals.db.connection().execute("UPDATE SezAnag SET saExp = -1 WHERE saID IN (?, ?)", {exported, elsewhere});

    EXPECT_EQ(start(1, 1, false, true), VerificaRun::Esito::Terminata);
    EXPECT_EQ(run.elaborate(), 3);
    EXPECT_EQ(run.corrette(), 1);
    EXPECT_EQ(run.daControllare(), 1);
    EXPECT_EQ(run.errate(), 1);
    EXPECT_EQ(marks(), QStringLiteral("%1:-1 %2:-1 %3:0 %4:0 %5:0").arg(ok).arg(check).arg(bad).arg(exported).arg(elsewhere));
    Q_UNUSED(ok);
}

TEST_F(Run, TheStandAloneRunNeverWritesTheMarks)
{
    const qint64 bad = add(wrong("33333333333"));
    const qint64 ok = add(correct("11111111111"));
    globals.db.connection().execute("UPDATE SezAnag SET saExp = -1 WHERE saID = ?", {bad});
    EXPECT_EQ(start(0, 0, true, false), VerificaRun::Esito::Terminata);
    EXPECT_EQ(marks(), QStringLiteral("%1:-1 %2:0").arg(bad).arg(ok));
}

TEST_F(Run, DevelopmentDeclarantCountsAsCorrectOnlyInDevelopmentMode)
{
    EXPECT_EQ(taxcode::formOf(VerificaRun::CodiceFiscaleSviluppo), taxcode::Form::Personal16);
    EXPECT_TRUE(taxcode::checkCharacterOk(VerificaRun::CodiceFiscaleSviluppo));
    const qint64 dev = add(wrong(VerificaRun::CodiceFiscaleSviluppo.toLatin1().constData()));
    for (bool development : {false, true}) {
        SCOPED_TRACE(development);
        modoSviluppo = development;
        EXPECT_EQ(start(0, 0, true, true), VerificaRun::Esito::Terminata);
        EXPECT_EQ(run.corrette(), development ? 1 : 0);
        EXPECT_EQ(run.errate(), development ? 0 : 1);
        EXPECT_EQ(marks(), QStringLiteral("%1:%2").arg(dev).arg(development ? -1 : 0));
        // Its entries stay in the report.
        EXPECT_TRUE(readFileBytes(VerificaReport::fileErrori()).contains("solo la sezione anagrafica"));
    }
}

TEST_F(Run, CancelStopsAfterTheDeclarationBeingChecked)
{
    add(correct("11111111111"));
    add(correct("22222222222"));
    add(correct("33333333333"));
    QObject::connect(&run, &VerificaRun::dichiarazioneIniziata, [this](int n) {
        if (n == 2)
            run.richiediAnnullamento();
    });
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Annullata);
    EXPECT_EQ(run.elaborate(), 2);
    EXPECT_EQ(run.corrette(), 2);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(marks().endsWith(":0"));  // the third was never checked
}

TEST_F(Run, EmptySelectionWritesNoReport)
{
    globals.dir.write("Quv2013Err.txt", "earlier");
    add(correct("11111111111"));
    QList<int> selected;
    QObject::connect(&run, &VerificaRun::selezionate, [&selected](int n) { selected << n; });
    EXPECT_EQ(start(2, 999, true, false), VerificaRun::Esito::Terminata);
    EXPECT_EQ(start(0, 0, true, false), VerificaRun::Esito::Terminata);  // correct: no entries
    EXPECT_EQ(selected, QList<int>({0, 1}));
    EXPECT_EQ(globals.dir.read("Quv2013Err.txt"), "earlier");
}

TEST_F(Run, DatabaseErrorEndsTheRunWithoutCountingOrMarkingTheDeclaration)
{
    const qint64 first = add(correct("11111111111"));
    fx::Declaration withVehicles = correct("22222222222");
    withVehicles.vfu = {cleanRot()};
    withVehicles.fields.set("vfuAut208", QDate(2010, 1, 1));
    const qint64 second = add(withVehicles);
    const qint64 third = add(correct("33333333333"));
    outnumber(3);
    ASSERT_TRUE(globals.db.connection().execute("DROP TABLE RecModVfu"));
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Errore);
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_EQ(ui.script.shown().at(0).style & 16, 16);
    // A table of the program gone: the file is named, not the table.
    EXPECT_TRUE(ui.script.shown().at(0).text.startsWith(
        QString("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(globals.db.path())))
        << ui.script.shown().at(0).text.toStdString();
    EXPECT_EQ(run.corrette(), 1);
    EXPECT_TRUE(marks().startsWith(QStringLiteral("%1:-1 %2:0 %3:0 ").arg(first).arg(second).arg(third)))
        << marks().toStdString();
    EXPECT_FALSE(dbClass->listRs.isOpen());
}

// A query that fails at a later row ends the run as one that fails at once: in a
// check, after the check used the rows before it (a run over few of the declarations
// reads each card's modules), and in the modules read for a run over most of them.
TEST_F(Run, ErrorPartWayThroughAQueryEndsTheRunToo)
{
    const qint64 first = add(correct("11111111111"));
    const qint64 second = addFailingAtItsSecondModule("22222222222");
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Errore);
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_TRUE(ui.script.shown().at(0).text.contains("overflow")) << ui.script.shown().at(0).text.toStdString();
    EXPECT_EQ(run.elaborate(), 0);
    EXPECT_EQ(marks(), QStringLiteral("%1:0 %2:0").arg(first).arg(second));

    outnumber(2);
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Errore);
    ASSERT_EQ(ui.script.shown().size(), 2);
    EXPECT_TRUE(ui.script.shown().at(1).text.contains("overflow")) << ui.script.shown().at(1).text.toStdString();
    EXPECT_EQ(run.corrette(), 1);
    EXPECT_TRUE(marks().startsWith(QStringLiteral("%1:-1 %2:0 ").arg(first).arg(second))) << marks().toStdString();
}

// Each way a run stops on an error ends its transaction before its box: while the
// box is open another connection writes. A commit refused then (a reader still holds
// the file) adds no box: the run's own error shows, and its marks are undone.
TEST_F(Run, AnErrorShowsOnlyOnceTheFileIsFree)
{
    const qint64 first = add(correct("11111111111"));
    const qint64 second = addFailingAtItsSecondModule("22222222222");
    ASSERT_TRUE(globals.open());
    db::Connection &other = globals.db.connection();
    db::Connection reader;
    ASSERT_TRUE(reader.open(globals.db.path()));
    struct Case
    {
        const char *stop;
        std::function<void()> arrange;
        bool marking, readerHolds;
        QString marks;
    };
    const Case cases[] = {
        {"the modules read at once", [] {}, true, false, QStringLiteral("%1:0 %2:0").arg(first).arg(second)},
        {"a card's own queries", [&] { outnumber(2); }, true, false,
         QStringLiteral("%1:-1 %2:0").arg(first).arg(second)},
        {"unmarked", [] {}, false, false, QStringLiteral("%1:-1 %2:0").arg(first).arg(second)},
        {"its commit refused",
         [&] {
             ASSERT_TRUE(other.execute("UPDATE SezAnag SET saExp = 0"));
             ASSERT_TRUE(reader.execute("BEGIN"));
             ASSERT_TRUE(reader.scalar("SELECT count(*) FROM SezAnag").isValid());
         },
         true, true, QStringLiteral("%1:0 %2:0").arg(first).arg(second)},
        {"the selection",
         [&] {
             ASSERT_TRUE(other.execute("ALTER TABLE Province RENAME TO ProvinceData"));
             ASSERT_TRUE(other.execute("CREATE VIEW Province AS SELECT prvIstat, "
                                       "abs(-9223372036854775807 - 1) AS prvDesc FROM ProvinceData"));
         },
         true, false, QStringLiteral("%1:0 %2:0").arg(first).arg(second)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stop);
        c.arrange();
        bool wrote = false;
        ui.script.clear();
        ui.script.expect(ui::IdOk);
        ui.script.whileOpen = [&] {
            if (c.readerHolds)
                reader.rollback();
            wrote = other.execute("UPDATE SezAnag SET via = 'VIA NUOVA' WHERE saID = ?", {first});
        };
        EXPECT_EQ(start(0, 0, false, c.marking), VerificaRun::Esito::Errore);
        EXPECT_TRUE(wrote) << other.lastError().description.toStdString();
        ASSERT_EQ(ui.script.shown().size(), 1);
        EXPECT_TRUE(ui.script.shown().at(0).text.contains("overflow")) << ui.script.shown().at(0).text.toStdString();
        EXPECT_EQ(marks().section(' ', 0, 1).toStdString(), c.marks.toStdString());
        EXPECT_EQ(run.erroreMarcatura().isError(), c.readerHolds);
    }
    ui.script.whileOpen = nullptr;
}

// A refused clearing or mark, or a report that cannot be written, and the run goes
// on over every declaration: its one box shows once the run's transaction has
// ended, and while it is open another connection writes. The marks written before a
// refused one stay, unless the refusal rolled back the whole transaction; none is
// written after it.
TEST_F(Run, ABoxOfARunThatGoesOnShowsOnceTheFileIsFree)
{
    const qint64 a = add(correct("11111111111"));
    const qint64 b = add(toCheck("22222222222"));
    const qint64 c = add(correct("33333333333"));
    ASSERT_TRUE(globals.open());
    db::Connection &other = globals.db.connection();
    const QString refusing = "CREATE TRIGGER rifiuta BEFORE UPDATE OF saExp ON SezAnag WHEN %1 "
                             "BEGIN SELECT RAISE(ABORT, 'segno rifiutato'); END";
    const auto marked = [&](int ma, int mb, int mc) {
        return QStringLiteral("%1:%2 %3:%4 %5:%6").arg(a).arg(ma).arg(b).arg(mb).arg(c).arg(mc);
    };
    struct Case
    {
        const char *what;
        QString trigger;  // none: the report's file is a folder
        const char *text;
        QString marks;
        int marcate;
    };
    const Case cases[] = {
        // An earlier run's mark on the first declaration.
        {"the clearing", refusing.arg("NEW.saExp = 0"), "segno rifiutato", marked(-1, 0, 0), 0},
        {"the first mark", refusing.arg("NEW.saExp <> 0"), "segno rifiutato", marked(0, 0, 0), 0},
        {"a later mark", refusing.arg("NEW.saExp <> 0 AND NEW.codFisc >= '2'"), "segno rifiutato", marked(-1, 0, 0), 1},
        // The clearing rolled back too: the earlier run's mark is back.
        {"a later mark rolling the transaction back",
         QString(refusing).replace("ABORT", "ROLLBACK").arg("NEW.saExp <> 0 AND NEW.codFisc >= '2'"),
         "segno rifiutato", marked(-1, 0, 0), 0},
        {"the report", QString(), "impossibile scrivere il file degli errori", marked(-1, -1, -1), 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(other.execute("UPDATE SezAnag SET saExp = CASE WHEN saID = ? THEN -1 ELSE 0 END", {a}));
        if (k.trigger.isEmpty()) {
            QFile::remove(VerificaReport::fileErrori());
            ASSERT_TRUE(QDir().mkpath(VerificaReport::fileErrori()));
        } else {
            ASSERT_TRUE(other.execute(k.trigger));
        }
        bool wrote = false;
        ui.script.clear();
        ui.script.expect(ui::IdOk);
        ui.script.whileOpen = [&] { wrote = other.execute("UPDATE SezAnag SET via = 'VIA NUOVA' WHERE saID = ?", {c}); };
        checked.clear();
        EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Terminata);
        ui.script.whileOpen = nullptr;
        EXPECT_EQ(std::vector<qint64>(checked.begin(), checked.end()), (std::vector<qint64>{a, b, c}));
        EXPECT_TRUE(wrote) << other.lastError().description.toStdString();
        ASSERT_EQ(ui.script.shown().size(), 1);
        EXPECT_TRUE(ui.script.shown().at(0).text.contains(k.text)) << ui.script.shown().at(0).text.toStdString();
        EXPECT_EQ(run.elaborate(), 3);
        EXPECT_EQ(run.marcate(), k.marcate);
        EXPECT_EQ(marks().toStdString(), k.marks.toStdString());
        if (k.trigger.isEmpty()) {
            ASSERT_TRUE(QDir(VerificaReport::fileErrori()).removeRecursively());
        } else {
            ASSERT_TRUE(other.execute("DROP TRIGGER rifiuta"));
        }
    }
}

// The file overwritten by another copy of the database while a marking run reads
// it: the run ends with the file named as damaged, in one box.
TEST_F(Run, AFileOverwrittenUnderAMarkingRunIsReportedOnce)
{
    // Declarations enough that most of their pages are still to be read when the
    // file changes.
    for (int i = 0; i < 300; ++i)
        add(correct(QByteArray::number(10000000000LL + i).constData()));
    const QString other = globals.dir.file("copia.mdb");
    testdb::CurrentDb(other).close();
    const QByteArray copied = readFileBytes(other);
    QObject::connect(&run, &VerificaRun::dichiarazioneIniziata, [&](int n) {
        if (n != 3)
            return;
        ASSERT_TRUE(overwriteInPlace(globals.db.path(), copied));
    });
    for (int i = 0; i < 3; ++i)
        ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Errore);
    QStringList texts;
    for (const auto &box : ui.script.shown())
        texts << box.text;
    ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString() << run.elaborate();
    EXPECT_EQ(texts[0].section('\n', 0, 0).toStdString(), db::replacedDescription(globals.db.path()).toStdString());
    ui.script.clear();
}

// A copy of the file at its change counter and size put over it while a marking run
// reads: the marks are refused, the run ends with the file named as damaged or
// replaced in one box, and nothing of the run goes into the copy.
TEST_F(Run, AMarkingRunOverACopyAtTheSameCounterStopsWritingNothing)
{
    for (int i = 0; i < 6; ++i)
        add(correct(QByteArray::number(10000000000LL + i).constData()));
    const QString path = globals.db.path();
    const QByteArray sibling = sameCounterSibling(
        path, [&] { EXPECT_TRUE(globals.db.connection().execute("UPDATE SezAnag SET civico = '2'")); });
    ASSERT_FALSE(sibling.isEmpty());
    QObject::connect(&run, &VerificaRun::dichiarazioneIniziata, [&](int n) {
        if (n != 3)
            return;
        waitForFileClock(path);
        ASSERT_TRUE(overwriteInPlace(path, sibling));
    });
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, true), VerificaRun::Esito::Errore);
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_EQ(ui.script.shown().at(0).text.section('\n', 0, 0).toStdString(), db::replacedDescription(path).toStdString());
    EXPECT_TRUE(readFileBytes(path) == sibling);
    EXPECT_EQ(integrityCheck(path), "ok");
    ui.script.clear();
}

// The modules of every card are read at once only for a run over nine declarations
// in ten or more: which read the run took shows where a module query failing at a
// later row stops it, before the first declaration or at the card.
TEST_F(Run, TheWholeReadOnlyForNineInTen)
{
    QList<qint64> correctOnes;
    for (int i = 1; i <= 8; ++i)
        correctOnes << add(correct(qPrintable(QStringLiteral("1111111111%1").arg(i))));
    addFailingAtItsSecondModule("22222222222");
    add(correct("99999999999"), {{"ExpID", 1}});

    // 9 of 10.
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, false), VerificaRun::Esito::Errore);
    EXPECT_EQ(run.elaborate(), 0);
    // 8 of 10.
    ASSERT_TRUE(globals.db.connection().execute("UPDATE SezAnag SET ExpID = 1 WHERE saID = ?", {correctOnes.first()}));
    ui.script.expect(ui::IdOk);
    EXPECT_EQ(start(0, 0, false, false), VerificaRun::Esito::Errore);
    EXPECT_EQ(run.elaborate(), 8);
    EXPECT_EQ(run.corrette(), 7);
}

} // namespace

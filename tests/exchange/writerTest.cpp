// The export writer: the file as a whole, the header, the declaration records.
#include "ExportFixture.h"

#include "support/DeclarationBuilder.h"
#include "support/PlainUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>


namespace {

QByteArray T(const QByteArray &s, int n)
{
    return s.leftJustified(n, ' ', true) + ';';
}

QByteArray zeros(int n)
{
    return QByteArray(n, '0') + ';';
}

const QByteArray NoDate = "        ;";

} // namespace

using Writer = ExportFixture;

// A file that cannot be made gives the opening error with the writer's words, which
// say what could not be done and why: in a folder that does not exist, and over an
// earlier file in a folder where no file can be made (as a user whom the folder
// stops). No file is made; the earlier one stays as it was.
TEST_F(Writer, AFileThatCannotBeMadeGivesTheOpeningErrorAndNoFile)
{
    const ClosedFolder closed(dir, "Quv2012.000", "earlier");
    ASSERT_TRUE(closed.isReady());
    const QString missing = dir.file("manca/Quv2012.000");
    struct Case { const char *what; QString path; QString reason; };
    const Case cases[] = {
        {"a folder that does not exist", missing,
         "Impossibile creare il file \"" + missing + "\": la cartella non esiste."},
        {"a folder where no file can be made", closed.file(),
         "Impossibile salvare il file \"" + closed.file() + "\": nella sua cartella non si può creare il file "
         "temporaneo per il salvataggio (accesso negato). Il file resta com'è."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> said = asPlainUser([this, &c] {
            const bool started = exp->startExport(c.path);
            return QByteArray::number(started) + ' ' + exp->lastError.toUtf8();
        });
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(QString::fromUtf8(*said), "0 Errore apertura file di esportazione: " + c.path + "\r\n" + c.reason);
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(",").toStdString();
    EXPECT_EQ(readFileBytes(closed.file()), "earlier");
    EXPECT_EQ(closed.entries(), QStringList{"Quv2012.000"});
}

TEST_F(Writer, AnExportOfNothingIsTheHeaderAloneWithTheUserFields)
{
    db->insert("Setup", {{"codFisc", "RSSMRA80A01L219X"}, {"ragSoc", "STUDIO ROSSI"},
                         {"prvIstat", 1}, {"comIstat", 272}, {"via", "VIA PO"}, {"civico", "10"},
                         {"cap", "10121"}, {"prefTel", "011"}, {"telefono", "5551234"}});
    const QList<QByteArray> lines = exportLines({});
    ASSERT_EQ(lines.size(), 1);
    QByteArray want = "XX;4.00/12;01;20130208;101530;00000000;";
    for (int i = 0; i < 21; ++i)
        want += "00000;";
    want += "00000;" + T("RSSMRA80A01L219X", 16) + T("STUDIO ROSSI", 60) + T("VIA PO", 30) +
            T("10", 10) + T("10121", 5) + T("TORINO", 30) + T("TO", 2) + T("011", 5) +
            T("5551234", 10) + T("", 60) + T("", 30);
    EXPECT_EQ(lines[0].toStdString(), want.toStdString());
    EXPECT_EQ(lines[0].size(), 440);
}

TEST_F(Writer, AHeaderWithoutItsUserRowOrMunicipalityHasBlankFields)
{
    struct Case { const char *what; QVariantMap setup; QByteArray tail; };
    const Case cases[] = {
        {"no user row", {}, T("", 16) + T("", 60) + T("", 30) + T("", 10) + T("", 5) + T("", 30) + T("", 2)},
        {"unknown municipality and province",
         {{"codFisc", "RSSMRA80A01L219X"}, {"prvIstat", 77}, {"comIstat", 5}},
         T("RSSMRA80A01L219X", 16) + T("", 60) + T("", 30) + T("", 10) + T("", 5) + T("", 30) + T("", 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db->connection().execute("DELETE FROM Setup");
        if (!c.setup.isEmpty())
            db->insert("Setup", c.setup);
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        const QList<QByteArray> lines = exportLines({});
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].size(), 440);
        EXPECT_EQ(lines[0].mid(171, c.tail.size()).toStdString(), c.tail.toStdString());
    }
}

TEST_F(Writer, ADeclarationWithoutCardsGivesItsAaAndAbLines)
{
    const qint64 id = db->addDeclaration({{"REA", 123456}, {"cap", "10121"}, {"saAnnulla", -1},
                                          {"saDataPrec", QDate(2012, 4, 30)},
                                          {"emasData", QDate(2011, 5, 6)}, {"emasNumb", 4567},
                                          {"vfuAut216", QDate(2010, 1, 2)}});
    const QList<QByteArray> lines = exportLines({id});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].mid(30, 8 + 1 + 12), "00000002;00001;00001;");

    const QByteArray prefix = ";2012;" + T("01234567890", 16) + ExpClass::chiaveDichiarazione(id, now).toLatin1() + ";";
    const QByteArray aa = "AA" + prefix + T("381100", 6) + "000123456;00005;" +
                          T("DITTA DI PROVA SRL", 60) + "001;272;" + T("VIA ROMA", 30) + T("1", 6) +
                          T("10121", 5) + T("", 5) + T("", 10) + "001;272;" + T("VIA ROMA", 30) +
                          T("", 6) + T("", 5) + T("", 5) + T("", 10) + T("ROSSI", 25) +
                          T("MARIO", 25) + "20130301;12;1;20120430;";
    EXPECT_EQ(lines[1].toStdString(), aa.toStdString());
    const QByteArray ab = "AB" + prefix + zeros(6) + zeros(6) + "0;0;0;00;00;" + NoDate +
                          "20100102;" + NoDate + NoDate + "20110506;" + T("4567", 9) + NoDate;
    EXPECT_EQ(lines[2].toStdString(), ab.toStdString());
}

TEST_F(Writer, TheDeclarationKeyJoinsTheIdAndTheMoment)
{
    struct Case { qint64 saID; QDateTime at; const char *key; };
    const QDateTime moment(QDate(2013, 2, 8), QTime(10, 15, 30));
    const Case cases[] = {
        {7, moment, "007130208101530"},
        {1234, moment, "123413020810153"},   // four digits: the last digit of the seconds goes
        {123, moment, "123130208101530"},    // three digits: exactly 15, no zeros
        {12345, moment, "123451302081015"},  // five digits: both digits of the seconds go
        {7, QDateTime(QDate(2013, 12, 31), QTime(23, 59, 58)), "007131231235958"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpClass::chiaveDichiarazione(c.saID, c.at), QLatin1String(c.key)) << c.saID;

    // Written into every line of the declaration.
    db->addDeclaration({{"saID", 7}});
    db->addDeclaration({{"saID", 1234}});
    const QList<QByteArray> lines = exportLines({7, 1234});
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1].mid(25, 15), "007130208101530");
    EXPECT_EQ(lines[2].mid(25, 15), "007130208101530");
    EXPECT_EQ(lines[3].mid(25, 15), "123413020810153");
    EXPECT_EQ(lines[4].mid(25, 15), "123413020810153");
}

TEST_F(Writer, AnUnknownDeclarationWritesNothingAndCountsNothing)
{
    const qint64 id = db->addDeclaration();
    ASSERT_TRUE(exp->startExport(path()));
    EXPECT_EQ(exp->addDichiarazione(id + 100), ExpClass::Outcome::NotFound);
    EXPECT_EQ(exp->addDichiarazione(id), ExpClass::Outcome::Written);
    ASSERT_TRUE(exp->endExport(false));
    const QList<QByteArray> lines = splitLines(readFileBytes(path()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].mid(30, 8), "00000002");
}

// A cancelled or failed export leaves what stood at the chosen name; only a
// completed one replaces it.
TEST_F(Writer, OnlyACompletedExportReplacesTheFileAtTheChosenName)
{
    const QByteArray earlier = "earlier export\r\n";
    const qint64 id = db->addDeclaration();
    struct Case { const char *what; bool existing; int failAfter; bool abort; bool replaced; };
    const Case cases[] = {
        {"cancelled over an earlier file", true, -1, true, false},
        {"cancelled without an earlier file", false, -1, true, false},
        {"write failure over an earlier file", true, 500, false, false},
        {"completed over an earlier file", true, -1, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        if (c.existing)
            dir.write("Quv2012.000", earlier);
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        if (c.failAfter >= 0)
            exp->setFileFactory([&c] { return std::make_unique<FailingExportFile>(c.failAfter); });
        ASSERT_TRUE(exp->startExport(path()));
        const ExpClass::Outcome outcome = exp->addDichiarazione(id);
        if (c.failAfter >= 0) {
            EXPECT_EQ(outcome, ExpClass::Outcome::Failed);
            EXPECT_EQ(exp->lastError, "Errore scrittura file di esportazione: " + path() + "\r\nDisco pieno.");
            EXPECT_FALSE(exp->dbError().isError());
            EXPECT_FALSE(exp->endExport(false));
        } else {
            EXPECT_EQ(outcome, ExpClass::Outcome::Written);
            EXPECT_TRUE(exp->endExport(c.abort));
        }
        if (c.replaced) {
            EXPECT_EQ(splitLines(readFileBytes(path())).size(), 3);
        } else if (c.existing) {
            EXPECT_EQ(readFileBytes(path()), earlier);
        } else {
            EXPECT_FALSE(QFile::exists(path()));
        }
        QStringList stray = strayFiles();
        stray.removeAll("Quv2012.000");
        EXPECT_TRUE(stray.isEmpty()) << stray.join(",").toStdString();
    }
}

TEST_F(Writer, ADatabaseErrorEndsTheExportWithItsReason)
{
    const qint64 id = db->addDeclaration();
    dir.write("Quv2012.000", "earlier");
    ASSERT_TRUE(exp->startExport(path()));
    ASSERT_TRUE(db->connection().execute("DROP TABLE RecRaee"));
    EXPECT_EQ(exp->addDichiarazione(id), ExpClass::Outcome::Written); // no WEEE card: not read
    db->insert("SezRaee", {{"saID", id}, {"srTipo", 1}, {"srRAEE", 1}});
    EXPECT_EQ(exp->addDichiarazione(id), ExpClass::Outcome::Failed);
    EXPECT_TRUE(exp->lastError.startsWith("Errore lettura database: ")) << exp->lastError.toStdString();
    EXPECT_TRUE(exp->lastError.contains("RecRaee")) << exp->lastError.toStdString();
    EXPECT_TRUE(exp->dbError().description.contains("RecRaee"));
    EXPECT_FALSE(exp->endExport(false));
    EXPECT_EQ(readFileBytes(path()), "earlier");
}

// A code list that cannot be read fails the start with its reason; nothing is left
// behind, the file or the database's lock.
TEST_F(Writer, AStartThatCannotReadTheCodeListsFailsWithItsReason)
{
    ASSERT_TRUE(db->connection().execute("DROP TABLE Codici"));
    EXPECT_FALSE(exp->startExport(path()));
    EXPECT_TRUE(exp->lastError.startsWith("Errore lettura database: ")) << exp->lastError.toStdString();
    EXPECT_TRUE(exp->lastError.contains("Codici")) << exp->lastError.toStdString();
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(",").toStdString();
    EXPECT_FALSE(db->connection().inTransaction());
}

// A file is read as one snapshot: from its start to its end another connection
// cannot change the database, and whatever way the export ends gives the file back.
TEST_F(Writer, AFileIsReadUnderOneLockFromItsStartToItsEnd)
{
    const qint64 first = db->addDeclaration();
    const qint64 second = db->addDeclaration();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db->path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto otherWrites = [other] {
        return sqlite3_exec(other, "UPDATE SezAnag SET saExp = saExp", nullptr, nullptr, nullptr);
    };
    // The bytes of the header line and the first declaration: a disk full after them
    // fails the second.
    qint64 room = 0;
    enum class End { Written, Cancelled, WriteFailure };
    for (const End end : {End::Written, End::Cancelled, End::WriteFailure}) {
        SCOPED_TRACE(int(end));
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        if (end == End::WriteFailure)
            exp->setFileFactory([room] { return std::make_unique<FailingExportFile>(room); });
        ASSERT_TRUE(exp->startExport(path()));
        EXPECT_EQ(otherWrites(), SQLITE_BUSY);
        EXPECT_EQ(exp->addDichiarazione(first), ExpClass::Outcome::Written);
        EXPECT_EQ(otherWrites(), SQLITE_BUSY);
        if (end == End::WriteFailure) {
            EXPECT_EQ(exp->addDichiarazione(second), ExpClass::Outcome::Failed);
        } else {
            EXPECT_EQ(exp->addDichiarazione(second), ExpClass::Outcome::Written);
            EXPECT_EQ(otherWrites(), SQLITE_BUSY);
            EXPECT_TRUE(exp->endExport(end == End::Cancelled)) << exp->lastError.toStdString();
            if (end == End::Written)
                room = (QFileInfo(path()).size() + 442) / 2;
        }
        EXPECT_EQ(otherWrites(), SQLITE_OK) << sqlite3_errmsg(other);
    }
    sqlite3_close(other);
}

// A read that fails while the rows of a query are walked (here SQLite interrupted
// after a number of steps, at every number in turn) fails the declaration as a query
// that cannot be opened does; a declaration written is always written whole.
TEST_F(Writer, AReadFailingWhileRowsAreWalkedFailsTheDeclaration)
{
    const qint64 id = db->addDeclaration();
    const qint64 rif = db->insert("SezRif", {{"saID", id}, {"rifCod", "160104"}, {"qtaProd", cur(5)}});
    for (int i = 0; i < 6; ++i)
        db->insert("ModRif", {{"rifID", rif}, {"tipoMod", 1 + i % 3}, {"codFisc", QString("0111111111%1").arg(i)},
                              {"ragSoc", "DITTA"}, {"prvIstat", 1}, {"comIstat", 272}, {"qtaMod", cur(1)}});
    sqlite3 *handle = db->connection().handle();
    // Interrupted once, at the step numbered `at`.
    struct Budget
    {
        int at = 0;
        int used = 0;
    } budget;
    auto step = [](void *p) {
        auto *b = static_cast<Budget *>(p);
        return b->used++ == b->at ? 1 : 0;
    };
    auto exportOnce = [&](int at) {
        budget = {at, 0};
        EXPECT_TRUE(exp->startExport(path())) << exp->lastError.toStdString();
        sqlite3_progress_handler(handle, 1, step, &budget);
        const ExpClass::Outcome outcome = exp->addDichiarazione(id);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        return outcome;
    };

    ASSERT_EQ(exportOnce(-1), ExpClass::Outcome::Written);
    ASSERT_TRUE(exp->endExport(false));
    const QByteArray whole = readFileBytes(path());
    const int steps = budget.used;
    ASSERT_GT(steps, 100);
    // Some 100 runs, each walk stopped at one row or another.
    int failed = 0;
    for (int n = 0; n < steps; n += std::max(1, steps / 100)) {
        const ExpClass::Outcome outcome = exportOnce(n);
        if (outcome == ExpClass::Outcome::Written) {
            ASSERT_TRUE(exp->endExport(false));
            EXPECT_EQ(readFileBytes(path()), whole) << n;
            continue;
        }
        ++failed;
        EXPECT_EQ(outcome, ExpClass::Outcome::Failed) << n;
        EXPECT_TRUE(exp->lastError.startsWith("Errore lettura database: ")) << n << exp->lastError.toStdString();
    }
    EXPECT_GT(failed, 0);
}

// A declaration that would take a record counter past 99,999 is refused at the line
// that would pass it, before the rest of it is read; the counters stay as they were.
// One that fills a counter to 99,999 exactly is written.
TEST_F(Writer, ADeclarationPastAFullCounterIsRefusedBeforeItIsBuilt)
{
    fx::Declaration d;
    const fx::Module rt{fx::RT, fx::Fields().set("Privati", -1).qty("qtaMod", 1), {}};
    for (const char *code : {"160104", "160106", "170101"})
        d.rif << fx::RifCard{code, fx::Fields().qty("qtaProd", 5), {rt, rt}};
    d.intCards << fx::RifCard{"160106", fx::Fields().qty("intQta", 2), {{fx::UO, fx::Fields().qty("qtaMod", 2), {}}}};
    fx::Written w;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), d, &w));
    const int bbLines = int(ofType(exportLines({w.saID}), "BB").size());
    ASSERT_EQ(bbLines, 6);

    // The queries a declaration runs.
    int selects = 0;
    sqlite3_trace_v2(
        db->connection().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *, void *sql) {
            *static_cast<int *>(count) += qstrncmp(static_cast<const char *>(sql), "SELECT", 6) == 0;
            return 0;
        },
        &selects);
    constexpr int Limit = 99'999;
    struct Case
    {
        const char *name;
        int index;
        int startsAt;
        ExpClass::Outcome outcome;
        const char *field;
        int mostSelects; // -1: not counted
    };
    const Case cases[] = {
        {"nothing full", layout::BB, 0, ExpClass::Outcome::Written, "", -1},
        // Only the declaration's row read.
        {"AA full", layout::AA, Limit, ExpClass::Outcome::Refused, "nAA", 1},
        // Its RIF cards and the first card's module queries read, no more.
        {"BB passed at the first module", layout::BB, Limit, ExpClass::Outcome::Refused, "nBB", 5},
        {"BB passed at the last module", layout::BB, Limit - bbLines + 1, ExpClass::Outcome::Refused, "nBB", -1},
        {"BB filled exactly", layout::BB, Limit - bbLines, ExpClass::Outcome::Written, "", -1},
    };
    int whole = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpClass writer(db->connection(), 2012);
        ExpClassProbe probe{writer};
        ASSERT_TRUE(writer.startExport(dir.file("counters.000")));
        probe.counter(c.index) = c.startsAt;
        selects = 0;
        EXPECT_EQ(writer.addDichiarazione(w.saID), c.outcome);
        if (c.outcome == ExpClass::Outcome::Written) {
            whole = selects;
            EXPECT_EQ(probe.counter(c.index), c.startsAt + (c.index == layout::BB ? bbLines : 1));
        } else {
            EXPECT_EQ(writer.refusal().field.toStdString(), c.field);
            EXPECT_EQ(writer.refusal().value, QString::number(Limit + 1));
            EXPECT_EQ(probe.counter(c.index), c.startsAt);
            EXPECT_EQ(probe.counter(layout::AA), c.index == layout::AA ? Limit : 0);
        }
        if (c.mostSelects >= 0) {
            EXPECT_LE(selects, c.mostSelects);
            EXPECT_LT(selects, whole);
        }
        EXPECT_TRUE(writer.endExport(true));
    }
    sqlite3_trace_v2(db->connection().handle(), 0, nullptr, nullptr);
}

// The system's reason of a failed write, which the file's own text loses once the
// file is closed, is kept: failing at once, or only when the buffered bytes are
// flushed at the end. A file size limit stands in for a full disk.
TEST(DiskExportFile, AFailedWriteKeepsTheSystemsReason)
{
    for (const int size : {64 * 1024, 8000}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            std::unique_ptr<ExportFile> file = makeDiskExportFile();
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || !file->open(dir.file("Quv2012.000")))
                ::_exit(255);
            const bool written = file->append(QByteArray(size, 'x')) && file->commit();
            const int error = file->systemError();
            file->discard();
            ::_exit(written ? 0 : error);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), EFBIG);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

// The export run without its dialog: what it logs and stamps, a database error while
// the declarations are written, and the page cache it holds.
#include "SubmissionCheck.h"
#include "support/FormTestFixture.h"
#include "support/TempDir.h"

#include "exchange/EsportazioneRun.h"
#include "exchange/ExportPageCache.h"
#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

struct ExportRun : FormTestFixture
{
    EsportazioneRun run;
    QDateTime now{QDate(2013, 2, 8), QTime(10, 15, 30)};

    void SetUp() override
    {
        FormTestFixture::SetUp();
        run.setClock([this] { return now; });
    }
    void TearDown() override
    {
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
    }
    QString path() const { return dir.file("Quv2012.000"); }
    // A run stopped by a database error: its box once, with `reason`; no file, no log.
    void expectInterrupted(const QString &reason)
    {
        script.expect(ui::IdOk);
        QSignalSpy written(&run, &EsportazioneRun::fileScritto);
        EXPECT_EQ(run.esegui(path(), 0, 90), EsportazioneRun::Esito::Errore);
        EXPECT_EQ(written.size(), 0);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown()[0].title.startsWith("Errore codice: ")) << script.shown()[0].title.toStdString();
        EXPECT_TRUE(script.shown()[0].text.contains(reason)) << script.shown()[0].text.toStdString();
        EXPECT_EQ(run.lastError(), "Esportazione interrotta per errore");
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
    }
    QString sql(const QString &query)
    {
        QProcess p;
        p.start("sqlite3", {db.path(), query});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

} // namespace

TEST_F(ExportRun, WritesTheMarkedDeclarationsLogsAndStampsThem)
{
    const qint64 a = db.addDeclaration({{"codFisc", "22222222222"}, {"saExp", -1}});
    db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", 0}, {"ExpID", 5}});
    db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", -1}});
    ASSERT_TRUE(open());
    QSignalSpy selected(&run, &EsportazioneRun::selezionate);
    QSignalSpy started(&run, &EsportazioneRun::dichiarazioneIniziata);
    QSignalSpy written(&run, &EsportazioneRun::fileScritto);

    EXPECT_EQ(run.esegui(path(), a, 0), EsportazioneRun::Esito::Terminata);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(run.scritte(), 2);
    EXPECT_EQ(run.expID(), 1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(sql("SELECT expID || '|' || expData || '|' || expSaID || '|' || ifnull(expProv, '-') || '|' || expDic "
                  "FROM expTab"),
              QString("1|2013-02-08 10:15:30|%1|-|2").arg(a));
    EXPECT_EQ(sql("SELECT group_concat(ExpID) FROM (SELECT ExpID FROM SezAnag ORDER BY saID)"), "1,5,1");
    const QByteArray bytes = readFileBytes(path());
    EXPECT_EQ(checkSubmissionFile(bytes), QStringList());
    // By tax code, then saID: the third declaration before the first.
    EXPECT_LT(bytes.indexOf("11111111111"), bytes.indexOf("22222222222"));
}

TEST_F(ExportRun, ADatabaseErrorWhileWritingIsShownAndLeavesNoFileNorLog)
{
    db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", -1}});
    const qint64 b = db.addDeclaration({{"codFisc", "22222222222"}, {"saExp", -1}});
    db.insert("SezRaee", {{"saID", b}, {"srTipo", 1}, {"srRAEE", 1}});
    ASSERT_TRUE(db.connection().execute("DROP TABLE RecRaee"));
    ASSERT_TRUE(open());
    // The dropped table of the program's own: the file is named as damaged or replaced.
    expectInterrupted(QString("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(db.path()));
    EXPECT_EQ(sql("SELECT group_concat(ExpID || ':' || saExp) FROM SezAnag"), "0:-1,0:-1");
}

// A write made on the connection while the file is written leaves a deferred reference
// broken: the snapshot's commit is refused, and the export fails as on a database error.
TEST_F(ExportRun, ACommitRefusedAtTheEndOfTheFileFailsTheExport)
{
    db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", -1}});
    ASSERT_TRUE(db.connection().execute(
        "CREATE TABLE Rimando (saID INTEGER REFERENCES SezAnag (saID) DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_TRUE(open());
    QObject::connect(&run, &EsportazioneRun::dichiarazioneIniziata,
                     [] { ASSERT_TRUE(dbClass->quvCnn.execute("INSERT INTO Rimando VALUES (0)")); });
    expectInterrupted("Operazione non ammessa");
    EXPECT_EQ(sql("SELECT count(*) FROM Rimando"), "0");
    EXPECT_EQ(sql("SELECT group_concat(ExpID || ':' || saExp) FROM SezAnag"), "0:-1");
}

// The log row and the stamp refused at each of their writes, or by the file changed
// after it was kept: rolled back, then one box, while which another connection
// writes. The file written stays; neither log row nor stamp, and the marks as they were.
TEST_F(ExportRun, ARefusedLogShowsItsBoxOnceTheFileIsFree)
{
    const qint64 a = db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", -1}});
    // Left out by the writer: its mark is cleared in the log's transaction.
    db.addDeclaration({{"codFisc", "22222222222"}, {"saExp", -1}, {"REA", 1000000000}});
    ASSERT_TRUE(open());
    db::Connection &other = db.connection();
    const QString refusing = "CREATE TRIGGER rifiuta BEFORE %1 BEGIN SELECT RAISE(ABORT, 'registro rifiutato'); END";
    struct Case
    {
        const char *what;
        QString trigger; // none: another connection writes once the file is kept
        QString text;
    };
    const Case cases[] = {
        {"the mark of one left out", refusing.arg("UPDATE OF saExp ON SezAnag WHEN NEW.saExp = 0"),
         "registro rifiutato"},
        {"the log row", refusing.arg("INSERT ON expTab"), "registro rifiutato"},
        {"the stamp", refusing.arg("UPDATE OF ExpID ON SezAnag"), "registro rifiutato"},
        {"the file changed", QString(), QString("Il database \"%1\" è danneggiato").arg(db.path())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMetaObject::Connection change;
        if (c.trigger.isEmpty()) {
            change = QObject::connect(&run, &EsportazioneRun::fileScritto, [&] {
                ASSERT_TRUE(other.execute("UPDATE SezAnag SET via = 'VIA ALTRA' WHERE saID = ?", {a}));
            });
        } else {
            ASSERT_TRUE(other.execute(c.trigger));
        }
        const QString file = dir.file(QString("caso%1.000").arg(&c - cases));
        bool wrote = false;
        script.clear();
        script.expect(ui::IdOk);
        script.whileOpen = [&] { wrote = other.execute("UPDATE SezAnag SET via = 'VIA NUOVA' WHERE saID = ?", {a}); };
        EXPECT_EQ(run.esegui(file, 0, 90), EsportazioneRun::Esito::NonRegistrata);
        script.whileOpen = nullptr;
        QObject::disconnect(change);
        EXPECT_TRUE(wrote) << other.lastError().description.toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown()[0].text.contains(c.text)) << script.shown()[0].text.toStdString();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(run.expID(), 0);
        EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
        EXPECT_EQ(sql("SELECT group_concat(ExpID || ':' || saExp) FROM SezAnag"), "0:-1,0:-1");
        if (!c.trigger.isEmpty()) {
            ASSERT_TRUE(other.execute("DROP TRIGGER rifiuta"));
        }
    }
}

// Another program database copied over the current file (in place: the same file)
// while the declarations are written, or once the submission file is kept: the box
// of a file damaged or replaced, and neither log row nor stamp in the file; changed
// while the declarations are written, no submission file either.
struct OverwriteCase
{
    const char *what;
    bool afterKeep;
    // A copy of the file that reached the file's change counter and size by a write
    // of its own: SQLite's own look at the header cannot tell them apart.
    bool sameCounter;
};

void PrintTo(const OverwriteCase &c, std::ostream *os)
{
    *os << c.what;
}

struct ExportRunOverwritten : ExportRun, ::testing::WithParamInterface<OverwriteCase>
{
};

const OverwriteCase overwriteCases[] = {
    {"WhileWriting", false, false},
    {"AfterTheFileIsKept", true, false},
    {"AtTheSameCounterWhileWriting", false, true},
    {"AtTheSameCounterAfterTheFileIsKept", true, true},
};

// The page cache is the export's from preparaCache() (the dialog's, before its
// verification) or from the start of the run, with no memory map, and the size the
// connection had comes back when the run ends, done or failed.
struct CacheCase
{
    const char *what;
    bool prepared;
    bool fails;
};

void PrintTo(const CacheCase &c, std::ostream *os)
{
    *os << c.what;
}

struct ExportRunCache : ExportRun, ::testing::WithParamInterface<CacheCase>
{
    static std::string pragma(const char *name)
    {
        return dbClass->quvCnn.scalar(QString("PRAGMA main.%1").arg(name)).toString().toStdString();
    }
};

const CacheCase cacheCases[] = {
    {"Done", false, false},
    {"DonePrepared", true, false},
    {"Failed", false, true},
    {"FailedPrepared", true, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, ExportRunOverwritten, ::testing::ValuesIn(overwriteCases),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_P(ExportRunOverwritten, NeitherLogRowNorStampGoesIntoTheOtherDatabase)
{
    const OverwriteCase &c = GetParam();
    {
        testdb::CurrentDb other(dir.file("Altro.mdb"));
        other.addDeclaration({{"codFisc", "33333333333"}, {"saExp", -1}});
    }
    QByteArray other = dir.read("Altro.mdb");
    for (const char *codFisc : {"11111111111", "22222222222", "44444444444"})
        db.addDeclaration({{"codFisc", codFisc}, {"saExp", -1}});
    ASSERT_TRUE(open());
    if (c.sameCounter) {
        other = sameCounterSibling(db.path(), [] { EXPECT_TRUE(dbClass->quvCnn.execute("UPDATE SezAnag SET civico = '2'")); });
        ASSERT_FALSE(other.isEmpty());
    }
    auto overwrite = [&] {
        waitForFileClock(db.path());
        ASSERT_TRUE(overwriteInPlace(db.path(), other));
    };
    if (c.afterKeep)
        QObject::connect(&run, &EsportazioneRun::fileScritto, overwrite);
    else
        QObject::connect(&run, &EsportazioneRun::dichiarazioneIniziata, [&](int n) {
            if (n == 2)
                overwrite();
        });
    script.expect(ui::IdOk);
    const EsportazioneRun::Esito esito = run.esegui(path(), 0, 90);
    ASSERT_EQ(script.shown().size(), 1);
    const QString text = script.shown()[0].text;
    EXPECT_EQ(text.section('\n', 0, 0).toStdString(), db::replacedDescription(db.path()).toStdString());
    if (c.afterKeep) {
        EXPECT_EQ(esito, EsportazioneRun::Esito::NonRegistrata);
        EXPECT_TRUE(QFile::exists(path()));
    } else {
        EXPECT_EQ(esito, EsportazioneRun::Esito::Errore);
        EXPECT_EQ(run.lastError(), "Esportazione interrotta per errore");
        EXPECT_FALSE(QFile::exists(path()));
    }
    EXPECT_EQ(run.expID(), 0);
    // Nothing of the run went into the file.
    EXPECT_TRUE(readFileBytes(db.path()) == other);
}

INSTANTIATE_TEST_SUITE_P(Runs, ExportRunCache, ::testing::ValuesIn(cacheCases),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_P(ExportRunCache, ThePageCacheIsTheExportsWhileItRunsAndItsSizeComesBackAfter)
{
    const CacheCase &c = GetParam();
    const std::string exports = std::to_string(-ExportPageCache::BoundKiB);
    const qint64 sa = db.addDeclaration({{"codFisc", "11111111111"}, {"saExp", -1}});
    if (c.fails) {
        db.insert("SezRaee", {{"saID", sa}, {"srTipo", 1}, {"srRAEE", 1}});
        ASSERT_TRUE(db.connection().execute("DROP TABLE RecRaee"));
        script.expect(ui::IdOk);
    }
    ASSERT_TRUE(open());
    ASSERT_TRUE(dbClass->quvCnn.execute("PRAGMA main.cache_size = -3000"));
    if (c.prepared) {
        run.preparaCache();
        EXPECT_EQ(pragma("cache_size"), exports);
    }
    std::vector<std::string> during;
    QObject::connect(&run, &EsportazioneRun::dichiarazioneIniziata,
                     [&] { during = {pragma("cache_size"), pragma("mmap_size")}; });

    EXPECT_EQ(run.esegui(path(), 0, 90), c.fails ? EsportazioneRun::Esito::Errore : EsportazioneRun::Esito::Terminata);
    EXPECT_EQ(during, std::vector<std::string>({exports, "0"}));
    EXPECT_EQ(pragma("cache_size"), "-3000");
}

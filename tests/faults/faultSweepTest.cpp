// Each write path of the program under one I/O fault: for each kind of fault, the
// first, second, ... write, sync or truncation of the database file and of its
// journal fails once, until the path runs with no fault met. After each fault the
// file is whole, each transaction wholly in or out, the message the disk's or the
// I/O's, no journal left to play back, and the same save then works.
#include "rif/RifFixture.h"
#include "support/FaultVfs.h"
#include "support/Wait.h"
#include "verify/ChecksFixture.h"

#include "app/core/ModalClass.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "exchange/EsportazioneRun.h"
#include "exchange/ExpClass.h"
#include "exchange/Importa.h"
#include "platform/db/Connection.h"
#include "platform/ui/FileDialog.h"
#include "registry/Anagrafiche.h"
#include "registry/SezAnag.h"
#include "verify/VerificaRun.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <iostream>
#include <optional>

namespace {

struct Sweep;

// One write path on the smallest fixture it writes.
struct WritePath
{
    const char *name;
    // Rows put into the file before the program opens it.
    std::function<void(Sweep &)> fixture;
    // The program opened on the file up to the save, with nothing written yet.
    std::function<void(Sweep &)> prepare;
    // The save; run again once a fault ended it.
    std::function<void(Sweep &)> save;
    // One query per transaction the save commits, reading all it writes; an empty
    // query reads every table.
    QStringList transactions;
};

void PrintTo(const WritePath &p, std::ostream *os)
{
    *os << p.name;
}

// The file as another program finds it: integrity_check and each transaction's rows,
// read through SQLite's own unix files from a copy of the file and its journal
// (which that program plays back first), so that the program's own file stays as
// the save left it.
struct FileState
{
    QString integrity;
    QStringList transactions;
};

QString rowsOf(sqlite3 *raw, const QString &query)
{
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(raw, query.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(raw));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        rows << cells.join(QLatin1Char('|'));
    }
    if (rc != SQLITE_DONE)
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(raw));
    sqlite3_finalize(st);
    return rows.join(QLatin1Char('\n'));
}

QString everyTable(sqlite3 *raw)
{
    const QStringList tables =
        rowsOf(raw, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
            .split(QLatin1Char('\n'));
    QString out;
    for (const QString &t : tables)
        out += t + QLatin1Char('\n') + rowsOf(raw, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
    return out;
}

FileState stateOf(const QString &path, const QString &scratch, const QStringList &transactions)
{
    for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
        QFile::remove(scratch + suffix);
        if (QFile::exists(path + suffix)) {
            EXPECT_TRUE(QFile::copy(path + suffix, scratch + suffix));
        }
    }
    FileState s;
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(scratch).constData(), &raw, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
        s.integrity = rowsOf(raw, QStringLiteral("PRAGMA integrity_check"));
        for (const QString &query : transactions)
            s.transactions << (query.isEmpty() ? everyTable(raw) : rowsOf(raw, query));
    } else {
        s.integrity = QString::fromUtf8(sqlite3_errmsg(raw));
    }
    sqlite3_close(raw);
    for (const QString &suffix : {QString(), QStringLiteral("-journal")})
        QFile::remove(scratch + suffix);
    return s;
}

const QString Firm = QStringLiteral("00743110157");
const QString NewName = QStringLiteral("ALFA NUOVA");

// The running program (with the RIF forms) over the path's fixture; every file the
// database layer opens is a FaultVfs file. Boxes are answered at once and kept.
struct Sweep : RifFixture, ::testing::WithParamInterface<WritePath>
{
    FaultVfs faults;
    std::optional<FaultVfsAsBase> asBase;
    QByteArray fixtureBytes;
    qint64 key = 0;
    QString submission;
    ui::ScriptedFileDialog files;
    std::unique_ptr<Importa> importa;
    std::unique_ptr<Anagrafiche> registry;
    QPointer<SezAnag> sa1;

    void SetUp() override
    {
        RifFixture::SetUp();
        registerImportForms();
        VerificaReport::setFolder(dir.path());
        script.onUnexpected = nullptr;
        GetParam().fixture(*this);
        db.close();
        fixtureBytes = readFileBytes(db.path());
        asBase.emplace(faults);
    }
    void TearDown() override
    {
        closeProgram();
        asBase.reset();
        VerificaReport::setFolder(QString());
        RifFixture::TearDown();
    }

    void closeProgram()
    {
        importa.reset();
        registry.reset();
        unloadAllForms();
        state.renewDb(db.path());
        form->show();
        showForm(FormId::Logo);
    }
    // The program opened anew on the fixture's file, up to the save.
    void fresh()
    {
        closeProgram();
        QFile::remove(db.path() + QStringLiteral("-journal"));
        QFile::remove(db.path());
        dir.write(QStringLiteral("Quv2013.mdb"), fixtureBytes);
        GetParam().prepare(*this);
    }
    // The save with fault `n` of `kind` armed (0: none); the texts of its boxes.
    QStringList save(FaultVfs::Kind kind, int n)
    {
        script.clear();
        faults.arm(kind, n);
        GetParam().save(*this);
        faults.disarm();
        return texts();
    }
    FileState fileState() { return stateOf(db.path(), dir.file(QStringLiteral("copia.mdb")), GetParam().transactions); }

    // The message of SQLite's own error for the fault.
    QString faultText(FaultVfs::Kind kind) const
    {
        return kind == FaultVfs::Kind::WriteFull
            ? QStringLiteral("Disco pieno: impossibile scrivere nel database \"%1\".").arg(db.path())
            : QStringLiteral("Errore di lettura o scrittura del database \"%1\".").arg(db.path());
    }
};

// The export's clock.
const QDateTime ExportTime{QDate(2013, 2, 8), QTime(10, 15, 30)};

// The verification with marks over `mode`/`code` as the export runs it; then, as
// the export dialog goes on when something was marked, the export of chamber `code`.
void verifyAndExport(Sweep &f, int mode, int code, bool exportAfter)
{
    VerificaRun verifica;
    verifica.preparaVerifica();
    const VerificaRun::Esito esito = verifica.verificaDichiarazioni(mode, code, false, true);
    if (!exportAfter || esito != VerificaRun::Esito::Terminata || verifica.marcate() == 0)
        return;
    EsportazioneRun run;
    run.setClock([] { return ExportTime; });
    run.esegui(f.dir.file(QStringLiteral("Quv2012.000")), 0, code);
}

fx::Declaration fitDeclaration(const char *codFisc, const fx::Fields &more = {})
{
    fx::Declaration d;
    d.fields = more;
    d.fields.set("codFisc", codFisc).set("ragSoc", "DITTA");
    d.rif = {cleanRif()};
    return d;
}

void addFixtureDeclaration(Sweep &f, const fx::Declaration &d)
{
    fx::Written w;
    QString error;
    ASSERT_TRUE(fx::addDeclaration(f.db.connection(), d, &w, &error)) << error.toStdString();
    f.key = w.saID;
}

const WritePath Paths[] = {
    {"RifCard",
     [](Sweep &f) { f.key = f.addCard(QStringLiteral("010101"), {{"qtaProd", RifFixture::qty(9)}, {"umiProd", 2}}); },
     [](Sweep &f) {
         f.openCard(int(f.key));
         type(f.card->zbt(2), QStringLiteral("7"));
     },
     [](Sweep &f) { f.press(7); },
     {QString()}},
    {"Sa1",
     [](Sweep &f) { f.key = f.db.addDeclaration({{"codFisc", Firm}, {"saCognome", "ROSSI"}, {"saNome", "ANNA"}}); },
     [](Sweep &f) {
         quvClass->CodiceFiscale = Firm;
         ASSERT_TRUE(f.open());
         quvClass->Utente = QStringLiteral("Studio");
         f.form->abilitaMenu();
         f.form->item("sms", 0)->trigger();
         f.sa1 = f.form->findChild<SezAnag *>();
         ASSERT_TRUE(f.sa1);
         ASSERT_TRUE(activate(f.form.get()));
         type(f.sa1->zbt(19), QStringLiteral("mario"));
     },
     [](Sweep &f) {
         ASSERT_TRUE(activate(f.form.get()));
         click(f.sa1->Salva());
     },
     {QString()}},
    {"ImportBatch",
     [](Sweep &f) {
         ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {21, 22}));
         testdb::CurrentDb from(f.dir.file(QStringLiteral("from.mdb")));
         fx::Written w;
         ASSERT_TRUE(fx::addDeclaration(from.connection(), fitDeclaration("00000000001"), &w));
         ExpClass writer(from.connection(), 2012);
         f.submission = f.dir.file(QStringLiteral("Quv2012.000"));
         ASSERT_TRUE(writer.startExport(f.submission));
         ASSERT_EQ(writer.addDichiarazione(w.saID), ExpClass::Outcome::Written);
         ASSERT_TRUE(writer.endExport(false)) << writer.lastError.toStdString();
     },
     [](Sweep &f) {
         ASSERT_TRUE(f.open());
         f.importa = std::make_unique<Importa>(f.form.get());
         f.importa->show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(f.importa.get()));
     },
     [](Sweep &f) {
         // The file chosen and checked, then imported.
         f.files.expect(f.submission);
         click(f.importa->zbb(0));
         ASSERT_TRUE(f.importa->zbb(1)->Enabled());
         click(f.importa->zbb(1));
     },
     {QString()}},
    {"ExportOfAChamber",
     [](Sweep &f) { addFixtureDeclaration(f, fitDeclaration("11111111111", fx::Fields().set("prvIstat", 104).set("comIstat", 17))); },
     [](Sweep &f) { ASSERT_TRUE(f.open()); },
     [](Sweep &f) { verifyAndExport(f, 1, 90, true); },
     // The marks; then the log row with the stamps.
     {QStringLiteral("SELECT saID, saExp FROM SezAnag ORDER BY saID"),
      QStringLiteral("SELECT 'log', expID, expData, expSaID, expProv, expDic FROM expTab "
                     "UNION ALL SELECT 'stamp', saID, ExpID, NULL, NULL, NULL FROM SezAnag ORDER BY 1, 2")}},
    {"VerificationMarks",
     [](Sweep &f) { addFixtureDeclaration(f, fitDeclaration("11111111111")); },
     [](Sweep &f) { ASSERT_TRUE(f.open()); },
     [](Sweep &f) { verifyAndExport(f, 0, 0, false); },
     {QString()}},
    {"FirmRegistry",
     [](Sweep &f) { f.db.insert(QStringLiteral("Ditte"), {{"codFisc", "11111111111"}, {"ragSoc", "ALFA SPA"}}); },
     [](Sweep &f) {
         ASSERT_TRUE(f.open());
         modalClass->Key = QStringLiteral("11111111111");
         f.registry = std::make_unique<Anagrafiche>(f.form.get());
         f.registry->show();
         ASSERT_TRUE(activate(f.registry.get()));
         click(f.registry->tbb(1)); // Modifica
         ASSERT_SOON(f.registry->zbt(1)->editBox()->hasFocus());
         type(f.registry->zbt(1), NewName);
     },
     [](Sweep &f) {
         ASSERT_TRUE(f.registry->zbb(0)->Enabled());
         click(f.registry->zbb(0)); // Salva
     },
     {QString()}},
};

INSTANTIATE_TEST_SUITE_P(Paths, Sweep, ::testing::ValuesIn(Paths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(Sweep, EveryFaultLeavesTheFileWholeAndTheSameSaveThenWorks)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_NO_FATAL_FAILURE(fresh());
    const FileState before = fileState();
    ASSERT_EQ(before.integrity, "ok");
    const QStringList cleanBoxes = save(FaultVfs::Kind::WriteFull, 0);
    ASSERT_EQ(cleanBoxes, QStringList());
    const FileState after = fileState();
    ASSERT_EQ(after.integrity, "ok");
    for (int i = 0; i < after.transactions.size(); ++i)
        ASSERT_NE(before.transactions[i], after.transactions[i]) << "transaction " << i << " writes nothing";
    int runs = 1;
    QStringList calls;
    for (const FaultVfs::Kind kind : FaultVfs::Kinds) {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 1000) << "no end to the " << toString(kind) << " calls";
            ASSERT_NO_FATAL_FAILURE(fresh());
            const QStringList boxes = save(kind, n);
            ++runs;
            QStringList problems;
            if (!faults.fired()) {
                // Past the save's last call: it ran as without faults.
                if (!boxes.isEmpty())
                    problems << "boxes without a fault: " + boxes.join(" / ");
                if (fileState().transactions != after.transactions)
                    problems << QStringLiteral("saved otherwise than without faults");
                EXPECT_TRUE(problems.isEmpty()) << toString(kind) << " " << n << ": " << problems.join("; ").toStdString();
                calls << QStringLiteral("%1 %2").arg(QLatin1String(toString(kind))).arg(n - 1);
                break;
            }
            const QString expected = faultText(kind);
            if (boxes.isEmpty() || !boxes.first().startsWith(expected))
                problems << "boxes \"" + boxes.join(" / ") + "\"";
            for (const QString &text : boxes)
                if (text.contains(QStringLiteral("danneggiato o è stato sostituito")))
                    problems << QStringLiteral("the damaged-or-replaced text");
            if (hotJournal(db.path()))
                problems << QStringLiteral("a hot journal left");
            const FileState left = fileState();
            if (left.integrity != "ok")
                problems << "integrity_check: " + left.integrity.left(200);
            for (int i = 0; i < left.transactions.size(); ++i)
                if (left.transactions[i] != before.transactions[i] && left.transactions[i] != after.transactions[i])
                    problems << QStringLiteral("transaction %1 partly written").arg(i);

            // The same save, the fault gone.
            const QStringList again = save(kind, 0);
            if (!again.isEmpty())
                problems << "the save again: \"" + again.join(" / ") + "\"";
            if (hotJournal(db.path()))
                problems << QStringLiteral("a hot journal after the save again");
            const FileState saved = fileState();
            if (saved.integrity != "ok")
                problems << "integrity_check after the save again: " + saved.integrity.left(200);
            if (saved.transactions != after.transactions)
                problems << QStringLiteral("the save again did not save");
            EXPECT_TRUE(problems.isEmpty()) << toString(kind) << " " << n << ": " << problems.join("; ").toStdString();
        }
    }
    std::cout << GetParam().name << ": calls " << calls.join(", ").toStdString() << "; " << runs << " runs in "
              << clock.elapsed() << " ms" << std::endl;
}

} // namespace

// The firm registry over a large current database, offscreen, each step beside the
// sqlite3 shell doing the same work on the same files (its whole run and its own
// statement time; the ratios are to the statement time):
// - opening Anagrafiche over 20,000 firms in 2,000 municipalities with the last
//   firm preselected, beside the shell running the list's query, and the growth of
//   the resident set across the opening, a firm: what the list's rows take;
// - importing a previous year's registry of 20,000 firms into an empty registry,
//   and again into one that already holds them all, beside the shell attaching the
//   previous year's file and copying the missing firms with one INSERT ... SELECT in
//   one transaction. The shell reads every firm of the old file and looks each up
//   in the current one, as the import must, so it does the import's work in SQL
//   alone. Targets: within 2x of the shell's statements into the empty registry, 3x
//   into the full one. Both sides of an import are the best of 5 runs of the same
//   work, taken in turns, each on a fresh copy of the registry.
//   bench_registry [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "registry/Anagrafiche.h"
#include "registry/RegistryForms.h"
#include "registry/importAnag.h"
#include "support/ProgramState.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr int Firms = 20000;
constexpr int Municipalities = 2000;
constexpr int Runs = 5;

// The list query of Anagrafiche, as the sqlite3 shell runs it.
const char *const ListQuery =
    "SELECT Ditte.CodFisc, Ditte.RagSoc, Ditte.Via, Ditte.Civico, Comuni.comDesc, Province.prvSigla "
    "FROM (Ditte LEFT JOIN Province ON Ditte.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (Ditte.prvIstat = Comuni.prvIstat AND Ditte.comIstat = Comuni.comIstat) "
    "ORDER BY Ditte.RagSoc, Ditte.CodFisc";

// The import as one statement: the missing firms with their codes converted.
const char *const ShellImport =
    "ATTACH '%1' AS old; BEGIN; "
    "INSERT INTO Ditte (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, prefTel, telefono) "
    "SELECT o.AnCodFisc, o.AnRagSoc, "
    "  CASE WHEN o.AnPrvIstat IS NULL OR o.AnComIstat IS NULL THEN 0 ELSE coalesce(c.prvNew, o.AnPrvIstat) END, "
    "  CASE WHEN o.AnPrvIstat IS NULL OR o.AnComIstat IS NULL THEN 0 ELSE coalesce(c.comNew, o.AnComIstat) END, "
    "  o.AnVia, o.AnCivico, o.AnCap, o.AnPrefTel, o.AnTelefono "
    "FROM old.Ditte o LEFT JOIN ComConv c ON c.prvOld = o.AnPrvIstat AND c.comOld = o.AnComIstat "
    "WHERE coalesce(o.AnCodFisc, '') <> '' AND NOT EXISTS (SELECT 1 FROM Ditte d WHERE d.codFisc = o.AnCodFisc) "
    "ORDER BY o.AnCodFisc; COMMIT;";

// 20,000 firms spread over the first 2,000 municipalities (made up when the
// template has fewer), in the table `table` of `c` with the columns `columns`.
bool fillFirms(db::Connection &c, const QString &table, const QStringList &columns, db::Connection &reference)
{
    {
        const int have = reference.scalar(QStringLiteral("SELECT count(*) FROM Comuni")).toInt();
        if (have < Municipalities
            && !reference.execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT OR IGNORE INTO Comuni (prvIstat, comIstat, comDesc) "
                               "SELECT 900, i, printf('COMUNE %d', i) FROM n"),
                {Municipalities}))
            return false;
    }
    const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") SELECT printf('%011d', n.i), printf('DITTA %05d SRL', n.i), com.prvIstat, com.comIstat, "
                         "'VIA ROMA', CASE WHEN n.i % 3 = 0 THEN NULL ELSE n.i % 200 END, '10100', '011', '5551234' "
                         "FROM n JOIN com ON com.k = n.i % ?");
    QString with = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
                                  "com AS (SELECT prvIstat, comIstat, row_number() OVER (ORDER BY prvIstat, comIstat) - 1 AS k "
                                  "        FROM %1 LIMIT ?) ");
    const bool same = &c == &reference;
    if (!same && !c.execute(QStringLiteral("ATTACH ? AS ref"), {reference.path()}))
        return false;
    with = with.arg(same ? QStringLiteral("Comuni") : QStringLiteral("ref.Comuni"));
    return c.execute(QStringLiteral("BEGIN")) && c.execute(with + insert, {Firms, Municipalities, Municipalities})
        && c.execute(QStringLiteral("COMMIT")) && (same || c.execute(QStringLiteral("DETACH ref")));
}


// The process's resident set in bytes (0 when /proc cannot be read).
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// One run of importAnag into the current database; its time in ms.
double runImport(MainForm &main, int &copied)
{
    auto *dialog = new importAnag(&main);
    dialog->show();
    // Painted before the click, as the user sees it.
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    emit dialog->zbb(0)->Click();
    const double elapsed = ms(t);
    copied = dialog->zbt(1)->Value().toInt();
    delete dialog;
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUV_TEMPLATE_DB);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quv2013.mdb"));
    const QString empty = dir.filePath(QStringLiteral("vuoto.mdb"));
    const QString oldFolder = dir.filePath(QStringLiteral("old"));
    const QString oldFile = oldFolder + QStringLiteral("/QUV12ANA.MDB");
    QDir().mkpath(oldFolder);
    if (!QFile::copy(source, file) || !QFile::copy(source, empty)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(empty, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Connection c, e, old;
        if (!c.open(file) || !e.open(empty) || !old.create(oldFile)
            || !old.execute(QStringLiteral("CREATE TABLE Ditte (AnCodFisc TEXT PRIMARY KEY, AnRagSoc TEXT, "
                                           "AnPrvIstat INTEGER, AnComIstat INTEGER, AnVia TEXT, AnCivico TEXT, "
                                           "AnCap TEXT, AnPrefTel TEXT, AnTelefono TEXT)"))
            || !fillFirms(c, QStringLiteral("Ditte"), {"codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap", "prefTel", "telefono"}, c)
            || !fillFirms(old, QStringLiteral("Ditte"), {"AnCodFisc", "AnRagSoc", "AnPrvIstat", "AnComIstat", "AnVia", "AnCivico", "AnCap", "AnPrefTel", "AnTelefono"}, c)
            || !e.execute(QStringLiteral("DELETE FROM Ditte"))) {
            std::fprintf(stderr, "cannot fill the databases\n");
            return 1;
        }
    }
    ProgramState<WithBroker> program(dir.path() + QLatin1Char('/'), file);
    if (!program.open())
        return 1;
    registerRegistryForms();
    MainForm main;
    mainForm = &main;

    // (1) The registry with the last firm in the list's order preselected.
    modalClass->Key = dbClass->quvCnn.scalar(
        QStringLiteral("SELECT codFisc FROM Ditte ORDER BY ragSoc DESC, codFisc DESC LIMIT 1"));
    const qint64 residentBefore = residentBytes();
    QElapsedTimer t;
    t.start();
    auto *registry = new Anagrafiche(&main);
    const double opened = ms(t);
    const qint64 listBytes = residentBytes() - residentBefore;
    const int rows = registry->lv()->count();
    const int current = registry->lv()->indexOf(registry->lv()->selectedItem()) + 1;
    delete registry;
    std::printf("Anagrafiche: %d firms, row %d preselected; the resident set grew by %.1f MB opening it, "
                "%.0f bytes a firm\n",
                rows, current, listBytes / 1048576.0, rows > 0 ? double(listBytes) / rows : 0.0);
    printBeside("  opening", opened, shellRun(file, QString::fromLatin1(ListQuery), 120000));

    // (2) The import into an empty registry, then into one that holds every firm:
    // each run of ours and of the shell on a fresh copy, copied before the timing,
    // the two sides in turns.
    const QString work = dir.filePath(QStringLiteral("import.mdb"));
    const QString shellWork = dir.filePath(QStringLiteral("shell.mdb"));
    const QString shellSql = QString::fromLatin1(ShellImport).arg(oldFile);
    int copied = 0;
    const auto importBeside = [&](const QString &ours, const QString &shells, double &best) {
        best = -1;
        return shellBest(shellSql, Runs, [&] {
            program.renewDb(ours); // closes the previous copy before it is replaced
            QFile::remove(work);
            QFile::remove(shellWork);
            if (!QFile::copy(ours, work) || !QFile::copy(shells, shellWork))
                return QString();
            program.renewDb(work);
            if (!program.open())
                return QString();
            dbClass->oldDbPath = oldFolder;
            const double took = runImport(main, copied);
            best = best < 0 ? took : std::min(best, took);
            return shellWork;
        }, 120000);
    };
    double intoEmpty = -1, intoFull = -1;
    const ShellRun shellEmpty = importBeside(empty, empty, intoEmpty);
    std::printf("importAnag into an empty registry: %d firms copied\n", copied);
    const double emptyRatio = printBeside("  import", intoEmpty, shellEmpty);
    // Full registries: ours filled by our import, the shell's by its own.
    const QString full = dir.filePath(QStringLiteral("pieno.mdb"));
    const QString shellFull = dir.filePath(QStringLiteral("shellPieno.mdb"));
    program.renewDb(empty);
    if (!QFile::copy(work, full) || !QFile::copy(shellWork, shellFull))
        return 1;
    const ShellRun shellIntoFull = importBeside(full, shellFull, intoFull);
    std::printf("importAnag into a registry holding them all: %d firms copied\n", copied);
    const double fullRatio = printBeside("  import", intoFull, shellIntoFull);
    printTarget("resident set growth opening the list of 20,000 firms, bytes a firm",
                rows > 0 ? double(listBytes) / rows : -1, 1600);
    printTarget("import into an empty registry, x the shell's statements", emptyRatio, 2);
    printTarget("import into a full registry, x the shell's statements", fullRatio, 3);

    mainForm = nullptr;
    return 0;
}

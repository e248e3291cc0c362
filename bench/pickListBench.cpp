// Opens the pick lists over a large current database, offscreen, and prints the
// time of each step:
// - listDic over 2,500, 10,000 and 40,000 declarations (3,000 names, 2,000
//   municipalities) with the last row preselected (query, fill, fit), beside the
//   sqlite3 shell running the same query on the same file: its whole run and its
//   own statement time, the list compared with the statement time;
// - listAtt over the shipped activity codes;
// - at each size a find "next" walk of listDic from the first row to the last (best
//   of five, by the clock and by CPU time), and the target: the walk over 16 times
//   the rows within 20 times the CPU time.
//   bench_pick_lists [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"
#include "controls/ListView/ListView.h"
#include "controls/fndBar/fndBar.h"
#include "platform/db/Connection.h"
#include "registry/PickFrame.h"
#include "registry/RegistryForms.h"
#include "registry/listAtt.h"
#include "registry/listDic.h"
#include "support/ProgramState.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <ctime>

namespace {

constexpr int Sizes[] = {2500, 10000, 40000};
constexpr int Walks = 5;
constexpr int Names = 3000;
constexpr int Municipalities = 2000;

// The query of listDic, as the sqlite3 shell runs it.
const char *const listQuery =
    "SELECT SezAnag.saID, SezAnag.codFisc, SezAnag.ragSoc, SezAnag.via, SezAnag.civico, SezAnag.ExpID, "
    "Comuni.comDesc, Province.prvSigla "
    "FROM (SezAnag LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat AND SezAnag.prvIstat = Comuni.prvIstat) "
    "ORDER BY SezAnag.ragSoc, SezAnag.saID";

bool addMunicipalities(db::Connection &c)
{
    // Those of the template when it has enough, else made up here.
    const int have = c.scalar(QStringLiteral("SELECT count(*) FROM Comuni")).toInt();
    return have >= Municipalities
        || c.execute(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "INSERT OR IGNORE INTO Comuni (prvIstat, comIstat, comDesc) "
                         "SELECT 900, i, printf('COMUNE %d', i) FROM n"),
                     {Municipalities});
}

// Declarations `from` to `to` - 1 of the workload.
bool addDeclarations(db::Connection &c, int from, int to)
{
    return c.execute(QStringLiteral("BEGIN"))
        && c.execute(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
               "com AS (SELECT prvIstat, comIstat, row_number() OVER (ORDER BY prvIstat, comIstat) - 1 AS k "
               "        FROM Comuni LIMIT ?) "
               "INSERT INTO SezAnag (codFisc, ragSoc, via, civico, prvIstat, comIstat, ExpID) "
               "SELECT printf('%011d', i % ?), printf('DITTA %05d SRL', i % ?), 'VIA ROMA', i % 200, "
               "       com.prvIstat, com.comIstat, i % 3 "
               "FROM n JOIN com ON com.k = n.i % ?"),
                     {from, to, Municipalities, Names, Names, Municipalities})
        && c.execute(QStringLiteral("COMMIT"));
}

// Opens listDic with the last row preselected and prints its time beside the shell's.
listDic *openDic(MainForm &main, const QString &file)
{
    const QVariant last = dbClass->quvCnn.scalar(
        QStringLiteral("SELECT saID FROM SezAnag ORDER BY ragSoc DESC, saID DESC LIMIT 1"));
    modalClass->Key = last.toInt();
    modalClass->Codice = QString();
    QElapsedTimer t;
    t.start();
    auto *dic = new listDic(&main);
    const double openMs = ms(t);
    std::printf("listDic: %d rows, last preselected: %.1f ms", dic->frame().lv()->count(), openMs);
    const ShellRun shell = shellRun(file, QString::fromLatin1(listQuery));
    if (shell.ok())
        std::printf("; sqlite3 shell, same query: whole run %.1f ms, statement %.1f ms; "
                    "ratio to the statement %.1f (to the whole run %.1f)\n",
                    shell.wholeMs, shell.statementMs, openMs / shell.statementMs, openMs / shell.wholeMs);
    else
        std::printf("; sqlite3 shell not available\n");
    return dic;
}

// The CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct WalkTime {
    double wallMs = -1;
    double cpuMs = -1;
};

// "Next" from the first row to the last, with a text every row holds: the best of
// five walks, by the clock and by the thread's CPU time (which leaves out the waits
// for a core when the machine is busy with other work).
WalkTime findWalk(listDic *dic)
{
    ListView *lv = dic->frame().lv();
    fndBar *fb = dic->frame().fb();
    fb->setText(QStringLiteral("ditta"));
    WalkTime best;
    int steps = 0;
    for (int run = 0; run < Walks; ++run) {
        lv->setSelectedItem(lv->item(0));
        steps = 0;
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        while (fb->findListView(lv->view(), 0, 2))
            ++steps;
        const double cpu = threadCpuMs() - cpu0;
        const double wall = ms(t);
        best.wallMs = best.wallMs < 0 ? wall : qMin(best.wallMs, wall);
        best.cpuMs = best.cpuMs < 0 ? cpu : qMin(best.cpuMs, cpu);
    }
    std::printf("find next, first to last of %d rows: %d steps, best of %d walks: %.1f ms (%.2f us a step), "
                "CPU %.1f ms (%.2f us a step); ends on row %d\n",
                lv->count(), steps, Walks, best.wallMs, 1000.0 * best.wallMs / qMax(steps, 1), best.cpuMs,
                1000.0 * best.cpuMs / qMax(steps, 1), lv->indexOf(lv->selectedItem()) + 1);
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUV_TEMPLATE_DB);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quv2013.mdb"));
    if (!QFile::copy(source, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    {
        db::Connection c;
        if (!c.open(file) || !addMunicipalities(c)) {
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(file));
            return 1;
        }
    }
    ProgramState<WithBroker> program(dir.path() + QLatin1Char('/'), file);
    if (!program.open())
        return 1;
    registerRegistryForms();
    MainForm main;
    mainForm = &main;

    QList<WalkTime> walks;
    int filled = 0;
    for (const int size : Sizes) {
        if (!addDeclarations(dbClass->quvCnn, filled, size)) {
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(file));
            return 1;
        }
        filled = size;
        listDic *dic = openDic(main, file);
        walks << findWalk(dic);
        delete dic;
        if (size == Sizes[0]) {
            modalClass->Key = QString();
            QElapsedTimer t;
            t.start();
            auto *att = new listAtt(&main);
            std::printf("listAtt: %d rows: %.1f ms\n", att->frame().lv()->count(), ms(t));
            delete att;
        }
    }
    std::printf("find walk, 40,000 rows against 2,500 (16x the rows): time ratio %.2f, CPU time ratio %.2f\n",
                walks.last().wallMs / walks.first().wallMs, walks.last().cpuMs / walks.first().cpuMs);
    printTarget("find walk, 40,000 rows against 2,500 (16x the rows), CPU time ratio",
                walks.last().cpuMs / walks.first().cpuMs, 20);

    mainForm = nullptr;
    return 0;
}

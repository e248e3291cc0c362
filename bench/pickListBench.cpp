// Opens the pick lists over a large current database, offscreen, and prints the
// time of each step:
// - listDic over 10,000 declarations (3,000 names, 2,000 municipalities) with the
//   last row preselected (query, fill, fit), beside the time of the sqlite3 shell
//   running the same query on the same file and the ratio;
// - listAtt over the shipped activity codes;
// - a find "next" walk of listDic from the first row to the last.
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
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int Declarations = 10000;
constexpr int Names = 3000;
constexpr int Municipalities = 2000;

// The query of listDic, as the sqlite3 shell runs it.
const char *const listQuery =
    "SELECT SezAnag.saID, SezAnag.codFisc, SezAnag.ragSoc, SezAnag.via, SezAnag.civico, SezAnag.ExpID, "
    "Comuni.comDesc, Province.prvSigla "
    "FROM (SezAnag LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat AND SezAnag.prvIstat = Comuni.prvIstat) "
    "ORDER BY SezAnag.ragSoc, SezAnag.saID";

bool fill(db::Connection &c)
{
    // Municipalities of the template when it has enough, else made up here.
    const int have = c.scalar(QStringLiteral("SELECT count(*) FROM Comuni")).toInt();
    if (have < Municipalities
        && !c.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT OR IGNORE INTO Comuni (prvIstat, comIstat, comDesc) SELECT 900, i, printf('COMUNE %d', i) FROM n"),
                      {Municipalities}))
        return false;
    return c.execute(QStringLiteral("BEGIN"))
        && c.execute(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
               "com AS (SELECT prvIstat, comIstat, row_number() OVER (ORDER BY prvIstat, comIstat) - 1 AS k "
               "        FROM Comuni LIMIT ?) "
               "INSERT INTO SezAnag (codFisc, ragSoc, via, civico, prvIstat, comIstat, ExpID) "
               "SELECT printf('%011d', i % ?), printf('DITTA %05d SRL', i % ?), 'VIA ROMA', i % 200, "
               "       com.prvIstat, com.comIstat, i % 3 "
               "FROM n JOIN com ON com.k = n.i % ?"),
                     {Declarations, Municipalities, Names, Names, Municipalities})
        && c.execute(QStringLiteral("COMMIT"));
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
        if (!c.open(file) || !fill(c)) {
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(file));
            return 1;
        }
    }
    quvClass = new QuvClass(dir.path() + QLatin1Char('/'));
    modalClass = new ModalClass;
    dbClass = new DbClass;
    dbClass->quvDbFilename = file;
    if (!dbClass->openQuvDb())
        return 1;
    registerRegistryForms();
    MainForm main;
    mainForm = &main;

    // The last row in the list's order.
    const QVariant last = dbClass->quvCnn.scalar(
        QStringLiteral("SELECT saID FROM SezAnag ORDER BY ragSoc DESC, saID DESC LIMIT 1"));
    modalClass->Key = last.toInt();
    modalClass->Codice = QString();
    QElapsedTimer t;
    t.start();
    auto *dic = new listDic(&main);
    const double openDic = ms(t);
    const int rows = dic->frame().lv()->count();

    const double baseMs = shellMs(file, QString::fromLatin1(listQuery));
    const bool ran = baseMs >= 0;
    std::printf("listDic: %d rows, last preselected: %.1f ms", rows, openDic);
    if (ran)
        std::printf("; sqlite3 shell, same query: %.1f ms; ratio %.1f\n", baseMs, openDic / baseMs);
    else
        std::printf("; sqlite3 shell not available\n");

    modalClass->Key = QString();
    t.restart();
    auto *att = new listAtt(&main);
    std::printf("listAtt: %d rows: %.1f ms\n", att->frame().lv()->count(), ms(t));
    delete att;

    // "Next" from the first row to the last, with a text every row holds.
    ListView *lv = dic->frame().lv();
    lv->setSelectedItem(lv->item(0));
    fndBar *fb = dic->frame().fb();
    fb->setText(QStringLiteral("ditta"));
    int steps = 0;
    t.restart();
    while (fb->findListView(lv->view(), 0, 2))
        ++steps;
    std::printf("find next, first to last row: %d steps, %.1f ms, ends on row %d\n", steps, ms(t),
                lv->indexOf(lv->selectedItem()) + 1);
    delete dic;

    mainForm = nullptr;
    delete dbClass;
    delete modalClass;
    delete quvClass;
    return 0;
}

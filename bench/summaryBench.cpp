// Opens the declaration summary offscreen over a large declaration and prints the
// time from opening the dialog to the filled list, beside the sqlite3 shell giving
// the same counts with one grouped join per table on the same file, and the ratio.
// The declaration: 2,000 RIF cards (10,000 modules), 200 INT cards (1,000 modules),
// the three vehicle cards and 20 WEEE cards, with their modules.
//   bench_summary [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"
#include "controls/ListView/ListView.h"
#include "platform/db/Connection.h"
#include "registry/RegistryForms.h"
#include "registry/SA2.h"
#include "support/DeclarationBuilder.h"
#include "support/ProgramState.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds the workload in memory: RIF codes 100000 to 101999, each card's five modules taking first
// values 1 to 5 (m=0..4 gives 1+m%5 = 1,2,3,4,5), so each of those values occurs 2,000 times.
fx::Declaration large()
{
    fx::Declaration d;
    for (int i = 0; i < 2000; ++i) {
        fx::RifCard card{QStringLiteral("%1").arg(100000 + i), {}, {}};
        for (int m = 0; m < 5; ++m)
            card.modules << fx::Module{1 + m % 5, {}, {}};
        d.rif << card;
    }
    // INT codes 200000 to 200199; 1+m%2 gives 1,2,1,2,1, so across 200 cards value 1 occurs 600
    // times and value 2 occurs 400 times.
    for (int i = 0; i < 200; ++i) {
        fx::RifCard card{QStringLiteral("%1").arg(200000 + i), {}, {}};
        for (int m = 0; m < 5; ++m)
            card.modules << fx::Module{1 + m % 2, {}, {}};
        d.intCards << card;
    }
    for (int t : {fx::AUT, fx::ROT, fx::FRA}) {
        fx::VfuCard card;
        card.vfuTipo = t;
        for (int m = 0; m < 4; ++m)
            card.modules << fx::Module{1 + m, {}, {}};
        d.vfu << card;
    }
    // Ten cards of each srTipo with srRAEE 1 to 10; the TRA cards' modules take 1,2,3,1 and the CR
    // cards' take 2,3,4,2.
    for (int i = 0; i < 20; ++i) {
        fx::RaeeCard card;
        card.srTipo = i < 10 ? fx::TRA : fx::CR;
        card.srRAEE = 1 + i % 10;
        for (int m = 0; m < 4; ++m)
            card.modules << fx::Module{(i < 10 ? 1 : 2) + m % 3, {}, {}};
        d.raee << card;
    }
    return d;
}

// The counts with one grouped join per table.
QString shellQuery(qint64 saID)
{
    const QString s = QString::number(saID);
    // The same saID fills every %1, since arg replaces each occurrence of the lowest placeholder.
    return QStringLiteral(
               "SELECT tipoMod, COUNT(*) FROM ModRif JOIN SezRif USING (rifID) WHERE saID = %1 GROUP BY tipoMod; "
               "SELECT tipoMod, COUNT(*) FROM ModInt JOIN SezInt USING (intID) WHERE saID = %1 GROUP BY tipoMod; "
               "SELECT vfuTipo, tipoMod, COUNT(*) FROM ModVfu JOIN SezVfu USING (vfuID) WHERE saID = %1 "
               "GROUP BY vfuTipo, tipoMod; "
               "SELECT srTipo, tipoMod, COUNT(*) FROM ModRaee JOIN SezRaee USING (srID) WHERE saID = %1 "
               "GROUP BY srTipo, tipoMod;")
        .arg(s);
}


} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, because the platform plugin is chosen in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUV_TEMPLATE_DB);
    // The template is copied into a temporary folder so that it is never written; the folder is
    // removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Quv2013.mdb"));
    if (!QFile::copy(source, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    // The copy may carry the source's read-only permission; the connection below has to write to
    // it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    fx::Written written;
    {
        // Closed at the end of the block, before the program opens the same file.
        db::Connection c;
        QString error;
        if (!c.open(file) || !fx::addDeclaration(c, large(), &written, &error)) {
            std::fprintf(stderr, "cannot fill %s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
    }
    ProgramState<WithBroker> program(dir.path() + QLatin1Char('/'), file);
    if (!program.open())
        return 1;
    registerRegistryForms();
    MainForm main;
    mainForm = &main;
    // The summary opens on the declaration just written.
    quvClass->Sa1ID = int(written.saID);

    QElapsedTimer t;
    t.start();
    // The time covers only the construction; the list's row count is read right after it.
    auto *summary = new SA2(&main);
    const double openMs = ms(t);
    std::printf("SA2: %d rows, %lld RIF modules: %.1f ms", summary->lv()->count(),
                qlonglong(written.modRifIDs.size()), openMs);
    // Deleted before the shell runs, so the dialog plays no part in the shell's timing.
    delete summary;

    const ShellRun shell = shellRun(file, shellQuery(written.saID));
    if (shell.ok())
        std::printf("; sqlite3 shell, grouped joins: %.1f ms whole run, %.2f ms its statements; "
                    "ratio to the statements %.1f\n",
                    shell.wholeMs, shell.statementMs, shell.statementMs > 0 ? openMs / shell.statementMs : 0.0);
    else
        std::printf("; sqlite3 shell not available\n");

    // Cleared before main is destroyed at return, so the global never points to a destroyed form.
    mainForm = nullptr;
    return 0;
}

// Opens the list modules of a RIF card over large cards, offscreen, and prints the
// time of each step beside the sqlite3 shell reading the same rows:
// - TE-SP on a card of 5,000 transporters: open with the last module shown; type
//   the tax code of the last transporter (a scan of the list); delete the first
//   (the others renumbered, the column refitted);
// - RE-SP on a card of 5,000 municipalities (2,000 in the reference tables): open;
//   save a changed quantity of the last row (the duplicate check over every tag).
//   bench_modules [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"
#include "rif/RE_SP.h"
#include "rif/RifForms.h"
#include "rif/TE_SP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Modules = 5000;
constexpr int Municipalities = 2000;

const char *const teQuery = "SELECT * FROM ModRif WHERE rifID = 1 AND tipoMod = 3 ORDER BY mrID";
const char *const reQuery =
    "SELECT ModRif.*, Comuni.comDesc, Province.prvDesc FROM (ModRif INNER JOIN Comuni ON "
    "Comuni.prvIstat = ModRif.prvIstat AND Comuni.comIstat = ModRif.comIstat) INNER JOIN Province ON "
    "Province.prvIstat = Comuni.prvIstat WHERE ModRif.rifID = 2 AND ModRif.tipoMod = 5 ORDER BY ModRif.mrID";

// Every box answered Yes: the delete confirmation is the only one asked.
struct AnswerYes : ui::MessageAnswerer
{
    int answer(const ui::MessageRequest &) override { return 6; }
};

bool fill(db::Connection &c)
{
    const int have = c.scalar(QStringLiteral("SELECT count(*) FROM Comuni")).toInt();
    const bool ok =
        c.execute(QStringLiteral("BEGIN"))
        && (have >= Municipalities
            || (c.execute(QStringLiteral("INSERT OR IGNORE INTO Province (prvIstat, prvDesc, prvSigla) "
                                         "VALUES (900, 'PROVA', 'PR')"))
                && c.execute(QStringLiteral(
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT OR IGNORE INTO Comuni (prvIstat, comIstat, comDesc) "
                                 "SELECT 900, i, printf('COMUNE %d', i) FROM n"),
                             {Municipalities})))
        && c.execute(QStringLiteral("INSERT INTO SezAnag (saID, codFisc, ragSoc) VALUES (1, '01234567890', 'PROVA')"))
        && c.execute(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '010101'), (2, 1, '010102')"))
        && c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO ModRif (rifID, tipoMod, codFisc, ragSoc) "
                                    "SELECT 1, 3, printf('%011d', i), printf('TRASPORTI %05d SRL', i) FROM n"),
                     {Modules})
        && c.execute(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
                         "com AS (SELECT prvIstat, comIstat, row_number() OVER (ORDER BY prvIstat, comIstat) - 1 AS k "
                         "        FROM Comuni LIMIT ?) "
                         "INSERT INTO ModRif (rifID, tipoMod, prvIstat, comIstat, Privati, qtaMod, umiMod) "
                         "SELECT 2, 5, com.prvIstat, com.comIstat, 1 + i % 3, 10000 * (1 + i), 1 "
                         "FROM n JOIN com ON com.k = n.i % ?"),
                     {Modules, Municipalities, Municipalities})
        && c.execute(QStringLiteral("COMMIT"));
    return ok;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The sqlite3 shell's time for one query on the file, 0 when it cannot run.
double shellMs(const QString &file, const char *query)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {file, QString::fromLatin1(query)});
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        return 0;
    return ms(t);
}

void print(const char *what, double time, double base)
{
    if (base > 0)
        std::printf("%s: %.1f ms; ratio %.1f\n", what, time, time / base);
    else
        std::printf("%s: %.1f ms\n", what, time);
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
    AnswerYes yes;
    ui::setMessageAnswerer(&yes);
    quvClass = new QuvClass(dir.path() + QLatin1Char('/'));
    modalClass = new ModalClass;
    dbClass = new DbClass;
    dbClass->quvDbFilename = file;
    if (!dbClass->openQuvDb())
        return 1;
    registerRifForms();
    MainForm main;
    mainForm = &main;
    main.resize(1000, 760);
    main.show();

    const double teShell = shellMs(file, teQuery);
    const double reShell = shellMs(file, reQuery);
    if (teShell > 0)
        std::printf("sqlite3 shell: TE rows %.1f ms, RE rows with their names %.1f ms\n", teShell, reShell);
    else
        std::printf("sqlite3 shell not available\n");

    quvClass->RifID = 1;
    TE_SP::idModulo = dbClass->quvCnn.scalar(QStringLiteral("SELECT max(mrID) FROM ModRif WHERE tipoMod = 3")).toInt();
    QElapsedTimer t;
    t.start();
    auto *te = new TE_SP(mainClient);
    const double openTe = ms(t);
    std::printf("TE-SP, %d rows, ", te->lv()->count() - 1);
    print("opened on the last module", openTe, teShell);

    // The code box as the registry button leaves it enabled, a new code typed.
    te->nuovoModulo();
    te->zbt(0)->editBox()->setPlainText(QStringLiteral("%1").arg(Modules, 11, 10, QLatin1Char('0')));
    t.restart();
    bool cancel = false;
    emit te->zbt(0)->Validate(cancel);
    const double typed = ms(t);
    std::printf("TE-SP, row %d shown, ", te->lv()->indexOf(te->lv()->selectedItem()) + 1);
    print("tax code of the last transporter typed until its row is shown", typed, teShell);

    te->lv()->setSelectedItem(te->lv()->item(0));
    emit te->lv()->ItemClick(te->lv()->item(0));
    t.restart();
    te->eliminaModulo();
    print("TE-SP, first transporter deleted", ms(t), teShell);
    FormWindow::find(te)->unload(4);

    quvClass->RifID = 2;
    t.restart();
    auto *re = new RE_SP(mainClient);
    const double openRe = ms(t);
    std::printf("RE-SP, %d rows, ", re->lv()->count() - 1);
    print("opened", openRe, reShell);

    const int last = re->lv()->count() - 2;
    emit re->lv()->ItemClick(re->lv()->item(last));
    re->zbt(1)->setValue(12.5);
    re->zbb(0)->setEnabled(true);
    t.restart();
    const bool notSaved = re->salvaModulo();
    print(notSaved ? "RE-SP, save of the last row REFUSED" : "RE-SP, changed quantity of the last row saved", ms(t),
          reShell);
    FormWindow::find(re)->unload(4);
    QApplication::processEvents();

    mainForm = nullptr;
    ui::setMessageAnswerer(nullptr);
    delete dbClass;
    delete modalClass;
    delete quvClass;
    return 0;
}

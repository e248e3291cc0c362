// Opens the list modules of a RIF card over large cards, offscreen, and prints the
// time of each step beside a read of the same rows: each opening beside the sqlite3
// shell (its whole run and its own statement time; the ratio is to the statement
// time), the other steps beside our own warm connection reading the rows:
// - TE-SP on a card of 5,000 transporters: open with the last module shown; type
//   the tax code of the last transporter (a scan of the list); delete the first
//   (the others renumbered, the column refitted);
// - RE-SP on a card of 5,000 modules, each of its own municipality of the
//   reference tables: open; save a changed quantity of the last row (the
//   duplicate check over every other tag finds none);
// - TE-VEIC on a vehicle card's code of 5,000 transporters: open (the code's list by
//   name); type a tax code no transporter has (a scan of the list); save that new
//   transporter.
//   bench_list_modules [TEMPLATE]   (default: the template database of the build)
#include "BenchCard.h"
#include "BenchSupport.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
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
#include "vfu/TE_VEIC.h"
#include "vfu/VfuForms.h"
#include "support/ProgramState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int Modules = 5000;

const char *const teQuery = "SELECT * FROM ModRif WHERE rifID = 1 AND tipoMod = 3 ORDER BY mrID";
const char *const reQuery =
    "SELECT ModRif.*, Comuni.comDesc, Province.prvDesc FROM (ModRif INNER JOIN Comuni ON "
    "Comuni.prvIstat = ModRif.prvIstat AND Comuni.comIstat = ModRif.comIstat) INNER JOIN Province ON "
    "Province.prvIstat = Comuni.prvIstat WHERE ModRif.rifID = 2 AND ModRif.tipoMod = 5 ORDER BY ModRif.mrID";
const char *const teVeicQuery = "SELECT * FROM ModVfu WHERE vfuID = 1 AND tipoMod = 3 AND rifCod = '160106' ORDER BY RagSoc";

// Every box answered Yes: the delete confirmation is the only one asked.
struct AnswerYes : ui::MessageAnswerer
{
    int answer(const ui::MessageRequest &) override { return 6; }
};

// Card 1: `Modules` transporters. Card 2: `Modules` RE modules, one per municipality
// (the first of the reference tables, topped up with made-up ones when they hold fewer).
bool fill(db::Connection &c)
{
    const int have = c.scalar(QStringLiteral("SELECT count(*) FROM Comuni")).toInt();
    const bool ok =
        c.execute(QStringLiteral("BEGIN"))
        && (have >= Modules
            || (c.execute(QStringLiteral("INSERT OR IGNORE INTO Province (prvIstat, prvDesc, prvSigla) "
                                         "VALUES (900, 'PROVA', 'PR')"))
                && c.execute(QStringLiteral(
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT OR IGNORE INTO Comuni (prvIstat, comIstat, comDesc) "
                                 "SELECT 900, i, printf('COMUNE %d', i) FROM n"),
                             {Modules})))
        && c.execute(QStringLiteral("INSERT INTO SezAnag (saID, codFisc, ragSoc) VALUES (1, '01234567890', 'PROVA')"))
        && c.execute(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '010101'), (2, 1, '010102')"))
        && c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO ModRif (rifID, tipoMod, codFisc, ragSoc) "
                                    "SELECT 1, 3, printf('%011d', i), printf('TRASPORTI %05d SRL', i) FROM n"),
                     {Modules})
        && c.execute(QStringLiteral(
                         "INSERT INTO ModRif (rifID, tipoMod, prvIstat, comIstat, Privati, qtaMod, umiMod) "
                         "SELECT 2, 5, prvIstat, comIstat, 1 + k % 3, 10000 * (1 + k), 1 FROM "
                         "(SELECT Comuni.prvIstat, Comuni.comIstat, "
                         "        row_number() OVER (ORDER BY Comuni.prvIstat, Comuni.comIstat) AS k "
                         " FROM Comuni INNER JOIN Province ON Province.prvIstat = Comuni.prvIstat) "
                         "WHERE k <= ? ORDER BY k"),
                     {Modules})
        && c.execute(QStringLiteral("INSERT INTO SezVfu (vfuID, saID, vfuTipo) VALUES (1, 1, 1)"))
        && c.execute(QStringLiteral("INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) "
                                    "VALUES (1, 1, '160106', 100000, 1)"))
        && c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                    "INSERT INTO ModVfu (vfuID, tipoMod, rifCod, codFisc, ragSoc, qtaMod, umiMod) "
                                    "SELECT 1, 3, '160106', printf('%011d', i), printf('VETTORE %05d SRL', i), "
                                    "10000 * i, 1 FROM n"),
                     {Modules})
        && c.execute(QStringLiteral("COMMIT"));
    return ok;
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
    ProgramState<WithBroker> program(dir.path() + QLatin1Char('/'), file);
    if (!program.open())
        return 1;
    registerRifForms();
    registerVfuForms();
    registerForm(FormId::RIF, [](QWidget *parent) { return new BenchCard(parent); });
    MainForm main;
    mainForm = &main;
    main.resize(1000, 760);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) {
        std::fprintf(stderr, "the main window never became active\n");
        return 1;
    }

    showForm(FormId::RIF);

    const QString teRows = QString::fromLatin1(teQuery), reRows = QString::fromLatin1(reQuery),
                  teVeicRows = QString::fromLatin1(teVeicQuery);
    const ShellRun teShell = shellRun(file, teRows), reShell = shellRun(file, reRows),
                   teVeicShell = shellRun(file, teVeicRows);
    // The reads of our own connection after each opening, so that none warms it for the form.

    quvClass->RifID = 1;
    TE_SP::idModulo = dbClass->quvCnn.scalar(QStringLiteral("SELECT max(mrID) FROM ModRif WHERE tipoMod = 3")).toInt();
    QElapsedTimer t;
    t.start();
    moduloAperto = 3;
    auto *te = qobject_cast<TE_SP *>(openDocked({3, {}, 0, {}, {}, {}}));
    const double openTe = ms(t);
    if (!te || te->lv()->count() != Modules + 1 || te->lv()->selectedItem() != te->lv()->item(Modules - 1)) {
        std::fprintf(stderr, "TE-SP did not open on its last module\n");
        return 1;
    }
    std::printf("TE-SP, %d rows, ", te->lv()->count() - 1);
    printBeside("opened on the last module", openTe, teShell);
    const double teRead = readMs(dbClass->quvCnn, teRows);

    // On the new entry, the last transporter's code typed and the box left with Tab.
    te->nuovoModulo();
    zebText *box = te->zbt(0);
    box->SetFocus();
    QTest::keyClicks(box->editBox(), QStringLiteral("%1").arg(Modules, 11, 10, QLatin1Char('0')));
    t.restart();
    QTest::keyClick(box->editBox(), Qt::Key_Tab);
    const double typed = ms(t);
    const int shown = te->lv()->indexOf(te->lv()->selectedItem()) + 1;
    if (shown != Modules || te->zbt(1)->Text() != QStringLiteral("TRASPORTI %1 SRL").arg(Modules, 5, 10, QLatin1Char('0'))) {
        std::fprintf(stderr, "the typed code showed row %d\n", shown);
        return 1;
    }
    printBesideRead("TE-SP, tax code of the last transporter typed until its row is shown", typed, teRead);

    te->lv()->setSelectedItem(te->lv()->item(0));
    emit te->lv()->ItemClick(te->lv()->item(0));
    t.restart();
    te->eliminaModulo();
    const double deleted = ms(t);
    ListView *lv = te->lv();
    if (lv->count() != Modules || ListView::text(lv->item(0), 3) != QStringLiteral("1")
        || ListView::text(lv->item(Modules - 2), 3) != QStringLiteral("4.999")
        || dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM ModRif WHERE tipoMod = 3")).toInt() != Modules - 1) {
        std::fprintf(stderr, "the first transporter was not deleted and the rest renumbered\n");
        return 1;
    }
    printBesideRead("TE-SP, first transporter deleted (4,999 renumbered)", deleted, teRead);
    FormWindow::find(te)->unload(4);

    quvClass->RifID = 2;
    t.restart();
    moduloAperto = 5;
    auto *re = qobject_cast<RE_SP *>(openDocked({5, {}, 0, {}, {}, {}}));
    const double openRe = ms(t);
    if (!re || re->lv()->count() != Modules + 1) {
        std::fprintf(stderr, "RE-SP did not list its %d rows\n", Modules);
        return 1;
    }
    std::printf("RE-SP, %d rows, ", re->lv()->count() - 1);
    printBeside("opened", openRe, reShell);
    const double reRead = readMs(dbClass->quvCnn, reRows);

    const int last = re->lv()->count() - 2;
    emit re->lv()->ItemClick(re->lv()->item(last));
    re->zbt(1)->setValue(12.5);
    re->zbb(0)->setEnabled(true);
    t.restart();
    const bool notSaved = re->salvaModulo();
    const double saved = ms(t);
    const qint64 stored = dbClass->quvCnn
                              .scalar(QStringLiteral("SELECT CAST(qtaMod AS INTEGER) FROM ModRif WHERE mrID = "
                                                     "(SELECT max(mrID) FROM ModRif WHERE tipoMod = 5)"))
                              .toLongLong();
    if (notSaved || stored != 125000) {
        std::fprintf(stderr, "the changed quantity of the last RE row was not saved\n");
        return 1;
    }
    printBesideRead("RE-SP, changed quantity of the last row saved", saved, reRead);
    FormWindow::find(re)->unload(4);
    QApplication::processEvents();

    // TE-VEIC below the card, as a vehicle card hands it over.
    idSchedaPadre = 1;
    tipoSchedaPadre = 4;
    moduloAperto = 23;
    t.restart();
    auto *teVeic = qobject_cast<TE_VEIC *>(openDocked({23, {}, 0, {}, {}, {}}));
    const double openTeVeic = ms(t);
    if (!teVeic || teVeic->lv()->count() != Modules + 1 || teVeic->chiaveCorrente() == QStringLiteral("K0")) {
        std::fprintf(stderr, "TE-VEIC did not open on the code's %d transporters\n", Modules);
        return 1;
    }
    std::printf("TE-VEIC, %d rows, ", teVeic->lv()->count() - 1);
    printBeside("opened on the code", openTeVeic, teVeicShell);
    const double teVeicRead = readMs(dbClass->quvCnn, teVeicRows);

    emit teVeic->zbb(2)->Click();
    zebText *code = teVeic->zbt(0);
    code->SetFocus();
    QTest::keyClicks(code->editBox(), QStringLiteral("99999999999"));
    t.restart();
    QTest::keyClick(code->editBox(), Qt::Key_Tab);
    const double scanned = ms(t);
    if (teVeic->chiaveCorrente() != QStringLiteral("K0") || !teVeic->zbb(1)->Enabled()) {
        std::fprintf(stderr, "the new tax code did not start a new transporter\n");
        return 1;
    }
    printBesideRead("TE-VEIC, a tax code no transporter has typed until the new one starts", scanned, teVeicRead);

    teVeic->zbt(1)->setValue(QStringLiteral("NUOVO VETTORE SRL"));
    teVeic->zbt(2)->setValue(3.5);
    t.restart();
    emit teVeic->zbb(1)->Click();
    const double savedTe = ms(t);
    if (dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM ModVfu WHERE tipoMod = 3")).toInt() != Modules + 1
        || teVeic->lv()->count() != Modules + 2) {
        std::fprintf(stderr, "the new transporter was not saved\n");
        return 1;
    }
    printBesideRead("TE-VEIC, the new transporter saved", savedTe, teVeicRead);
    FormWindow::find(teVeic)->unload(4);
    QApplication::processEvents();

    unloadAllForms();
    mainForm = nullptr;
    ui::setMessageAnswerer(nullptr);
    return 0;
}

// Opens the RT-SP module over a RIF card with 5,000 RT modules, offscreen, and
// prints the time of each step beside a baseline reading the card's RT rows in the
// form's order, with the ratio: the opening beside the sqlite3 shell (its whole run
// and its own statement time; the ratio is to the statement time), the steps of a
// millisecond or less beside our own warm connection reading the same rows:
// - opening the form (on the last module);
// - typing the tax code of the last module (a scan of every row) until the
//   question about the existing module is asked;
// - moving with the navigator from the first module to the last.
// Then the same for RT-VEIC over one code of a vehicle card with 5,000 RT modules:
// opening, typing a tax code that no module has (a scan of every row) until the new
// module is started, and saving that new module.
// The first three steps for the UO form over an INT card with 5,000 UO modules, beside
// the shell reading the card's UO rows in miID order.
//   bench_modules [TEMPLATE]   (default: the template database of the build)
#include "BenchCard.h"
#include "BenchSupport.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/core/TaxCode.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "controls/comboCom/comboCom.h"
#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"
#include "registry/RegistryForms.h"
#include "rif/Counterparty.h"
#include "rif/RifForms.h"
#include "vfu/CounterpartyModule.h"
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


// The tax code of module i: ten digits of i and the check digit that
// controllaCodiceFiscale accepts, so that typing it reaches the scan.
QString codeOf(int i)
{
    const QString base = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1))
        if (taxcode::checkCharacterOk(base + d))
            return base + d;
    return {};
}

// One declaration, one card, `Modules` Italian RT modules with valid tax codes of 1..Modules.
qint64 fill(db::Connection &c)
{
    if (!c.execute(QStringLiteral("BEGIN"))
        || !c.execute(QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, prvIstat, comIstat) "
                                     "VALUES ('01234567897', 'DITTA DI PROVA SRL', 1, 272)"))
        || !c.execute(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (last_insert_rowid(), '010101')")))
        return 0;
    const qint64 rifID = c.lastInsertRowId();
    for (int i = 1; i <= Modules; ++i) {
        if (!c.execute(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, codFisc, ragSoc, prvIstat, "
                                      "comIstat, via, civico, cap, nazID, qtaMod, umiMod) "
                                      "VALUES (?, 1, 0, ?, ?, 1, 272, 'VIA ROMA', ?, '10121', 0, ?, 1)"),
                       {rifID, codeOf(i), QStringLiteral("DITTA %1 SRL").arg(i, 5, 10, QLatin1Char('0')),
                        QString::number(i % 200), 10000 * (i % 50 + 1)}))
            return 0;
    }
    if (!c.execute(QStringLiteral("COMMIT")))
        return 0;
    return rifID;
}

// A vehicle card of the same declaration that received 160104, with `Modules`
// Italian RT modules of that code.
qint64 fillVfu(db::Connection &c)
{
    if (!c.execute(QStringLiteral("BEGIN"))
        || !c.execute(QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo) SELECT MAX(saID), 1 FROM SezAnag")))
        return 0;
    const qint64 vfuID = c.lastInsertRowId();
    if (!c.execute(QStringLiteral("INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) VALUES (?, 1, '160104', 10000, 1)"),
                   {vfuID})
        || !c.execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO ModVfu (vfuID, tipoMod, rifCod, Privati, codFisc, ragSoc, prvIstat, comIstat, via, "
                          "                    civico, cap, nazID, qtaMod, umiMod) "
                          "SELECT ?, 1, '160104', 0, printf('%011d', i), printf('DITTA %05d SRL', i), 1, 272, 'VIA ROMA', "
                          "       i % 200, '10121', 0, 10000 * (i % 50 + 1), 1 FROM n"),
                      {Modules, vfuID})
        || !c.execute(QStringLiteral("COMMIT")))
        return 0;
    return vfuID;
}

// Answers No to every question and notes when the first came.
struct Answerer : ui::MessageAnswerer
{
    QElapsedTimer *clock = nullptr;
    double at = -1;
    QString first;
    int answer(const ui::MessageRequest &request) override
    {
        if (at < 0) {
            at = ms(*clock);
            first = request.text;
        }
        return ui::IdNo;
    }
};

// Times the steps of RT-VEIC against reads of the code's RT rows.
bool benchRtVeic(const QString &file, qint64 vfuID)
{
    showForm(FormId::RIF);
    idSchedaPadre = vfuID;
    tipoSchedaPadre = 4;
    moduloAperto = 21;
    QElapsedTimer t;
    t.start();
    auto *rt = qobject_cast<CounterpartyModule *>(openDocked({21, {}, 0, {}, {}, {}}));
    const double openMs = ms(t);
    if (!rt) {
        std::fprintf(stderr, "RT-VEIC did not open\n");
        return false;
    }
    QApplication::processEvents();

    const QString rows =
        QStringLiteral("SELECT * FROM ModVfu WHERE (vfuID = %1 AND tipoMod = 1 AND rifCod = '160104') ORDER BY Privati, mvID")
            .arg(vfuID);
    const double read = readMs(dbClass->quvCnn, rows);
    std::printf("the code's RT-VEIC rows in the form's order:\n");
    printBeside(qPrintable(QStringLiteral("open RT-VEIC on module %1 of %2").arg(rt->nav()->Value()).arg(rt->nav()->Max())),
                openMs, shellRun(file, rows));

    // A well-formed code that no module has: the scan reaches the end, a new module starts.
    zebText *box = rt->zbt(0);
    box->SetFocus();
    box->SelectAll();
    QTest::keyClicks(box->editBox(), QStringLiteral("11111111115"));
    t.restart();
    QTest::keyClick(box->editBox(), Qt::Key_Tab);
    const double typedMs = ms(t);
    printBesideRead(rt->idModulo() == 0 ? "type a tax code no module has, until the new module (started)"
                                        : "type a tax code no module has, until the new module (NOT started)",
                    typedMs, read);

    rt->zbt(1)->setValue(QStringLiteral("NUOVA DITTA SRL"));
    rt->cmbCom()->letValue(1, 272);
    rt->zbt(3)->setValue(QStringLiteral("VIA PO"));
    rt->zbt(7)->setValue(5);
    rt->part().segnaModificato();
    t.restart();
    const bool refused = rt->part().salvaModulo();
    const double saveMs = ms(t);
    printBesideRead(qPrintable(QStringLiteral("save the new module (%1, module %2 of %3)")
                                   .arg(refused ? QStringLiteral("NOT saved") : QStringLiteral("saved"))
                                   .arg(rt->nav()->Value())
                                   .arg(rt->nav()->Max())),
                    saveMs, read);
    unloadAllForms();
    return !refused;
}

// One INT card of a new declaration with `Modules` Italian UO modules with valid
// tax codes of 1..Modules.
qint64 fillUnits(db::Connection &c, QString *lastCode)
{
    if (!c.execute(QStringLiteral("BEGIN"))
        || !c.execute(QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, prvIstat, comIstat) "
                                     "VALUES ('00743110157', 'INTERMEDIARIO SRL', 1, 272)"))
        || !c.execute(QStringLiteral("INSERT INTO SezInt (saID, rifCod, intQta, intUmi) "
                                     "VALUES (last_insert_rowid(), '010101', 10000, 1)")))
        return 0;
    const qint64 intID = c.lastInsertRowId();
    for (int i = 1; i <= Modules; ++i) {
        const QString code = codeOf(i);
        if (!c.execute(QStringLiteral("INSERT INTO ModInt (intID, tipoMod, codFisc, ragSoc, prvIstat, comIstat, via, "
                                      "civico, cap, nazID, qtaMod, umiMod) "
                                      "VALUES (?, 1, ?, ?, 1, 272, 'VIA ROMA', ?, '10121', 0, ?, 1)"),
                       {intID, code, QStringLiteral("UNITA %1 SRL").arg(i, 5, 10, QLatin1Char('0')),
                        QString::number(i % 200), 10000 * (i % 50 + 1)}))
            return 0;
        *lastCode = code;
    }
    return c.execute(QStringLiteral("COMMIT")) ? intID : 0;
}

// UO below a stand-in INT card: opened on the last module, the last module's tax
// code typed until the question, the navigator from first to last.
bool unitModules(const QString &file)
{
    QString lastCode;
    qint64 intID = 0;
    {
        db::Connection c;
        if (!c.open(file) || !(intID = fillUnits(c, &lastCode))) {
            std::fprintf(stderr, "cannot fill the UO modules\n");
            return false;
        }
    }
    registerForm(FormId::INT, [](QWidget *parent) { return new BenchCard(parent); });
    MainForm main;
    mainForm = &main;
    main.resize(1100, 900);
    main.show();
    showForm(FormId::INT);
    quvClass->IntID = int(intID);
    moduloAperto = 11;

    const QString rows = QStringLiteral("SELECT * FROM ModInt WHERE (intID = %1 AND tipoMod = 1) ORDER BY miID").arg(intID);
    const ShellRun shell = shellRun(file, rows);
    std::printf("the card's UO rows in miID order:\n");

    QElapsedTimer t;
    t.start();
    auto *uo = qobject_cast<Counterparty *>(openDocked({11, {}, 0, {}, {}, {}}));
    const double openMs = ms(t);
    if (!uo || uo->nav()->Value() != Modules) {
        std::fprintf(stderr, "UO did not open on its last module\n");
        return false;
    }
    QApplication::processEvents();
    printBeside(qPrintable(QStringLiteral("open UO on module %1 of %2").arg(uo->nav()->Value()).arg(uo->nav()->Max())),
                openMs, shell);
    const double read = readMs(dbClass->quvCnn, rows);

    QTest::mouseClick(uo->nav()->tbn(0), Qt::LeftButton);
    Answerer answerer;
    answerer.clock = &t;
    ui::setMessageAnswerer(&answerer);
    zebText *box = uo->zbt(0);
    box->SetFocus();
    box->SelectAll();
    QTest::keyClicks(box->editBox(), lastCode);
    t.restart();
    QTest::keyClick(box->editBox(), Qt::Key_Tab);
    ui::setMessageAnswerer(nullptr);
    // No to the question: the existing module is shown, so the question was that one.
    if (!answerer.first.startsWith(QStringLiteral("Esiste già un modulo")) || uo->nav()->Value() != Modules
        || uo->codFiscModulo() != lastCode) {
        std::fprintf(stderr, "no question about the existing module\n");
        return false;
    }
    printBesideRead("type the last UO module's tax code, until the question", answerer.at, read);

    QTest::mouseClick(uo->nav()->tbn(0), Qt::LeftButton);
    t.restart();
    QTest::mouseClick(uo->nav()->tbn(3), Qt::LeftButton);
    const double lastMs = ms(t);
    printBesideRead(qPrintable(QStringLiteral("UO navigator first -> last (module %1)").arg(uo->nav()->Value())), lastMs,
                    read);
    unloadAllForms();
    mainForm = nullptr;
    return true;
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
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    qint64 rifID = 0, vfuID = 0;
    {
        db::Connection c;
        if (!c.open(file) || !(rifID = fill(c)) || !(vfuID = fillVfu(c))) {
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(file));
            return 1;
        }
    }
    ProgramState<WithBroker> program(dir.path() + QLatin1Char('/'), file);
    if (!program.open())
        return 1;
    registerShellForms();
    registerRegistryForms();
    registerRifForms();
    registerVfuForms();
    registerForm(FormId::RIF, [](QWidget *parent) { return new BenchCard(parent); });
    {
        MainForm main;
        mainForm = &main;
        main.resize(1100, 900);
        main.show();
        showForm(FormId::RIF);
        quvClass->RifID = int(rifID);
        moduloAperto = 1;

        QElapsedTimer t;
        t.start();
        auto *rt = qobject_cast<Counterparty *>(openDocked({1, {}, 0, {}, {}, {}}));
        const double openMs = ms(t);
        if (!rt) {
            std::fprintf(stderr, "RT-SP did not open\n");
            return 1;
        }
        QApplication::processEvents();

        const QString rows =
            QStringLiteral("SELECT * FROM ModRif WHERE (rifID = %1 AND tipoMod = 1) ORDER BY Privati, mrID").arg(rifID);
        const double read = readMs(dbClass->quvCnn, rows);
        std::printf("the card's RT rows in the form's order:\n");
        printBeside(qPrintable(QStringLiteral("open RT-SP on module %1 of %2").arg(rt->nav()->Value()).arg(rt->nav()->Max())),
                    openMs, shellRun(file, rows));

        // The code of the last module typed over the first one: the scan reaches the end.
        rt->nav()->tbn(0)->setEnabled(true);
        QTest::mouseClick(rt->nav()->tbn(0), Qt::LeftButton);
        Answerer answerer;
        answerer.clock = &t;
        ui::setMessageAnswerer(&answerer);
        zebText *box = rt->zbt(0);
        box->SetFocus();
        box->SelectAll();
        const QString lastCode = codeOf(Modules);
        if (!taxcode::checkCharacterOk(lastCode)) {
            std::fprintf(stderr, "the last module's tax code %s is not valid\n", qPrintable(lastCode));
            return 1;
        }
        QTest::keyClicks(box->editBox(), lastCode);
        t.restart();
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
        if (!answerer.first.startsWith(QStringLiteral("Esiste già un modulo"))) {
            std::fprintf(stderr, "the first question was not about the existing module: %s\n",
                         qPrintable(answerer.first));
            return 1;
        }
        printBesideRead("type the last module's tax code, until the question", answerer.at, read);
        ui::setMessageAnswerer(nullptr);

        QTest::mouseClick(rt->nav()->tbn(0), Qt::LeftButton);
        t.restart();
        QTest::mouseClick(rt->nav()->tbn(3), Qt::LeftButton);
        const double lastMs = ms(t);
        printBesideRead(qPrintable(QStringLiteral("navigator first -> last (module %1)").arg(rt->nav()->Value())), lastMs,
                        read);
        unloadAllForms();
        if (!benchRtVeic(file, vfuID))
            return 1;
        mainForm = nullptr;
    }
    if (!unitModules(file))
        return 1;
    return 0;
}

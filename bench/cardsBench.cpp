// Opens the cards of the special-waste communication over a large declaration,
// offscreen, and prints the time of each step beside the sqlite3 shell running the
// same read on the same file (its whole run and its own statement time), with the
// ratio to the statement time:
// - the RIF card over one declaration of 2,000 cards, opened on its first and on
//   its last card (the row set "SELECT * FROM SezRif WHERE saID = ... ORDER BY
//   rifCod, rifID", the walk to the handed-over card, the card shown), after one
//   untimed opening;
// - from that last card, the waste-code tree opened on the card's code (in the last
//   chapter) until its panel shows the code (the read "SELECT RifCod, RifClass,
//   RifDesc FROM Rifiuti ORDER BY RifCod", the 970 nodes, the positioning);
// - from the same card, the list of its 2,000 cards (the card's list query).
// - the AUT card with every row of its code list filled and 2,000 TE modules over 40
//   codes: opened, saved with every row changed, and the module form's waste-code list
//   built with "Tutti i CER" unticked and ticked (the two list queries and their merge),
//   beside the sqlite3 shell running the same two queries.
// - the INT card over 2,000 INT cards of the same declaration, opened on its first
//   and on its last card (the row set, the walk to the handed-over IntID), and from
//   the last card the list of its cards (the card's list query).
//   bench_cards [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/FormWindow.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "platform/db/Connection.h"
#include "controls/ListView/ListView.h"
#include "controls/zebText/zebText.h"
#include "registry/PickFrame.h"
#include "registry/RegistryForms.h"
#include "registry/listRif.h"
#include "registry/rifTree.h"
#include "rif/RifForms.h"
#include "rif/SK_INT.h"
#include "rif/SezRif.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "vfu/ModuleList.h"
#include "vfu/VfuCard.h"
#include "vfu/VfuForms.h"
#include "support/ProgramState.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Cards = 2000;

// The form docked below the card, once opened.
template<class Form> Form *dockedForm()
{
    QMdiArea *area = mdiClientArea();
    QMdiSubWindow *w = area ? area->activeSubWindow() : nullptr;
    return w ? qobject_cast<Form *>(w->widget()) : nullptr;
}

void closeDocked(QWidget *form)
{
    FormWindow::find(form)->unload(1);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// One declaration with `Cards` RIF cards over the codes of the third level, in turn.
qint64 fill(db::Connection &c)
{
    if (!c.execute(QStringLiteral("INSERT INTO SezAnag (codFisc, saAnno, ragSoc) VALUES ('01234567890', 2012, "
                                  "'DITTA DI PROVA SRL')")))
        return 0;
    const qint64 saID = c.lastInsertRowId();
    const bool ok = c.execute(QStringLiteral("BEGIN"))
                    && c.execute(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
                           "cod AS (SELECT rifCod, row_number() OVER (ORDER BY rifCod) - 1 AS k FROM Rifiuti "
                           "        WHERE substr(rifCod, 5, 2) <> '00'), "
                           "m AS (SELECT count(*) AS c FROM cod) "
                           "INSERT INTO SezRif (saID, rifCod, qtaProd, umiProd, qtaTerzi, umiTerzi, qtaFuori, "
                           "  umiFuori, qtaTras, umiTras, qtaCons, umiCons, qtaGiac, umiGiac, qtaRec, umiRec, "
                           "  qtaSmalt, umiSmalt) "
                           "SELECT ?, cod.rifCod, i * 10000, 1, 0, 1, 0, 1, 0, 1, i * 5000, 2, 0, 1, 0, 1, 0, 1 "
                           "FROM n, m JOIN cod ON cod.k = n.i % m.c"),
                                 {Cards, saID})
                    && c.execute(QStringLiteral("COMMIT"));
    return ok ? saID : 0;
}

constexpr int Modules = 2000, ModuleCodes = 40;

// The declaration's AUT card: a RecVfu row for every row of code list 4 that has a
// code, and `Modules` TE modules spread over the first `ModuleCodes` waste codes.
qint64 fillVehicleCard(db::Connection &c, qint64 saID)
{
    if (!c.execute(QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo, qtaTerzi, umiTerzi) VALUES (?, 1, 10000, 1)"),
                   {saID}))
        return 0;
    const qint64 vfuID = c.lastInsertRowId();
    const bool ok =
        c.execute(QStringLiteral("BEGIN"))
        && c.execute(QStringLiteral("INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) "
                                    "SELECT ?, codNumb / 100, codAlfa, codNumb * 10000, 1 FROM Codici "
                                    "WHERE codType = 4 AND codAlfa <> '\"' AND codNumb BETWEEN 101 AND 299"),
                     {vfuID})
        && c.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
                                    "cod AS (SELECT rifCod, row_number() OVER (ORDER BY rifCod) - 1 AS k FROM Rifiuti "
                                    "        WHERE substr(rifCod, 5, 2) <> '00' ORDER BY rifCod LIMIT ?) "
                                    "INSERT INTO ModVfu (vfuID, tipoMod, rifCod, codFisc, ragSoc, qtaMod, umiMod) "
                                    "SELECT ?, 3, cod.rifCod, '01234567890', 'VETTORE', 10000, 1 "
                                    "FROM n JOIN cod ON cod.k = n.i % ?"),
                     {Modules, ModuleCodes, vfuID, ModuleCodes})
        && c.execute(QStringLiteral("COMMIT"));
    return ok ? vfuID : 0;
}


} // namespace

// The tree and the list opened from the card, as its two buttons open them.
bool dockedLists(const QString &file, qint64 saID, SezRif *card)
{
    const QString code = card->zbt(0)->Text().trimmed();
    QElapsedTimer t;
    t.start();
    card->apriModulo(90);
    auto *tree = dockedForm<rifTree>();
    const double treeTook = ms(t);
    if (!tree || tree->zbt(0)->Text() != code) {
        std::fprintf(stderr, "the tree did not open on %s\n", qPrintable(code));
        return false;
    }
    printBeside(qPrintable(QStringLiteral("waste-code tree on %1").arg(code)), treeTook,
                shellRun(file, QStringLiteral("SELECT RifCod, RifClass, RifDesc FROM Rifiuti ORDER BY RifCod")));
    closeDocked(tree);

    t.restart();
    card->apriModulo(80);
    auto *list = dockedForm<listRif>();
    const double listTook = ms(t);
    if (!list || list->frame().lv()->count() != Cards) {
        std::fprintf(stderr, "the list of cards did not open with %d rows\n", Cards);
        return false;
    }
    printBeside("list of the cards", listTook,
                shellRun(file, QStringLiteral("SELECT SezRif.rifID, SezRif.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass "
                                              "FROM SezRif LEFT JOIN Rifiuti ON SezRif.rifCod = Rifiuti.rifCod "
                                              "WHERE (SezRif.saID = %1) ORDER BY SezRif.rifCod, SezRif.rifID")
                                       .arg(saID)));
    closeDocked(list);
    return true;
}

constexpr int IntCards = 2000;

// `IntCards` INT cards in the declaration over the codes of the third level, in turn.
bool fillIntCards(db::Connection &c, qint64 saID)
{
    return c.execute(QStringLiteral("BEGIN"))
           && c.execute(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1), "
                  "cod AS (SELECT rifCod, row_number() OVER (ORDER BY rifCod) - 1 AS k FROM Rifiuti "
                  "        WHERE substr(rifCod, 5, 2) <> '00'), "
                  "m AS (SELECT count(*) AS c FROM cod) "
                  "INSERT INTO SezInt (saID, rifCod, intQta, intUmi) "
                  "SELECT ?, cod.rifCod, (i + 1) * 10000, 1 + i % 2 FROM n, m JOIN cod ON cod.k = n.i % m.c"),
                        {IntCards, saID})
           && c.execute(QStringLiteral("COMMIT"));
}

// The INT card opened on its first and on its last card, then its list of cards.
bool intCardBench(const QString &file, qint64 saID)
{
    {
        db::Connection c;
        if (!c.open(file) || !fillIntCards(c, saID)) {
            std::fprintf(stderr, "cannot fill the INT cards\n");
            return false;
        }
    }
    std::printf("%d INT cards in the declaration\n",
                dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM SezInt WHERE saID = ?"), {saID}).toInt());
    const ShellRun rowSetShell =
        shellRun(file, QStringLiteral("SELECT * FROM SezInt WHERE (saID = %1) ORDER BY rifCod, intID").arg(saID));
    const QString order = QStringLiteral("SELECT intID FROM SezInt WHERE saID = ? ORDER BY rifCod %1, intID %1 LIMIT 1");
    cambiaForm(FormId::INT);
    showForm(FormId::INT);
    QApplication::processEvents();
    unloadAllForms();
    const struct
    {
        const char *name;
        const char *direction;
    } ends[] = {{"INT card on its first card", "ASC"}, {"INT card on its last card", "DESC"}};
    for (const auto &end : ends) {
        quvClass->IntID = dbClass->quvCnn.scalar(order.arg(QLatin1String(end.direction)), {saID}).toInt();
        const int wanted = quvClass->IntID;
        QElapsedTimer t;
        t.start();
        cambiaForm(FormId::INT);
        auto *card = qobject_cast<SK_INT *>(showForm(FormId::INT));
        QApplication::processEvents();
        const double took = ms(t);
        if (!card || card->idScheda() != wanted) {
            std::fprintf(stderr, "the INT card did not open on %d\n", wanted);
            return false;
        }
        printBeside(end.name, took, rowSetShell);
        if (end.direction == QLatin1String("DESC")) {
            t.restart();
            card->apriModulo(81);
            auto *list = dockedForm<listRif>();
            const double listTook = ms(t);
            if (!list || list->frame().lv()->count() != IntCards) {
                std::fprintf(stderr, "the list of INT cards did not open with %d rows\n", IntCards);
                return false;
            }
            printBeside("list of the INT cards", listTook,
                        shellRun(file, QStringLiteral("SELECT SezInt.intID, SezInt.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass "
                                                      "FROM SezInt LEFT JOIN Rifiuti ON SezInt.rifCod = Rifiuti.rifCod "
                                                      "WHERE (SezInt.saID = %1) ORDER BY SezInt.rifCod, SezInt.intID")
                                               .arg(saID)));
            closeDocked(list);
        }
        unloadAllForms();
    }
    return true;
}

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
    qint64 saID = 0;
    {
        db::Connection c;
        if (!c.open(file) || (saID = fill(c)) == 0) {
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
    auto *main = new MainForm;
    mainForm = main;
    main->resize(1280, 900);
    main->show();
    quvClass->Sa1ID = int(saID);
    std::printf("%d waste codes, %d RIF cards in one declaration\n",
                dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM Rifiuti")).toInt(),
                dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM SezRif")).toInt());

    // The RIF card on its first and on its last card of the navigator.
    const QString rowSet = QStringLiteral("SELECT * FROM SezRif WHERE (saID = %1) ORDER BY rifCod, rifID").arg(saID);
    const QString order = QStringLiteral("SELECT rifID FROM SezRif WHERE saID = ? ORDER BY rifCod %1, rifID %1");
    const struct
    {
        const char *name;
        const char *direction;
    } ends[] = {{"RIF card on its first card", "ASC"}, {"RIF card on its last card", "DESC"}};
    const ShellRun shell = shellRun(file, rowSet);
    // One opening first, untimed: the fonts, pictures and definitions are loaded once.
    cambiaForm(FormId::RIF);
    showForm(FormId::RIF);
    QApplication::processEvents();
    unloadAllForms();
    for (const auto &end : ends) {
        quvClass->RifID =
            dbClass->quvCnn.scalar(order.arg(QLatin1String(end.direction)) + QStringLiteral(" LIMIT 1"), {saID})
                .toInt();
        const int wanted = quvClass->RifID;
        QElapsedTimer t;
        t.start();
        cambiaForm(FormId::RIF);
        auto *card = qobject_cast<SezRif *>(showForm(FormId::RIF));
        QApplication::processEvents();
        const double took = ms(t);
        if (!card || card->idScheda() != wanted) {
            std::fprintf(stderr, "the card did not open on %d\n", wanted);
            return 1;
        }
        printBeside(end.name, took, shell);
        if (end.direction == QLatin1String("DESC") && !dockedLists(file, saID, card))
            return 1;
        unloadAllForms();
    }

    // The AUT card.
    qint64 vfuID = 0;
    {
        db::Connection c;
        if (!c.open(file) || (vfuID = fillVehicleCard(c, saID)) == 0) {
            std::fprintf(stderr, "cannot fill the AUT card\n");
            return 1;
        }
    }
    registerVfuForms();
    std::printf("AUT card: %d waste rows, %d TE modules over %d codes\n",
                dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM RecVfu")).toInt(), Modules, ModuleCodes);
    {
        QElapsedTimer t;
        t.start();
        cambiaForm(FormId::AUT);
        auto *card = qobject_cast<VfuCard *>(showForm(FormId::AUT));
        QApplication::processEvents();
        const double opened = ms(t);
        if (!card || card->idScheda() != vfuID) {
            std::fprintf(stderr, "the AUT card did not open\n");
            return 1;
        }
        printBeside("AUT card opened", opened,
                    shellRun(file, QStringLiteral("SELECT codNumb, codAlfa, codDesc FROM Codici WHERE (codType = 4) ORDER BY "
                                                  "codNumb; SELECT * FROM SezVfu WHERE (saID = %1 AND vfuTipo = 1); SELECT * "
                                                  "FROM RecVfu WHERE (vfuID = %2) ORDER BY Posizione, rifCod")
                                       .arg(saID)
                                       .arg(vfuID)));
        for (int g = 0; g < 2; ++g)
            for (int r = 1; r <= card->zbg(g)->Rows(); ++r)
                card->zbg(g)->setTextMatrix(r, 3, card->zbg(g)->TextMatrix(r, 3).toDouble() + 1.5);
        card->zbb(0)->setEnabled(true);
        t.restart();
        const bool refused = card->salvaScheda();
        const double saved = ms(t);
        if (refused) {
            std::fprintf(stderr, "the AUT card was not saved\n");
            return 1;
        }
        std::printf("AUT card saved with every row changed: %.1f ms\n", saved);
        unloadAllForms();
    }
    for (const bool tutti : {false, true}) {
        using namespace modulelist;
        const Query a = listaScheda(Comunicazione::Veicoli, tutti, vfuID, 4);
        const Query b = listaModuli(Comunicazione::Veicoli, vfuID, 3);
        ImageCombo combo;
        combo.setImageList([](int) { return QPixmap(16, 16); });
        QElapsedTimer t;
        t.start();
        QList<Row> ra, rb;
        if (!read(dbClass->quvCnn, a, ra) || !read(dbClass->quvCnn, b, rb))
            return 1;
        const QList<Entry> entries = merge(ra, rb, Comunicazione::Veicoli);
        for (const Entry &e : entries)
            combo.addItem(QStringLiteral("K") + e.code, e.code, e.description, e.picture);
        const double took = ms(t);
        // The same two queries for the shell, their values written in.
        auto literal = [](Query q) {
            for (const QVariant &v : q.params)
                q.sql.replace(q.sql.indexOf(QLatin1Char('?')), 1,
                              v.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(v.toString().replace(
                                                                     QLatin1Char('\''), QStringLiteral("''")))
                                                               : v.toString());
            return q.sql;
        };
        std::printf("%d entries; ", int(entries.size()));
        printBeside(tutti ? "module list, Tutti i CER ticked" : "module list, Tutti i CER unticked", took,
                    shellRun(file, literal(a) + QStringLiteral("; ") + literal(b)));
    }

    if (!intCardBench(file, saID))
        return 1;

    delete main;
    mainForm = nullptr;
    return 0;
}

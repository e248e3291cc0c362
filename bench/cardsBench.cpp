// Opens the cards of the special-waste communication over a large declaration,
// offscreen, and prints the time of each step beside the sqlite3 shell running the
// same read on the same file, with the ratio:
// - the RIF card over one declaration of 2,000 cards, opened on its first and on
//   its last card (the row set "SELECT * FROM SezRif WHERE saID = ... ORDER BY
//   rifCod, rifID", the walk to the handed-over card, the card shown).
//   bench_cards [TEMPLATE]   (default: the template database of the build)
#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "platform/db/Connection.h"
#include "registry/RegistryForms.h"
#include "rif/RifForms.h"
#include "rif/SezRif.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Cards = 2000;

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

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The time the sqlite3 shell takes to run `sql` on `file`; negative when it cannot.
double shellMs(const QString &file, const QString &sql)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {file, sql});
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        return -1;
    return ms(t);
}

void report(const char *what, double took, double shell)
{
    std::printf("%s: %.1f ms", what, took);
    if (shell > 0)
        std::printf("; sqlite3 shell, same read: %.1f ms; ratio %.1f\n", shell, took / shell);
    else
        std::printf("; sqlite3 shell not available\n");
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
    qint64 saID = 0;
    {
        db::Connection c;
        if (!c.open(file) || (saID = fill(c)) == 0) {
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
    const double shell = shellMs(file, rowSet);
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
        report(end.name, took, shell);
        unloadAllForms();
    }

    delete main;
    mainForm = nullptr;
    delete dbClass;
    delete modalClass;
    delete quvClass;
    return 0;
}

// What one import changes, table by table, read by the sqlite3 shell: the source
// database with the changes the file format makes applied by hand equals the
// database the file was imported into.
#include "ImportFixture.h"

#include <QFile>
#include <QProcess>

namespace {

using fx::Fields;
using fx::Module;

// Every quantity of `names` with its unit.
Fields pairs(Fields f, const QStringList &names, double qty, int unit)
{
    for (const QString &n : names)
        f.qty("qta" + n, qty, unit);
    return f;
}

Fields firm(const char *codFisc)
{
    return Fields().set("codFisc", codFisc).set("ragSoc", "DITTA").set("prvIstat", 1).set("comIstat", 272)
        .set("via", "VIA PO").set("civico", "7").set("cap", "10121").set("nazID", 0);
}

// A row of every table, each carrying what a file does not bring back as it was.
fx::Declaration changes()
{
    fx::Declaration d;
    d.fields = Fields().set("codFisc", "01234567890").set("ragSoc", "DICHIARANTE").set("via", "VIA ROMA")
                   .set("civico", "1").set("cap", "10100").set("attIstat", "381100").set("REA", 1).set("Addetti", 2)
                   .set("Mesi", 12).set("saAnnulla", 0).set("saAnno", 2012).set("slPrvIstat", 0)
                   .set("slComIstat", 0);
    const QStringList rifPairs{"Prod", "Terzi", "Tras", "Cons", "Giac", "Rec", "Smalt"};
    Fields rt = firm("01111111111").set("regCE", "A1").set("Privati", 0).qty("qtaMod", 3, fx::T).set("via", "");
    Fields te = firm("02222222222").set("regCE", "A1").qty("qtaMod", 3);
    Fields mg = Fields().qty("qtaMod", 0, fx::T).qty("qtaDep", 0, fx::T).set("discDep", 2).qty("qta191", 2, fx::T)
                    .set("disc191", 3);
    d.rif = {{"160104", pairs(Fields(), rifPairs, 5, fx::T).qty("qtaFuori", 0, fx::T),
              {{fx::RT, rt}, {fx::TE, te},
               {fx::MG, mg, {fx::operationRow(2, "D10", 0, fx::T), fx::operationRow(1, "R3", 4, fx::T)}}}}};
    d.intCards = {{QString(), Fields().qty("intQta", 9, fx::T),
                   {{fx::UO, firm("03333333333").qty("qtaMod", 4, fx::T)}}}};
    Fields raeeRt = firm("04444444444").set("regCE", "A1").set("rifCod", "999999").set("Privati", 0).qty("qtaMod", 1, fx::T);
    Fields abroad = Fields(raeeRt).set("rifCod", "200121").set("prvIstat", 0).set("comIstat", 0).set("nazID", 999);
    Fields dr = firm("05555555555").set("regCE", "A1").set("rifCod", "200135").set("Privati", -1).qty("qtaMod", 8, fx::T);
    Fields raeeMg = Fields().set("rifCod", "160216").qty("qtaMod", 1, fx::T).qty("qtaDep", 1500, fx::Kg)
                        .set("discDep", 1).qty("qta191", 0, fx::T).set("disc191", QVariant());
    d.raee = {{fx::TRA, 1, Fields().set("srStima", 0).set("srUL", 0).qty("srQta", 3, fx::T).qty("qtaGiac", 1, fx::T),
               {fx::wasteRow(1, "200121", 0, fx::T), fx::wasteRow(5, "160216", 7, fx::T),
                fx::wasteRow(2, "200135", 6, fx::T)},
               {{fx::RT, raeeRt}, {fx::RT, abroad},
                {fx::DR, dr, {fx::operationRow(1, "R4", 1, fx::T), fx::operationRow(2, "D4", 0, fx::T)}},
                {fx::MG, raeeMg, {fx::operationRow(1, "R5", 2, fx::T)}}}}};
    const QStringList vfuPairs{"Terzi", "Proprio", "Smalt", "RecMat", "RecEner", "Giac"};
    d.vfu = {{fx::AUT, pairs(Fields(), vfuPairs + QStringList{"104", "Pre80", "Post80"}, 2, fx::T),
              {fx::wasteRow(1, "160104", 0, fx::T), fx::wasteRow(2, "160117", 11, fx::T)}, {}},
             {fx::ROT, pairs(Fields(), vfuPairs, 2, fx::T).qty("qtaPre80", 5, fx::T), {}, {}}};
    return d;
}

// The tables compared, each module and row named by what it belongs to instead of
// by the keys, which follow the order of writing.
struct Dump
{
    const char *table;
    const char *owner; // columns of the row it belongs to
    const char *join;
};
const Dump Dumps[] = {
    {"SezAnag", nullptr, ""},
    {"SezRif", nullptr, ""},
    {"ModRif", "c.rifCod", "JOIN SezRif c USING (rifID)"},
    {"RecRif", "p.tipoMod", "JOIN ModRif p USING (mrID)"},
    {"SezInt", nullptr, ""},
    {"ModInt", "c.rifCod", "JOIN SezInt c USING (intID)"},
    {"SezRaee", nullptr, ""},
    {"RecRaee", "c.srTipo", "JOIN SezRaee c USING (srID)"},
    {"ModRaee", "c.srTipo", "JOIN SezRaee c USING (srID)"},
    {"RecModRaee", "p.tipoMod, p.rifCod", "JOIN ModRaee p USING (msrID)"},
    {"SezVfu", nullptr, ""},
    {"RecVfu", "c.vfuTipo", "JOIN SezVfu c USING (vfuID)"},
    {"ModVfu", "c.vfuTipo", "JOIN SezVfu c USING (vfuID)"},
    {"RecModVfu", "p.tipoMod, p.rifCod", "JOIN ModVfu p USING (mvID)"},
};

// What a file does not bring back as it was, each statement one rule.
const char *const Changes[] = {
    // A unit written "0" for a zero quantity reads back as Kg.
    "UPDATE SezRif SET umiFuori = 1 WHERE qtaFuori = 0",
    // Blank texts read back as missing values.
    "UPDATE ModRif SET via = NULL WHERE via = ''",
    // TE modules keep only tax code and name.
    "UPDATE ModRif SET prvIstat = NULL, comIstat = NULL, via = NULL, civico = NULL, cap = NULL, nazID = NULL, "
    "regCE = NULL, qtaMod = NULL, umiMod = NULL WHERE tipoMod = 3",
    // The MG module's stock, landfill quantities and operation rows only where above zero.
    "UPDATE ModRif SET qtaMod = NULL, umiMod = NULL WHERE tipoMod = 4 AND qtaMod = 0",
    "UPDATE ModRif SET qtaDep = NULL, umiDep = NULL, discDep = NULL WHERE tipoMod = 4 AND qtaDep = 0",
    "DELETE FROM RecRif WHERE qta = 0",
    // INT modules lose their postcode.
    "UPDATE ModInt SET cap = NULL",
    // A zero waste row of a standard code of the card's list is not recreated...
    "DELETE FROM RecRaee WHERE qta = 0 AND rifCod IN (SELECT codAlfa FROM Codici WHERE codType = 21)",
    // ... while a code with modules and no waste row, not a standard one, gets a zero row.
    "INSERT INTO RecRaee (srID, Posizione, rifCod, qta, Umi) SELECT DISTINCT m.srID, 1, m.rifCod, 0, 1 "
    "FROM ModRaee m WHERE NOT EXISTS (SELECT 1 FROM RecRaee r WHERE r.srID = m.srID AND r.rifCod = m.rifCod) "
    "AND m.rifCod NOT IN (SELECT codAlfa FROM Codici WHERE codType = 21 AND codAlfa IS NOT NULL)",
    // A waste row's place other than 1 and 2 comes back as 3.
    "UPDATE RecRaee SET Posizione = 3 WHERE Posizione NOT IN (1, 2)",
    // A DR module's destinations only where above zero; its Privati is not set.
    "DELETE FROM RecModRaee WHERE qta = 0",
    "UPDATE ModRaee SET Privati = 0 WHERE tipoMod = 2 AND Privati <> 0",
    // The MG module's header quantities come back in tonnes, landfill ones only above zero.
    "UPDATE ModRaee SET qtaDep = qtaDep / 1000, umiDep = 2 WHERE tipoMod = 4 AND umiDep = 1",
    "UPDATE ModRaee SET qta191 = NULL, umi191 = NULL, disc191 = NULL WHERE tipoMod = 4 AND qta191 = 0",
    // A country that Nazioni does not hold gives 0.
    "UPDATE ModRaee SET nazID = 0 WHERE nazID <> 0 AND nazID NOT IN (SELECT nazID FROM Nazioni)",
    // A zero vehicle waste row leaves no row.
    "DELETE FROM RecVfu WHERE qta = 0",
    // The pairs a ROT card does not use are not read.
    "UPDATE SezVfu SET qta104 = NULL, umi104 = NULL, qtaPre80 = NULL, umiPre80 = NULL, qtaPost80 = NULL, "
    "umiPost80 = NULL WHERE vfuTipo = 2",
};

QString shell(const QString &file, const QString &sql)
{
    QProcess p;
    p.start("sqlite3", {"-nullvalue", "NULL", file, sql});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The rows of a table, without their own key, sorted.
QStringList tableRows(const QString &file, const Dump &d)
{
    const QString t = QString::fromLatin1(d.table);
    const QString columns = shell(file, QString("SELECT group_concat('m.' || name, ', ') FROM pragma_table_info('%1') "
                                                "WHERE cid > %2").arg(t).arg(d.owner ? 1 : 0));
    const QString owner = d.owner ? QString::fromLatin1(d.owner) + ", " : QString();
    QStringList out = shell(file, QString("SELECT %1%2 FROM %3 m %4").arg(owner, columns, t, QString::fromLatin1(d.join)))
                          .split('\n', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

} // namespace

struct ImportChanges : ImportFixture
{
};

TEST_F(ImportChanges, OneImportChangesExactlyWhatTheFileLoses)
{
    fx::Written w;
    QString error;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), changes(), &w, &error)) << error.toStdString();
    ASSERT_EQ(importBytes(exportBytes({w.saID})).imported, 1);
    db->close();
    target->close();
    const QString expected = dir.file("expected.mdb");
    ASSERT_TRUE(QFile::copy(db->path(), expected));
    for (const char *change : Changes)
        EXPECT_NE(shell(expected, QString::fromLatin1(change) + "; SELECT changes();"), "0") << change;
    for (const Dump &d : Dumps) {
        SCOPED_TRACE(d.table);
        EXPECT_EQ(tableRows(expected, d).join('\n').toStdString(), tableRows(target->path(), d).join('\n').toStdString());
    }
}

// Whole files written from declarations of every kind, checked line by line and
// read back through the same field tables.
#include "ExportFixture.h"
#include "SubmissionCheck.h"

#include "exchange/FieldCodec.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Recordset.h"
#include "support/DeclarationBuilder.h"

namespace {

using fx::Fields;
using fx::Module;

// Text with letters of the code page above 127, ";" and characters outside it.
const QString Odd = QStringLiteral("Caffè € ’; \U0001F600 Ā fine");

// Builds a declaration that uses every record type; the tax code is a parameter so that two of
// them can go into one file.
fx::Declaration everyRecordType(const QString &codFisc)
{
    fx::Declaration d;
    d.fields = Fields().set("codFisc", codFisc).set("ragSoc", Odd).set("REA", 123456789)
                   .set("vfuAut208", QDate(2011, 3, 4)).set("emasNumb", 42);
    // A firm in Italy; the ";" in its address puts the separator inside a text field.
    const Fields firm = Fields().set("codFisc", "01111111111").set("ragSoc", Odd).set("prvIstat", 1)
                            .set("comIstat", 272).set("via", "VIA PO; 3").set("cap", "10121");
    // The same firm with no province or municipality and nation 1.
    const Fields abroad = Fields(firm).set("prvIstat", 0).set("comIstat", 0).set("nazID", 1);
    // An MG module with a landfill quantity, an article 191 quantity, and one operation in each of
    // positions 1 to 3.
    const Module mg{fx::MG, Fields().qty("qtaMod", 2, fx::T).qty("qtaDep", 1.5, fx::T).set("discDep", 1)
                                .qty("qta191", 0.25, fx::T).set("disc191", 3),
                    {fx::operationRow(1, "R3", 4), fx::operationRow(2, "D10", 5, fx::T),
                     fx::operationRow(3, "D13", 6)}};
    // Two RIF cards: 160104 with every module type, and 010101 with no fields and no modules.
    d.rif = {{"160104", Fields().qty("qtaProd", 1234.5).qty("qtaCons", 10, fx::T),
              {{fx::RT, Fields(firm).qty("qtaMod", 3).set("Privati", 0)},
               {fx::RT, Fields().set("Privati", -1).qty("qtaMod", 1)},
               {fx::DR, Fields(abroad).qty("qtaMod", 2).qty("qtaSmalt", 1)},
               {fx::TE, firm},
               {fx::RE, Fields().set("prvIstat", 4).set("comIstat", 78).set("Privati", 1).qty("qtaMod", 7)},
               mg}},
             {"010101", {}, {}}};
    d.intCards = {{"160106", Fields().qty("intQta", 9, fx::T),
                   {{fx::UO, Fields(firm).qty("qtaMod", 4)}, {fx::UD, Fields(abroad).qty("qtaMod", 5)}}}};
    // A DR module with both recovery and disposal operations, reused with a waste code in the RAEE
    // and VFU sections.
    const Module drWithBoth{fx::DR, Fields(firm).qty("qtaMod", 8),
                            {fx::operationRow(1, "R4", 1), fx::operationRow(2, "D4", 2),
                             fx::operationRow(2, "D15", 3)}};
    // A TRA section with waste rows and modules, plus a CR section with nothing in it.
    d.raee = {{fx::TRA, 1, Fields().qty("srQta", 3, fx::T).set("srStima", -1),
               {fx::wasteRow(1, "200121", 5), fx::wasteRow(2, "200121", 6), fx::wasteRow(3, "160216", 7)},
               {{fx::RT, Fields(firm).set("rifCod", "200121").qty("qtaMod", 1)},
                {drWithBoth.tipoMod, Fields(drWithBoth.fields).set("rifCod", "200121"), drWithBoth.rows},
                {fx::TE, Fields(firm).set("rifCod", "160215")},
                {fx::MG, Fields(mg.fields).set("rifCod", "160216"), mg.rows}}},
              {fx::CR, 4, {}, {}, {}}};
    d.vfu = {{fx::AUT, Fields().qty("qtaTerzi", 2, fx::T).qty("qtaPre80", 1),
              {fx::wasteRow(1, "160104", 10), fx::wasteRow(2, "160117", 11)},
              {{fx::RT, Fields(firm).set("rifCod", "160104").set("Privati", -1)},
               {drWithBoth.tipoMod, Fields(drWithBoth.fields).set("rifCod", "160104"), drWithBoth.rows},
               {fx::TE, Fields(firm).set("rifCod", "160103")},
               {fx::MG, Fields(mg.fields).set("rifCod", "160117"), mg.rows}}},
             {fx::FRA, Fields().qty("qtaProprio", 3, fx::T), {}, {}}};
    return d;
}

// A field of a line read back by its encoding.
QVariant readField(const QByteArray &line, const layout::Field &f)
{
    // Field columns start at 1, so one is taken off before cutting the field's bytes from the
    // line.
    const QByteArray bytes = line.mid(f.col - 1, f.size);
    switch (f.enc) {
    case layout::Enc::T: return fieldcodec::decodeText(bytes);
    case layout::Enc::N: return fieldcodec::decodeNumber(bytes);
    case layout::Enc::F: return fieldcodec::decodeFlag(bytes);
    case layout::Enc::D: return fieldcodec::decodeDate(bytes);
    case layout::Enc::Q: return QVariant::fromValue(fieldcodec::decodeQuantity(bytes));
    case layout::Enc::U: return fieldcodec::decodeUnit(bytes);
    }
    // Reached only for an encoding the switch does not list.
    return QVariant();
}

} // namespace

using WholeFile = ExportFixture;

TEST_F(WholeFile, EveryRecordTypeInASoundFile)
{
    QString error;
    // The listed shipped code lists must be in the database before the declarations are stored.
    ASSERT_TRUE(fx::loadShippedCodici(db->connection(), {4, 5, 6, 21, 22}, &error)) << error.toStdString();
    fx::Written first, second;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), everyRecordType("01234567890"), &first, &error))
        << error.toStdString();
    // The second declaration has a 16-character personal tax code, where the first has an 11-digit
    // one.
    ASSERT_TRUE(fx::addDeclaration(db->connection(), everyRecordType("RSSMRA80A01L219X"), &second, &error))
        << error.toStdString();

    const QList<QByteArray> lines = exportLines({first.saID, second.saID});
    const QByteArray bytes = readFileBytes(path());
    // The file-level check returns its problems; an empty list means it found none.
    EXPECT_EQ(checkSubmissionFile(bytes), QStringList());

    // Every type is there; DR modules of both kinds took a second line.
    for (int i = 0; i < layout::RecordTypes; ++i)
        EXPECT_FALSE(ofType(lines, layout::record(i).type.toLatin1().constData()).isEmpty())
            << layout::record(i).type.toStdString();
    // Both declarations are built alike, so each of these counts is twice one declaration's.
    EXPECT_EQ(ofType(lines, "RD").size(), 4);
    EXPECT_EQ(ofType(lines, "VF").size(), 4);
    // The header's counters start at column 39, six bytes each; the thirteenth reads 4 here.
    EXPECT_EQ(lines[0].mid(39 + 6 * 12, 5), "00004");

    // Windows-1252: à, €, ’ one byte each; a character outside it one "?".
    const QByteArray ragSoc = lines[1].mid(64, 60);
    EXPECT_EQ(ragSoc, QByteArray("Caff\xE8 \x80 \x92; ? ? fine").leftJustified(60));
    // No UTF-8 byte order mark at the start.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Every line, the last one included, ends with CR LF.
    EXPECT_EQ(bytes.count("\r\n"), lines.size());
}

// The declaration's own records read back field by field through the same tables
// give the database's values.
TEST_F(WholeFile, TheDeclarationRecordsReadBackThroughTheSameTables)
{
    fx::Declaration d = everyRecordType("01234567890");
    // Adds a date, a flag, a 29 February date and a name holding ";" so that every encoding is
    // read back.
    d.fields.set("ragSoc", "DITTA; PROVA").set("saDataComp", QDate(2013, 2, 28)).set("saAnnulla", -1)
        .set("saDataPrec", QDate(2012, 2, 29)).set("slCap", "10100").set("iso14000", QDate(2010, 10, 10));
    fx::Written w;
    QString error;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), d, &w, &error)) << error.toStdString();
    const QList<QByteArray> lines = exportLines({w.saID});

    db::Recordset anag;
    ASSERT_TRUE(anag.open(db->connection(), "SELECT * FROM SezAnag WHERE saID = ?", {w.saID}));
    db::Recordset rif;
    // Sorted by code, like the BA lines, so the second row is the card for ba[1].
    ASSERT_TRUE(rif.open(db->connection(), "SELECT * FROM SezRif WHERE saID = ? ORDER BY rifCod", {w.saID}));
    struct Case { const char *type; const QByteArray *line; db::Recordset *row; };
    const QList<QByteArray> ba = ofType(lines, "BA");
    const Case cases[] = {{"AA", &lines[1], &anag}, {"AB", &lines[2], &anag}, {"BA", &ba[1], &rif}};
    rif.moveNext(); // "160104", after "010101"
    for (const Case &c : cases) {
        const layout::Record &r = *layout::recordOf(c.type);
        for (const layout::Field &f : r.fields) {
            // The prefix's tax code is the declaration's, stored by "AA" alone.
            if (f.dbField.isEmpty() || (f.block == layout::Block::Prefix && r.type != "AA"))
                continue;
            // The stored column that the layout names for this field.
            const QVariant stored = c.row->value(f.dbField);
            const QVariant read = readField(*c.line, f);
            SCOPED_TRACE(std::string(c.type) + " " + f.name.toStdString());
            switch (f.enc) {
            // The written text is padded with spaces, so the stored text is trimmed before it is
            // compared.
            case layout::Enc::T: EXPECT_EQ(read.toString().toStdString(), fieldcodec::textOf(stored).trimmed().toStdString()); break;
            case layout::Enc::N: EXPECT_EQ(read.toLongLong(), stored.toLongLong()); break;
            case layout::Enc::F: EXPECT_EQ(read.toBool(), stored.toBool()); break;
            case layout::Enc::D: EXPECT_EQ(read.toDate(), stored.toDate()); break;
            // A null stored quantity reads back as an empty Currency.
            case layout::Enc::Q: EXPECT_EQ(read.value<Currency>(), stored.isNull() ? Currency() : stored.value<Currency>()); break;
            // A stored unit of 2 reads back as 2; any other stored value, null included, reads
            // back as 1.
            case layout::Enc::U: EXPECT_EQ(read.toInt(), stored.toInt() == 2 ? 2 : 1); break;
            }
        }
    }
}

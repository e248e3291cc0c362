// The record layouts against a table typed by hand from the file format, and one
// line of each type written through the writer's field procedures.
#include "ExportFixture.h"
#include "exchange/ExpClass.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

using layout::Enc;
using layout::Field;
using layout::Record;

namespace {

// ---- the typed table ------------------------------------------------------------
// Each field as "<column><encoding>", e.g. "42N4", "54Q", "66U".

QString shift(const QString &fields, int offset)
{
    // Turns a block's fields, numbered from the block's first column, into record columns by
    // adding `offset - 1` to each leading number and keeping the encoding; for example
    // `shift("1T16 18T60", 63)` gives "63T16 80T60", the columns of `codFisc` and `ragSoc` in BB.
    QStringList out;
    static const QRegularExpression re(QStringLiteral("^(\\d+)(.*)$"));
    // Skipping empty parts lets the builders below start with a space, as `recupero()` and
    // `destinazioni()` do.
    for (const QString &f : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto m = re.match(f);
        out << QString::number(m.captured(1).toInt() + offset - 1) + m.captured(2);
    }
    return out.join(QLatin1Char(' '));
}

// The four fields that open every record; 2+4+16+15 characters with a ';' after each make the 41
// characters checked at the start of each written line.
const QString Prefix = QStringLiteral("1T2 4N4 9T16 26T15");
// Counterpart block, columns from the block's first character.
const QString Soggetto = QStringLiteral("1T16 18T60 79N3 83N3 87T30 118T6 125T5 131Q 143U 145T20 166T6");
// Disposal block: flag, landfill code, landfill quantity, twelve Q U slots from 17.
QString smaltimento()
{
    // Each column is the previous one plus its size plus one for its ';': a Q takes 11 characters,
    // so a U follows 12 columns on, and the next slot 14 columns on; the twelfth slot ends with
    // its U at 183.
    QString s = QStringLiteral("1F 3N1 5Q");
    for (int k = 1; k <= 12; ++k)
        s += QStringLiteral(" %1Q %2U").arg(17 + 14 * (k - 1)).arg(29 + 14 * (k - 1));
    return s;
}
// Recovery block: fourteen Q U slots from 1, the stock at 197.
QString recupero()
{
    QString s;
    // With n from 0 to 13 the last slot's U lands at 195, so the stock follows at 197.
    for (int n = 0; n < 14; ++n)
        s += QStringLiteral(" %1Q %2U").arg(1 + 14 * n).arg(13 + 14 * n);
    // Shifted to 54 in BE, the stock stands at 250, and its 11 characters and ';' end at 261, the
    // record's length.
    return s + QStringLiteral(" 197Q");
}
// Destination block: thirteen Q U T1 slots of 16 columns, then slots 14 and 15 at 209, 223.
QString destinazioni()
{
    QString s;
    // The thirteenth slot ends with its letter at 207 and ';' at 208, so slot 14 starts at 209;
    // shifted to 234 in RD, slots 14 and 15 stand at 442 and 456.
    for (int n = 1; n <= 13; ++n)
        s += QStringLiteral(" %1Q %2U %3T1").arg(1 + 16 * (n - 1)).arg(13 + 16 * (n - 1)).arg(15 + 16 * (n - 1));
    return s + QStringLiteral(" 209Q 221U 223Q 235U");
}

// One row of the typed table: the two-letter type, its position in the layout's indexed list, the
// line length, the key length and the fields in "<column><encoding>" form.
struct Typed
{
    const char *type;
    int index, length, key;
    QString fields;
};

QList<Typed> typedTable()
{
    // The blocks are placed right after the field before them: in BB, "57N5" covers 57 to 61 and
    // its ';' is at 62, so the counterpart block starts at 63.
    return {
        {"AA", 0, 338, 0, Prefix + " 42T6 49N9 59N5 65T60 126N3 130N3 134T30 165T6 172T5 178T5 184T10 195N3 199N3 203T30 234T6 241T5 247T5 253T10 264T25 290T25 316D 325N2 328F 330D"},
        {"AB", 1, 131, 37, Prefix + " 42N6 49N6 56N1 58N1 60N1 62N2 65N2 68D 77D 86D 95D 104D 113T9 123D"},
        {"BA", 2, 189, 37, Prefix + " 42N4 47T6 54Q 66U 68Q 80U 82N5 88Q 100U 102N5 108Q 120U 122N5 128Q 140U 142N5 148Q 160U 162Q 174U 176Q 188U"},
        {"BB", 3, 278, 49, Prefix + " 42N4 47T6 54T2 57N5 " + shift(Soggetto, 63) + " 235F 237Q 249U 251Q 263U 265Q 277U"},
        {"BC", 4, 83, 49, Prefix + " 42N4 47T6 54N5 60N3 64N3 68N1 70Q 82U"},
        {"BD", 5, 237, 49, Prefix + " 42N4 47T6 " + shift(smaltimento(), 54)},
        {"BE", 6, 261, 49, Prefix + " 42N4 47T6 " + shift(recupero(), 54)},
        {"DA", 7, 79, 37, Prefix + " 42N4 47T6 54Q 66U 68N5 74N5"},
        {"DB", 8, 221, 49, Prefix + " 42N4 47T6 54T2 57N5 63T16 80T60 141N3 145N3 149T30 180T6 187T20 208Q 220U"},
        {"RA", 9, 104, 37, Prefix + " 42T3 46N2 49F 51N5 57Q 69U 71N5 77N5 83F 85N5 91Q 103U"},
        {"RB", 10, 72, 44, Prefix + " 42T3 46N2 49T6 56T2 59Q 71U"},
        {"RC", 11, 238, 44, Prefix + " 42T3 46N2 49T6 56T2 59N5 " + shift(Soggetto, 65) + " 237F"},
        {"RD", 12, 469, 44, Prefix + " 42T3 46N2 49T6 56N5 " + shift(Soggetto, 62) + " " + shift(destinazioni(), 234)},
        {"RE", 13, 245, 44, Prefix + " 42T3 46N2 49T6 56N5 " + shift(smaltimento(), 62)},
        {"RF", 14, 269, 44, Prefix + " 42T3 46N2 49T6 56N5 " + shift(recupero(), 62)},
        {"VC", 15, 253, 37, Prefix + " 42T3 46Q 58U 60N5 66N5 72N5 78N5 84F 86Q 98U 100Q 112U 114Q 126U 128Q 140U 142Q 154U 156Q 168U 170Q 182U 184Q 196U 198Q 210U 212Q 224U 226Q 238U 240Q 252U"},
        {"VD", 16, 69, 41, Prefix + " 42T3 46T2 49T6 56Q 68U"},
        {"VE", 17, 235, 41, Prefix + " 42T3 46T6 53T2 56N5 62F " + shift(Soggetto, 64)},
        {"VF", 18, 466, 41, Prefix + " 42T3 46T6 53N5 " + shift(Soggetto, 59) + " " + shift(destinazioni(), 231)},
        {"VG", 19, 242, 41, Prefix + " 42T3 46T6 53N5 " + shift(smaltimento(), 59)},
        {"VH", 20, 266, 41, Prefix + " 42T3 46T6 53N5 " + shift(recupero(), 59)},
    };
}

// Built once: 21 five-digit counters from column 40 in steps of 6, of which the first is named
// `nAA` and the last, at 160, `nVH`, followed by the user fields.
const QString Header = [] {
    QString s = QStringLiteral("1T2 4T7 12T2 15D 24T6 31N8");
    for (int i = 0; i < 21; ++i)
        s += QStringLiteral(" %1N5").arg(40 + 6 * i);
    return s + QStringLiteral(" 166N5 172T16 189T60 250T30 281T10 292T5 298T30 329T2 332T5 338T10 349T60 410T30");
}();

// Renders an encoding back into the typed table's notation; only T and N carry a size, since the
// other encodings are written without one.
QString encName(const Field &f)
{
    switch (f.enc) {
    case Enc::T: return QStringLiteral("T%1").arg(f.size);
    case Enc::N: return QStringLiteral("N%1").arg(f.size);
    case Enc::F: return QStringLiteral("F");
    case Enc::D: return QStringLiteral("D");
    case Enc::Q: return QStringLiteral("Q");
    case Enc::U: return QStringLiteral("U");
    }
    // Reached only by a value outside the enumerators the switch lists.
    return QString();
}

// Writes a record back as one typed-table string, so that each field can be compared as text with
// the hand-typed entry.
QString codeFields(const Record &r)
{
    QStringList out;
    for (const Field &f : r.fields)
        out << QString::number(f.col) + encName(f);
    return out.join(QLatin1Char(' '));
}

void expectRecordAgrees(const Record &r, int length, int key, const QString &typed)
{
    SCOPED_TRACE(r.type.toStdString());
    EXPECT_EQ(r.length, length);
    EXPECT_EQ(r.keyLength, key);
    const QStringList want = typed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList got = codeFields(r).split(QLatin1Char(' '));
    // The count is checked apart from the fields, and the loop below stops at the shorter list, so
    // a missing or extra field is reported once and the fields before it are still compared one by
    // one.
    EXPECT_EQ(got.size(), want.size());
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "field " << i + 1;
    // Each field's width covers its characters and its ';', so the sum must reach the length
    // exactly: a gap or an overlap between fields changes it.
    int sum = 0;
    for (const Field &f : r.fields)
        sum += f.width();
    EXPECT_EQ(sum, r.length) << "widths add up to the length, the last ';' included";
    // Every name is unique, so the import can find a field by it.
    QStringList names;
    for (const Field &f : r.fields) {
        EXPECT_FALSE(names.contains(f.name)) << f.name.toStdString();
        names << f.name;
    }
}

} // namespace

TEST(RecordLayout, EveryRecordAgreesWithTheTypedTable)
{
    // The header has no key; every typed record must also be reachable both by its type and by its
    // index, and both lookups must give the same object.
    expectRecordAgrees(layout::header(), 440, 0, Header);
    for (const Typed &t : typedTable()) {
        const Record *r = layout::recordOf(QString::fromLatin1(t.type));
        ASSERT_NE(r, nullptr) << t.type;
        EXPECT_EQ(r->index, t.index) << t.type;
        EXPECT_EQ(&layout::record(t.index), r);
        expectRecordAgrees(*r, t.length, t.key, t.fields);
    }
    // A type that is not in the layout gives null, not a record.
    EXPECT_EQ(layout::recordOf("XY"), nullptr);
}

TEST(RecordLayout, NamedInnerColumnsStandWhereTheFormatPutsThem)
{
    struct Case { const char *type; const char *field; int col; };
    const Case cases[] = {
        // Counterpart block inside the module records.
        {"BB", "codFisc", 63}, {"BB", "ragSoc", 80}, {"BB", "prvIstat", 141}, {"BB", "comIstat", 145},
        {"BB", "via", 149}, {"BB", "civico", 180}, {"BB", "cap", 187}, {"BB", "qtaMod", 193},
        {"BB", "umiMod", 205}, {"BB", "nazDesc", 207}, {"BB", "regCE", 228},
        {"RC", "codFisc", 65}, {"RC", "ragSoc", 82}, {"RC", "prvIstat", 143}, {"RC", "comIstat", 147},
        {"RC", "via", 151}, {"RC", "civico", 182}, {"RC", "cap", 189}, {"RC", "qtaMod", 195},
        {"RC", "umiMod", 207}, {"RC", "nazDesc", 209}, {"RC", "regCE", 230},
        {"RD", "codFisc", 62}, {"RD", "ragSoc", 79}, {"RD", "prvIstat", 140}, {"RD", "comIstat", 144},
        {"RD", "via", 148}, {"RD", "civico", 179}, {"RD", "cap", 186}, {"RD", "qtaMod", 192},
        {"RD", "umiMod", 204}, {"RD", "nazDesc", 206}, {"RD", "regCE", 227},
        {"VE", "codFisc", 64}, {"VE", "ragSoc", 81}, {"VE", "prvIstat", 142}, {"VE", "comIstat", 146},
        {"VE", "via", 150}, {"VE", "civico", 181}, {"VE", "cap", 188}, {"VE", "qtaMod", 194},
        {"VE", "umiMod", 206}, {"VE", "nazDesc", 208}, {"VE", "regCE", 229},
        {"VF", "codFisc", 59}, {"VF", "ragSoc", 76}, {"VF", "prvIstat", 137}, {"VF", "comIstat", 141},
        {"VF", "via", 145}, {"VF", "civico", 176}, {"VF", "cap", 183}, {"VF", "qtaMod", 189},
        {"VF", "umiMod", 201}, {"VF", "nazDesc", 203}, {"VF", "regCE", 224},
        // Destination slots: RD from 234 by 16, unit +12, letter +14; 14 and 15 at 442, 456.
        {"RD", "qtaDest1", 234}, {"RD", "umiDest1", 246}, {"RD", "letDest1", 248},
        {"RD", "qtaDest7", 330}, {"RD", "qtaDest13", 426}, {"RD", "letDest13", 440},
        {"RD", "qtaDest14", 442}, {"RD", "qtaDest15", 456},
        {"VF", "qtaDest1", 231}, {"VF", "letDest13", 437}, {"VF", "qtaDest14", 439}, {"VF", "qtaDest15", 453},
        // Disposal block: flag, landfill code, landfill quantity, first slot.
        {"BD", "art191", 54}, {"BD", "codDiscarica", 56}, {"BD", "qtaDiscarica", 58}, {"BD", "qtaD2", 70},
        {"RE", "art191", 62}, {"RE", "codDiscarica", 64}, {"RE", "qtaDiscarica", 66}, {"RE", "qtaD2", 78},
        {"VG", "art191", 59}, {"VG", "codDiscarica", 61}, {"VG", "qtaDiscarica", 63}, {"VG", "qtaD2", 75},
        // Stock at 31 December after the recovery slots; R0 first.
        {"BE", "qtaR0", 54}, {"BE", "giacenza", 250}, {"RF", "qtaR0", 62}, {"RF", "giacenza", 258},
        {"VH", "qtaR0", 59}, {"VH", "giacenza", 255},
        // Vehicle card pairs.
        {"VC", "qtaTerzi", 46}, {"VC", "smaltProprio", 86}, {"VC", "recProprio", 100},
        {"VC", "reimpiego", 114}, {"VC", "qtaSmalt", 128}, {"VC", "qtaRecMat", 142},
        {"VC", "qtaRecEner", 156}, {"VC", "qtaGiac", 170}, {"VC", "autPre80", 184},
        {"VC", "autPost80", 198}, {"VC", "aut104", 212}, {"VC", "rottame", 226}, {"VC", "proler", 240},
        // Header counters and user fields.
        {"XX", "totale", 31}, {"XX", "nAA", 40}, {"XX", "nVH", 160}, {"XX", "codFisc", 172},
        {"XX", "comDesc", 298}, {"XX", "prvSigla", 329},
    };
    for (const Case &c : cases) {
        // "XX" is not a record type; it stands for the header here.
        const Record &r = QLatin1String(c.type) == QLatin1String("XX") ? layout::header()
                                                                     : *layout::recordOf(c.type);
        const int i = r.find(QLatin1String(c.field));
        // `find` gives a negative index for a name it lacks, and the ASSERT ends the test there
        // rather than reading `fields` at that index.
        ASSERT_GE(i, 0) << c.type << " " << c.field;
        EXPECT_EQ(r.fields[i].col, c.col) << c.type << " " << c.field;
    }
}

TEST(RecordLayout, TheVehicleCardPairsNameTheirCardTypesAndDatabaseFields)
{
    const Record &vc = *layout::recordOf("VC");
    struct Case { const char *field; const char *db; int types; };
    // Card types as bit values; a pair whose field has 0 carries none of these bits.
    const int aut = 2, rot = 4, fra = 8;
    const Case cases[] = {
        {"smaltProprio", "qtaProprio", fra}, {"recProprio", "qtaPost80", fra},
        {"reimpiego", "qtaProprio", aut | rot}, {"qtaSmalt", "qtaSmalt", 0},
        {"qtaGiac", "qtaGiac", 0}, {"autPre80", "qtaPre80", aut}, {"autPost80", "qtaPost80", aut},
        {"aut104", "qta104", aut}, {"rottame", "qtaPre80", fra}, {"proler", "qta104", fra},
    };
    for (const Case &c : cases) {
        const Field &f = vc.fields[vc.find(QLatin1String(c.field))];
        EXPECT_EQ(f.dbField, QLatin1String(c.db)) << c.field;
        EXPECT_EQ(f.cardTypes, c.types) << c.field;
        // The field after each named one, the second half of its pair, must carry the same card
        // types.
        EXPECT_EQ(vc.fields[vc.find(QLatin1String(c.field)) + 1].cardTypes, c.types) << c.field;
    }
}

// ---- one line of each type through the writer ---------------------------------------

namespace {

// A value of every field that differs from its neighbours', with what it must write.
struct Sample
{
    QVariant value;
    QByteArray bytes;
};

// Every value depends on the field's position `i`, so a value written at a neighbour's column
// shows up as a mismatch.
Sample sampleFor(const Field &f, int i)
{
    switch (f.enc) {
    case Enc::T: {
        // A T field gets a capital letter and the digits of `i`, cut to the size and padded with
        // spaces; for i = 3 and size 6 that is "D3" and four spaces; a one-character field takes a
        // lower-case letter instead.
        QByteArray s = QByteArray::number(i);
        s = QByteArray(1, char('A' + i % 26)) + s;
        s = s.left(f.size);
        if (f.size == 1)
            s = QByteArray(1, char('a' + i % 26));
        return {QString::fromLatin1(s), s + QByteArray(f.size - s.size(), ' ')};
    }
    case Enc::N: {
        // N values are `(i*7 + 1)` modulo 10 to the size, zero-padded: i = 5 with size 4 gives 36,
        // written "0036".
        qint64 limit = 1;
        for (int k = 0; k < f.size; ++k)
            limit *= 10;
        const qint64 v = (i * 7 + 1) % limit;
        return {v, QByteArray::number(v).rightJustified(f.size, '0')};
    }
    case Enc::F:
        return {i % 2 == 0, i % 2 == 0 ? "1" : "0"};
    case Enc::D: {
        // Dates are 1 January 2012 plus `i` days, so i = 3 writes "20120104".
        const QDate d = QDate(2012, 1, 1).addDays(i);
        return {d, d.toString("yyyyMMdd").toLatin1()};
    }
    case Enc::Q: {
        // The raw value divided by 10000 gives the seven whole digits and `(raw / 10) % 1000` the
        // three after the comma: i = 2 gives raw 30020, written "0000003,002".
        const Currency q = Currency::fromRaw((i + 1) * 10000LL + i * 10);
        QByteArray s = QByteArray::number(q.raw() / 10000).rightJustified(7, '0') + ',' +
                       QByteArray::number((q.raw() / 10) % 1000).rightJustified(3, '0');
        return {QVariant::fromValue(q), s};
    }
    case Enc::U:
        return {2, "2"};
    }
    return {};
}

} // namespace

TEST(RecordLayout, OneLineOfEachTypeCarriesEveryValueAtItsColumn)
{
    db::Connection cnn;
    ASSERT_TRUE(cnn.openInMemory());
    ExpClass writer(cnn, 2012);
    // The in-memory database holds no data; the writer is only asked to format values handed to
    // it.
    ExpClassProbe probe{writer};

    for (int index = 0; index < layout::RecordTypes; ++index) {
        const Record &r = layout::record(index);
        SCOPED_TRACE(r.type.toStdString());
        // Every field by its name, slots and card types aside.
        QList<Sample> samples;
        QList<QByteArray> names;
        FieldValues values;
        for (int i = 0; i < r.fields.size(); ++i) {
            samples << sampleFor(r.fields[i], i);
            names << r.fields[i].name.toLatin1();
        }
        // The first four fields, the prefix, are left to the writer; the expected prefix below
        // includes the year passed to its constructor.
        for (int i = 4; i < r.fields.size(); ++i)
            values.set(names[i].constData(), samples[i].value);

        const QByteArray line = probe.line(r, values);
        // A refusal names the field whose value the writer would not write.
        EXPECT_FALSE(probe.refused()) << probe.refusal().field.toStdString();
        // Checked first, since the column checks below read the line at every field's column.
        ASSERT_EQ(line.size(), r.length);
        EXPECT_EQ(line.left(41), r.type.toLatin1() + ";2012;RSSMRA80A01L219X;007130208101530;");
        for (int i = 0; i < r.fields.size(); ++i) {
            const Field &f = r.fields[i];
            // Fields with fixed text are written as the layout fixes them whatever value is set,
            // so for them, as for the prefix, only the ';' after the field is checked.
            const QByteArray want = f.fixed.isEmpty() || i < 4 ? samples[i].bytes : QByteArray();
            // Columns count from 1, and `mid` from 0.
            const QByteArray got = line.mid(f.col - 1, f.size);
            if (i >= 4 && f.fixed.isEmpty()) {
                EXPECT_EQ(got.toStdString(), want.toStdString()) << f.name.toStdString();
            }
            EXPECT_EQ(line.at(f.col - 1 + f.size), ';') << f.name.toStdString();
        }
    }
}

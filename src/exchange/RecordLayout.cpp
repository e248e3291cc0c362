/*
 * Builds the field tables of the header and of the 21 record types. A Builder appends fields in
 * order, adding the common prefix for every type but the header. Its done() then gives each field
 * its column, fills the name index and finds each block's range. The tables live in function-local
 * statics, so each is built on first use and shared afterwards. recordOfLine matches a line to its
 * type by its first two bytes.
 */
#include "exchange/RecordLayout.h"

#include <array>

namespace layout {

// Slot codes naming the quantity and unit fields of the MG blocks: disposal slot 1 gives "qtaD2"
// and "umiD2", recovery slot 1 gives "qtaR0" and "umiR0".
const char *const DisposalSlots[12] = {"D2", "D3", "D4", "D6", "D7", "D8",
                                       "D9", "D10", "D11", "D13", "D14", "D15"};
const char *const RecoverySlots[14] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6",
                                       "R7", "R8", "R9", "R10", "R11", "R12", "R13"};

// The QString name goes through Latin-1, as the keys of byName do.
int Record::find(const QString &name) const
{
    return findLatin1(name.toLatin1());
}

// fromRawData wraps the view's bytes without copying, so the lookup allocates nothing. An unknown
// name gives -1.
int Record::findLatin1(QByteArrayView name) const
{
    return byName.value(QByteArray::fromRawData(name.data(), name.size()), -1);
}

// For a block the record lacks, done() sets first and end both to the number of fields, so the
// range is empty.
int Record::blockFirst(Block block) const
{
    return blocks[size_t(block)].first;
}

int Record::blockEnd(Block block) const
{
    return blocks[size_t(block)].second;
}

namespace {

// Builds one record's table in field order; columns follow from the widths.
class Builder
{
public:
    // index -1 marks the header, which has no prefix. The prefix fields' widths 3, 5, 17 and 16
    // add up to the 41 of PrefixLength, and the first field is fixed to the record's type.
    Builder(const char *type, int index, int length, int key, bool reserved)
    {
        r.type = QString::fromLatin1(type);
        r.index = index;
        r.length = length;
        r.keyLength = key;
        r.reserved = reserved;
        if (index >= 0) {
            add(Enc::T, 2, "tipoRecord", {}, r.type, Block::Prefix);
            add(Enc::N, 4, "annoDich", {}, {}, Block::Prefix);
            add(Enc::T, 16, "codFiscDich", "codFisc", {}, Block::Prefix);
            add(Enc::T, 15, "chiaveDich", {}, {}, Block::Prefix);
        }
    }

    // Without a database field the field is computed, and a fixed text makes it a constant.
    // Returning the builder lets calls be chained.
    Builder &add(Enc enc, int size, const QString &name, const QString &db = {},
                 const QString &fixed = {}, Block block = Block::None, int slot = 0)
    {
        Field f;
        f.enc = enc;
        f.size = size;
        f.name = name;
        f.dbField = db;
        f.fixed = fixed;
        f.block = block;
        f.slot = slot;
        r.fields.append(f);
        return *this;
    }
    // A field that carries the database field of its name.
    Builder &db(Enc enc, int size, const QString &name) { return add(enc, size, name, name); }
    // A computed field.
    Builder &calc(Enc enc, int size, const QString &name) { return add(enc, size, name); }
    // A quantity with its unit, both database fields.
    Builder &pair(const QString &qta, const QString &umi)
    {
        // Widths 12 and 2, so every pair takes 14 columns.
        return db(Enc::Q, 11, qta).db(Enc::U, 1, umi);
    }
    // A pair written only for the vehicle card types of `mask` (bit 1 << vfuTipo).
    Builder &pairFor(int mask, const QString &qName, const QString &qDb, const QString &uName,
                     const QString &uDb)
    {
        // Both fields get the same mask; for example, Aut | Rot is 6. Field names and database
        // fields differ here, so several fields can carry one database field for different card
        // types.
        add(Enc::Q, 11, qName, qDb);
        r.fields.last().cardTypes = mask;
        add(Enc::U, 1, uName, uDb);
        r.fields.last().cardTypes = mask;
        return *this;
    }

    // Eleven fields, 172 columns in all.
    Builder &soggetto()
    {
        const Block b = Block::Soggetto;
        add(Enc::T, 16, "codFisc", "codFisc", {}, b);
        add(Enc::T, 60, "ragSoc", "ragSoc", {}, b);
        add(Enc::N, 3, "prvIstat", "prvIstat", {}, b);
        add(Enc::N, 3, "comIstat", "comIstat", {}, b);
        add(Enc::T, 30, "via", "via", {}, b);
        add(Enc::T, 6, "civico", "civico", {}, b);
        add(Enc::T, 5, "cap", "cap", {}, b);
        add(Enc::Q, 11, "qtaMod", "qtaMod", {}, b);
        add(Enc::U, 1, "umiMod", "umiMod", {}, b);
        add(Enc::T, 20, "nazDesc", "nazDesc", {}, b);
        add(Enc::T, 6, "regCE", "regCE", {}, b);
        return *this;
    }

    Builder &smaltimento()
    {
        const Block b = Block::Smaltimento;
        add(Enc::F, 1, "art191", {}, {}, b);
        add(Enc::N, 1, "codDiscarica", {}, {}, b);
        add(Enc::Q, 11, "qtaDiscarica", {}, {}, b);
        // Slots 1 to 12 each add a pair: 168 columns after the 16 of the first three fields.
        for (int k = 1; k <= 12; ++k) {
            const QString code = QString::fromLatin1(DisposalSlots[k - 1]);
            add(Enc::Q, 11, "qta" + code, {}, {}, b, k);
            add(Enc::U, 1, "umi" + code, {}, {}, b, k);
        }
        return *this;
    }

    Builder &recupero()
    {
        const Block b = Block::Recupero;
        for (int k = 1; k <= 14; ++k) {
            const QString code = QString::fromLatin1(RecoverySlots[k - 1]);
            add(Enc::Q, 11, "qta" + code, {}, {}, b, k);
            add(Enc::U, 1, "umi" + code, {}, {}, b, k);
        }
        // After the 14 slot pairs, the stock field carries the database field qtaMod.
        add(Enc::Q, 11, "giacenza", "qtaMod", {}, b);
        return *this;
    }

    Builder &destinazioni()
    {
        const Block b = Block::Destinazioni;
        for (int n = 1; n <= 15; ++n) {
            const QString s = QString::number(n);
            add(Enc::Q, 11, "qtaDest" + s, {}, {}, b, n);
            add(Enc::U, 1, "umiDest" + s, {}, {}, b, n);
            // Only the first 13 destinations have a letter field: 15 pairs and 13 letters make 236
            // columns.
            if (n <= 13)
                add(Enc::T, 1, "letDest" + s, {}, {}, b, n);
        }
        return *this;
    }

    Record done()
    {
        // Columns run from 1 and advance by each field's width. The prefix takes columns 1, 4, 9
        // and 26, and the next field starts at 42.
        int col = 1;
        for (int i = 0; i < r.fields.size(); ++i) {
            Field &f = r.fields[i];
            f.col = col;
            col += f.width();
            r.byName.insert(f.name.toLatin1(), i);
        }
        // Only the first contiguous run of a block's fields is taken; each helper above adds its
        // block's fields together.
        for (size_t b = 0; b < r.blocks.size(); ++b) {
            int first = 0;
            while (first < r.fields.size() && r.fields[first].block != Block(b))
                ++first;
            int end = first;
            while (end < r.fields.size() && r.fields[end].block == Block(b))
                ++end;
            r.blocks[b] = {first, end};
        }
        return r;
    }

private:
    Record r;
};

// Card-type masks for vfuTipo 1, 2 and 3, in the form Field::cardTypes reads them.
constexpr int Aut = 1 << 1, Rot = 1 << 2, Fra = 1 << 3;

Record makeHeader()
{
    // Index -1 means no prefix. The widths add up to the 440 given here: 39 for the first six
    // fields, 126 for the 21 counters, then 275 from riservato to vuoto2.
    Builder b("XX", -1, 440, 0, true);
    b.add(Enc::T, 2, "tipoRecord", {}, "XX")
        .add(Enc::T, 7, "versione", {}, "4.00/12")
        .add(Enc::T, 2, "formato", {}, "01")
        .calc(Enc::D, 8, "data")
        .calc(Enc::T, 6, "ora")
        .calc(Enc::N, 8, "totale");
    // One counter per record type in Index order, named "n" plus the type, such as "nAA". Each has
    // CounterDigits digits, as totale has TotalDigits.
    static const char *const types[RecordTypes] = {"AA", "AB", "BA", "BB", "BC", "BD", "BE",
                                                   "DA", "DB", "RA", "RB", "RC", "RD", "RE",
                                                   "RF", "VC", "VD", "VE", "VF", "VG", "VH"};
    for (const char *t : types)
        b.calc(Enc::N, 5, "n" + QString::fromLatin1(t));
    b.add(Enc::N, 5, "riservato", {}, "00000")
        .db(Enc::T, 16, "codFisc")
        .db(Enc::T, 60, "ragSoc")
        .db(Enc::T, 30, "via")
        .db(Enc::T, 10, "civico")
        .db(Enc::T, 5, "cap")
        .db(Enc::T, 30, "comDesc")
        .db(Enc::T, 2, "prvSigla")
        .db(Enc::T, 5, "prefTel")
        .db(Enc::T, 10, "telefono")
        .add(Enc::T, 60, "vuoto1", {}, " ")
        .add(Enc::T, 30, "vuoto2", {}, " ");
    return b.done();
}

std::array<Record, RecordTypes> makeRecords()
{
    // Each record sits at its Index, so record(i) and the header's counter i describe the same
    // type. The length is the sum of the widths. keyLength counts from column 4 up to the last
    // character of the last key field.
    std::array<Record, RecordTypes> r;

    r[AA] = Builder("AA", AA, 338, 0, false)
                .db(Enc::T, 6, "attIstat").db(Enc::N, 9, "REA").db(Enc::N, 5, "Addetti")
                .db(Enc::T, 60, "ragSoc").db(Enc::N, 3, "prvIstat").db(Enc::N, 3, "comIstat")
                .db(Enc::T, 30, "via").db(Enc::T, 6, "civico").db(Enc::T, 5, "cap")
                .db(Enc::T, 5, "prefTel").db(Enc::T, 10, "telefono")
                .db(Enc::N, 3, "slPrvIstat").db(Enc::N, 3, "slComIstat").db(Enc::T, 30, "slVia")
                .db(Enc::T, 6, "slCivico").db(Enc::T, 5, "slCap").db(Enc::T, 5, "slPrefTel")
                .db(Enc::T, 10, "slTelefono").db(Enc::T, 25, "saCognome").db(Enc::T, 25, "saNome")
                .db(Enc::D, 8, "saDataComp").db(Enc::N, 2, "Mesi").db(Enc::F, 1, "saAnnulla")
                .db(Enc::D, 8, "saDataPrec")
                .done();

    // keyLength 37 runs from column 4 to 40, the last character of the declaration key, just
    // before its ";".
    r[AB] = Builder("AB", AB, 131, 37, true)
                .calc(Enc::N, 6, "nSchedeRif").calc(Enc::N, 6, "nSchedeInt")
                .calc(Enc::N, 1, "nSchedeAut").calc(Enc::N, 1, "nSchedeRot")
                .calc(Enc::N, 1, "nSchedeFra").calc(Enc::N, 2, "nSchedeTra")
                .calc(Enc::N, 2, "nSchedeCr")
                .db(Enc::D, 8, "vfuAut208").db(Enc::D, 8, "vfuAut216").db(Enc::D, 8, "raeeAut208")
                .db(Enc::D, 8, "raeeAut216").db(Enc::D, 8, "emasData").db(Enc::T, 9, "emasNumb")
                .db(Enc::D, 8, "iso14000")
                .done();

    r[BA] = Builder("BA", BA, 189, 37, true)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod")
                .pair("qtaProd", "umiProd").pair("qtaTerzi", "umiTerzi").calc(Enc::N, 5, "nRT")
                .pair("qtaFuori", "umiFuori").calc(Enc::N, 5, "nRE")
                .pair("qtaTras", "umiTras").calc(Enc::N, 5, "nTE")
                .pair("qtaCons", "umiCons").calc(Enc::N, 5, "nDR")
                .pair("qtaGiac", "umiGiac").pair("qtaRec", "umiRec").pair("qtaSmalt", "umiSmalt")
                .done();

    // Key 49 reaches column 52, the last character of rifCod: the prefix runs to 41, numScheda
    // takes 42-46 and rifCod 47-53.
    r[BB] = Builder("BB", BB, 278, 49, false)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::T, 2, "tipoModulo").calc(Enc::N, 5, "numModulo")
                .soggetto().db(Enc::F, 1, "Privati")
                .pair("qtaSmalt", "umiSmalt").pair("qtaDep", "umiDep").pair("qta191", "umi191")
                .done();

    r[BC] = Builder("BC", BC, 83, 49, false)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod").calc(Enc::N, 5, "numModulo")
                .db(Enc::N, 3, "prvIstat").db(Enc::N, 3, "comIstat").db(Enc::N, 1, "Privati")
                .pair("qtaMod", "umiMod")
                .done();

    r[BD] = Builder("BD", BD, 237, 49, false)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod").smaltimento().done();
    r[BE] = Builder("BE", BE, 261, 49, false)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod").recupero().done();

    r[DA] = Builder("DA", DA, 79, 37, true)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod").pair("intQta", "intUmi")
                .calc(Enc::N, 5, "nUO").calc(Enc::N, 5, "nUD")
                .done();

    r[DB] = Builder("DB", DB, 221, 49, false)
                .calc(Enc::N, 4, "numScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::T, 2, "tipoModulo").calc(Enc::N, 5, "numModulo")
                .db(Enc::T, 16, "codFisc").db(Enc::T, 60, "ragSoc").db(Enc::N, 3, "prvIstat")
                .db(Enc::N, 3, "comIstat").db(Enc::T, 30, "via").db(Enc::T, 6, "civico")
                .db(Enc::T, 20, "nazDesc").pair("qtaMod", "umiMod")
                .done();

    r[RA] = Builder("RA", RA, 104, 37, true)
                .calc(Enc::T, 3, "tipoScheda").db(Enc::N, 2, "srRAEE").db(Enc::F, 1, "srStima")
                .calc(Enc::N, 5, "nRT").pair("srQta", "srumi").calc(Enc::N, 5, "nDR")
                .calc(Enc::N, 5, "nTE").db(Enc::F, 1, "srUL").calc(Enc::N, 5, "nMG")
                .pair("qtaGiac", "umiGiac")
                .done();

    // Widths 41 + 4 + 3 + 7 + 3 + 14 give the 72 columns of the line.
    r[RB] = Builder("RB", RB, 72, 44, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::N, 2, "srRAEE").db(Enc::T, 6, "rifCod")
                .calc(Enc::T, 2, "origine").pair("qta", "Umi")
                .done();

    r[RC] = Builder("RC", RC, 238, 44, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::N, 2, "srRAEE").db(Enc::T, 6, "rifCod")
                .calc(Enc::T, 2, "tipoModulo").calc(Enc::N, 5, "numModulo")
                .soggetto().db(Enc::F, 1, "Privati")
                .done();

    // At 469 columns this is the longest record: 61 up to numModulo, 172 for the subject and 236
    // for the destinations.
    r[RD] = Builder("RD", RD, 469, 44, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::N, 2, "srRAEE").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").soggetto().destinazioni()
                .done();

    r[RE] = Builder("RE", RE, 245, 44, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::N, 2, "srRAEE").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").smaltimento()
                .done();
    r[RF] = Builder("RF", RF, 269, 44, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::N, 2, "srRAEE").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").recupero()
                .done();

    // Some database fields are carried by two fields for different card types. qtaProprio is
    // carried by smaltProprio for Fra and by reimpiego for Aut or Rot; qtaPre80 is carried by
    // autPre80 and by rottame.
    r[VC] = Builder("VC", VC, 253, 37, true)
                .calc(Enc::T, 3, "tipoScheda").pair("qtaTerzi", "umiTerzi")
                .calc(Enc::N, 5, "nRT").calc(Enc::N, 5, "nDR").calc(Enc::N, 5, "nTE")
                .calc(Enc::N, 5, "nMG").add(Enc::F, 1, "zero", {}, "0")
                .pairFor(Fra, "smaltProprio", "qtaProprio", "umiSmaltProprio", "umiProprio")
                .pairFor(Fra, "recProprio", "qtaPost80", "umiRecProprio", "umiPost80")
                .pairFor(Aut | Rot, "reimpiego", "qtaProprio", "umiReimpiego", "umiProprio")
                .pair("qtaSmalt", "umiSmalt").pair("qtaRecMat", "umiRecMat")
                .pair("qtaRecEner", "umiRecEner").pair("qtaGiac", "umiGiac")
                .pairFor(Aut, "autPre80", "qtaPre80", "autUmiPre80", "umiPre80")
                .pairFor(Aut, "autPost80", "qtaPost80", "autUmiPost80", "umiPost80")
                .pairFor(Aut, "aut104", "qta104", "autUmi104", "umi104")
                .pairFor(Fra, "rottame", "qtaPre80", "umiRottame", "umiPre80")
                .pairFor(Fra, "proler", "qta104", "umiProler", "umi104")
                .done();

    r[VD] = Builder("VD", VD, 69, 41, false)
                .calc(Enc::T, 3, "tipoScheda").calc(Enc::T, 2, "categoria").db(Enc::T, 6, "rifCod")
                .pair("qta", "Umi")
                .done();

    r[VE] = Builder("VE", VE, 235, 41, false)
                .calc(Enc::T, 3, "tipoScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::T, 2, "tipoModulo").calc(Enc::N, 5, "numModulo")
                .db(Enc::F, 1, "Privati").soggetto()
                .done();

    r[VF] = Builder("VF", VF, 466, 41, false)
                .calc(Enc::T, 3, "tipoScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").soggetto().destinazioni()
                .done();

    r[VG] = Builder("VG", VG, 242, 41, false)
                .calc(Enc::T, 3, "tipoScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").smaltimento()
                .done();
    r[VH] = Builder("VH", VH, 266, 41, false)
                .calc(Enc::T, 3, "tipoScheda").db(Enc::T, 6, "rifCod")
                .calc(Enc::N, 5, "numModulo").recupero()
                .done();
    return r;
}

const std::array<Record, RecordTypes> &records()
{
    // A function-local static, built once on the first call; the language makes its initialisation
    // thread-safe.
    static const std::array<Record, RecordTypes> r = makeRecords();
    return r;
}

} // namespace

const Record &header()
{
    static const Record h = makeHeader();
    return h;
}

// The caller must pass an index from 0 to 20.
const Record &record(int index)
{
    return records()[size_t(index)];
}

const Record *recordOf(const QString &type)
{
    // Only a two-character type can match. The header's "XX" is not among the records, so it gives
    // null too.
    return type.size() == 2 ? recordOfLine(type.toLatin1()) : nullptr;
}

const Record *recordOfLine(QByteArrayView line)
{
    // The types' two bytes, in counter order.
    static const std::array<QByteArray, RecordTypes> types = [] {
        std::array<QByteArray, RecordTypes> t;
        for (int i = 0; i < RecordTypes; ++i)
            t[size_t(i)] = records()[size_t(i)].type.toLatin1();
        return t;
    }();
    // A line shorter than two bytes matches no type. Otherwise only the first two bytes decide,
    // and the first of the 21 types they match is returned.
    if (line.size() < 2)
        return nullptr;
    for (int i = 0; i < RecordTypes; ++i) {
        const QByteArray &t = types[size_t(i)];
        if (t[0] == line[0] && t[1] == line[1])
            return &records()[size_t(i)];
    }
    return nullptr;
}

} // namespace layout

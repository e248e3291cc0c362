// Special-waste records: RIF cards "BA" with their modules "BB", "BC", "BD", "BE";
// INT cards "DA" with their modules "DB".
#include "exchange/ExpClass.h"

#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Cursor.h"

using layout::Record;

// Writes one BA line per RIF card, ordered by rifCod then rifID, with the same reserve-then-fill
// pattern as the WEEE cards. It returns false only when a query fails.
bool ExpClass::addSchedeRif(qint64 saID)
{
    db::Cursor schede;
    if (!openRs(schede, "SELECT * FROM SezRif WHERE saID = ? ORDER BY rifCod, rifID", {saID}))
        return false;
    const Record &ba = layout::record(layout::BA);
    // Column indexes are looked up once, so each row is read by position rather than by name.
    const int colRifCod = schede.fieldIndex(QStringLiteral("rifCod"));
    const int colRifID = schede.fieldIndex(QStringLiteral("rifID"));
    // A refusal ends the walk but still returns true; m_refused carries it to the caller.
    for (; !schede.eof() && !m_refused; schede.moveNext()) {
        // The counter is raised before the modules are written, so addModuliRif reads this card's
        // number from it.
        ++m_dichiarazione[SchedeRif];
        const qsizetype pos = reserveRecord(ba.length);
        const QVariant rifCod = schede.value(colRifCod);
        m_moduli.fill(0);
        if (!addModuliRif(schede.value(colRifID), rifCod))
            return false;
        // This returns to the reserved BA line, now that the module counts are final.
        m_pos = pos;
        putRecordStart(ba.type, ba.index);
        putFields(ba, FieldValues(&schede)
                          .set("numScheda", m_dichiarazione[SchedeRif])
                          .set("nRT", m_moduli[RifRT])
                          .set("nRE", m_moduli[RifRE])
                          .set("nTE", m_moduli[RifTE])
                          .set("nDR", m_moduli[RifDR]));
        seekEnd();
    }
    return true;
}

// Writes the card's modules in three passes: BB lines for RT, DR and TE, then BC lines for RE on
// the same cursor, then one MG group from a second query over every tipoMod 4 row.
bool ExpClass::addModuliRif(const QVariant &rifID, const QVariant &rifCod)
{
    const int numScheda = m_dichiarazione[SchedeRif];

    // RT, DR, TE with the private-persons module (-1) ahead of the other RT modules,
    // then RE (tipoMod 5) in their own order.
    db::Cursor moduli;
    if (!openRs(moduli,
                "SELECT ModRif.*, Nazioni.nazDesc FROM ModRif "
                "LEFT JOIN Nazioni ON ModRif.nazID = Nazioni.nazID "
                "WHERE ModRif.rifID = ? AND (ModRif.tipoMod < 4 OR ModRif.tipoMod = 5) "
                "ORDER BY ModRif.tipoMod, CASE WHEN ModRif.tipoMod < 4 THEN ModRif.Privati END, ModRif.mrID",
                {rifID}))
        return false;
    const int colTipoMod = moduli.fieldIndex(QStringLiteral("tipoMod"));
    const int colPrivati = moduli.fieldIndex(QStringLiteral("Privati"));
    // Reads the stored integer when the column holds one. Otherwise it compares as a double, so
    // 5.0 or the text "5" also counts as RE.
    auto tipoRE = [&] {
        qint64 n = 0;
        return moduli.storage(colTipoMod, n) == db::Storage::Integer ? n == 5
                                                                      : moduli.value(colTipoMod).toDouble() == 5;
    };
    const Record &bb = layout::record(layout::BB);
    // Because rows are ordered by tipoMod, every RE row follows types 1 to 3; the first loop stops
    // at the first one and the next loop continues from there.
    for (; !moduli.eof() && !tipoRE() && !m_refused; moduli.moveNext()) {
        qint64 stored = 0;
        const int tipo = moduli.storage(colTipoMod, stored) == db::Storage::Integer ? int(stored)
                                                                                   : moduli.value(colTipoMod).toInt();
        // tipo 1 maps to RT and 2 to DR; any other value maps to TE. For example, tipo 3 gives
        // RifTE and the label "TE".
        const int kind = tipo == 1 ? RifRT : tipo == 2 ? RifDR : RifTE;
        ++m_moduli[size_t(kind)];
        putRecordStart(bb.type, bb.index);
        putModulo(bb,
                  FieldValues(&moduli)
                      .set("numScheda", numScheda)
                      .set("rifCod", rifCod)
                      .set("tipoModulo", tipo == 1   ? QStringLiteral("RT")
                                         : tipo == 2 ? QStringLiteral("DR")
                                                     : QStringLiteral("TE"))
                      .set("numModulo", m_moduli[size_t(kind)])
                      .set("Privati", tipo == 1 ? moduli.value(colPrivati) : QVariant(0)),
                  moduli);
        putNewLine();
    }

    // RE.
    const Record &bc = layout::record(layout::BC);
    // The rows left on the cursor are the RE rows, numbered 1, 2, … within the card.
    for (; !moduli.eof() && !m_refused; moduli.moveNext()) {
        ++m_moduli[RifRE];
        putRecordStart(bc.type, bc.index);
        putFields(bc, FieldValues(&moduli)
                          .set("numScheda", numScheda)
                          .set("rifCod", rifCod)
                          .set("numModulo", m_moduli[RifRE]));
        putNewLine();
    }

    // MG with its operation rows.
    if (!openRs(moduli,
                "SELECT ModRif.mrID, ModRif.qtaMod, ModRif.umiMod, ModRif.qtaDep, ModRif.umiDep, "
                "ModRif.qta191, ModRif.umi191, ModRif.discDep, ModRif.disc191, "
                "RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.Umi "
                "FROM ModRif LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID "
                "WHERE ModRif.rifID = ? AND ModRif.tipoMod = 4 "
                "ORDER BY ModRif.mrID, RecRif.Posizione, RecRif.Codice",
                {rifID}))
        return false;
    // Without an MG module there is nothing more to write.
    if (moduli.eof())
        return true;
    // These are read before caricaModuloMG walks the cursor, while it still stands on the first
    // joined row.
    const QVariant discDep = moduli.value("discDep");
    const QVariant disc191 = moduli.value("disc191");
    // When caricaModuloMG returns false nothing is written and the call still succeeds. The head
    // carries only numScheda and rifCod, with no row columns or module number.
    if (caricaModuloMG(moduli))
        putModuloMG(layout::BD, layout::BE,
                    FieldValues().set("numScheda", numScheda).set("rifCod", rifCod), discDep,
                    disc191);
    return true;
}

// Writes one DA line per INT card, ordered by rifCod then intID. Each line is reserved first and
// filled in after its DB modules, whose UO and UD counts it carries.
bool ExpClass::addSchedeInt(qint64 saID)
{
    db::Cursor schede;
    if (!openRs(schede, "SELECT * FROM SezInt WHERE saID = ? ORDER BY rifCod, intID", {saID}))
        return false;
    const Record &da = layout::record(layout::DA);
    const int colIntID = schede.fieldIndex(QStringLiteral("intID"));
    const int colRifCod = schede.fieldIndex(QStringLiteral("rifCod"));
    for (; !schede.eof() && !m_refused; schede.moveNext()) {
        ++m_dichiarazione[SchedeInt];
        const qsizetype pos = reserveRecord(da.length);
        m_moduli.fill(0);
        if (!addModuliInt(schede.value(colIntID), schede.value(colRifCod)))
            return false;
        m_pos = pos;
        putRecordStart(da.type, da.index);
        putFields(da, FieldValues(&schede)
                          .set("numScheda", m_dichiarazione[SchedeInt])
                          .set("nUO", m_moduli[IntUO])
                          .set("nUD", m_moduli[IntUD]));
        seekEnd();
    }
    return true;
}

bool ExpClass::addModuliInt(const QVariant &intID, const QVariant &rifCod)
{
    db::Cursor moduli;
    if (!openRs(moduli,
                "SELECT ModInt.*, Nazioni.nazDesc FROM ModInt "
                "LEFT JOIN Nazioni ON ModInt.nazID = Nazioni.nazID "
                "WHERE ModInt.intID = ? ORDER BY ModInt.tipoMod, ModInt.miID",
                {intID}))
        return false;
    const Record &db = layout::record(layout::DB);
    const int colTipoMod = moduli.fieldIndex(QStringLiteral("tipoMod"));
    for (; !moduli.eof() && !m_refused; moduli.moveNext()) {
        const QVariant tipoMod = moduli.value(colTipoMod);
        // Only a non-null tipoMod equal to 1 is UO. Every other value, null or non-numeric
        // included, is UD; for example, tipoMod 2 gives "UD", numbered on IntUD.
        const bool uo = tipoMod.toInt() == 1 && !tipoMod.isNull();
        const int kind = uo ? IntUO : IntUD;
        ++m_moduli[size_t(kind)];
        putRecordStart(db.type, db.index);
        putFields(db, FieldValues(&moduli)
                          .set("numScheda", m_dichiarazione[SchedeInt])
                          .set("rifCod", rifCod)
                          .set("tipoModulo", uo ? QStringLiteral("UO") : QStringLiteral("UD"))
                          .set("numModulo", m_moduli[size_t(kind)]));
        putNewLine();
    }
    return true;
}

// The readers of the card and module lines of the three communications.
#include "exchange/ImportRun.h"

#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"
#include "tables/TableSet.h"

using namespace layout;

namespace {

// Wraps a Currency in a QVariant of its own type, so quantities are bound as Currency values
// rather than converted to a number.
QVariant cur(Currency c) { return QVariant::fromValue(c); }

} // namespace

// The quantity pairs and other database fields of a card line, by its table; a
// vehicle card reads only the pairs of its own type.
void ImportRun::campiScheda(Values &values, int cardType) const
{
    // Skips fields with no database column, fields inside a block (their slots are written row by
    // row elsewhere), and rifCod, which each caller binds itself.
    for (const Field &f : m_rec->fields) {
        if (f.dbField.isEmpty() || f.block != Block::None || f.name == QLatin1String("rifCod"))
            continue;
        // cardTypes is a bit mask of card types, 0 meaning every type; with cardType 2 a field is
        // read only if bit 1<<2 (value 4) is set. The special-waste and WEEE cards pass 0, so they
        // need bit 1.
        if (f.cardTypes != 0 && !(f.cardTypes & (1 << cardType)))
            continue;
        // Only quantity, unit, number and flag encodings are bound; fields of any other encoding
        // are left out.
        switch (f.enc) {
        case Enc::Q: values << Value(f.dbField, cur(leggiQuantita(f))); break;
        case Enc::U: values << Value(f.dbField, QVariant(leggiUnita(f))); break;
        case Enc::N: values << Value(f.dbField, QVariant(leggiNumero(f))); break;
        case Enc::F: values << Value(f.dbField, QVariant(leggiFlag(f))); break;
        default: break;
        }
    }
}

// --- Special waste ----------------------------------------------------------

bool ImportRun::importaSchedaRif()
{
    Values v{{"saID", m_saID}, {"rifCod", leggiTestoNull(Nome::rifCod)}};
    campiScheda(v, 0);
    // Kept so the module and MG lines that follow are joined to this card.
    m_rifID = insert(Insert::SezRif, u"SezRif", v);
    // A zero key means the insert failed; dbFail then decides the result.
    return m_rifID != 0 || dbFail();
}

bool ImportRun::importaModuloRif()
{
    // "TE" gives type 3 with only tax code and name, "RT" type 1 with the Privati flag, and any
    // other tag type 2 with the disposal, deposit and 191 quantity pairs.
    const QString tipo = leggiTesto(Nome::tipoModulo);
    Ditta d;
    Values v{{"rifID", m_rifID}};
    int tipoMod = 3;
    if (tipo == QLatin1String("TE")) {
        d.codFisc = leggiTestoNull(Nome::codFisc);
        d.ragSoc = leggiTestoNull(Nome::ragSoc);
        v << Value("codFisc", d.codFisc) << Value("ragSoc", d.ragSoc);
    } else {
        d = leggiSoggetto(v);
        if (tipo == QLatin1String("RT")) {
            tipoMod = 1;
            v << Value("Privati", QVariant(leggiFlag(Nome::Privati)));
        } else {
            tipoMod = 2;
            v << Value("qtaSmalt", cur(leggiQuantita(Nome::qtaSmalt)))
              << Value("umiSmalt", QVariant(leggiUnita(Nome::umiSmalt)))
              << Value("qtaDep", cur(leggiQuantita(Nome::qtaDep)))
              << Value("umiDep", QVariant(leggiUnita(Nome::umiDep)))
              << Value("qta191", cur(leggiQuantita(Nome::qta191)))
              << Value("umi191", QVariant(leggiUnita(Nome::umi191)));
        }
    }
    v << Value("tipoMod", QVariant(tipoMod));
    // Each type writes a different set of columns, so each has its own Insert kind and prepared
    // statement on the same ModRif table.
    const qint64 id = insert(tipoMod == 1   ? Insert::ModRifRT
                             : tipoMod == 2 ? Insert::ModRifDR
                                            : Insert::ModRifTE,
                             u"ModRif", v);
    if (id == 0)
        return dbFail();
    // rifCod stays empty because the special-waste MG lookup does not compare codes.
    m_lastModRif = {id, tipoMod, m_rifID, {}};
    // The counterparty goes to the firm registry only after its module row is written; its result
    // is the line's result.
    return salvaDittaImportata(tipoMod, d);
}

bool ImportRun::importaModuloRE()
{
    // The activity is read as a number from the Privati field; any value outside 1 to 3 is stored
    // as 1, so 0 or 7 both become 1.
    const qint64 activity = leggiNumero(Nome::Privati);
    const qint64 id = insert(Insert::ModRifRE, u"ModRif",
                             {{"rifID", m_rifID}, {"tipoMod", 5}, {"prvIstat", leggiNumero(Nome::prvIstat)},
                              {"comIstat", leggiNumero(Nome::comIstat)},
                              {"Privati", activity >= 1 && activity <= 3 ? activity : 1},
                              {"qtaMod", cur(leggiQuantita(Nome::qtaMod))}, {"umiMod", leggiUnita(Nome::umiMod)}});
    if (id == 0)
        return dbFail();
    m_lastModRif = {id, 5, m_rifID, {}};
    return true;
}

// Consecutive MG lines of the same card share one module row; any other module added in between,
// or a new card, starts a new row. Returns 0 on error and leaves dbFail to the caller.
qint64 ImportRun::moduloMG()
{
    if (m_lastModRif.id != 0 && m_lastModRif.tipoMod == 4 && m_lastModRif.card == m_rifID)
        return m_lastModRif.id;
    const qint64 id = insert(Insert::ModRifMG, u"ModRif", {{"rifID", m_rifID}, {"tipoMod", 4}});
    if (id != 0)
        m_lastModRif = {id, 4, m_rifID, {}};
    return id;
}

bool ImportRun::importaSmaltimentiMG()
{
    const qint64 id = moduloMG();
    return id != 0 ? smaltimenti(QStringLiteral("ModRif"), QStringLiteral("mrID"),
                                 Insert::RecRif, QStringLiteral("RecRif"), id)
                   : dbFail();
}

bool ImportRun::importaRecuperiMG()
{
    const qint64 id = moduloMG();
    return id != 0 ? recuperi(QStringLiteral("ModRif"), QStringLiteral("mrID"),
                              Insert::RecRif, QStringLiteral("RecRif"), id)
                   : dbFail();
}

bool ImportRun::importaSchedaInt()
{
    // Unlike the special-waste card, rifCod is bound as text, never as null.
    m_intID = insert(Insert::SezInt, u"SezInt", {{"saID", m_saID}, {"rifCod", leggiTesto(Nome::rifCod)},
                                                {"intQta", cur(leggiQuantita(Nome::intQta))},
                                                {"intUmi", leggiUnita(Nome::intUmi)}});
    return m_intID != 0 || dbFail();
}

bool ImportRun::importaModuloInt()
{
    // leggiDitta leaves out the postcode, so cap is bound as null below.
    const Ditta d = leggiDitta();
    const qint64 naz = nazioneDaNome(Nome::nazDesc);
    const qint64 id = insert(Insert::ModInt, u"ModInt",
                             {{"intID", m_intID},
                              {"tipoMod", leggiTesto(Nome::tipoModulo) == QLatin1String("UO") ? 1 : 2},
                              {"codFisc", d.codFisc}, {"ragSoc", d.ragSoc}, {"prvIstat", d.prvIstat},
                              {"comIstat", d.comIstat}, {"via", d.via}, {"civico", d.civico}, {"cap", QVariant()},
                              {"nazID", naz}, {"qtaMod", cur(leggiQuantita(Nome::qtaMod))},
                              {"umiMod", leggiUnita(Nome::umiMod)}});
    if (id == 0)
        return dbFail();
    // Offered with completa 1, since the module carries the address.
    return salvaDittaImportata(1, d);
}

// --- WEEE -------------------------------------------------------------------

bool ImportRun::importaSchedaRaee()
{
    // "TRA" gives type 1, any other tag type 2.
    m_srTipo = leggiTesto(Nome::tipoScheda) == QLatin1String("TRA") ? 1 : 2;
    Values v{{"saID", m_saID}, {"srTipo", m_srTipo}};
    campiScheda(v, 0);
    m_raee.id = insert(Insert::SezRaee, u"SezRaee", v);
    // A new card clears the DR module, so a DR line cannot continue a module of the previous card.
    m_raee.dr = ModuloDR();
    return m_raee.id != 0 || dbFail();
}

bool ImportRun::importaCodiceRaee()
{
    // A code line breaks any DR continuation.
    m_raee.dr = ModuloDR();
    const QString code = leggiTesto(Nome::rifCod);
    const QString origine = leggiTesto(Nome::origine);
    const Currency qta = leggiQuantita(Nome::qta);
    // A zero quantity on a standard code writes nothing and keeps the run going.
    if (qta == Currency() && codiceStandardRaee(code))
        return true;
    // Origin "DR" is position 1, "PR" is 2, and anything else is 3.
    const int posizione = origine == QLatin1String("DR") ? 1 : origine == QLatin1String("PR") ? 2 : 3;
    return insert(Insert::RecRaee, u"RecRaee", {{"srID", m_raee.id}, {"rifCod", code}, {"Posizione", posizione},
                                              {"qta", cur(qta)}, {"Umi", leggiUnita(Nome::Umi)}}) != 0 ||
           dbFail();
}

// --- Vehicles ---------------------------------------------------------------

bool ImportRun::importaSchedaVfu()
{
    const QString tag = leggiTesto(Nome::tipoScheda);
    // "AUT" is 1, "ROT" is 2, and any other tag is 3; the type also selects the quantity pairs
    // campiScheda reads and the insert used.
    m_vfuTipo = tag == QLatin1String("AUT") ? 1 : tag == QLatin1String("ROT") ? 2 : 3;
    Values v{{"saID", m_saID}, {"vfuTipo", m_vfuTipo}};
    campiScheda(v, m_vfuTipo);
    m_vfu.id = insert(m_vfuTipo == 1   ? Insert::SezVfuAut
                      : m_vfuTipo == 2 ? Insert::SezVfuRot
                                       : Insert::SezVfuFra,
                      u"SezVfu", v);
    m_vfu.dr = ModuloDR();
    return m_vfu.id != 0 || dbFail();
}

bool ImportRun::importaCodiceVfu()
{
    m_vfu.dr = ModuloDR();
    const Currency qta = leggiQuantita(Nome::qta);
    // Only a positive quantity is written; zero or negative lines are passed over.
    if (!(qta > Currency()))
        return true;
    return insert(Insert::RecVfu, u"RecVfu",
                  {{"vfuID", m_vfu.id}, {"rifCod", leggiTesto(Nome::rifCod)},
                   {"Posizione", leggiTesto(Nome::categoria) == QLatin1String("RT") ? 1 : 2}, {"qta", cur(qta)},
                   {"Umi", leggiUnita(Nome::Umi)}}) != 0 ||
           dbFail();
}

// --- WEEE and vehicle modules ------------------------------------------------

bool ImportRun::importaModulo(ModuliScheda &s)
{
    // A new module ends any DR continuation.
    s.dr = ModuloDR();
    const QString code = leggiTesto(Nome::rifCod);
    // "RT" gives type 1, any other tag type 3.
    const int tipoMod = leggiTesto(Nome::tipoModulo) == QLatin1String("RT") ? 1 : 3;
    Values v{{s.tabelle.scheda, s.id}, {"rifCod", code}, {"tipoMod", tipoMod}, {"Privati", leggiFlag(Nome::Privati)}};
    const Ditta d = leggiSoggetto(v);
    const qint64 id = insert(s.modulo, s.tabelle.moduli, v);
    if (id == 0)
        return dbFail();
    // The code is kept so a following MG line of the same code can join this row.
    s.ultimo = {id, tipoMod, s.id, code};
    return salvaDittaImportata(tipoMod, d);
}

bool ImportRun::importaDestinazioni(ModuliScheda &s)
{
    const QString code = leggiTesto(Nome::rifCod);
    const qint64 numero = leggiNumero(Nome::numModulo);
    qint64 id = 0;
    // A line continues the current DR module only when the previous line was this card's DR
    // record, with the same code and number, and the last module row is a DR one. For example, two
    // consecutive lines for code X number 3 share one row, while a line for number 4 adds a new
    // row.
    if (m_prevIndex == s.recordDR && s.dr.valid && s.dr.rifCod == code && s.dr.numero == numero &&
        s.ultimo.tipoMod == 2) {
        id = s.ultimo.id;
    } else {
        s.dr = {code, numero, true};
        Values v{{s.tabelle.scheda, s.id}, {"tipoMod", 2}, {"rifCod", code}};
        const Ditta d = leggiSoggetto(v);
        id = insert(s.moduloDR, s.tabelle.moduli, v);
        if (id == 0)
            return dbFail();
        s.ultimo = {id, 2, s.id, code};
        // A registry failure was already reported by the saver, so no dbFail here.
        if (!salvaDittaImportata(2, d))
            return false;
    }
    // The destination slots of this line are added under the module, new or continued.
    return destinazioni(s.operazioni, s.tabelle.operazioni.table, s.tabelle.chiave, id);
}

qint64 ImportRun::moduloMG(ModuliScheda &s)
{
    s.dr = ModuloDR();
    const QString code = leggiTesto(Nome::rifCod);
    // Unlike special waste, reuse also needs the same code, so MG lines with different codes get
    // separate rows.
    if (s.ultimo.id != 0 && s.ultimo.tipoMod == 4 && s.ultimo.card == s.id && s.ultimo.rifCod == code)
        return s.ultimo.id;
    const qint64 id = insert(s.moduloMG, s.tabelle.moduli, {{s.tabelle.scheda, s.id}, {"tipoMod", 4}, {"rifCod", code}});
    if (id != 0)
        s.ultimo = {id, 4, s.id, code};
    return id;
}

bool ImportRun::importaSmaltimentiMG(ModuliScheda &s)
{
    const qint64 id = moduloMG(s);
    // On failure of the module row, dbFail gives the result; otherwise the disposal part is
    // written under it.
    return id != 0 ? smaltimenti(s.tabelle.moduli, s.tabelle.chiave, s.operazioni, s.tabelle.operazioni.table, id)
                   : dbFail();
}

bool ImportRun::importaRecuperiMG(ModuliScheda &s)
{
    const qint64 id = moduloMG(s);
    // As above, but for the recovery part of the same MG module row.
    return id != 0 ? recuperi(s.tabelle.moduli, s.tabelle.chiave, s.operazioni, s.tabelle.operazioni.table, id)
                   : dbFail();
}

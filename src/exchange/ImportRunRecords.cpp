// The readers of the card and module lines of the three communications.
#include "exchange/ImportRun.h"

#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"

using namespace layout;

namespace {

QVariant cur(Currency c) { return QVariant::fromValue(c); }

} // namespace

// The quantity pairs and other database fields of a card line, by its table; a
// vehicle card reads only the pairs of its own type.
void ImportRun::campiScheda(Values &values, int cardType) const
{
    for (const Field &f : m_rec->fields) {
        if (f.dbField.isEmpty() || f.block != Block::None || f.name == QLatin1String("rifCod"))
            continue;
        if (f.cardTypes != 0 && !(f.cardTypes & (1 << cardType)))
            continue;
        switch (f.enc) {
        case Enc::Q: values << std::pair(f.dbField, cur(leggiQuantita(f))); break;
        case Enc::U: values << std::pair(f.dbField, QVariant(leggiUnita(f))); break;
        case Enc::N: values << std::pair(f.dbField, QVariant(leggiNumero(f))); break;
        case Enc::F: values << std::pair(f.dbField, QVariant(leggiFlag(f))); break;
        default: break;
        }
    }
}

// --- Special waste ----------------------------------------------------------

bool ImportRun::importaSchedaRif()
{
    Values v{{"saID", m_saID}, {"rifCod", leggiTestoNull("rifCod")}};
    campiScheda(v, 0);
    m_rifID = insert(QStringLiteral("SezRif"), v);
    return m_rifID != 0 || dbFail();
}

bool ImportRun::importaModuloRif()
{
    const QString tipo = leggiTesto("tipoModulo");
    Ditta d;
    Values v{{"rifID", m_rifID}};
    int tipoMod = 3;
    if (tipo == QLatin1String("TE")) {
        d.codFisc = leggiTestoNull("codFisc");
        d.ragSoc = leggiTestoNull("ragSoc");
        v << std::pair(QStringLiteral("codFisc"), d.codFisc) << std::pair(QStringLiteral("ragSoc"), d.ragSoc);
    } else {
        d = leggiSoggetto(v);
        if (tipo == QLatin1String("RT")) {
            tipoMod = 1;
            v << std::pair(QStringLiteral("Privati"), QVariant(leggiFlag("Privati")));
        } else {
            tipoMod = 2;
            v << std::pair(QStringLiteral("qtaSmalt"), cur(leggiQuantita("qtaSmalt")))
              << std::pair(QStringLiteral("umiSmalt"), QVariant(leggiUnita("umiSmalt")))
              << std::pair(QStringLiteral("qtaDep"), cur(leggiQuantita("qtaDep")))
              << std::pair(QStringLiteral("umiDep"), QVariant(leggiUnita("umiDep")))
              << std::pair(QStringLiteral("qta191"), cur(leggiQuantita("qta191")))
              << std::pair(QStringLiteral("umi191"), QVariant(leggiUnita("umi191")));
        }
    }
    v << std::pair(QStringLiteral("tipoMod"), QVariant(tipoMod));
    const qint64 id = insert(QStringLiteral("ModRif"), v);
    if (id == 0)
        return dbFail();
    m_lastModRif = {id, tipoMod, m_rifID, {}};
    return salvaDittaImportata(tipoMod, d);
}

bool ImportRun::importaModuloRE()
{
    const qint64 activity = leggiNumero("Privati");
    const qint64 id = insert(QStringLiteral("ModRif"),
                             {{"rifID", m_rifID}, {"tipoMod", 5}, {"prvIstat", leggiNumero("prvIstat")},
                              {"comIstat", leggiNumero("comIstat")},
                              {"Privati", activity >= 1 && activity <= 3 ? activity : 1},
                              {"qtaMod", cur(leggiQuantita("qtaMod"))}, {"umiMod", leggiUnita("umiMod")}});
    if (id == 0)
        return dbFail();
    m_lastModRif = {id, 5, m_rifID, {}};
    return true;
}

qint64 ImportRun::moduloMG()
{
    if (m_lastModRif.id != 0 && m_lastModRif.tipoMod == 4 && m_lastModRif.card == m_rifID)
        return m_lastModRif.id;
    const qint64 id = insert(QStringLiteral("ModRif"), {{"rifID", m_rifID}, {"tipoMod", 4}});
    if (id != 0)
        m_lastModRif = {id, 4, m_rifID, {}};
    return id;
}

bool ImportRun::importaSmaltimentiMG()
{
    const qint64 id = moduloMG();
    return id != 0 ? smaltimenti(QStringLiteral("ModRif"), QStringLiteral("mrID"), QStringLiteral("RecRif"), id)
                   : dbFail();
}

bool ImportRun::importaRecuperiMG()
{
    const qint64 id = moduloMG();
    return id != 0 ? recuperi(QStringLiteral("ModRif"), QStringLiteral("mrID"), QStringLiteral("RecRif"), id)
                   : dbFail();
}

bool ImportRun::importaSchedaInt()
{
    m_intID = insert(QStringLiteral("SezInt"), {{"saID", m_saID}, {"rifCod", leggiTesto("rifCod")},
                                                {"intQta", cur(leggiQuantita("intQta"))},
                                                {"intUmi", leggiUnita("intUmi")}});
    return m_intID != 0 || dbFail();
}

bool ImportRun::importaModuloInt()
{
    Ditta d;
    d.codFisc = leggiTestoNull("codFisc");
    d.ragSoc = leggiTestoNull("ragSoc");
    d.prvIstat = leggiNumero("prvIstat");
    d.comIstat = leggiNumero("comIstat");
    d.via = leggiTestoNull("via");
    d.civico = leggiTestoNull("civico");
    const qint64 naz = nazioneDaNome("nazDesc");
    const qint64 id = insert(QStringLiteral("ModInt"),
                             {{"intID", m_intID}, {"tipoMod", leggiTesto("tipoModulo") == QLatin1String("UO") ? 1 : 2},
                              {"codFisc", d.codFisc}, {"ragSoc", d.ragSoc}, {"prvIstat", d.prvIstat},
                              {"comIstat", d.comIstat}, {"via", d.via}, {"civico", d.civico}, {"cap", QVariant()},
                              {"nazID", naz}, {"qtaMod", cur(leggiQuantita("qtaMod"))},
                              {"umiMod", leggiUnita("umiMod")}});
    if (id == 0)
        return dbFail();
    return salvaDittaImportata(1, d);
}

// --- WEEE -------------------------------------------------------------------

bool ImportRun::importaSchedaRaee()
{
    m_srTipo = leggiTesto("tipoScheda") == QLatin1String("TRA") ? 1 : 2;
    Values v{{"saID", m_saID}, {"srTipo", m_srTipo}};
    campiScheda(v, 0);
    m_srID = insert(QStringLiteral("SezRaee"), v);
    m_drRaee = ModuloDR();
    return m_srID != 0 || dbFail();
}

bool ImportRun::importaCodiceRaee()
{
    m_drRaee = ModuloDR();
    const QString code = leggiTesto("rifCod");
    const QString origine = leggiTesto("origine");
    const Currency qta = leggiQuantita("qta");
    if (qta == Currency() && codiceStandardRaee(code))
        return true;
    const int posizione = origine == QLatin1String("DR") ? 1 : origine == QLatin1String("PR") ? 2 : 3;
    return insert(QStringLiteral("RecRaee"), {{"srID", m_srID}, {"rifCod", code}, {"Posizione", posizione},
                                              {"qta", cur(qta)}, {"Umi", leggiUnita("Umi")}}) != 0 ||
           dbFail();
}

bool ImportRun::importaModuloRaee()
{
    m_drRaee = ModuloDR();
    const QString code = leggiTesto("rifCod");
    const int tipoMod = leggiTesto("tipoModulo") == QLatin1String("RT") ? 1 : 3;
    Values v{{"srID", m_srID}, {"rifCod", code}, {"tipoMod", tipoMod}};
    const Ditta d = leggiSoggetto(v);
    v << std::pair(QStringLiteral("Privati"), QVariant(leggiFlag("Privati")));
    const qint64 id = insert(QStringLiteral("ModRaee"), v);
    if (id == 0)
        return dbFail();
    m_lastModRaee = {id, tipoMod, m_srID, code};
    return salvaDittaImportata(tipoMod, d);
}

bool ImportRun::importaDestinazioniRaee()
{
    const QString code = leggiTesto("rifCod");
    const qint64 numero = leggiNumero("numModulo");
    qint64 id = 0;
    if (m_prevIndex == RD && m_drRaee.valid && m_drRaee.rifCod == code && m_drRaee.numero == numero &&
        m_lastModRaee.tipoMod == 2) {
        id = m_lastModRaee.id;
    } else {
        m_drRaee = {code, numero, true};
        Values v{{"srID", m_srID}, {"tipoMod", 2}, {"rifCod", code}};
        const Ditta d = leggiSoggetto(v);
        id = insert(QStringLiteral("ModRaee"), v);
        if (id == 0)
            return dbFail();
        m_lastModRaee = {id, 2, m_srID, code};
        if (!salvaDittaImportata(2, d))
            return false;
    }
    return destinazioni(QStringLiteral("RecModRaee"), QStringLiteral("msrID"), id);
}

qint64 ImportRun::moduloMGRaee()
{
    m_drRaee = ModuloDR();
    const QString code = leggiTesto("rifCod");
    if (m_lastModRaee.id != 0 && m_lastModRaee.tipoMod == 4 && m_lastModRaee.card == m_srID &&
        m_lastModRaee.rifCod == code)
        return m_lastModRaee.id;
    const qint64 id = insert(QStringLiteral("ModRaee"), {{"srID", m_srID}, {"tipoMod", 4}, {"rifCod", code}});
    if (id != 0)
        m_lastModRaee = {id, 4, m_srID, code};
    return id;
}

bool ImportRun::importaSmaltimentiMGRaee()
{
    const qint64 id = moduloMGRaee();
    return id != 0 ? smaltimenti(QStringLiteral("ModRaee"), QStringLiteral("msrID"), QStringLiteral("RecModRaee"), id)
                   : dbFail();
}

bool ImportRun::importaRecuperiMGRaee()
{
    const qint64 id = moduloMGRaee();
    return id != 0 ? recuperi(QStringLiteral("ModRaee"), QStringLiteral("msrID"), QStringLiteral("RecModRaee"), id)
                   : dbFail();
}

// --- Vehicles ---------------------------------------------------------------

bool ImportRun::importaSchedaVfu()
{
    const QString tag = leggiTesto("tipoScheda");
    m_vfuTipo = tag == QLatin1String("AUT") ? 1 : tag == QLatin1String("ROT") ? 2 : 3;
    Values v{{"saID", m_saID}, {"vfuTipo", m_vfuTipo}};
    campiScheda(v, m_vfuTipo);
    m_vfuID = insert(QStringLiteral("SezVfu"), v);
    m_drVfu = ModuloDR();
    return m_vfuID != 0 || dbFail();
}

bool ImportRun::importaCodiceVfu()
{
    m_drVfu = ModuloDR();
    const Currency qta = leggiQuantita("qta");
    if (!(qta > Currency()))
        return true;
    return insert(QStringLiteral("RecVfu"),
                  {{"vfuID", m_vfuID}, {"rifCod", leggiTesto("rifCod")},
                   {"Posizione", leggiTesto("categoria") == QLatin1String("RT") ? 1 : 2}, {"qta", cur(qta)},
                   {"Umi", leggiUnita("Umi")}}) != 0 ||
           dbFail();
}

bool ImportRun::importaModuloVfu()
{
    m_drVfu = ModuloDR();
    const QString code = leggiTesto("rifCod");
    const int tipoMod = leggiTesto("tipoModulo") == QLatin1String("RT") ? 1 : 3;
    Values v{{"vfuID", m_vfuID}, {"rifCod", code}, {"tipoMod", tipoMod}, {"Privati", leggiFlag("Privati")}};
    const Ditta d = leggiSoggetto(v);
    const qint64 id = insert(QStringLiteral("ModVfu"), v);
    if (id == 0)
        return dbFail();
    m_lastModVfu = {id, tipoMod, m_vfuID, code};
    return salvaDittaImportata(tipoMod, d);
}

bool ImportRun::importaDestinazioniVfu()
{
    const QString code = leggiTesto("rifCod");
    const qint64 numero = leggiNumero("numModulo");
    qint64 id = 0;
    if (m_prevIndex == VF && m_drVfu.valid && m_drVfu.rifCod == code && m_drVfu.numero == numero &&
        m_lastModVfu.tipoMod == 2) {
        id = m_lastModVfu.id;
    } else {
        m_drVfu = {code, numero, true};
        Values v{{"vfuID", m_vfuID}, {"tipoMod", 2}, {"rifCod", code}};
        const Ditta d = leggiSoggetto(v);
        id = insert(QStringLiteral("ModVfu"), v);
        if (id == 0)
            return dbFail();
        m_lastModVfu = {id, 2, m_vfuID, code};
        if (!salvaDittaImportata(2, d))
            return false;
    }
    return destinazioni(QStringLiteral("RecModVfu"), QStringLiteral("mvID"), id);
}

qint64 ImportRun::moduloMGVfu()
{
    m_drVfu = ModuloDR();
    const QString code = leggiTesto("rifCod");
    if (m_lastModVfu.id != 0 && m_lastModVfu.tipoMod == 4 && m_lastModVfu.card == m_vfuID &&
        m_lastModVfu.rifCod == code)
        return m_lastModVfu.id;
    const qint64 id = insert(QStringLiteral("ModVfu"), {{"vfuID", m_vfuID}, {"tipoMod", 4}, {"rifCod", code}});
    if (id != 0)
        m_lastModVfu = {id, 4, m_vfuID, code};
    return id;
}

bool ImportRun::importaSmaltimentiMGVfu()
{
    const qint64 id = moduloMGVfu();
    return id != 0 ? smaltimenti(QStringLiteral("ModVfu"), QStringLiteral("mvID"), QStringLiteral("RecModVfu"), id)
                   : dbFail();
}

bool ImportRun::importaRecuperiMGVfu()
{
    const qint64 id = moduloMGVfu();
    return id != 0 ? recuperi(QStringLiteral("ModVfu"), QStringLiteral("mvID"), QStringLiteral("RecModVfu"), id)
                   : dbFail();
}

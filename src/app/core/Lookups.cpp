/*
 * Checks typed codes against the reference tables and turns old municipality codes into current
 * ones. The existence checks and cciaaDaSigla run one-parameter queries on dbClass's shared listRs
 * and close it before they return. ConversioneComuni reads the ComConv table into a hash once and
 * answers each pair from memory; convertiComune builds one for a single pair.
 */
#include "app/core/Lookups.h"

#include "app/core/DbClass.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

bool usaModuloEsistente(db::Recordset &rs)
{
    QString first;
    const qint64 prv = rs.value(QStringLiteral("prvIstat")).toLongLong();
    // A province code of 0 is taken as a foreign module, so no place is named.
    if (prv == 0) {
        first = QStringLiteral("Esiste già un modulo estero con questo codice fiscale,");
    } else {
        const auto comune = dbClass->comuneDaIstat(prv, rs.value(QStringLiteral("comIstat")).toLongLong());
        // A place missing from the reference tables shows its codes.
        const QString name = comune ? comune->at(0) : QStringLiteral("comune %1/%2").arg(prv).arg(
                                                          rs.value(QStringLiteral("comIstat")).toLongLong());
        const QString sigla = comune ? comune->at(3) : QString();
        first = QStringLiteral("Esiste già un modulo con questo codice fiscale\na ") + name + QStringLiteral(" (") + sigla
                + QStringLiteral(")\nin ") + nullToStr(rs.value(QStringLiteral("via"))) + QLatin1Char(' ')
                + nullToStr(rs.value(QStringLiteral("civico")));
    }
    // True when the user answers No to entering a new one, i.e. keeps the existing module.
    return showMessage(first + QStringLiteral("\nvuoi inserirne uno di nuovo?"), ui::MbYesNo | ui::MbIconQuestion)
           == ui::IdNo;
}

namespace {

bool exists(const QString &sql, const QString &code)
{
    // Closed whether a row was found or not, so listRs is free for the next look-up.
    const bool found = dbClass->listRsOpen(sql, {code});
    dbClass->listRs.close();
    return found;
}

} // namespace

bool esisteAttivita(const QString &code)
{
    return exists(QStringLiteral("SELECT attCod FROM Attivita WHERE (attCod = ?)"), code);
}

bool esisteCodRegCE(const QString &code)
{
    return exists(QStringLiteral("SELECT crcCod FROM CodRegCE WHERE (crcCod = ?)"), code);
}

int cciaaDaSigla(const QVariant &sigla, QString &compSigla, QString &compDesc)
{
    const QString s = nullToStr(sigla);
    // Joins each province to the province of its chamber through prvCCIAA, so one row gives both
    // names.
    const bool found = dbClass->listRsOpen(
        QStringLiteral("SELECT Province.prvIstat, Province.prvDesc, Province.prvCCIAA, Province_1.prvDesc AS CompCCIAA, "
                       "Province_1.prvSigla AS CompSigla FROM Province INNER JOIN Province AS Province_1 ON "
                       "Province.prvCCIAA = Province_1.prvIstat WHERE (Province.prvSigla = ?)"),
        {s});
    // On an unknown abbreviation the output strings are left untouched and the result is 0.
    if (!found) {
        dbClass->listRs.close();
        msgInfo(QStringLiteral("Attenzione, sigla provincia digitata errata!"));
        return 0;
    }
    db::Recordset &rs = dbClass->listRs;
    const int cciaa = rs.value(QStringLiteral("prvCCIAA")).toInt();
    compSigla = nullToStr(rs.value(QStringLiteral("CompSigla")));
    compDesc = nullToStr(rs.value(QStringLiteral("CompCCIAA")));
    const int own = rs.value(QStringLiteral("prvIstat")).toInt();
    const QString desc = nullToStr(rs.value(QStringLiteral("prvDesc")));
    // Every value is read into locals before the recordset is closed.
    rs.close();
    // A province whose chamber code differs from its own code belongs to another chamber; OT and
    // BT add a note on the exceptions.
    if (cciaa != own) {
        QString msg = QStringLiteral("Attenzione, la CCIAA di competenza per ") + desc + QStringLiteral(" è: ") + compDesc
                      + QLatin1Char('.');
        if (s == QLatin1String("OT"))
            msg += QStringLiteral("\n(ad eccezione di Budoni e San Teodoro per i quali la CCIAA di competenza è NUORO).");
        else if (s == QLatin1String("BT"))
            msg += QStringLiteral("\n(ad eccezione di Margherita di Savoia, San Ferdinando di Puglia e Trinitapoli\n"
                                  "per i quali la CCIAA di competenza è FOGGIA)");
        msgInfo(msg);
    }
    return cciaa;
}

std::pair<int, int> convertiComune(const QVariant &prvOld, const QVariant &comOld)
{
    // Reads the whole table for one pair; ConversioneComuni serves many pairs.
    return ConversioneComuni(dbClass->quvCnn).converti(prvOld, comOld);
}

ConversioneComuni::ConversioneComuni(db::Connection &connection)
{
    db::Recordset rs;
    // A table that fails to open leaves the hash empty, and every pair comes back unchanged.
    if (!rs.open(connection, QStringLiteral("SELECT prvOld, comOld, prvNew, comNew FROM ComConv")))
        return;
    for (; !rs.eof(); rs.moveNext())
        m_nuovi.insert({rs.value(0).toInt(), rs.value(1).toInt()}, {rs.value(2).toInt(), rs.value(3).toInt()});
}

std::pair<int, int> ConversioneComuni::converti(const QVariant &prvOld, const QVariant &comOld) const
{
    if (!prvOld.isValid() || prvOld.isNull() || !comOld.isValid() || comOld.isNull())
        return {0, 0};
    const std::pair<int, int> old{prvOld.toInt(), comOld.toInt()};
    // A pair not in the table comes back as it was: (12, 34) without an entry gives (12, 34).
    return m_nuovi.value(old, old);
}

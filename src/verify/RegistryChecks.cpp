/*
 * Checks the registry part of the current declaration. A declaration holding only that section
 * gets a single error. Otherwise, the VFU and RAEE authorization dates must each agree with
 * whether cards of that communication were filled in.
 */
#include "verify/RegistryChecks.h"

#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

namespace {

bool present(const QVariant &date)
{
    if (date.typeId() == QMetaType::QDate)
        return date.toDate().isValid(); // as its text, without making it
    return date.isValid() && !date.isNull() && !date.toString().trimmed().isEmpty();
}

void authorizations(VerificaReport &r, const QVariant &aut208, const QVariant &aut216, bool cards,
                    const char *communication)
{
    const bool dated = present(aut208) || present(aut216);
    // Only a mismatch is reported, either dates without cards or cards without dates; both present
    // or both absent pass.
    if (!dated && cards) {
        r.segnalaErrore(QStringLiteral("Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione ")
                        + QString::fromLatin1(communication) + u'.');
        r.scriviRiga(QString());
    } else if (dated && !cards) {
        r.segnalaErrore(QStringLiteral("E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione ")
                        + QString::fromLatin1(communication) + u'.');
        r.scriviRiga(QString());
    }
}

} // namespace

void controllaAnagrafica(VerificaReport &r, bool haVfu, bool haRaee)
{
    // The flag is cleared by section checks such as controllaRaee when they find a card; while it
    // is still set, the authorizations are not looked at.
    if (r.soloAnagrafica()) {
        r.segnalaErrore(QStringLiteral("La dichiarazione contiene solo la sezione anagrafica."));
        scriviRighe(r, {"Dev'essere almeno valorizzata una scheda delle sezioni rifiuto",
                        "o intermediazione o V.F.U. o R.A.E.E.", ""});
        return;
    }
    const Dichiarazione &d = r.current();
    authorizations(r, d.vfuAut208, d.vfuAut216, haVfu, "VFU");
    authorizations(r, d.raeeAut208, d.raeeAut216, haRaee, "RAEE");
}

#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

namespace PrintMod {

namespace {

const QString QuerySaAut = QStringLiteral(
    "SELECT saID, vfuAut208, vfuAut216, raeeAut208, raeeAut216, emasData, emasNumb, iso14000 "
    "FROM SezAnag WHERE (saID = ?)");

const QString DataLunga = QStringLiteral("dd / mm / yyyy");
const QString DataBreve = QStringLiteral("ddmmyy");

void etichetta(const QString &text, float y, float x)
{
    scriviEtichetta(text, y, x, Fnt1, 8);
}

// One authorisation at base `base`: its article, the release date and the law line
// 0.3 below.
void autorizzazione(float base, const QString &articolo, const QVariant &data)
{
    prnY = base;
    etichetta(articolo, prnY, 1.6f);
    etichetta(QStringLiteral("Data rilascio"), prnY, 12);
    scriviValore(formatoData(data, DataLunga), prnY, 14.5f, Fnt0, 10);
    etichetta(QStringLiteral("D.Lgs. 152/2006, così come modificato dal D.Lgs. 205/2010"), prnY - 0.3f, 1.6f);
}

// The two authorisations of a band: articles 208-213 at `base`, 216 one below.
void gestione(const db::Recordset &rs, float base, const char *aut208, const char *aut216)
{
    autorizzazione(base, QStringLiteral("AUTORIZZAZIONE ART. 208, 209, 211, 213 del"),
                   rs.value(QLatin1String(aut208)));
    autorizzazione(base - 1, QStringLiteral("AUTORIZZAZIONE ART. 216 del"), rs.value(QLatin1String(aut216)));
}

} // namespace

// Page layout (cm from the bottom-left corner):
//   25.1/24.6 bands "SEZIONE ANAGRAFICA", "Scheda SA-AUT - Autorizzazioni"
//   24.1 band vehicles, authorisations at bases 23.7 and 22.7, box 22.1-24.1
//   21.0 band WEEE, authorisations at bases 20.6 and 19.6, box 19.0-21.0
//   17.9 band certifications, EMAS at 17.5, ISO 14000 at 17.0, box 16.7-17.9
//   footer "SA-AUT"
void stampaSaAut()
{
    auto rs = apriRs(QuerySaAut, {prnSaID});
    if (!rs || rs->eof())
        return;

    const PageFrame frame{QStringLiteral("CodFiscAnno2"), true,
                          {{QStringLiteral("SEZIONE ANAGRAFICA"), 14},
                           {QStringLiteral("Scheda SA-AUT - Autorizzazioni"), 10}},
                          QStringLiteral("SA-AUT")};
    iniziaPagina(frame);

    intestaRiquadro(QStringLiteral("Gestione veicoli fuori uso"), 24.1f, 0.4f, 10);
    gestione(*rs, 23.7f, "vfuAut208", "vfuAut216");
    disegnaRiquadro(22.1f, 2, 18, 1.5f);

    intestaRiquadro(QStringLiteral("Gestione rifiuti elettrici ed elettronici"), 21.0f, 0.4f, 10);
    gestione(*rs, 20.6f, "raeeAut208", "raeeAut216");
    disegnaRiquadro(19.0f, 2, 18, 1.5f);

    intestaRiquadro(QStringLiteral("Certificazioni"), 17.9f, 0.4f, 10);
    prnY = 17.5f;
    etichetta(QStringLiteral("Certificazione EMAS"), prnY, 1.6f);
    etichetta(QStringLiteral("Data"), prnY, 6);
    scriviValore(formatoData(rs->value(QStringLiteral("emasData")), DataBreve), prnY, 6.8f, Fnt0, 10);
    etichetta(QStringLiteral("N° registrazione"), prnY, 11.3f);
    scriviValore(rs->value(QStringLiteral("emasNumb")), prnY, 14.5f, Fnt0, 10);
    etichetta(QStringLiteral("Certificazione Iso 14000"), prnY - 0.5f, 1.6f);
    etichetta(QStringLiteral("Data"), prnY - 0.5f, 6);
    scriviValore(formatoData(rs->value(QStringLiteral("iso14000")), DataBreve), prnY - 0.5f, 6.8f, Fnt0, 10);
    disegnaRiquadro(16.7f, 1.2f, 18, 1.5f);

    chiudiPagina(frame);
}

} // namespace PrintMod

/*
 * Prints the SA1 registry page for the current entry prnSaID from one SezAnag row. The row is
 * joined with province and municipality names for both the local unit and the legal seat. The
 * local etichetta and valore wrappers take an absolute y and fix the fonts for labels and values.
 * stampaSA1 sets prnY to each block's base before drawing, and indirizzo places an address's rows
 * at fixed offsets below that base.
 */
#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "app/core/NullValues.h"
#include "platform/db/Recordset.h"

namespace PrintMod {

namespace {

// Names missing from the reference tables print empty.
const QString QuerySA1 = QStringLiteral(
    "SELECT SezAnag.*, Province.prvDesc, Comuni.comDesc, Province_1.prvDesc AS slPrvDesc, "
    "Comuni_1.comDesc AS slComDesc FROM SezAnag "
    "LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat "
    "LEFT JOIN Comuni ON SezAnag.comIstat = Comuni.comIstat AND SezAnag.prvIstat = Comuni.prvIstat "
    "LEFT JOIN Province AS Province_1 ON SezAnag.slPrvIstat = Province_1.prvIstat "
    "LEFT JOIN Comuni AS Comuni_1 ON SezAnag.slPrvIstat = Comuni_1.prvIstat "
    "AND SezAnag.slComIstat = Comuni_1.comIstat "
    "WHERE SezAnag.saID = ?");

// Label at an absolute y and x. The default is Fnt1 at size 8; the signature dots override the
// font.
void etichetta(const QString &text, float y, float x, const QString &font = Fnt1, float size = 8)
{
    scriviEtichetta(text, y, x, font, size);
}

// Values always use Fnt0 at size 10.
void valore(const QVariant &value, float y, float x)
{
    scriviValore(value, y, x, Fnt0, 10);
}

// Province, municipality, street and number, postcode and telephone of an address
// block whose rows lie `offsets` below prnY; `prefix` "sl" reads the legal seat's
// fields (names match without regard to case).
void indirizzo(const db::Recordset &rs, const float (&offsets)[6], const QString &prefix)
{
    // The prefix is joined to the name: "sl" + "prvDesc" reads the slPrvDesc alias, while an empty
    // prefix reads prvDesc itself.
    const auto field = [&](const char *name) { return rs.value(prefix + QLatin1String(name)); };
    // Offsets 4 and 5 are equal in both callers, so postcode and telephone share a line. From base
    // 22.3, the local unit's rows fall at 21.0, 20.6, 20.2, 19.8 and 19.3.
    const auto y = [&](int i) { return prnY - offsets[i]; };
    etichetta(QStringLiteral("Provincia"), y(0), 1.6f);
    valore(field("prvDesc"), y(0), 4);
    etichetta(QStringLiteral("Comune"), y(1), 1.6f);
    valore(field("comDesc"), y(1), 4);
    etichetta(QStringLiteral("Via"), y(2), 1.6f);
    etichetta(QStringLiteral("N. Civico"), y(2), 16);
    valore(field("via"), y(3), 1.6f);
    valore(field("civico"), y(3), 16);
    etichetta(QStringLiteral("C.A.P."), y(4), 1.6f);
    valore(field("cap"), y(4), 3);
    etichetta(QStringLiteral("Prefisso e N. telefonico"), y(4), 8);
    // A null part adds nothing; the three blanks always stand.
    valore(nullToStr(field("prefTel")) + QStringLiteral("   ") + nullToStr(field("telefono")), y(5), 14);
}

} // namespace

// Page layout (cm from the bottom-left corner):
//   25.1/24.6 bands "SEZIONE ANAGRAFICA", "Scheda SA 1 - Anagrafica"
//   24        "X" when saAnnulla, the notice, saDataPrec right-aligned at 16
//   22.5-23.5 name box; 17.5-22.5 local unit (base 22.3); 14.6-17.3 legal seat
//   (base 16.9); 11.7-14.4 legal representative (base 14.1); footer "SA1"
void stampaSA1()
{
    auto rs = apriRs(QuerySA1, {prnSaID});
    // With no row for prnSaID there is no page at all, rather than an empty form.
    if (!rs || rs->eof())
        return;

    const PageFrame frame{QStringLiteral("CodFisc2"), true,
                          {{QStringLiteral("SEZIONE ANAGRAFICA"), 14}, {QStringLiteral("Scheda SA 1 - Anagrafica"), 10}},
                          QStringLiteral("SA1")};
    iniziaPagina(frame);

    // The X and the previous date use Fnt4 at size 11. saDataPrec is formatted with an empty
    // format string and right-aligned so that it ends at x 16.
    if (rs->value(QStringLiteral("saAnnulla")).toBool())
        prnPdf->DrawText(1.5f, 24, QStringLiteral("X"), Fnt4, 11, 0, 0);
    etichetta(QStringLiteral("annulla e sostituisce la precedente presentata in data"), 24, 2.5f);
    prnPdf->DrawText(16, 24, formatoData(rs->value(QStringLiteral("saDataPrec")), QString()), Fnt4, 11, 1, 0);

    disegnaRiquadro(22.5f, 1, 18, 1.5f);
    etichetta(QStringLiteral("Nome o"), 23.1f, 1.6f);
    valore(rs->value(QStringLiteral("ragSoc")), 22.9f, 3.2f);
    etichetta(QStringLiteral("rag. sociale"), 22.7f, 1.6f);

    // Local unit.
    disegnaRiquadro(17.5f, 5, 18, 1.5f);
    prnY = 22.3f;
    etichetta(QStringLiteral("SEDE UNITA' LOCALE a cui si riferisce la dichiarazione"), prnY - 0.3f, 1.6f);
    etichetta(QStringLiteral("Numero Iscrizione Repertorio Notizie Economiche ed Amministrative (REA)"),
              prnY - 0.8f, 1.6f);
    const QVariant rea = rs->value(QStringLiteral("REA"));
    // A null or zero REA number leaves the field blank.
    if (!rea.isNull() && rea.toLongLong() != 0)
        valore(rea, prnY - 0.8f, 16.5f);
    static constexpr float unita[6] = {1.3f, 1.7f, 2.1f, 2.5f, 3.0f, 3.0f};
    indirizzo(*rs, unita, QString());
    etichetta(QStringLiteral("Codice ISTAT attività prevalente nell'unità locale"), prnY - 3.5f, 1.6f);
    valore(formatoIstat(rs->value(QStringLiteral("attIstat"))), prnY - 3.5f, 14);
    etichetta(QStringLiteral("Totale addetti unità locale"), prnY - 4.0f, 1.6f);
    valore(rs->value(QStringLiteral("Addetti")), prnY - 4.0f, 8);
    etichetta(QStringLiteral("Mesi di attività nell'anno"), prnY - 4.5f, 1.6f);
    valore(rs->value(QStringLiteral("Mesi")), prnY - 4.5f, 8);

    // Legal seat.
    disegnaRiquadro(14.6f, 2.7f, 18, 1.5f);
    // The address rows from this base fall at 16.4, 16.0, 15.6, 15.2 and 14.8.
    prnY = 16.9f;
    etichetta(QStringLiteral("SEDE LEGALE"), prnY, 1.6f);
    static constexpr float sede[6] = {0.5f, 0.9f, 1.3f, 1.7f, 2.1f, 2.1f};
    indirizzo(*rs, sede, QStringLiteral("sl"));

    // Legal representative.
    disegnaRiquadro(11.7f, 2.7f, 18, 1.5f);
    prnY = 14.1f;
    etichetta(QStringLiteral("LEGALE RAPPRESENTANTE O SUO DELEGATO"), prnY, 1.6f);
    etichetta(QStringLiteral("Cognome"), prnY - 0.5f, 1.6f);
    valore(rs->value(QStringLiteral("saCognome")), prnY - 0.5f, 4);
    etichetta(QStringLiteral("Nome"), prnY - 1.0f, 1.6f);
    valore(rs->value(QStringLiteral("saNome")), prnY - 1.0f, 4);
    etichetta(QStringLiteral("Firma"), prnY - 1.6f, 1.6f);
    // 66 dots in Fnt3 form the signature line.
    etichetta(QString(66, QLatin1Char('.')), prnY - 1.6f, 4.5f, Fnt3, 8);
    etichetta(QStringLiteral("Data"), prnY - 2.1f, 1.6f);
    // saDataComp is printed in the dd / mm / yyyy pattern.
    valore(formatoData(rs->value(QStringLiteral("saDataComp")), QStringLiteral("dd / mm / yyyy")), prnY - 2.1f, 4);

    chiudiPagina(frame);
}

} // namespace PrintMod

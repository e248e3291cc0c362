/*
 * Prints section INT: one card page per INT card of the declaration prnSaID, followed by that
 * card's UO module pages and then its UD module pages. stampaInt walks QueryInt, which returns one
 * row per card and module kind. It keeps the card page open while that card's rows write their
 * module counts onto it. Only when the card changes does it close the page and print the card's
 * units through stampaUnita. Cards are numbered from 1 in query order, and the module pages of
 * each kind restart from 1 for every card.
 */
#include "print/PageRows.h"
#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "app/core/NullValues.h"
#include "platform/db/Recordset.h"

namespace PrintMod {

using namespace rows;

namespace {

// One row per card and module kind with the count of its modules.
const QString QueryInt = QStringLiteral(
    "SELECT SezInt.intID, saID, rifCod, intQta, intUmi, tipoMod, Count(ModInt.miID) AS nAllegati "
    "FROM SezInt LEFT JOIN ModInt ON SezInt.intID = ModInt.intID "
    "WHERE SezInt.saID = ? GROUP BY SezInt.intID, saID, rifCod, intQta, intUmi, tipoMod "
    "ORDER BY saID, rifCod, SezInt.intID, tipoMod");

// Units in the order they were entered.
const QString QueryUnita = QStringLiteral(
    "SELECT CodFisc, RagSoc, Via, Civico, comDesc, comCap, prvSigla, nazDesc, qtaMod, umiMod "
    "FROM ((ModInt LEFT JOIN Province ON ModInt.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (ModInt.comIstat = Comuni.comIstat) AND (ModInt.prvIstat = Comuni.prvIstat)) "
    "LEFT JOIN Nazioni ON ModInt.nazID = Nazioni.nazID WHERE intID = ? AND tipoMod = ? ORDER BY ModInt.miID");

// Four blocks of 4.7 take 18.8 below base 22.4, so the last box ends at 3.6.
constexpr int UnitaPerPagina = 4;
constexpr float AltezzaUnita = 4.7f;

// The texts of the UO and UD pages.
struct TipoUnita
{
    // Matched against ModInt.tipoMod in QueryUnita, and against the values 1 and 2 in stampaInt.
    int tipoMod;
    const char *sezione, *modulo, *numero, *piede, *elenco, *unita, *indirizzo, *estero, *quantita;
};

const TipoUnita Uo{1,
                   "SEZIONE INTERMEDIAZIONE E COMMERCIO",
                   "Modulo UO - Elenco Unità Locali di origine del rifiuto",
                   "n° progressivo Modulo UO",
                   "UO",
                   "Elenco unità di origine",
                   "Unità locale di origine",
                   "Indirizzo (se di origine nazionale)",
                   "Paese estero (se di origine non nazionale)",
                   "Quantità acquisita nell'anno:"};
const TipoUnita Ud{2,
                   "COMUNICAZIONE RIFIUTI SPECIALI",
                   "Modulo UD - Elenco Unità Locali di destinazione del rifiuto",
                   "n° progressivo Modulo UD",
                   "UD",
                   "Elenco unità locali di destinazione",
                   "Unità locale di destinazione",
                   "Indirizzo (se di destinazione nazionale)",
                   "Paese estero (se di dest. non nazionale)",
                   "Quantità ceduta nell'anno:"};

QString testo(const char *utf8)
{
    // The texts of TipoUnita contain accented letters, so they are read as UTF-8.
    return QString::fromUtf8(utf8);
}

// Card number and waste code below base 24.
void identificazione(int numeroScheda, const QString &rifCod)
{
    prnY = 24;
    etichetta(QStringLiteral("n° progressivo Scheda INT"), 1, 1.6f);
    valore(formatoCifre(numeroScheda, 4), 1, 6.5f);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rifCod, 2, 15);
}

// One unit with its base at prnY and its box below it.
void bloccoUnita(const TipoUnita &tipo, const db::Recordset &rs)
{
    const auto campo = [&](const char *name) { return rs.value(QLatin1String(name)); };
    etichetta(testo(tipo.unita), 1, 1.6f, 8, Fnt2);
    etichetta(QStringLiteral("Cod. fiscale"), 2, 1.6f);
    valore(campo("CodFisc"), 2, 4.5f);
    etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f);
    valore(campo("RagSoc"), 3, 4.5f);
    etichetta(testo(tipo.indirizzo), 4, 1.6f);
    etichetta(QStringLiteral("Via"), 5, 1.6f);
    valore(campo("Via"), 5, 4.5f);
    etichetta(QStringLiteral("n°"), 5, 17);
    valore(campo("Civico"), 5, 17.5f);
    etichetta(QStringLiteral("Comune"), 6, 1.6f);
    const QString cap = nullToStr(campo("comCap"));
    const QString comune = nullToStr(campo("comDesc"));
    // The postcode is joined with a space only when present: "00100" and "Roma" give "00100 Roma",
    // while an empty postcode gives just "Roma".
    valore(cap.isEmpty() ? comune : cap + QLatin1Char(' ') + comune, 6, 4.5f);
    etichetta(QStringLiteral("Provincia"), 7, 1.6f);
    valore(campo("prvSigla"), 7, 4.5f);
    etichetta(testo(tipo.estero), 8, 1.6f);
    valore(campo("nazDesc"), 8, 8);
    etichetta(testo(tipo.quantita), 9, 3);
    valore(formatoNumero(campo("qtaMod")), 9, 12, 1);
    valore(unitaMisura(campo("umiMod")), 9, 12.5f);
    // The box spans the block's full height below its base; stampaUnita then lowers prnY by the
    // same amount for the next block.
    riquadro(prnY - AltezzaUnita, AltezzaUnita);
}

// Four units a page at bases 22.4, 17.7, 13.0 and 8.3; pages numbered from 00001.
void stampaUnita(const TipoUnita &tipo, int intID, int numeroScheda, const QString &rifCod)
{
    auto rs = apriRs(QueryUnita, {intID, tipo.tipoMod});
    if (!rs)
        return;
    const PageFrame frame{QStringLiteral("CodFisc2"), true,
                          {{testo(tipo.sezione), 14}, {testo(tipo.modulo), 8}},
                          testo(tipo.piede)};
    int modulo = 0;
    // -1 means no page is open, and a page break comes when the count passes UnitaPerPagina. Units
    // 1 to 4 leave it at 2 to 5, so the fifth row sees 5, closes the page and starts module 2.
    int unita = -1; // no page yet
    for (; !rs->eof(); rs->moveNext()) {
        if (unita > UnitaPerPagina)
            chiudiPagina(frame);
        if (unita > UnitaPerPagina || unita < 0) {
            ++modulo;
            iniziaPagina(frame);
            identificazione(numeroScheda, rifCod);
            etichetta(testo(tipo.numero), 2, 1.6f);
            valore(formatoCifre(modulo, 5), 2, 6.5f);
            intestaRiquadro(testo(tipo.elenco), 22.4f, 0.4f, 8);
            // Reset on each new page, so the page's first block sits at 22.4 again.
            prnY = 22.4f;
            unita = 1;
        }
        bloccoUnita(tipo, *rs);
        prnY -= AltezzaUnita;
        ++unita;
    }
    // With no units no page was opened, so nothing is closed and no module page appears.
    if (unita > 0)
        chiudiPagina(frame);
}

// Built once and shared by paginaInt, which opens the card page, and chiudiScheda, which closes
// it.
const PageFrame CorniceInt{QStringLiteral("CodFisc2"), true,
                           {{QStringLiteral("COMUNICAZIONE RIFIUTI SPECIALI"), 14},
                            {QStringLiteral("Scheda INT - Totale rifiuti commercializzati e intermediati senza "
                                            "detenzione"),
                             8}},
                           QStringLiteral("INT")};

// Layout: base 24 card number and waste code; band 22.0 "Rifiuto intermediato";
// block 22 with rows 0.6 apart: quantity (row 1), UO and UD lists with their counts
// (rows 3 and 4, drawn per module kind); box 19.4.
void paginaInt(const db::Recordset &rs, int numeroScheda)
{
    iniziaPagina(CorniceInt);
    identificazione(numeroScheda, rs.value(QStringLiteral("rifCod")).toString());
    intestaRiquadro(QStringLiteral("Rifiuto intermediato"), 22.0f, 0.4f, 8);
    prnY = 22;
    etichetta(QStringLiteral("Quantità complessivamente intermediata"), 1, 1.6f, 8, Fnt1, 0.6f);
    valore(formatoNumero(rs.value(QStringLiteral("intQta"))), 1, 12, 1, 0.6f);
    valore(unitaMisura(rs.value(QStringLiteral("intUmi"))), 1, 12.5f, 0, 0.6f);
    etichettaA(QStringLiteral("o commercializzata senza detenzione"), 21.1f, 1.6f);
    etichetta(QStringLiteral("Elenco delle unità locali di origine"), 3, 1.6f, 8, Fnt1, 0.6f);
    etichetta(QStringLiteral("n° Moduli UO allegati"), 3, 9, 8, Fnt1, 0.6f);
    etichetta(QStringLiteral("Elenco delle unità locali di destinazione"), 4, 1.6f, 8, Fnt1, 0.6f);
    etichetta(QStringLiteral("n° Moduli UD allegati"), 4, 9, 8, Fnt1, 0.6f);
    // The page is left open; stampaInt writes the module counts onto it before closing it.
    riquadro(19.4f, 2.6f);
}

} // namespace

void stampaUo(int intID, const int &numeroScheda, const QString &rifCod)
{
    stampaUnita(Uo, intID, numeroScheda, rifCod);
}

void stampaUd(int intID, const int &numeroScheda, const QString &rifCod)
{
    stampaUnita(Ud, intID, numeroScheda, rifCod);
}

void stampaInt()
{
    auto rs = apriRs(QueryInt, {prnSaID});
    if (!rs)
        return;
    int numero = 0;
    int ultimaScheda = 0;
    QString ultimoCodice;
    // The card page stays open while its rows give the counts; then its units.
    const auto chiudiScheda = [&] {
        chiudiPagina(CorniceInt);
        stampaUo(ultimaScheda, numero, ultimoCodice);
        // UD is skipped when the UO pages recorded a run error.
        if (!runFailed())
            stampaUd(ultimaScheda, numero, ultimoCodice);
    };
    for (; !rs->eof(); rs->moveNext()) {
        const int intID = rs->value(0).toInt();
        // Rows of one card are adjacent because QueryInt orders by intID within saID and rifCod;
        // an ultimaScheda of 0 means no card is open yet.
        if (intID != ultimaScheda) {
            if (ultimaScheda != 0) {
                chiudiScheda();
                // A failed card stops the section before the next card page is opened.
                if (runFailed())
                    return;
            }
            ++numero;
            paginaInt(*rs, numero);
            ultimaScheda = intID;
            ultimoCodice = rs->value(QStringLiteral("rifCod")).toString();
        }
        // Kinds other than UO and UD have no row of their own.
        const QVariant tipoMod = rs->value(QStringLiteral("tipoMod"));
        // A card without modules comes as one row with null tipoMod and nAllegati 0 (Count skips
        // the null miID); that becomes 0 here and draws nothing.
        const int tipo = tipoMod.isNull() ? 0 : tipoMod.toInt();
        if (tipo == 1 || tipo == 2) {
            // Back to the card block's base, so row 2 + tipo is measured from 22: UO counts land
            // on row 3 and UD counts on row 4, beside their labels.
            prnY = 22;
            valore(rs->value(QStringLiteral("nAllegati")), 2 + tipo, 14, 1, 0.6f);
        }
    }
    // The last card has no following row to trigger its closing, so it is closed here.
    if (ultimaScheda != 0)
        chiudiScheda();
}

} // namespace PrintMod

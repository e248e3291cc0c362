/*
 * Prints the waste section for the current entry prnSaID. Each waste row of SezRif gets one RIF
 * card page, followed by its RT-SP, TE-SP, MG, DR-SP and RE-SP module pages. stampaRif numbers the
 * cards from 1 in waste-code order and passes that number and the waste code to every module
 * printer; each printer restarts its own module count at 1 for each card. Every page is bracketed
 * by iniziaPagina and chiudiPagina with the same frame. The row-based etichetta and valore calls
 * count down from the global prnY, so each block sets prnY to its base before drawing. runFailed
 * is checked after each step, and the first failure ends the whole run.
 */
#include "print/PageRows.h"
#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

namespace PrintMod {

using namespace rows;

namespace {

// Equal waste codes follow in key order.
const QString QueryRif = QStringLiteral("SELECT * FROM SezRif WHERE saID = ? ORDER BY rifCod, rifID");

// Shared by RT-SP and DR-SP. stampaModuli appends the kind's ORDER BY directly, which is why the
// text ends in a space. The LEFT JOINs keep a module row even when its province, municipality or
// country code has no match; the description is then null.
const QString QueryModuli = QStringLiteral(
    "SELECT ModRif.*, Province.prvDesc, Comuni.comDesc, Nazioni.nazDesc FROM ((ModRif LEFT JOIN Province "
    "ON ModRif.prvIstat = Province.prvIstat) LEFT JOIN Comuni ON (ModRif.comIstat = Comuni.comIstat) "
    "AND (ModRif.prvIstat = Comuni.prvIstat)) LEFT JOIN Nazioni ON ModRif.nazID = Nazioni.nazID "
    "WHERE ModRif.rifID = ? AND ModRif.tipoMod = ? ");

// RE-SP rows are fixed to tipoMod 5 and always ordered by mrID. Unlike QueryModuli, this query
// joins no country table.
const QString QueryRe = QStringLiteral(
    "SELECT ModRif.*, Province.prvDesc, Comuni.comDesc "
    "FROM (ModRif LEFT JOIN Province ON ModRif.prvIstat = Province.prvIstat) LEFT JOIN Comuni "
    "ON (ModRif.prvIstat = Comuni.prvIstat) AND (ModRif.comIstat = Comuni.comIstat) "
    "WHERE ModRif.rifID = ? AND ModRif.tipoMod = 5 ORDER BY ModRif.mrID");

// Only two columns are selected because stampaTeSp reads them by position: value(0) is the tax
// code and value(1) the business name.
const QString QueryTe =
    QStringLiteral("SELECT CodFisc, RagSoc FROM ModRif WHERE rifID = ? AND tipoMod = 3 ORDER BY mrID");

// Transporter blocks per TE-SP page. stampaTeSp uses it both to decide when to open a page and
// when to close one.
constexpr int PerPaginaTe = 10;

// Reads a column by name. The name goes through QLatin1String, so it must be plain Latin-1 text.
QVariant campo(const db::Recordset &rs, const char *name)
{
    return rs.value(QLatin1String(name));
}

// The card page's own unit: "Kg" for 1, "t" for anything else (null included).
QString unitaScheda(const QVariant &value)
{
    return !value.isNull() && value.toDouble() == 1 ? QStringLiteral("Kg") : QStringLiteral("t");
}

// A quantity right-aligned at 12 and its unit at 12.5 on `row`.
void quantitaScheda(const db::Recordset &rs, int row, const char *qta, const char *umi)
{
    etichetta(QStringLiteral("Quantità"), row, 7, 7);
    valore(formatoNumero(campo(rs, qta)), row, 12, 1);
    valore(unitaScheda(campo(rs, umi)), row, 12.5f);
}

// "Riportare il numero di XX-SP ..." on rows `row` and row + 1 with the count.
void numeroModuli(const QString &kind, int count, int row)
{
    etichetta(QStringLiteral("Riportare il numero di %1-SP").arg(kind), row, 1.6f, 7);
    etichetta(QStringLiteral("compilati ed allegati alla presente scheda"), row + 1, 1.6f, 7);
    etichetta(QStringLiteral("n° Moduli %1").arg(kind), row + 1, 9, 7);
    valore(QString::number(count), row + 1, 12, 1);
}

// Page layout (cm from the bottom-left corner; rows 0.5 apart below each base):
//   25.1/24.6 bands; base 24.5 card number at 6, waste code at 15
//   22.6 "ORIGINE DEL RIFIUTO": produced (box 21.4), received with RT count (box 19.1),
//        produced outside with RE count (box 16.8)
//   16.3 "TRASPORTO DEL RIFIUTO": transported, TE count (box 13.6)
//   13.1 "DESTINAZIONE DEL RIFIUTO": delivered, DR count (box 10.4), stock (box 9.3)
//   8.8  "OPERAZIONI DI RECUPERO O SMALTIMENTO": recovery, disposal (box 6.6)
void paginaScheda(const db::Recordset &rs, int numero, int rifID)
{
    // The same frame object goes to iniziaPagina and chiudiPagina: two title bands at sizes 14 and
    // 10, and RIF as the footer text.
    const PageFrame frame{QStringLiteral("CodFisc2"), true,
                          {{QStringLiteral("SEZIONE RIFIUTI SPECIALE"), 14},
                           {QStringLiteral("Scheda RIF - Rifiuti Speciali"), 10}},
                          QStringLiteral("RIF")};
    // Counts first: a failed query draws nothing.
    const int nRt = contaModuliRif(1, rifID);
    // These tipoMod codes match the module printers' queries: 1 for RT, 5 for RE, 3 for TE and 2
    // for DR.
    const int nRe = contaModuliRif(5, rifID);
    const int nTe = contaModuliRif(3, rifID);
    const int nDr = contaModuliRif(2, rifID);
    if (runFailed())
        return;

    iniziaPagina(frame);
    // Rows count down 0.5 from the base, so with base 24.5 the card number falls on 24.0 and the
    // waste code on 23.5.
    prnY = 24.5f;
    etichetta(QStringLiteral("n° progressivo Scheda RIF"), 1, 1.6f);
    valore(formatoCifre(numero, 4), 1, 6);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(campo(rs, "rifCod"), 2, 15);

    intestaRiquadro(QStringLiteral("ORIGINE DEL RIFIUTO"), 22.6f, 0.4f, 10);
    prnY = 22.6f;
    etichetta(QStringLiteral("RIFIUTO PRODOTTO nell'UNITA' LOCALE"), 1, 1.6f);
    quantitaScheda(rs, 2, "qtaProd", "umiProd");
    riquadro(21.4f, 1.2f);

    // Each box section sets a fresh base just below the previous box, because the row numbers
    // inside every section restart at 1.
    prnY = 21.3f;
    etichetta(QStringLiteral("RIFIUTO RICEVUTO"), 1, 1.6f);
    etichetta(QStringLiteral("DA TERZI"), 2, 1.6f, 7);
    quantitaScheda(rs, 2, "qtaTerzi", "umiTerzi");
    numeroModuli(QStringLiteral("RT"), nRt, 3);
    riquadro(19.1f, 2.2f);

    prnY = 19.0f;
    etichetta(QStringLiteral("RIFIUTO PRODOTTO FUORI DALL'UNITA' LOCALE"), 1, 1.6f);
    quantitaScheda(rs, 2, "qtaFuori", "umiFuori");
    numeroModuli(QStringLiteral("RE"), nRe, 3);
    riquadro(16.8f, 2.2f);

    intestaRiquadro(QStringLiteral("TRASPORTO DEL RIFIUTO"), 16.3f, 0.4f, 10);
    prnY = 16.3f;
    etichetta(QStringLiteral("RIFIUTO TRASPORTATO DAL DICHIARANTE"), 1, 1.6f);
    quantitaScheda(rs, 2, "qtaTras", "umiTras");
    etichetta(QStringLiteral("VETTORI CUI E' STATO AFFIDATO IL TRASPORTO DEI RIFIUTI"), 3, 1.6f);
    // The transporters, not the TE-SP pages.
    numeroModuli(QStringLiteral("TE"), nTe, 4);
    riquadro(13.6f, 2.7f);

    intestaRiquadro(QStringLiteral("DESTINAZIONE DEL RIFIUTO"), 13.1f, 0.4f, 10);
    prnY = 13.1f;
    etichetta(QStringLiteral("RIFIUTO CONSEGNATO A TERZI PER OPERAZIONI DI"), 1, 1.6f);
    etichetta(QStringLiteral("RECUPERO O SMALTIMENTO"), 2, 1.6f);
    // The label here takes two rows, so the quantity moves to row 3 and the module count to rows 4
    // and 5.
    quantitaScheda(rs, 3, "qtaCons", "umiCons");
    numeroModuli(QStringLiteral("DR"), nDr, 4);
    riquadro(10.4f, 2.7f);
    // The stock rows still count from base 13.1, below the DR box. Row 7 lands at 13.1 - 3.5 =
    // 9.6, inside the box at 9.3.
    etichetta(QStringLiteral("RIFIUTO IN GIACENZA PRESSO IL PRODUTTORE"), 6, 1.6f);
    etichetta(QStringLiteral("quantità al 31/12"), 7, 2.5f);
    valore(formatoNumero(campo(rs, "qtaGiac")), 7, 12, 1);
    valore(unitaScheda(campo(rs, "umiGiac")), 7, 12.5f);
    riquadro(9.3f, 1.1f);

    intestaRiquadro(QStringLiteral("OPERAZIONI DI RECUPERO O SMALTIMENTO"), 8.8f, 0.4f, 10);
    prnY = 8.8f;
    etichetta(QStringLiteral("Quantità complessiva di rifiuto avviato a recupero"), 1, 1.6f);
    quantitaScheda(rs, 2, "qtaRec", "umiRec");
    etichetta(QStringLiteral("Quantità complessiva di rifiuto avviato a smaltimento"), 3, 1.6f);
    quantitaScheda(rs, 4, "qtaSmalt", "umiSmalt");
    riquadro(6.6f, 2.2f);

    chiudiPagina(frame);
}

// What tells the RT-SP and DR-SP pages apart.
struct TipoModulo
{
    // The kind stored in ModRif.tipoMod, bound as the second query parameter. stampaModuli draws
    // the RT body only for 1 and the DR body for any other value.
    int tipoMod;
    const char *ordine;    // ORDER BY of the query
    const char *sezione;   // band 1
    const char *modulo;    // band 2
    const char *numero;    // label of the module number
    const char *piede;     // footer
};

// RT-SP rows are grouped by the Privati flag first, then by mrID. DR-SP rows follow mrID only.
const TipoModulo Rt{1, "ORDER BY Privati, mrID", "SEZIONE RIFIUTI SPECIALI",
                    "Modulo RT-SP - Rifiuti Speciali trasportati da terzi", "n° progressivo Modulo RT-SP", "RT-SP"};
const TipoModulo Dr{2, "ORDER BY mrID", "COMUNICAZIONE RIFIUTI SPECIALI",
                    "Modulo DR-SP - Rifiuti Speciali trasportati da terzi", "n° progressivo Modulo DR-SP", "DR-SP"};

// The page heading of a module: card number, module number and waste code below base 24.
void intestaModulo(const QString &numeroLabel, int scheda, int modulo, const QString &rifCod)
{
    // Resets prnY to 24: the card number goes on row 1 (23.5), and the module number and waste
    // code on row 2 (23.0). Callers must set their own base again before drawing rows below the
    // heading.
    prnY = 24;
    etichetta(QStringLiteral("n° progressivo Scheda RIF"), 1, 1.6f);
    valore(formatoCifre(scheda, 4), 1, 6);
    etichetta(numeroLabel, 2, 1.6f);
    valore(formatoCifre(modulo, 5), 2, 6);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rifCod, 2, 15);
}

// The title strings come in as UTF-8 char pointers, because the constant tables hold accented
// text. The second band is smaller here (8) than on the card page (10).
PageFrame cornice(const char *sezione, const char *modulo, const char *piede)
{
    return PageFrame{QStringLiteral("CodFisc2"), true,
                     {{QString::fromUtf8(sezione), 14}, {QString::fromUtf8(modulo), 8}},
                     QString::fromUtf8(piede)};
}

void corpoRt(const db::Recordset &rs)
{
    // etichettaA and valoreA take an absolute y, so no prnY is needed until the row-based block
    // below.
    intestaRiquadro(QStringLiteral("Origine del rifiuto"), 22.0f, 0.4f, 8);
    etichettaA(QStringLiteral("Privati:"), 21.2f, 1.6f);
    const QVariant privati = campo(rs, "Privati");
    // A null or zero Privati leaves the box empty; any nonzero value ticks it.
    valoreA(!privati.isNull() && privati.toInt() != 0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"), 21.2f, 3);
    riquadro(20.7f, 1.0f);

    prnY = 20.7f;
    etichetta(QStringLiteral("Imprese o Enti"), 1, 1.6f);
    etichetta(QStringLiteral("Cod. fiscale"), 2, 1.6f);
    valore(campo(rs, "codFisc"), 2, 4.5f);
    etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f);
    valore(campo(rs, "ragSoc"), 3, 4.5f);

    prnY = 18.5f;
    etichetta(QStringLiteral("Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):"), 1, 1.6f);
    // The address block is drawn from 18.5, the same base prnY was just set to.
    indirizzo(rs, 18.5f);

    estero(rs, 14.5f, 1.8f, QStringLiteral("Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:"),
           QStringLiteral("Paese estero (di provenienza)"), Fnt1);
    riquadro(11.7f, 9.0f);

    prnY = 11.0f;
    etichetta(QStringLiteral("Quantità ricevuta nell'anno:"), 1, 1.6f);
    // Number and unit are joined into one string at column 2. corpoDr writes the unit at its own
    // column instead.
    valore(formatoNumero(campo(rs, "qtaMod")) + unitaMisura(campo(rs, "umiMod")), 2, 2);
    riquadro(9.7f, 1.3f);
}

void corpoDr(const db::Recordset &rs)
{
    intestaRiquadro(QStringLiteral("Destinazione del rifiuto"), 22.2f, 0.4f, 8);
    prnY = 22.2f;
    etichetta(QStringLiteral("Soggetto destinatario del rifiuto:"), 1, 1.6f, 8, Fnt2);
    etichetta(QStringLiteral("Cod. fiscale"), 2, 1.6f);
    valore(campo(rs, "codFisc"), 2, 4.5f);
    etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f);
    valore(campo(rs, "ragSoc"), 3, 4.5f);

    prnY = 20.0f;
    etichetta(QStringLiteral("Sede impianto di destinazione (se di destinazione nazionale):"), 1, 1.6f, 8, Fnt2);
    indirizzo(rs, 20.0f);
    // Rows 7 and 8 from base 20.0 put the delivered quantity at 16.5 and 16.0.
    etichetta(QStringLiteral("Quantità conferita nell'anno"), 7, 1.6f, 8, Fnt2);
    valore(formatoNumero(campo(rs, "qtaMod")), 8, 2);
    valore(unitaMisura(campo(rs, "umiMod")), 8, 6);
    riquadro(15.8f, 6.4f);

    estero(rs, 15.5f, 1.6f, QStringLiteral("Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:"),
           QStringLiteral("Paese estero (di destinazione)"), Fnt2);

    prnY = 13.5f;
    etichetta(QStringLiteral("Indicare l'attività svolta a destinazione"), 1, 1.6f, 8, Fnt2);
    // Each entry pairs a label with its quantity and unit columns. The loop places them on rows 2
    // to 4 below base 13.5, that is at 12.5, 12.0 and 11.5.
    static const struct
    {
        const char *label, *qta, *umi;
    } destinazioni[] = {{"Quantità a smaltimento", "qtaSmalt", "umiSmalt"},
                        {"Quantità a recupero di materia", "qtaDep", "umiDep"},
                        {"Quantità a recupero di energia", "qta191", "umi191"}};
    int row = 2;
    for (const auto &d : destinazioni) {
        etichetta(QString::fromUtf8(d.label), row, 1.6f);
        valore(formatoNumero(campo(rs, d.qta)), row, 8);
        valore(unitaMisura(campo(rs, d.umi)), row, 11);
        ++row;
    }
    riquadro(11.2f, 4.0f);
}

// One page per module of the kind, numbered from 00001.
void stampaModuli(const TipoModulo &tipo, int rifID, const int &numeroScheda, const QString &rifCod)
{
    // A failed open draws nothing. An empty result opens no page either, because pages are opened
    // per row.
    auto rs = apriRs(QueryModuli + QLatin1String(tipo.ordine), {rifID, tipo.tipoMod});
    if (!rs)
        return;
    const PageFrame frame = cornice(tipo.sezione, tipo.modulo, tipo.piede);
    // Counts the modules of this kind for the current card only; the card number itself comes from
    // stampaRif.
    int modulo = 0;
    for (; !rs->eof(); rs->moveNext()) {
        iniziaPagina(frame);
        ++modulo;
        intestaModulo(QString::fromUtf8(tipo.numero), numeroScheda, modulo, rifCod);
        // Only tipoMod 1 gets the RT body; Dr, and any other kind, gets the DR body.
        if (tipo.tipoMod == 1)
            corpoRt(*rs);
        else
            corpoDr(*rs);
        chiudiPagina(frame);
    }
}

} // namespace

void stampaRtSp(int rifID, const int &numeroScheda, const QString &rifCod)
{
    stampaModuli(Rt, rifID, numeroScheda, rifCod);
}

void stampaDrSp(int rifID, const int &numeroScheda, const QString &rifCod)
{
    stampaModuli(Dr, rifID, numeroScheda, rifCod);
}

// Page layout below the heading: band 21.5 with province and municipality (box 20.2);
// band 19.5 with the three activities and their mark, the quantity at 16.5 (box 16.3).
void stampaReSp(int rifID, const int &numeroScheda, const QString &rifCod)
{
    // A failed open draws nothing, and each RE row becomes its own page with the next module
    // number.
    auto rs = apriRs(QueryRe, {rifID});
    if (!rs)
        return;
    const PageFrame frame = cornice("COMUNICAZIONE RIFIUTI SPECIALI",
                                    "Modulo RE-SP - Rifiuti Speciali prodotti fuori dall'unità locale", "RE-SP");
    int modulo = 0;
    for (; !rs->eof(); rs->moveNext()) {
        iniziaPagina(frame);
        ++modulo;
        intestaModulo(QStringLiteral("n° progressivo Modulo RE-SP"), numeroScheda, modulo, rifCod);

        intestaRiquadro(QStringLiteral("Area di provenienza del rifiuto"), 21.5f, 0.4f, 8);
        prnY = 21.5f;
        etichetta(QStringLiteral("Provincia"), 1, 1.6f);
        valore(campo(*rs, "prvDesc"), 1, 4.5f);
        etichetta(QStringLiteral("Comune"), 2, 1.6f);
        valore(campo(*rs, "comDesc"), 2, 4.5f);
        riquadro(20.2f, 1.3f);

        intestaRiquadro(QStringLiteral("Attività che ha originato il rifiuto"), 19.5f, 0.4f, 8);
        // The activity labels sit on rows 1 and 2 below base 19.0: demolitions at (3, 18.5),
        // remediation at (13, 18.5) and maintenance at (3, 18.0).
        prnY = 19.0f;
        etichetta(QStringLiteral("demolizioni, costruzioni, scavi"), 1, 3);
        etichetta(QStringLiteral("attività di bonifica"), 1, 13);
        etichetta(QStringLiteral("manutenzioni"), 2, 3);
        prnY = 17.0f;
        etichetta(QStringLiteral("Quantità prodotta fuori dell'unità locale"), 1, 1.6f);
        valore(formatoNumero(campo(*rs, "qtaMod")), 1, 13, 1);
        valore(unitaMisura(campo(*rs, "umiMod")), 1, 13.5f);

        // The activity's mark; another value marks nothing.
        const QVariant privati = campo(*rs, "Privati");
        // Each pair is {x, y} and is passed to valoreA as y first, then x. Code 1 puts the X at
        // (2.5, 18.5), code 2 at (2.5, 18.0) and code 3 at (12.5, 18.5), each just left of a
        // label.
        static const float marks[][2] = {{2.5f, 18.5f}, {2.5f, 18.0f}, {12.5f, 18.5f}};
        // On RE rows the Privati column carries the activity code. Null reads as 0, and the range
        // check skips it, which also keeps the index within the three pairs.
        const int attivita = privati.isNull() ? 0 : privati.toInt();
        if (attivita >= 1 && attivita <= 3)
            valoreA(QStringLiteral("X"), marks[attivita - 1][1], marks[attivita - 1][0]);
        riquadro(16.3f, 3.2f);
        chiudiPagina(frame);
    }
}

// Ten transporters a page, each page one module with its own number; blocks 1.5 apart
// from base 22.1.
void stampaTeSp(int rifID, const int &numeroScheda, const QString &rifCod)
{
    auto rs = apriRs(QueryTe, {rifID});
    if (!rs)
        return;
    const PageFrame frame =
        cornice("SEZIONE RIFIUTI SPECIALI", "Modulo TE-SP - Rifiuti Speciali trasportati da terzi", "TE-SP");
    int modulo = 0;
    int posto = PerPaginaTe + 1; // no page open
    for (; !rs->eof(); rs->moveNext()) {
        // The first row, and every row after a full page, opens a new module page with the next
        // module number. For example, 23 transporters give modules 1 to 3, with the last holding
        // three blocks.
        if (posto > PerPaginaTe) {
            iniziaPagina(frame);
            ++modulo;
            intestaModulo(QStringLiteral("n° progressivo Modulo TE-SP"), numeroScheda, modulo, rifCod);
            intestaRiquadro(QStringLiteral("Elenco vettori utilizzati"), 22.2f, 0.4f, 8);
            // The base is set after intestaModulo, because intestaModulo leaves prnY at 24.
            prnY = 22.1f;
            posto = 1;
        }
        etichetta(QStringLiteral("Trasportatore:"), 1, 1.6f, 8, Fnt2);
        etichetta(QStringLiteral("Cod. Fiscale"), 2, 1.6f, 7);
        valore(rs->value(0), 2, 4.5f);
        etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f, 7);
        valore(rs->value(1), 3, 4.5f);
        // Each block's box sits 1.7 below its base, then prnY drops by 1.5. The tenth block's base
        // is therefore 22.1 - 13.5 = 8.6.
        riquadro(prnY - 1.7f, 1.5f);
        prnY -= 1.5f;
        // A full page closes right after its tenth block. posto then becomes 11, so the next row
        // opens a new page.
        if (posto == PerPaginaTe)
            chiudiPagina(frame);
        ++posto;
    }
    // Closes a partly filled last page. After zero rows, or an exact multiple of ten, posto is 11
    // and no page is open.
    if (posto <= PerPaginaTe)
        chiudiPagina(frame);
}

void stampaRif()
{
    // Waste rows of the current entry, ordered by waste code. A failed open prints nothing.
    auto rs = apriRs(QueryRif, {prnSaID});
    if (!rs)
        return;
    int numero = 0;
    for (; !rs->eof(); rs->moveNext()) {
        // rifID and rifCod key every module query for this card, and each module heading repeats
        // the waste code.
        const int rifID = campo(*rs, "rifID").toInt();
        const QString rifCod = campo(*rs, "rifCod").toString();
        // Cards are numbered 1, 2, 3 in query order, and every module page of a card carries that
        // same number.
        ++numero;
        paginaScheda(*rs, numero, rifID);
        if (runFailed())
            return;
        // This order fixes the page sequence of each card: the card, then RT-SP, TE-SP, MG, DR-SP
        // and RE-SP.
        stampaRtSp(rifID, numero, rifCod);
        if (runFailed())
            return;
        stampaTeSp(rifID, numero, rifCod);
        if (runFailed())
            return;
        stampaModuloMg(rifID, numero, rifCod, QueryMgSp, {rifID}, 0, 0);
        if (runFailed())
            return;
        stampaDrSp(rifID, numero, rifCod);
        if (runFailed())
            return;
        stampaReSp(rifID, numero, rifCod);
        if (runFailed())
            return;
    }
}

} // namespace PrintMod

/*
 * Prints the RT, DR, TE and MG module pages for vehicle and WEEE cards through one set of
 * procedures. A Famiglia supplies the texts, geometry and queries, and a Carta adds the card type
 * and category and binds them as query parameters. Each stampa procedure opens its family query
 * with Carta::parametri and walks the rows, opening pages as it goes. RT draws one page per row,
 * DR one page per module id, TE one page per waste code for each batch of transporters, and MG
 * hands each code to stampaModuloMg. Module numbers restart at 1 on each call, and testata resets
 * the shared prnY at the top of every page.
 */
#include "print/PageRows.h"
#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"
#include "tables/TableSet.h"

// The RT, DR, TE and MG module pages of the vehicle cards (selected by declaration and
// card kind) and of the WEEE cards (by category, declaration and card type). One set
// of page procedures, driven by what tells the two families apart.
namespace PrintMod {

using namespace rows;

namespace {

// Queries of one family; their parameters are given by Famiglia::parametri.
struct Query
{
    // The queries of the RT, DR, TE and MG modules, which are tipoMod 1 to 4.
    QString rt, dr, te, mg;
};

// Parameters are saID and vfuTipo. The DR query is ordered by mvID so that the rows of one module
// are consecutive, which stampaDr relies on. The MG query gives one row per module, with rifCod in
// column 0.
const Query QueryVeic{
    QStringLiteral(
        "SELECT rifCod, Privati, CodFisc, RagSoc, prvDesc, comDesc, Via, Civico, Cap, nazDesc, RegCE, "
        "qtaMod, umiMod FROM (((SezVfu INNER JOIN ModVfu ON SezVfu.vfuID = ModVfu.vfuID) LEFT JOIN Province "
        "ON ModVfu.prvIstat = Province.prvIstat) LEFT JOIN Comuni ON (ModVfu.comIstat = Comuni.comIstat) "
        "AND (ModVfu.prvIstat = Comuni.prvIstat)) LEFT JOIN Nazioni ON ModVfu.nazID = Nazioni.nazID "
        "WHERE saID = ? AND vfuTipo = ? AND tipoMod = 1 ORDER BY ModVfu.rifCod, Privati, mvID"),
    QStringLiteral(
        "SELECT ModVfu.mvID, rifCod, Privati, CodFisc, RagSoc, prvDesc, comDesc, Via, Civico, Cap, nazDesc, "
        "RegCE, qtaMod, umiMod, Posizione, Codice, qta, umi FROM ((((SezVfu INNER JOIN ModVfu ON SezVfu.vfuID "
        "= ModVfu.vfuID) LEFT JOIN Province ON ModVfu.prvIstat = Province.prvIstat) LEFT JOIN Comuni ON "
        "(ModVfu.comIstat = Comuni.comIstat) AND (ModVfu.prvIstat = Comuni.prvIstat)) LEFT JOIN Nazioni ON "
        "ModVfu.nazID = Nazioni.nazID) LEFT JOIN RecModVfu ON ModVfu.mvID = RecModVfu.mvID "
        "WHERE saID = ? AND vfuTipo = ? AND tipoMod = 2 ORDER BY ModVfu.mvID, rifCod, Posizione, Codice"),
    // Equal names in order of entry.
    QStringLiteral(
        "SELECT rifCod, Privati, CodFisc, RagSoc, prvDesc, comDesc, Via, Civico, Cap, nazDesc, RegCE, "
        "qtaMod, umiMod FROM (((SezVfu INNER JOIN ModVfu ON SezVfu.vfuID = ModVfu.vfuID) LEFT JOIN Province "
        "ON ModVfu.prvIstat = Province.prvIstat) LEFT JOIN Comuni ON (ModVfu.comIstat = Comuni.comIstat) "
        "AND (ModVfu.prvIstat = Comuni.prvIstat)) LEFT JOIN Nazioni ON ModVfu.nazID = Nazioni.nazID "
        "WHERE saID = ? AND vfuTipo = ? AND tipoMod = 3 ORDER BY ModVfu.rifCod, RagSoc, ModVfu.mvID"),
    QStringLiteral("SELECT rifCod, ModVfu.vfuID FROM SezVfu INNER JOIN ModVfu ON SezVfu.vfuID = ModVfu.vfuID "
                   "WHERE SezVfu.saID = ? AND SezVfu.vfuTipo = ? AND ModVfu.tipoMod = 4 ORDER BY ModVfu.rifCod")};

// Parameters are srRAEE, saID and srTipo. The TE query has no quantity columns, and stampaTe draws
// no quantity row for WEEE.
const Query QueryRaee{
    QStringLiteral(
        "SELECT SezRaee.srRAEE, ModRaee.rifCod, ModRaee.Privati, ModRaee.CodFisc, ModRaee.RagSoc, Province.prvDesc, "
        "Comuni.comDesc, ModRaee.Via, ModRaee.Civico, ModRaee.Cap, Nazioni.nazDesc, ModRaee.RegCE, ModRaee.qtaMod, "
        "ModRaee.umiMod FROM SezRaee INNER JOIN (((ModRaee LEFT JOIN Comuni ON (ModRaee.prvIstat = Comuni.prvIstat) "
        "AND (ModRaee.comIstat = Comuni.comIstat)) LEFT JOIN Province ON ModRaee.prvIstat = Province.prvIstat) "
        "LEFT JOIN Nazioni ON ModRaee.nazID = Nazioni.nazID) ON SezRaee.srID = ModRaee.srID "
        "WHERE SezRaee.srRAEE = ? AND SezRaee.saID = ? AND SezRaee.srTipo = ? AND ModRaee.tipoMod = 1 "
        "ORDER BY ModRaee.rifCod, ModRaee.Privati, ModRaee.msrID"),
    QStringLiteral(
        "SELECT SezRaee.srRAEE, ModRaee.rifCod, ModRaee.Privati, ModRaee.CodFisc, ModRaee.RagSoc, Province.prvDesc, "
        "Comuni.comDesc, ModRaee.Via, ModRaee.Civico, ModRaee.Cap, Nazioni.nazDesc, ModRaee.RegCE, ModRaee.qtaMod, "
        "ModRaee.umiMod, ModRaee.msrID, RecModRaee.Posizione, RecModRaee.Codice, RecModRaee.qta, RecModRaee.umi "
        "FROM SezRaee INNER JOIN ((((ModRaee LEFT JOIN Comuni ON (ModRaee.prvIstat = Comuni.prvIstat) AND "
        "(ModRaee.comIstat = Comuni.comIstat)) LEFT JOIN Province ON ModRaee.prvIstat = Province.prvIstat) "
        "LEFT JOIN Nazioni ON ModRaee.nazID = Nazioni.nazID) LEFT JOIN RecModRaee ON ModRaee.msrID = "
        "RecModRaee.msrID) ON SezRaee.srID = ModRaee.srID "
        "WHERE SezRaee.srRAEE = ? AND SezRaee.saID = ? AND SezRaee.srTipo = ? AND ModRaee.tipoMod = 2 "
        "ORDER BY ModRaee.msrID, ModRaee.rifCod, RecModRaee.Posizione, RecModRaee.Codice"),
    // Equal names in order of entry.
    QStringLiteral("SELECT srRAEE, rifCod, CodFisc, RagSoc FROM SezRaee INNER JOIN ModRaee ON SezRaee.srID = "
                   "ModRaee.srID WHERE srRAEE = ? AND saID = ? AND srTipo = ? AND tipoMod = 3 "
                   "ORDER BY rifCod, RagSoc, ModRaee.msrID"),
    QStringLiteral("SELECT rifCod, ModRaee.srID FROM SezRaee INNER JOIN ModRaee ON SezRaee.srID = ModRaee.srID "
                   "WHERE srRAEE = ? AND SezRaee.saID = ? AND SezRaee.srTipo = ? AND ModRaee.tipoMod = 4 "
                   "ORDER BY ModRaee.rifCod")};

// Both destination lists at once. slotDestinazioni reads codAlfa as column 0, codNumb as column 1
// and codType as column 3.
const QString QuerySlot = QStringLiteral("SELECT codAlfa, codNumb, codDesc, codType FROM Codici WHERE codType = 11 "
                                         "or codType = 12 ORDER BY codNumb, codAlfa DESC");

// What tells the WEEE module pages from the vehicle ones.
struct Famiglia
{
    // raee chooses the parameter order, the category heading instead of the card one, the missing
    // TE quantity row, and the MG query.
    bool raee;
    const Query *query;
    const char *sezioneRt, *sezioneDr, *sezioneTe;
    const char *moduloRt, *moduloDr, *moduloTe;
    const char *suffisso;          // "VEIC", "RAEE"
    float bandaRt;                 // "Origine del rifiuto" on RT pages
    float riquadroRt, altezzaRt;   // the box of the received quantity
    const char *sedeDr;            // heading of the destination's address
    int perPaginaTe;               // transporters a page
    float altezzaTe;               // height of a transporter block
    // Passed on to stampaModuloMg to choose the MG heading.
    int famigliaMg;
};

// Seven transporter blocks of 2.0 each take the page from 22.5 down to 8.5.
const Famiglia Veic{false,
                    &QueryVeic,
                    "COMUNICAZIONE VEICOLI FUORI USO",
                    "COMUNICAZIONE VEICOLI FUORI USO",
                    "COMUNICAZIONE VEICOLI FUORI USO",
                    "Modulo RT-VEIC - Rifiuto da veicoli ricevuto da terzi",
                    "Modulo DR-VEIC - Rifiuto destinato a terzi",
                    "Modulo TE-VEIC - Elenco dei trasportatori cui è stato affidato il rifiuto",
                    "VEIC",
                    22.2f,
                    9.3f,
                    1.1f,
                    "Sede dell'unità locale di destinazione (se di destinazione nazionale):",
                    7,
                    2.0f,
                    MgVeic};

// Ten blocks of 1.5 each take the page from 22.5 down to 7.5.
const Famiglia Raee{true,
                    &QueryRaee,
                    "COMUNICAZIONE RAEE D.Lgs. 151/2005",
                    "COMUNICAZIONE RAEE (D.Lgs. 151/2005)",
                    "COMUNICAZIONE RAEE (D.Lgs. 151/2005)",
                    "Modulo RT-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche ricevuti da terzi",
                    "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi",
                    "Modulo TE-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche trasportati a terzi",
                    "RAEE",
                    22.0f,
                    9.2f,
                    1.3f,
                    "Sede impianto di destinazione (se di destinazione nazionale):",
                    10,
                    1.5f,
                    MgRaee};

// The card the modules belong to: a vehicle card kind, or a WEEE card type and category.
struct Carta
{
    // The default parametro is an invalid QVariant, so parametri then binds tipo as an int.
    Carta(const Famiglia &famiglia, int tipoScheda, int categoriaRaee = 0, const QVariant &parametro = {})
        : f(famiglia), tipo(tipoScheda), categoria(categoriaRaee), tipoParametro(parametro)
    {
    }

    // Refers to one of the namespace constants Veic or Raee, which outlive every Carta.
    const Famiglia &f;
    int tipo;
    int categoria;
    QVariant tipoParametro; // the card type as bound (DR-RAEE: text)

    QVariantList parametri() const
    {
        // stampaDrRaee passes "1" or "2" as text, so only the DR-RAEE query binds srTipo as a
        // string.
        const QVariant t = tipoParametro.isValid() ? tipoParametro : QVariant(tipo);
        // The order matches the placeholders: for WEEE it is srRAEE, saID, srTipo, and for
        // vehicles saID, vfuTipo.
        return f.raee ? QVariantList{categoria, prnSaID, t} : QVariantList{prnSaID, t};
    }
    QString nome(const char *kind) const
    {
        // For example, nome("DR") on Raee gives "DR-RAEE".
        return QStringLiteral("%1-%2").arg(QLatin1String(kind), QLatin1String(f.suffisso));
    }
};

QString testo(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Head rows under band 2 (base 24, 24.5 on DR pages): the card or category, the
// module number and the waste code.
void testata(const Carta &c, const db::Recordset &rs, const char *kind, int numero, float base, float xCodice)
{
    static const char *const schede[] = {"AUT", "ROT", "FRA"};
    prnY = base;
    // For WEEE the category comes from the row's srRAEE column, not from c.categoria.
    if (c.f.raee) {
        etichetta(QStringLiteral("Categoria RAEE"), 1, 12.5f);
        valore(rs.value(QStringLiteral("srRAEE")), 1, 15.5f);
    } else {
        etichetta(QStringLiteral("Riferimento scheda"), 1, 12.5f);
        // A card type outside 1 to 3 leaves the reference value blank.
        if (c.tipo >= 1 && c.tipo <= 3)
            valore(QString::fromLatin1(schede[c.tipo - 1]), 1, 15.5f);
    }
    etichetta(QStringLiteral("n° progressivo Modulo %1").arg(c.nome(kind)), 2, 1.6f);
    valore(formatoCifre(numero, 5), 2, 6.5f);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rs.value(QStringLiteral("rifCod")), 2, xCodice);
}

PageFrame cornice(const Carta &c, const char *sezione, float size, const char *modulo, const char *kind)
{
    // Two bands, the section at the given size and the module at 8, with the footer named like
    // "RT-VEIC".
    return PageFrame{QStringLiteral("CodFisc2"), true, {{testo(sezione), size}, {testo(modulo), 8}},
                     c.nome(kind)};
}

void stampaRt(const Carta &c)
{
    // On failure nothing is printed.
    auto rs = apriRs(c.f.query->rt, c.parametri());
    if (!rs)
        return;
    const PageFrame frame = cornice(c, c.f.sezioneRt, 14, c.f.moduloRt, "RT");
    int numero = 0;
    // Each row is its own module and page, numbered in row order.
    for (; !rs->eof(); rs->moveNext()) {
        iniziaPagina(frame);
        testata(c, *rs, "RT", ++numero, 24, 15.5f);
        intestaRiquadro(QStringLiteral("Origine del rifiuto"), c.f.bandaRt, 0.4f, 8);
        etichettaA(QStringLiteral("Privati:"), 21.2f, 1.6f);
        const QVariant privati = rs->value(QStringLiteral("Privati"));
        // A nonzero Privati prints "[X]"; Null or 0 prints "[ ]".
        valoreA(!privati.isNull() && privati.toInt() != 0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"), 21.2f, 3);
        riquadro(20.7f, 1);

        // The sections sit at fixed bases of 20.2, 18 and 10.5; only the last box depends on the
        // family.
        prnY = 20.2f;
        etichetta(QStringLiteral("Impresa o Ente che ha conferito il rifiuto"), 1, 1.6f, 8, Fnt2);
        etichetta(QStringLiteral("Cod. fiscale"), 2, 1.6f);
        valore(rs->value(QStringLiteral("codFisc")), 2, 4.5f);
        etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f);
        valore(rs->value(QStringLiteral("ragSoc")), 3, 4.5f);
        prnY = 18;
        etichetta(QStringLiteral("Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):"), 1, 1.6f);
        indirizzo(*rs, 18);
        estero(*rs, 14, 1.8f, QStringLiteral("Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:"),
               QStringLiteral("Paese estero (di provenienza)"), Fnt2);
        riquadro(11.3f, 9);

        prnY = 10.5f;
        etichetta(QStringLiteral("Quantità ricevuta nell'anno:"), 1, 1.6f, 8, Fnt2);
        valore(formatoNumero(rs->value(QStringLiteral("qtaMod"))) + unitaMisura(rs->value(QStringLiteral("umiMod"))),
               2, 2);
        riquadro(c.f.riquadroRt, c.f.altezzaRt);
        chiudiPagina(frame);
    }
}

// The fixed part of a DR page below the head rows; the slot codes in the grid.
void corpoDr(const Carta &c, const db::Recordset &rs, const QStringList &slot)
{
    intestaRiquadro(QStringLiteral("Destinazione del rifiuto"), 23, 0.4f, 8);
    prnY = 23;
    etichetta(QStringLiteral("Soggetto destinatario del rifiuto:"), 1, 1.6f, 8, Fnt2);
    etichetta(QStringLiteral("Cod. fiscale"), 2, 1.6f);
    valore(rs.value(QStringLiteral("codFisc")), 2, 4.5f);
    etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f);
    valore(rs.value(QStringLiteral("ragSoc")), 3, 4.5f);
    prnY = 21;
    etichetta(testo(c.f.sedeDr), 1, 1.6f, 8, Fnt2);
    indirizzo(rs, 21);
    estero(rs, 17.2f, 1.8f, QStringLiteral("Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:"),
           QStringLiteral("Paese estero (di destinazione)"), Fnt2);
    riquadro(14.7f, 8.3f);
    prnY = 14.7f;
    etichetta(QStringLiteral("Quantità totale conferita nell'anno:"), 1, 1.6f);
    valore(formatoNumero(rs.value(QStringLiteral("qtaMod"))) + unitaMisura(rs.value(QStringLiteral("umiMod"))), 2, 2,
           0, 0.4f);
    prnY = 13.5f;
    etichetta(QStringLiteral("Quantità conferita nell'anno, ripartita per destinazione del rifiuto"), 1, 10.5f, 8,
              Fnt2, 0.5f, 2);
    etichetta(QStringLiteral("Destinazione del rifiuto"), 2, 10.5f, 8, Fnt1, 0.5f, 2);
    etichetta(QStringLiteral("Recupero"), 3, 2);
    etichetta(QStringLiteral("Smaltimento"), 3, 10.5f);
    prnY = 12;
    // Recovery slots 1 to 13 go on rows 1 to 13 at x 2. Disposal slots 14 to 28 go on rows 1 to 15
    // at x 10.5. An unfilled slot prints an empty string.
    for (int i = 1; i <= 13; ++i)
        etichetta(slot.value(i), i, 2, 10);
    for (int i = 14; i <= 28; ++i)
        etichetta(slot.value(i), i - 13, 10.5f, 10);
}

// Slots 1-13 the recovery codes of list 11, 14-28 the disposal codes of list 12; a
// code numbered outside them has no slot.
QStringList slotDestinazioni()
{
    // 29 entries, so slots 1 to 28 can be indexed directly; entry 0 is never filled.
    QStringList slot(29);
    auto rs = apriRs(QuerySlot);
    if (!rs)
        return slot;
    for (; !rs->eof(); rs->moveNext()) {
        const int numero = rs->value(1).toInt();
        // codType 12 is disposal and 11 is recovery.
        const bool smaltimento = rs->value(3).toInt() > 11;
        // For example, disposal number 15 goes to slot 28, while recovery number 14 is dropped. If
        // two codes of one list share a number, the later row overwrites the earlier, so the DESC
        // order makes the alphabetically first code win.
        if (numero < 1 || numero > (smaltimento ? 15 : 13))
            continue;
        slot[smaltimento ? numero + 13 : numero] = rs->value(0).toString();
    }
    return slot;
}

// One page a module; each destination row's quantity in the row of its code's slot:
// recovery slots end at x 7.0, disposal slots at x 15.5. A code without a slot is
// not drawn.
void stampaDr(const Carta &c)
{
    // A failed slot query stops the run before any page is opened.
    const QStringList slot = slotDestinazioni();
    if (runFailed())
        return;
    auto rs = apriRs(c.f.query->dr, c.parametri());
    if (!rs)
        return;
    const PageFrame frame = cornice(c, c.f.sezioneDr, 12, c.f.moduloDr, "DR");
    // The module-id column is named by the family's table set.
    const QString &chiave = tableSet(c.f.raee ? Comunicazione::Raee : Comunicazione::Veicoli).chiave;
    QVariant pagina;
    int numero = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant id = rs->value(chiave);
        // A new page opens on the first row and whenever the module id changes. This relies on the
        // query ordering rows by module id.
        if (numero == 0 || id != pagina) {
            if (numero > 0)
                chiudiPagina(frame);
            iniziaPagina(frame);
            testata(c, *rs, "DR", ++numero, 24.5f, 15);
            corpoDr(c, *rs, slot);
            pagina = id;
        }
        const QString codice = rs->value(QStringLiteral("Codice")).toString();
        const QVariant qta = rs->value(QStringLiteral("qta"));
        // The search starts at 1, so the empty entry 0 can never match; an empty code gives -1.
        const int i = codice.isEmpty() ? -1 : int(slot.indexOf(codice, 1));
        if (i > 0 && !qta.isNull()) {
            // For example, slot 20 is a disposal slot and goes on row 7 at x 15.5.
            const bool recupero = i <= 13;
            // corpoDr moves prnY, so it is reset to the grid's base before each value.
            prnY = 12;
            valore(formatoNumero(qta), recupero ? i : i - 13, recupero ? 7.0f : 15.5f, 1);
            valore(unitaMisura(rs->value(QStringLiteral("Umi"))), recupero ? i : i - 13, recupero ? 7.5f : 16.0f);
        }
        riquadro(4, 10.7f);
    }
    // Closes the last module's page; an empty result opens no page.
    if (numero > 0)
        chiudiPagina(frame);
}

// Transporters of one waste code on a page (seven vehicle ones with their quantity,
// ten WEEE ones), each page a module with its own number.
void stampaTe(const Carta &c)
{
    auto rs = apriRs(c.f.query->te, c.parametri());
    if (!rs)
        return;
    const PageFrame frame = cornice(c, c.f.sezioneTe, 14, c.f.moduloTe, "TE");
    int numero = 0;
    // -1 means no page is open yet; after that, blocco is the row number of the next block on the
    // page.
    int blocco = -1;
    QString codicePagina;
    for (; !rs->eof(); rs->moveNext()) {
        const QString codice = rs->value(QStringLiteral("rifCod")).toString();
        // For vehicles, after the seventh block blocco is 8, which is greater than 7, so the
        // eighth transporter starts a new page with a new module number.
        if (blocco == -1 || codice != codicePagina || blocco > c.f.perPaginaTe) {
            if (blocco != -1)
                chiudiPagina(frame);
            iniziaPagina(frame);
            testata(c, *rs, "TE", ++numero, 24, 15);
            if (!c.f.raee)
                intestaRiquadro(QStringLiteral("Elenco vettori utilizzati"), 22.3f, 0.4f, 8);
            // Each block's rows count from prnY, which is then lowered by the block height.
            prnY = 22.5f;
            codicePagina = codice;
            blocco = 1;
        }
        etichetta(QStringLiteral("Trasportatore:"), 1, 1.6f, 8, Fnt2);
        etichetta(QStringLiteral("Cod. Fiscale"), 2, 1.6f, 7);
        valore(rs->value(QStringLiteral("codFisc")), 2, 4.5f);
        etichetta(QStringLiteral("Nome o rag. sociale"), 3, 1.6f, 7);
        valore(rs->value(QStringLiteral("ragSoc")), 3, 4.5f);
        if (!c.f.raee) {
            etichetta(QStringLiteral("Quantità trasportata"), 4, 1.6f, 7);
            valore(formatoNumero(rs->value(QStringLiteral("qtaMod"))), 4, 9, 1);
            valore(unitaMisura(rs->value(QStringLiteral("umiMod"))), 4, 9.5f);
        }
        // For example, the first vehicle block at 22.5 draws a box based at 20.3 and 2.0 high.
        riquadro(prnY - c.f.altezzaTe - 0.2f, c.f.altezzaTe);
        prnY -= c.f.altezzaTe;
        ++blocco;
    }
    if (blocco != -1)
        chiudiPagina(frame);
}

// One MG module a waste code, numbered from 00001, through the shared MG pages.
void stampaMg(const Carta &c)
{
    // One row per MG module, with the waste code in column 0.
    auto rs = apriRs(c.f.query->mg, c.parametri());
    if (!rs)
        return;
    int numero = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const QString rifCod = rs->value(0).toString();
        // The module query takes the card parameters followed by rifCod, matching the placeholders
        // of QueryMgVeic and QueryMgRaee.
        QVariantList parametri = c.parametri();
        parametri << rifCod;
        stampaModuloMg(rs->value(1).toInt(), ++numero, rifCod, c.f.raee ? QueryMgRaee : QueryMgVeic, parametri,
                       c.f.famigliaMg, c.f.raee ? c.categoria : c.tipo);
        // Stops at the first failed module.
        if (runFailed())
            return;
    }
}

} // namespace

void stampaRtVeic(int vfuTipo)
{
    stampaRt(Carta{Veic, vfuTipo});
}

void stampaDrVeic(int vfuTipo)
{
    stampaDr(Carta{Veic, vfuTipo});
}

void stampaTeVeic(int vfuTipo)
{
    stampaTe(Carta{Veic, vfuTipo});
}

void stampaMgVeic(int vfuTipo)
{
    stampaMg(Carta{Veic, vfuTipo});
}

// srRAEE becomes the card's category.
void stampaRtRaee(int srTipo, const int &srRAEE)
{
    stampaRt(Carta{Raee, srTipo, srRAEE});
}

void stampaDrRaee(const QString &srTipo, const int &srRAEE)
{
    // The text form is kept for binding, and its integer value serves as the card type.
    stampaDr(Carta{Raee, srTipo.toInt(), srRAEE, srTipo});
}

void stampaTeRaee(int srTipo, const int &srRAEE)
{
    stampaTe(Carta{Raee, srTipo, srRAEE});
}

void stampaMgRaee(int srTipo, const int &srRAEE)
{
    stampaMg(Carta{Raee, srTipo, srRAEE});
}

} // namespace PrintMod

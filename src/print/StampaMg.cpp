/*
 * Prints the MG module (waste operations done at the local unit) for special-waste, vehicle and
 * WEEE cards. stampaModuloMg first reads one module through leggiModulo into a ModuloMg: the
 * header quantities, plus a quantity and unit for each operation number in each position. It then
 * draws blocks from the top down, and each block after the first places itself 0.6 below the prnY
 * left by the block above. The recovery list must come first with primo true so that the chain
 * starts at 22. A second page is used only when both disposal and article-191 data exist; its
 * footer then reads "… 1/2" and "… 2/2".
 */
#include "print/PageRows.h"
#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"

#include <array>

namespace PrintMod {

using namespace rows;

// Uses a LEFT JOIN, so a module without RecRif rows still returns one row, with Null Posizione and
// Codice. tipoMod 4 selects MG modules.
const QString QueryMgSp = QStringLiteral(
    "SELECT rifID, ModRif.*, Posizione, Codice, qta, umi "
    "FROM ModRif LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID "
    "WHERE RifID = ? AND tipoMod = 4 ORDER BY Posizione, Codice");

// Parameters are saID, vfuTipo and rifCod, in that order.
const QString QueryMgVeic = QStringLiteral(
    "SELECT ModVfu.*, RecModVfu.Posizione, RecModVfu.Codice, RecModVfu.qta, RecModVfu.umi FROM SezVfu INNER JOIN "
    "(ModVfu LEFT JOIN RecModVfu ON ModVfu.mvID = RecModVfu.mvID) ON SezVfu.vfuID = ModVfu.vfuID "
    "WHERE saID = ? AND vfuTipo = ? AND tipoMod = 4 AND rifCod = ? ORDER BY rifCod, Posizione, Codice");

// Parameters are srRAEE, saID, srTipo and rifCod, in that order. This is the family's card
// parameters with the waste code appended.
const QString QueryMgRaee = QStringLiteral(
    "SELECT ModRaee.*, RecModRaee.Posizione, RecModRaee.Codice, RecModRaee.qta, RecModRaee.umi FROM SezRaee "
    "INNER JOIN (ModRaee LEFT JOIN RecModRaee ON ModRaee.msrID = RecModRaee.msrID) ON SezRaee.srID = ModRaee.srID "
    "WHERE srRAEE = ? AND saID = ? AND srTipo = ? AND tipoMod = 4 AND rifCod = ? ORDER BY rifCod, Posizione, Codice");

namespace {

// bloccoElenco binds 1 for the recovery list and 2 for both disposal lists. It reads codAlfa as
// column 0 and codDesc as column 2.
const QString QueryCodici = QStringLiteral(
    "SELECT codAlfa, codNumb, codDesc, codType From Codici WHERE codType = ? ORDER BY codType, codNumb");

// Descriptions start at 2.5 and must end before "quantità" at 11.
constexpr float XDescrizione = 2.5f;
// The description gets 10.9 - 2.5 = 8.4 of width in testoInSpazio.
constexpr float FineDescrizione = 10.9f;

// Quantity and unit of each operation number of one position.
template <int N>
struct Operazioni
{
    // Indexed by operation number, so recovery tables of 14 cover numbers 0 to 13 and disposal
    // tables of 16 cover 0 to 15.
    std::array<QVariant, N> qta;
    std::array<QVariant, N> umi;
};

// The operation number of a code ("R7" 7, "D15" 15); -1 when it is none.
int numeroOperazione(const QString &codice)
{
    // mid(1) drops the leading letter. For "RX" or an empty code the conversion fails and the
    // result is -1.
    bool ok = false;
    const int n = codice.mid(1).toInt(&ok);
    return ok ? n : -1;
}

// The sign of a stored quantity; 0 for Null.
int segno(const QVariant &value)
{
    if (value.isNull())
        return 0;
    // A Currency value is judged by its raw integer, not by a conversion to double.
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const auto raw = value.value<Currency>().raw();
        // (a > 0) - (a < 0) yields 1, 0 or -1. For example raw -250 gives 0 - 1 = -1.
        return (raw > 0) - (raw < 0);
    }
    const double d = value.toDouble();
    return (d > 0) - (d < 0);
}

// Holds everything stampaModuloMg draws. The two flags decide which sections are printed and
// whether the module takes two pages.
struct ModuloMg
{
    QVariant qtaMod, umiMod;
    QVariant qtaDep, umiDep, discDep;
    QVariant qta191, umi191, disc191;
    Operazioni<14> recupero;
    Operazioni<16> smaltimento;
    Operazioni<16> art191;
    bool conSmaltimento = false;
    bool conArt191 = false;
};

// When several rows carry the same number, the last one read replaces the earlier ones.
template <int N>
void registra(Operazioni<N> &tabella, int numero, const db::Recordset &rs)
{
    // Numbers outside the table are no operation of the list.
    if (numero < 0 || numero >= N)
        return;
    tabella.qta[numero] = rs.value(QStringLiteral("qta"));
    tabella.umi[numero] = rs.value(QStringLiteral("Umi"));
}

// A list block: band at its base, one row per code of list `codType`, the box. The
// first block of a page has its base at 22, the others 0.6 below the box above.
template <int N>
void bloccoElenco(const QString &titolo, int codType, const Operazioni<N> &tabella, bool primo)
{
    // For a later block, prnY holds the bottom of the box above, because each block leaves its box
    // bottom in prnY.
    const float base = primo ? 22.0f : prnY - 0.6f;
    prnY = base;
    auto rs = apriRs(QueryCodici, {codType});
    // On failure prnY has already moved to base and nothing is drawn; stampaModuloMg checks
    // runFailed after each list.
    if (!rs)
        return;
    intestaRiquadro(titolo, base, 0.4f, 8);
    int n = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++n;
        const QString codice = rs->value(0).toString();
        valore(codice, n, 1.6f);
        etichetta(testoInSpazio(rs->value(2).toString(), FineDescrizione - XDescrizione, Fnt1, 10), n, XDescrizione, 10);
        etichetta(QStringLiteral("quantità"), n, 11);
        const int numero = numeroOperazione(codice);
        // Zero and Null quantities both leave the row blank, while negative ones are printed.
        if (numero >= 0 && numero < N && segno(tabella.qta[size_t(numero)]) != 0) {
            valore(formatoNumero(tabella.qta[size_t(numero)]), n, 17.5f, 1);
            valore(unitaMisura(tabella.umi[size_t(numero)]), n, 18.5f);
        }
    }
    // Each row takes 0.5 plus a 0.2 margin. For example, 13 codes give 6.7, so a box based at 22
    // ends at 15.3, which becomes prnY for the next block.
    const float altezza = 0.5f * float(n) + 0.2f;
    prnY = base - altezza;
    riquadro(prnY, altezza);
}

// Landfill quantity and class below the block above.
void bloccoDiscarica(const QString &titolo, const QVariant &qta, const QVariant &umi, const QVariant &classe)
{
    const float base = prnY - 0.6f;
    prnY = base;
    intestaRiquadro(titolo, base, 0.4f, 8);
    etichetta(QStringLiteral("Quantità depositata in discarica nell'anno"), 1, 1.6f);
    valore(formatoNumero(qta), 1, 17.5f, 1);
    valore(unitaMisura(umi), 1, 18.5f);
    etichetta(QStringLiteral("Classificazione della discarica (D.Lgs. 36/2003)"), 2, 1.6f);
    etichetta(QStringLiteral("Rifiuti pericolosi"), 3, 3);
    etichetta(QStringLiteral("Rifiuti non pericolosi"), 3, 8);
    etichetta(QStringLiteral("Rifiuti inerti"), 3, 13);
    static constexpr float xClasse[] = {2.5f, 7.5f, 12.5f};
    // Null counts as 0. Only classes 1 to 3 place an X, just left of the matching label (1 at 2.5
    // beside the label at 3).
    const int c = classe.isNull() ? 0 : classe.toInt();
    if (c >= 1 && c <= 3)
        valore(QStringLiteral("X"), 3, xClasse[c - 1]);
    // The block has a fixed height of three rows plus margin, 1.7.
    prnY = base - 1.7f;
    riquadro(prnY, 1.7f);
}

void bloccoGiacenza(const ModuloMg &m)
{
    const float base = prnY - 0.6f;
    prnY = base;
    intestaRiquadro(QStringLiteral("Giacenza al 31/12"), base, 0.4f, 8);
    etichetta(QStringLiteral("Quantità giacenza al 31/12"), 1, 1.6f);
    valore(formatoNumero(m.qtaMod), 1, 17.5f, 1);
    valore(unitaMisura(m.umiMod), 1, 18.5f);
    // A single row, so the box is 0.7 high.
    prnY = base - 0.7f;
    riquadro(prnY, 0.7f);
}

// Bands, identification rows and footer of an MG page.
void intestaMg(const QString &sezione, const QString &modulo, const QString &piede, int pagina)
{
    // Two bands at 25.1 and 24.6; prnY is then left at 24 for the identification rows under them.
    intestaRiquadro(sezione, 25.1f, 0.5f, 14);
    intestaRiquadro(modulo, 24.6f, 0.4f, 8);
    // pagina 0 marks a one-page module, with a plain footer. Otherwise, for example, "MG-SP 1/2".
    piePagina(pagina != 0 ? QStringLiteral("%1 %2/2").arg(piede).arg(pagina) : piede);
    prnY = 24;
}

// Special-waste modules ignore riferimento. Any unknown family also gets the MG-SP heading.
void intestazione(int famiglia, int numero, const QString &rifCod, int riferimento, int pagina)
{
    switch (famiglia) {
    case MgVeic:
        intestaMgVeic(numero, rifCod, riferimento, pagina);
        break;
    case MgRaee:
        intestaMgRaee(numero, rifCod, riferimento, pagina);
        break;
    default:
        intestaMgSp(numero, rifCod, pagina);
        break;
    }
}

// Reads the module; false when it does not exist or the query failed.
bool leggiModulo(const QString &sql, const QVariantList &params, ModuloMg &m)
{
    auto rs = apriRs(sql, params);
    // An empty result, like a failed query, returns false, and stampaModuloMg then prints nothing.
    if (!rs || rs->eof())
        return false;
    const auto campo = [&](const char *name) { return rs->value(QLatin1String(name)); };
    // Header fields are taken from the first row only, before the loop advances.
    m.qtaMod = campo("qtaMod");
    m.umiMod = campo("umiMod");
    m.qtaDep = campo("qtaDep");
    m.umiDep = campo("umiDep");
    m.discDep = campo("discDep");
    m.qta191 = campo("qta191");
    m.umi191 = campo("umi191");
    m.disc191 = campo("disc191");
    // The loop starts on that same first row, so its code is recorded too.
    for (; !rs->eof(); rs->moveNext()) {
        // A row without code belongs to no line of the lists (not even R0's).
        const QVariant codice = campo("Codice");
        const int numero = codice.isNull() ? -1 : numeroOperazione(codice.toString());
        const QVariant posizione = campo("Posizione");
        // Position 1 is recovery, 2 disposal and 3 article 191; Null or any other position is
        // ignored. The flags are set even when the code's number falls outside the table.
        switch (posizione.isNull() ? 0 : posizione.toInt()) {
        case 1:
            registra(m.recupero, numero, *rs);
            break;
        case 2:
            registra(m.smaltimento, numero, *rs);
            m.conSmaltimento = true;
            break;
        case 3:
            registra(m.art191, numero, *rs);
            m.conArt191 = true;
            break;
        default:
            break;
        }
    }
    // A positive deposited quantity alone also brings in the section. A zero, negative or Null one
    // does not.
    m.conSmaltimento = m.conSmaltimento || segno(m.qtaDep) > 0;
    m.conArt191 = m.conArt191 || segno(m.qta191) > 0;
    return true;
}

} // namespace

void intestaMgSp(int numero, const QString &rifCod, int pagina)
{
    intestaMg(QStringLiteral("SEZIONE RIFIUTI SPECIALI"),
              QStringLiteral("Modulo MG-SP - Operazioni di gestione rifiuti svolte nell'unità locale"),
              QStringLiteral("MG-SP"), pagina);
    etichetta(QStringLiteral("n° progressivo Scheda RIF"), 1, 1.6f);
    // Special-waste modules number with four digits; the vehicle and WEEE headings use five.
    valore(formatoCifre(numero, 4), 1, 6);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rifCod, 2, 15);
}

void intestaMgVeic(int numero, const QString &rifCod, int tipo, int pagina)
{
    static const char *const schede[] = {"AUT", "ROT", "FRA"};
    intestaMg(QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"),
              QStringLiteral("Modulo MG-VEIC - Attività di gestione dei rifiuti"), QStringLiteral("MG-VEIC"), pagina);
    etichetta(QStringLiteral("Riferimento scheda"), 1, 12.5f);
    // A card type outside 1 to 3 leaves the reference value blank.
    if (tipo >= 1 && tipo <= 3)
        valore(QString::fromLatin1(schede[tipo - 1]), 1, 15.5f);
    etichetta(QStringLiteral("n° progressivo Modulo MG-VEIC"), 2, 1.6f);
    valore(formatoCifre(numero, 5), 2, 6.5f);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rifCod, 2, 15);
}

void intestaMgRaee(int numero, const QString &rifCod, int categoria, int pagina)
{
    intestaMg(QStringLiteral("COMUNICAZIONE RAEE (D.Lgs. 151/2005)"),
              QStringLiteral("Modulo MG-RAEE - Modulo Gestione Rifiuti di apparecchiature elettriche ed elettroniche"),
              QStringLiteral("MG-RAEE"), pagina);
    etichetta(QStringLiteral("Categoria RAEE"), 1, 12.5f);
    valore(QString::number(categoria), 1, 15.5f);
    etichetta(QStringLiteral("n° progressivo Modulo MG-RAEE"), 2, 1.6f);
    valore(formatoCifre(numero, 5), 2, 6.5f);
    etichetta(QStringLiteral("Codice rifiuto"), 2, 12.5f);
    valore(rifCod, 2, 15);
}

// Page layout: heading; recovery list from 22; disposal list and landfill block
// (unless only article-191 data); article-191 list and landfill block, on page 2
// from 22 when there is disposal data too; stock block.
void stampaModuloMg(int chiave, int numero, const QString &rifCod, const QString &sql, const QVariantList &params,
                    int famiglia, int riferimento)
{
    // The module is found through sql and params alone.
    Q_UNUSED(chiave);
    ModuloMg m;
    if (!leggiModulo(sql, params, m))
        return;
    // Two pages only when both disposal and article-191 data exist.
    const bool duePagine = m.conSmaltimento && m.conArt191;
    const PageFrame frame; // CodFisc2 with the notice; the heading draws bands and footer

    iniziaPagina(frame);
    intestazione(famiglia, numero, rifCod, riferimento, duePagine ? 1 : 0);
    // A failed code list stops here; the run gives the document up.
    bloccoElenco(QStringLiteral("Operazioni di recupero"), 1, m.recupero, true);
    if (runFailed())
        return;
    // Skipped only when there is article-191 data and no disposal data. A module with neither
    // still prints the empty disposal list and landfill block.
    if (m.conSmaltimento || !m.conArt191) {
        bloccoElenco(QStringLiteral("Operazioni di smaltimento"), 2, m.smaltimento, false);
        if (runFailed())
            return;
        bloccoDiscarica(QStringLiteral("Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12)"),
                        m.qtaDep, m.umiDep, m.discDep);
    }
    if (m.conArt191) {
        bool primo = false;
        // On a single page the article-191 list follows the block above (primo false). On page 2
        // it restarts at 22 under a heading numbered 2.
        if (duePagine) {
            chiudiPagina(frame);
            iniziaPagina(frame);
            intestazione(famiglia, numero, rifCod, riferimento, 2);
            primo = true;
        }
        bloccoElenco(QStringLiteral("Operazioni di smaltimento art. 191"), 2, m.art191, primo);
        if (runFailed())
            return;
        bloccoDiscarica(
            QStringLiteral("Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12) art. 191"),
            m.qta191, m.umi191, m.disc191);
    }
    // Follows the last landfill block drawn, so on page 2 when the module has two pages.
    bloccoGiacenza(m);
    chiudiPagina(frame);
}

} // namespace PrintMod

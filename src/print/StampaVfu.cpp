#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

#include <array>
#include <functional>

// The AUT, ROT and FRA cards. Every page lays its rows 0.45 apart below the block
// base prnY (23.6 on the first page, 26.6 on the second AUT page); a rule under row r
// lies 0.1 below its baseline, from x 1.5 to 19.5; side rules close each block.
namespace PrintMod {

namespace {

constexpr float Passo = 0.45f;

const QString QueryAut = QStringLiteral(
    "SELECT SezVfu.*, Posizione, rifCod, qta, umi FROM SezVfu LEFT JOIN RecVfu ON "
    "SezVfu.vfuID = RecVfu.vfuID WHERE saID = ? AND vfuTipo = 1 ORDER BY Posizione, rifCod");
const QString QueryRot = QStringLiteral(
    "SELECT Posizione, rifCod, qta, umi, qtaTerzi, umiTerzi, qtaProprio, umiProprio, qtaSmalt, umiSmalt, "
    "qtaRecMat, umiRecMat, qtaRecEner, umiRecEner, qtaGiac, umiGiac FROM SezVfu LEFT JOIN RecVfu ON "
    "SezVfu.vfuID = RecVfu.vfuID WHERE saID = ? AND vfuTipo = 2 ORDER BY Posizione, rifCod");
const QString QueryFra = QStringLiteral(
    "SELECT Posizione, rifCod, qta, umi, qtaPre80, umiPre80, qtaTerzi, umiTerzi, qtaProprio, umiProprio, "
    "qtaPost80, umiPost80, qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, qtaRecEner, umiRecEner, qtaGiac, umiGiac, "
    "qta104, umi104 FROM SezVfu LEFT JOIN RecVfu ON "
    "SezVfu.vfuID = RecVfu.vfuID WHERE saID = ? AND vfuTipo = 3 ORDER BY Posizione, rifCod");
const QString QueryLista = QStringLiteral("SELECT codAlfa, codNumb FROM Codici WHERE codType = ? ORDER BY codNumb");
const QString QueryConteggio = QStringLiteral(
    "SELECT mvID, tipoMod FROM SezVfu INNER JOIN ModVfu ON SezVfu.vfuID = ModVfu.vfuID "
    "WHERE saID = ? AND vfuTipo = ? AND tipoMod = ?");

// Module counts RT, DR, TE, MG of the card.
using Conteggi = std::array<int, 4>;

void etichetta(const QString &text, int row, float x, const QString &font = Fnt1, int alignment = 0)
{
    float y = 0;
    scriviEtichetta(text, y, x, font, 8, row, Passo, alignment);
}

void valore(const QVariant &text, int row, float x, int alignment = 0)
{
    float y = 0;
    scriviValore(text, y, x, Fnt0, 10, row, Passo, alignment);
}

float sottoRiga(int row)
{
    return prnY - Passo * float(row) - 0.1f;
}

void regola(int row)
{
    const float y = sottoRiga(row);
    disegnaLinea(1.5f, y, 19.5f, y, 0.04f);
}

// The side rules from `top` down to the rule under `row`.
void lati(float top, int row)
{
    const float y = sottoRiga(row);
    disegnaLinea(1.5f, top, 1.5f, y, 0.04f);
    disegnaLinea(19.5f, top, 19.5f, y, 0.04f);
}

// A quantity right-aligned at xq and its unit at xu.
void coppia(const QVariant &qta, const QVariant &umi, int row, float xq, float xu)
{
    valore(formatoNumero(qta), row, xq, 1);
    valore(unitaMisura(umi), row, xu);
}

// "Riportare il numero di moduli <kind>" on `row`, the count on row + 1, a rule under it.
void conteggio(const char *kind, int count, int row)
{
    const QString k = QString::fromLatin1(kind);
    etichetta(QStringLiteral("Riportare il numero di moduli %1").arg(k), row, 1.6f);
    etichetta(QStringLiteral("compilati ed allegati alla presente scheda"), row + 1, 1.6f);
    etichetta(QStringLiteral("n° Moduli %1").arg(k), row + 1, 9.5f);
    valore(formatoCifre(count, 5), row + 1, 14);
    regola(row + 1);
}

// The code list, read forward part after part.
class Lista
{
public:
    explicit Lista(db::Recordset *rs) : m_rs(rs) {}

    // Calls `riga(codAlfa, codNumb, row)` for each list row up to the one holding
    // `fine` (included) or the end of the list; `row` walks from its value on and
    // stands one below the last list row drawn.
    void parte(const QString &fine, int &row, const std::function<void(const QVariant &, int, int)> &riga)
    {
        while (!m_rs->eof()) {
            const QVariant codice = m_rs->value(0);
            riga(codice, m_rs->value(1).toInt(), row);
            ++row;
            m_rs->moveNext();
            if (!fine.isEmpty() && codice.toString() == fine)
                return;
        }
    }

private:
    db::Recordset *m_rs;
};

// Quantities placed by waste row: the codes of one part remembered by row number.
class Righe
{
public:
    void ricorda(const QVariant &codice, int row)
    {
        while (m_codici.size() <= row)
            m_codici << QVariant();
        m_codici[row] = codice.isNull() ? QVariant() : QVariant(codice.toString());
    }
    // The waste rows of `posizione` on the rows of their codes; the part is then forgotten.
    void colloca(db::Recordset &card, int posizione, float xq, float xu)
    {
        for (card.moveFirst(); !card.eof(); card.moveNext()) {
            const QVariant pos = card.value(QStringLiteral("Posizione"));
            const QVariant code = card.value(QStringLiteral("rifCod"));
            if (pos.isNull() || pos.toInt() != posizione || code.isNull())
                continue;
            const int row = cercaIndice(m_codici, QVariant(code.toString()));
            if (row > 0)
                coppia(card.value(QStringLiteral("qta")), card.value(QStringLiteral("Umi")), row, xq, xu);
        }
        m_codici.clear();
    }

private:
    QVariantList m_codici;
};

// What the destination and summary blocks of a card print.
struct Voce
{
    const char *label;
    const char *qta;
    const char *umi;
};
struct Giacenza
{
    const char *titolo;
    const QString *font;
    const char *qta;
    const char *umi;
};
struct Riepilogo
{
    float xq, xu;
    const char *consegnata;     // label of the delivered quantity
    const char *attivitaUl;     // heading of the MG count
    const QString *fontAttivita;
    QList<Voce> proprio;        // "Attività svolta in proprio"
    QList<Giacenza> giacenze;
};

// From row D: the destination block with the DR, TE and MG counts, the summary, the
// stock blocks; the last row drawn.
int destinazione(db::Recordset &card, const Riepilogo &r, const Conteggi &n, int d)
{
    const auto campo = [&](const char *name) { return card.value(QLatin1String(name)); };
    etichetta(QStringLiteral("DESTINAZIONE DEL RIFIUTO"), d, 10.5f, Fnt2, 2);
    regola(d);
    etichetta(QStringLiteral("Rifiuto consegnato a terzi"), d + 1, 1.6f, Fnt2);
    etichetta(QString::fromUtf8(r.consegnata), d + 2, 1.6f);
    coppia(campo("qtaTerzi"), campo("umiTerzi"), d + 2, r.xq, r.xu);
    conteggio("DR-VEIC", n[1], d + 3);
    etichetta(QStringLiteral("Vettori che hanno trasportato il rifiuto"), d + 5, 1.6f, Fnt2);
    conteggio("TE-VEIC", n[2], d + 6);
    etichetta(QString::fromUtf8(r.attivitaUl), d + 8, 1.6f, *r.fontAttivita);
    conteggio("MG-VEIC", n[3], d + 9);
    etichetta(QStringLiteral("RIEPILOGO ATTIVITA'"), d + 11, 10.5f, Fnt2, 2);
    regola(d + 11);

    int row = d + 12;
    etichetta(QStringLiteral("Attività svolta in proprio"), row++, 1.6f, Fnt2);
    for (const Voce &v : r.proprio) {
        etichetta(QString::fromUtf8(v.label), row, 1.6f);
        coppia(campo(v.qta), campo(v.umi), row++, r.xq, r.xu);
    }
    etichetta(QStringLiteral("Attività svolta presso terzi"), row++, 1.6f, Fnt2);
    static const Voce terzi[] = {{"Quantità a smaltimento", "qtaSmalt", "umiSmalt"},
                                 {"Quantità a recupero di materia", "qtaRecMat", "umiRecMat"},
                                 {"Quantità a recupero di enegria", "qtaRecEner", "umiRecEner"}};
    for (const Voce &v : terzi) {
        etichetta(QString::fromUtf8(v.label), row, 1.6f);
        coppia(campo(v.qta), campo(v.umi), row++, r.xq, r.xu);
    }
    regola(row - 1);
    for (const Giacenza &g : r.giacenze) {
        etichetta(QString::fromUtf8(g.titolo), row++, 1.6f, *g.font);
        etichetta(QStringLiteral("Quantità"), row, 4.5f, Fnt1, 1);
        coppia(campo(g.qta), campo(g.umi), row, r.xq, r.xu);
        regola(row++);
    }
    return row - 1;
}

// The card's query, list and module counts, read before anything is drawn; false
// when the card does not exist or a query failed.
struct Scheda
{
    std::unique_ptr<db::Recordset> card;
    std::unique_ptr<db::Recordset> lista;
    Conteggi conteggi{};

    bool apri(const QString &query, int tipo)
    {
        card = apriRs(query, {prnSaID});
        if (!card || card->eof())
            return false;
        lista = apriRs(QueryLista, {3 + tipo});
        for (int m = 1; m <= 4 && lista; ++m)
            conteggi[size_t(m - 1)] = contaRecord(QueryConteggio, {prnSaID, tipo, m});
        return !runFailed();
    }

    // The module pages of the card, after its own.
    void moduli(int tipo)
    {
        lista.reset();
        for (auto printer : {stampaRtVeic, stampaDrVeic, stampaTeVeic, stampaMgVeic}) {
            printer(tipo);
            if (runFailed())
                return;
        }
    }
};

PageFrame cornice(const char *scheda, const char *piede)
{
    return PageFrame{QStringLiteral("CodFisc2"), true,
                     {{QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"), 14}, {QString::fromUtf8(scheda), 8}},
                     QString::fromLatin1(piede)};
}

// The origin band and the received part of ROT and FRA with the quantities of the
// position-1 waste rows; R, the last row of the received part.
int origineRotFra(db::Recordset &card, Lista &lista)
{
    intestaRiquadro(QStringLiteral("ORIGINE DEL RIFIUTO"), 23.5f, 0.4f, 8);
    prnY = 23.6f;
    disegnaLinea(1.5f, 23.5f, 19.5f, 23.5f, 0.04f);
    etichetta(QStringLiteral("Rifiuto ricevuto da terzi"), 1, 1.6f, Fnt2);
    etichetta(QStringLiteral("Codice CER"), 2, 3, Fnt1, 2);
    etichetta(QStringLiteral("Quantità"), 2, 8.2f, Fnt1, 2);
    Righe righe;
    const auto codice = [&](const QVariant &codAlfa, int, int row) {
        valore(codAlfa, row, 3, 2);
        righe.ricorda(codAlfa, row);
    };
    int row = 3;
    lista.parte(QStringLiteral("160122"), row, codice);
    righe.colloca(card, 1, 8, 8.5f);
    return row - 1;
}

// The AUT card's quantities by list row: (code, position, quantity, unit, mark). The
// card is left on its first row.
QuantityTable quantitaAut(db::Recordset &card)
{
    const auto campo = [&](const char *name) { return card.value(QLatin1String(name)); };
    QuantityTable tabella;
    if (!campo("rifCod").isNull()) {
        for (; !card.eof(); card.moveNext())
            tabella << QStringList{campo("rifCod").toString(), QString::number(campo("Posizione").toInt()),
                                   formatoNumero(campo("qta")), unitaMisura(campo("Umi")), QStringLiteral("0")};
        card.moveFirst();
    }
    return tabella;
}

// A list row of a part matched with position `posizione` in `tabella`, its quantity at xq / xu.
auto codiceConQuantita(QuantityTable &tabella, int posizione, float xq, float xu)
{
    return [&tabella, posizione, xq, xu](const QVariant &codAlfa, int, int row) {
        valore(codAlfa, row, 3, 2);
        const int i = codAlfa.isNull() ? -1 : cercaCodice(tabella, codAlfa.toString(), posizione, 0);
        if (i >= 0) {
            valore(tabella[i][2], row, xq, 1);
            valore(tabella[i][3], row, xu);
        }
    };
}

// AUT page 1: received part, RT count, produced part, hydraulic oils.
void primaPaginaAut(db::Recordset &card, Lista &lista, QuantityTable &tabella, int moduliRt)
{
    const auto campo = [&](const char *name) { return card.value(QLatin1String(name)); };
    const PageFrame frame = cornice("Scheda AUT - Autodemolitore", "AUT");
    iniziaPagina(frame);
    intestaRiquadro(QStringLiteral("Origine del rifiuto"), 23.5f, 0.4f, 8);
    prnY = 23.6f;
    etichetta(QStringLiteral("RIFIUTO RICEVUTO DA TERZI"), 1, 1.6f);
    etichetta(QStringLiteral("Codice CER"), 2, 3, Fnt2, 2);
    etichetta(QStringLiteral("Quantità"), 2, 8.2f, Fnt2, 2);
    const auto ricevuto = codiceConQuantita(tabella, 1, 8, 8.5f);
    int row = 3;
    lista.parte(QStringLiteral("160122"), row, [&](const QVariant &codAlfa, int codNumb, int r) {
        if (codNumb == 102) {
            etichetta(QStringLiteral("Anno di produzione"), r, 4.5f, Fnt1, 1);
            etichetta(QStringLiteral("precedente al 1980"), r, 11.9f, Fnt1, 1);
            coppia(campo("qtaPre80"), campo("umiPre80"), r, 16.5f, 17);
        } else if (codNumb == 103) {
            etichetta(QStringLiteral("successivo al 1980"), r, 11.9f, Fnt1, 1);
            coppia(campo("qtaPost80"), campo("umiPost80"), r, 16.5f, 17);
        } else {
            ricevuto(codAlfa, codNumb, r);
        }
    });
    const int r = row - 1;
    conteggio("RT-VEIC", moduliRt, r + 1);
    etichetta(QStringLiteral("RIFIUTO PRODOTTO NELL'UNITA' LOCALE"), r + 3, 1.6f);
    etichetta(QStringLiteral("Codice CER"), r + 4, 3, Fnt2, 2);
    etichetta(QStringLiteral("Quantità"), r + 4, 8.2f, Fnt2, 2);
    row = r + 5;
    lista.parte(QStringLiteral("160807"), row, codiceConQuantita(tabella, 2, 8, 8.5f));
    const int p = row - 1;
    etichetta(QStringLiteral("olio del circuito idraulico"), p + 1, 2, Fnt2);
    row = p + 2;
    lista.parte(QStringLiteral("130113"), row, codiceConQuantita(tabella, 2, 8, 8.5f));
    const int h = row - 1;
    regola(h);
    lati(23.5f, h);
    chiudiPagina(frame);
}

// AUT page 2: engine oils, other fluids, destination and summary.
void secondaPaginaAut(db::Recordset &card, Lista &lista, QuantityTable &tabella, const Conteggi &conteggi)
{
    const PageFrame ridotta{QString(), true, {}, QStringLiteral("AUT")};
    iniziaPagina(ridotta);
    disegnaLinea(1.5f, 26.5f, 19.5f, 26.5f, 0.04f);
    prnY = 26.6f;
    etichetta(QStringLiteral("olio motore"), 1, 2, Fnt2);
    int row = 2;
    lista.parte(QStringLiteral("130208"), row, codiceConQuantita(tabella, 2, 16.5f, 17));
    const int m = row - 1;
    etichetta(QStringLiteral("altri liquidi e fluidi"), m + 1, 2, Fnt2);
    row = m + 2;
    lista.parte(QString(), row, codiceConQuantita(tabella, 2, 16.5f, 17));
    const int l = row - 1;
    regola(l);
    lati(26.5f, l);
    static const Riepilogo aut{9.5f,
                               10,
                               "Quantità consegnata a terzi",
                               "Attività di recupero o smaltimento svolte nell'Unità locale",
                               &Fnt2,
                               {{"Quantità a reimpiego", "qtaProprio", "umiProprio"}},
                               {{"Rifiuto 160104 in giacenza al 31/12", &Fnt1, "qta104", "umi104"},
                                {"Altri rifiuti in giacenza al 31/12", &Fnt1, "qtaGiac", "umiGiac"}}};
    const int fine = destinazione(card, aut, conteggi, l + 1);
    lati(26.5f, fine);
    chiudiPagina(ridotta);
}

} // namespace

void stampaAut()
{
    Scheda s;
    if (!s.apri(QueryAut, 1))
        return;
    QuantityTable tabella = quantitaAut(*s.card);
    Lista lista(s.lista.get());
    primaPaginaAut(*s.card, lista, tabella, s.conteggi[0]);
    secondaPaginaAut(*s.card, lista, tabella, s.conteggi);
    s.moduli(1);
}

// The produced part of the ROT and FRA cards below row r: its heading, the codes of
// the list and their quantities. Gives the last row drawn.
static int parteProdotta(db::Recordset &card, Lista &lista, int r, const QString &titolo)
{
    etichetta(titolo, r + 3, 1.6f, Fnt2);
    etichetta(QStringLiteral("Codice CER"), r + 4, 3, Fnt1, 2);
    etichetta(QStringLiteral("Quantità"), r + 4, 8.2f, Fnt1, 2);
    Righe righe;
    int row = r + 5;
    lista.parte(QString(), row, [&](const QVariant &codAlfa, int, int n) {
        valore(codAlfa, n, 3, 2);
        righe.ricorda(codAlfa, n);
    });
    righe.colloca(card, 2, 8, 8.5f);
    return row - 1;
}

void stampaRot()
{
    Scheda s;
    if (!s.apri(QueryRot, 2))
        return;
    db::Recordset &card = *s.card;
    Lista lista(s.lista.get());

    const PageFrame frame = cornice("Scheda ROT - Rottamatore", "ROT");
    iniziaPagina(frame);
    const int r = origineRotFra(card, lista);
    conteggio("RT-VEIC", s.conteggi[0], r + 1);
    const int p = parteProdotta(card, lista, r, QStringLiteral("Rifiuto prodotto nell'Unità locale"));
    regola(p);
    static const Riepilogo rot{9,
                               9.5f,
                               "Quantità",
                               "Attività di recupero o smaltimento svolte nell'Unità Locale",
                               &Fnt2,
                               {{"Quantità a reimpiego", "qtaProprio", "umiProprio"}},
                               {{"Rifiuto in giacenza al 31/12", &Fnt2, "qtaGiac", "umiGiac"}}};
    card.moveFirst();
    const int fine = destinazione(card, rot, s.conteggi, p + 1);
    lati(23.5f, fine);
    chiudiPagina(frame);

    s.moduli(2);
}

void stampaFra()
{
    Scheda s;
    if (!s.apri(QueryFra, 3))
        return;
    db::Recordset &card = *s.card;
    Lista lista(s.lista.get());

    const PageFrame frame = cornice("Scheda FRA - Frantumatore", "FRA");
    iniziaPagina(frame);
    const int r = origineRotFra(card, lista);
    conteggio("RT-VEIC", s.conteggi[0], r + 1);
    const int p = parteProdotta(card, lista, r, QStringLiteral("Rifiuto prodotto nell'Unità Locale"));
    card.moveFirst();
    etichetta(QStringLiteral("Quantità rottame"), p + 1, 1.6f);
    coppia(card.value(QStringLiteral("qtaPre80")), card.value(QStringLiteral("umiPre80")), p + 1, 8, 8.5f);
    regola(p + 1);
    static const Riepilogo fra{12,
                               12.5f,
                               "Quantità",
                               "Attività di recupero o smaltimento svolte nell'Unità locale",
                               &Fnt1,
                               {{"Quantità a smaltimento", "qtaProprio", "umiProprio"},
                                {"Quantità a recupero di materia", "qtaPost80", "umiPost80"}},
                               {{"Rifiuto in giacenza al 31/12", &Fnt2, "qtaGiac", "umiGiac"},
                                {"Proler prodotto", &Fnt2, "qta104", "umi104"}}};
    const int fine = destinazione(card, fra, s.conteggi, p + 2);
    lati(23.5f, fine);
    chiudiPagina(frame);

    s.moduli(3);
}

} // namespace PrintMod

#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

#include <array>

// The TRA-RAEE and CR-RAEE cards, one per category. The body lays rows 0.45 apart
// below prnY; the code list is walked once by runs that each end on a fixed code, and
// the card's codes missing from the list follow the list codes of their position.
namespace PrintMod {

namespace {

constexpr float Passo = 0.45f;
// The lowest baseline of a body row; a lower one continues on a new page.
constexpr float FondoRighe = 2.0f;

const QString QueryCategorie = QStringLiteral(
    "SELECT srRAEE FROM SezRaee LEFT JOIN RecRaee ON SezRaee.srID = RecRaee.srID WHERE SezRaee.saID = ? "
    "AND srTipo = ? GROUP BY SezRaee.srRAEE, SezRaee.saID, SezRaee.srTipo ORDER BY SezRaee.srRAEE");
const QString QueryScheda = QStringLiteral(
    "SELECT srRAEE, srStima, srQta, srUmi, qtaGiac, umiGiac, Posizione, rifCod, qta, umi "
    "FROM SezRaee LEFT JOIN RecRaee ON SezRaee.srID = RecRaee.srID "
    "WHERE SezRaee.saID = ? AND srTipo = ? AND srRAEE = ? ORDER BY Posizione, rifCod");
const QString QueryLista =
    QStringLiteral("SELECT codAlfa, codNumb FROM Codici WHERE codType = ? AND codAlfa Is Not Null ORDER BY codNumb");
const QString QueryConteggio = QStringLiteral(
    "SELECT msrID FROM SezRaee LEFT JOIN ModRaee ON SezRaee.srID = ModRaee.srID "
    "WHERE srRAEE = ? AND saID = ? AND srTipo = ? AND tipoMod = ?");

const QString Sezione = QStringLiteral("COMUNICAZIONE RAEE (D.Lgs 151/2005)");

void linea(float y)
{
    disegnaLinea(1.5f, y, 19.5f, y, 0.04f);
}

void lati(float top, float bottom)
{
    disegnaLinea(1.5f, top, 1.5f, bottom, 0.04f);
    disegnaLinea(19.5f, top, 19.5f, bottom, 0.04f);
}

// The body of a card page: its rows, rules and side rules. A row whose baseline
// would fall below FondoRighe goes to a continuation page (the reduced frame with a
// rule at 26.5, rows from base 26.6), after the block above is closed.
class Corpo
{
public:
    explicit Corpo(const QString &piede) : m_piede(piede) {}

    // A block whose side rules start at `top`, its rows below prnY.
    void inizia(float top)
    {
        m_top = top;
        m_ultima = 0;
        m_dopoLinea = false;
    }

    // Row n fits on the page, or becomes row 1 of a continuation page.
    void riga(int &n)
    {
        if (prnY - Passo * float(n) < FondoRighe - 0.001f && m_ultima > 0) {
            chiudi(m_dopoLinea ? m_yLinea : sotto(m_ultima, 0.1f), !m_dopoLinea);
            chiudiPagina(cornice());
            iniziaPagina(cornice());
            linea(26.5f);
            prnY = 26.6f;
            inizia(26.6f);
            n = 1;
        }
        m_ultima = n;
        m_dopoLinea = false;
    }

    void etichetta(const QString &text, int &n, float x, const QString &font = Fnt1, int alignment = 0)
    {
        riga(n);
        float y = 0;
        scriviEtichetta(text, y, x, font, 8, n, Passo, alignment);
    }

    void valore(const QVariant &text, int &n, float x, int alignment = 0)
    {
        riga(n);
        float y = 0;
        scriviValore(text, y, x, Fnt0, 10, n, Passo, alignment);
    }

    // A rule `gap` below row n.
    void regola(int n, float gap)
    {
        m_yLinea = sotto(n, gap);
        m_dopoLinea = true;
        linea(m_yLinea);
    }

    // The block ends on the rule `gap` below row n.
    void fine(int n, float gap)
    {
        regola(n, gap);
        lati(m_top, m_yLinea);
    }

    // The frame of the card's later pages: notice lines and footer.
    PageFrame cornice() const { return PageFrame{QString(), true, {}, m_piede}; }

private:
    static float sotto(int n, float gap) { return prnY - (Passo * float(n) + gap); }

    void chiudi(float bottom, bool conLinea)
    {
        if (conLinea)
            linea(bottom);
        lati(m_top, bottom);
    }

    QString m_piede;
    float m_top = 0;
    int m_ultima = 0;
    bool m_dopoLinea = false;
    float m_yLinea = 0;
};

// One card's data: the card query, the code list, the table of waste rows and the
// module counts, all read before anything is drawn.
struct Scheda
{
    Scheda(int tipoScheda, int categoriaScheda) : tipo(tipoScheda), categoria(categoriaScheda) {}

    int tipo;
    int categoria;
    std::unique_ptr<db::Recordset> card;
    std::unique_ptr<db::Recordset> lista;
    QuantityTable tabella;
    std::array<int, 4> conteggi{}; // RT, DR, TE, MG
    QString consegnata, umiConsegnata, giacenza, umiGiacenza;

    // False when the card does not exist or a query failed.
    bool apri()
    {
        card = apriRs(QueryScheda, {prnSaID, tipo, categoria});
        if (!card || card->eof())
            return false;
        lista = apriRs(QueryLista, {tipo == 1 ? 21 : 22});
        for (int m = tipo == 1 ? 1 : 2; m <= 4 && lista; ++m)
            conteggi[size_t(m - 1)] = contaRecord(QueryConteggio, {categoria, prnSaID, tipo, m});
        if (runFailed())
            return false;
        consegnata = formatoNumero(card->value(2));
        umiConsegnata = unitaMisura(card->value(3));
        giacenza = formatoNumero(card->value(4));
        umiGiacenza = unitaMisura(card->value(5));
        if (!card->value(QStringLiteral("rifCod")).isNull()) {
            for (; !card->eof(); card->moveNext()) {
                const QVariant pos = card->value(QStringLiteral("Posizione"));
                tabella << QStringList{card->value(QStringLiteral("rifCod")).toString(),
                                       pos.isNull() ? QString() : QString::number(pos.toInt()),
                                       formatoNumero(card->value(QStringLiteral("qta"))),
                                       unitaMisura(card->value(QStringLiteral("Umi"))), QStringLiteral("0")};
            }
            card->moveFirst();
        }
        return true;
    }

    // The category and the estimate flag on rows `row` and row + 1 of base 24.5.
    void categoriaEStima(int row) const
    {
        prnY = 24.5f;
        float y = 0;
        float x = 12.5f;
        scriviEtichetta(QStringLiteral("Categoria RAEE"), y, x, Fnt1, 8, row, 0.5f);
        scriviValore(card->value(QStringLiteral("srRAEE")), y, 15.5f, Fnt0, 10, row, 0.5f);
        x = 1.6f;
        scriviEtichetta(QStringLiteral("la suddivisione in categorie è stata effettuata mediante stima"), y, x, Fnt1,
                        8, row + 1, 0.5f);
        const QVariant stima = card->value(QStringLiteral("srStima"));
        scriviValore(!stima.isNull() && stima.toInt() != 0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"), y, 10.5f,
                     Fnt0, 10, row + 1, 0.5f);
    }

    // List codes from row n up to the one equal to `fine` (or the end of the list),
    // with the quantity of the card row of `posizione` holding the code.
    void run(Corpo &corpo, int posizione, const QString &fine, int &n)
    {
        while (!lista->eof()) {
            const QString codice = lista->value(0).toString();
            corpo.valore(codice, n, 8, 2);
            const int i = cercaCodice(tabella, codice, posizione, MarkColumn);
            if (i >= 0) {
                corpo.valore(tabella[i][2], n, 16.5f, 1);
                corpo.valore(tabella[i][3], n, 17);
            }
            ++n;
            lista->moveNext();
            if (codice == fine)
                return;
        }
    }

    // The card rows of `posizione` not printed by a run, in code order.
    void aggiunti(Corpo &corpo, int posizione, int &n)
    {
        stampaCodiciPosizione(tabella, posizione, n, MarkColumn, Passo, 8, 16.5f, 17, 10,
                              [&](int &row) { corpo.riga(row); });
    }

    // "Riportare il numero di moduli <kind>" on row n, the count of module kind
    // `tipoMod` on the next row.
    void conteggio(Corpo &corpo, int tipoMod, int &n) const
    {
        static const char *const tipi[] = {"RT-RAEE", "DR-RAEE", "TE-RAEE", "MG-RAEE"};
        const QString k = QString::fromLatin1(tipi[tipoMod - 1]);
        corpo.etichetta(QStringLiteral("Riportare il numero di moduli %1").arg(k), n, 1.6f);
        ++n;
        corpo.etichetta(QStringLiteral("compilati ed allegati alla presente scheda"), n, 1.6f);
        corpo.etichetta(QStringLiteral("n° Moduli %1").arg(k), n, 9.5f);
        corpo.valore(formatoCifre(conteggi[size_t(tipoMod - 1)], 5), n, 14);
    }

    // From row n: the destination (delivered quantity, DR, TE and MG counts) and the
    // stock, as the TRA-RAEE (page 2) and CR-RAEE cards print them; the block closes.
    void destinazione(Corpo &corpo, int &n) const
    {
        const bool tra = tipo == 1;
        corpo.etichetta(QStringLiteral("Destinazione del rifiuto"), n, 10.5f, Fnt2, 2);
        corpo.regola(n++, 0.1f);
        corpo.etichetta(QStringLiteral("Rifiuto consegnato a terzi"), n, 1.6f, Fnt2);
        ++n;
        corpo.etichetta(tra ? QStringLiteral("Quantità consegnata") : QStringLiteral("Quantità"), n, 1.6f);
        corpo.valore(consegnata, n, 8, 1);
        corpo.valore(umiConsegnata, n, 8.5f, 1);
        ++n;
        conteggio(corpo, 2, n);
        corpo.regola(n++, 0.1f);
        corpo.etichetta(QStringLiteral("Vettori che hanno trasportato il rifiuto"), n, 1.6f, Fnt2);
        ++n;
        conteggio(corpo, 3, n);
        corpo.regola(n++, 0.1f);
        corpo.etichetta(tra ? QStringLiteral("Attività di recupero e smaltimento svolte nell'Unità locale")
                            : QStringLiteral("Attività di recupero o smaltimento svolte nell'unità locale"),
                        n, 1.6f, Fnt2);
        ++n;
        conteggio(corpo, 4, n);
        corpo.regola(n++, 0.1f);
        corpo.etichetta(tra ? QStringLiteral("Rifiuto in giacenza al 31/12")
                            : QStringLiteral("Rifiuti in giacenza al 31/12"),
                        n, 1.6f, Fnt2);
        ++n;
        if (tra)
            corpo.etichetta(QStringLiteral("Quantità"), n, 4.5f, Fnt1, 1);
        else
            corpo.etichetta(QStringLiteral("Quantità"), n, 1.6f);
        corpo.valore(giacenza, n, 8, 1);
        corpo.valore(umiGiacenza, n, 8.5f, tra ? 0 : 1);
        corpo.fine(n, 0.1f);
    }
};

// Page 1: category, waste received (household, professional) and the first run of the
// waste produced; page 2: the rest of the waste produced, counts, destination, stock.
void paginaTra(Scheda &s)
{
    Corpo corpo(QStringLiteral("TRA-RAEE"));
    const PageFrame frame{QStringLiteral("CodFisc2"), true,
                          {{Sezione, 14}, {QStringLiteral("Scheda TRA-RAEE - Trattamento"), 8}},
                          QStringLiteral("TRA-RAEE")};
    iniziaPagina(frame);
    s.categoriaEStima(1);
    intestaRiquadro(QStringLiteral("Origine del rifiuto"), 22.7f, 0.4f, 8);
    prnY = 22.7f;
    linea(22.7f);
    corpo.inizia(22.7f);
    int n = 1;
    corpo.etichetta(QStringLiteral("Rifiuto ricevuto"), n, 1.6f, Fnt2);
    n = 2;
    corpo.etichetta(QStringLiteral("Codice CER"), n, 8, Fnt1, 2);
    corpo.etichetta(QStringLiteral("Quantità"), n, 15, Fnt1, 2);
    n = 3;
    corpo.etichetta(QStringLiteral("RAEE Domestici"), n, 1.6f);
    s.run(corpo, 1, QStringLiteral("200136"), n);
    s.aggiunti(corpo, 1, n);
    ++n;
    corpo.etichetta(QStringLiteral("RAEE Professionali"), n, 1.6f);
    s.run(corpo, 2, QStringLiteral("160216"), n);
    s.aggiunti(corpo, 2, n);
    corpo.regola(n - 1, 0.2f);
    corpo.etichetta(QStringLiteral("Rifiuto prodotto nell'Unità Locale"), n, 1.6f, Fnt2);
    ++n;
    corpo.etichetta(QStringLiteral("Codice CER"), n, 8, Fnt1, 2);
    corpo.etichetta(QStringLiteral("Quantità"), n, 15, Fnt1, 2);
    ++n;
    s.run(corpo, 3, QStringLiteral("160601"), n);
    corpo.fine(n - 1, 0.2f);
    chiudiPagina(frame);

    iniziaPagina(corpo.cornice());
    linea(26.5f);
    prnY = 26.6f;
    corpo.inizia(26.6f);
    n = 1;
    s.run(corpo, 3, QStringLiteral("191212"), n);
    s.aggiunti(corpo, 3, n);
    s.conteggio(corpo, 1, n);
    corpo.regola(n++, 0.2f);
    s.destinazione(corpo, n);
    chiudiPagina(corpo.cornice());
}

void paginaCr(Scheda &s)
{
    Corpo corpo(QStringLiteral("CR-RAEE"));
    const PageFrame frame{QStringLiteral("CodFisc2"), true,
                          {{Sezione, 14}, {QStringLiteral("Scheda CR-RAEE - Centri di raccolta"), 8}},
                          QStringLiteral("CR-RAEE")};
    iniziaPagina(frame);
    prnY = 24.5f;
    float y = 0, x = 1.6f;
    scriviEtichetta(QStringLiteral("Centro di raccolta"), y, x, Fnt2, 8, 1, Passo);
    x = 1.6f;
    scriviEtichetta(QStringLiteral("ai sensi del D.Lgs. 151/2005 art. 6 comma 1 lettera c)"), y, x, Fnt1, 8, 2,
                    Passo);
    s.categoriaEStima(3);
    intestaRiquadro(QStringLiteral("Origine del rifiuto"), 21.7f, 0.4f, 8);
    prnY = 21.7f;
    linea(21.7f);
    corpo.inizia(21.7f);
    int n = 1;
    corpo.etichetta(QStringLiteral("RIFIUTO RACCOLTO"), n, 1.6f);
    n = 2;
    corpo.etichetta(QStringLiteral("RAEE Domestici"), n, 1.6f);
    s.run(corpo, 1, QStringLiteral("200136"), n);
    s.aggiunti(corpo, 1, n);
    ++n;
    corpo.etichetta(QStringLiteral("RAEE Professionali"), n, 1.6f);
    s.run(corpo, 2, QStringLiteral("160216"), n);
    s.aggiunti(corpo, 2, n);
    corpo.regola(n - 1, 0.2f);
    s.destinazione(corpo, n);
    chiudiPagina(corpo.cornice());
}

// Every card of type `tipo` of the declaration, by category.
void stampaSchede(int tipo, void (*scheda)(const int &))
{
    auto rs = apriRs(QueryCategorie, {prnSaID, tipo});
    if (!rs)
        return;
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant v = rs->value(0);
        const int categoria = v.isNull() ? 0 : v.toInt();
        scheda(categoria);
        if (runFailed())
            return;
    }
}

} // namespace

void stampaSchedaTra(const int &srRAEE)
{
    Scheda s{1, srRAEE};
    if (!s.apri())
        return;
    paginaTra(s);
    s.lista.reset();
    s.tabella.clear();
    stampaRtRaee(1, srRAEE);
    if (!runFailed())
        stampaDrRaee(QStringLiteral("1"), srRAEE);
    if (!runFailed())
        stampaTeRaee(1, srRAEE);
    if (!runFailed())
        stampaMgRaee(1, srRAEE);
}

void stampaSchedaCr(const int &srRAEE)
{
    Scheda s{2, srRAEE};
    if (!s.apri())
        return;
    paginaCr(s);
    s.lista.reset();
    s.tabella.clear();
    stampaDrRaee(QStringLiteral("2"), srRAEE);
    if (!runFailed())
        stampaTeRaee(2, srRAEE);
    if (!runFailed())
        stampaMgRaee(2, srRAEE);
}

void stampaTraRaee()
{
    stampaSchede(1, stampaSchedaTra);
}

void stampaCrRaee()
{
    stampaSchede(2, stampaSchedaCr);
}

} // namespace PrintMod

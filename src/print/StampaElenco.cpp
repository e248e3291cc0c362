#include "print/PagePrinters.h"
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

namespace PrintMod {

namespace {

// The law that instituted the declaration, as the heading shows it (16 characters).
const QString RiferimentoLegge = QStringLiteral("(LEGGE N. 70/94)");

constexpr int PerPagina = 15;
constexpr float AltezzaRiga = 0.5f;

// Declarations whose province or chamber is missing from Province are listed with
// those names empty; equal names follow in key order.
QString queryElenco(bool perCamera)
{
    return QStringLiteral(
               "SELECT RagSoc, Province.prvDesc, Province.prvSigla, CodFisc, Via, ExpID, saExp, "
               "Province_1.prvDesc AS CCIAA FROM SezAnag "
               "LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat "
               "LEFT JOIN Province AS Province_1 ON Province.prvCCIAA = Province_1.prvIstat ")
        + (perCamera ? QStringLiteral("WHERE Province_1.prvIstat = ? ") : QString())
        + QStringLiteral("ORDER BY RagSoc, SezAnag.saID");
}

void testo(const QVariant &text, int row, float x, const QString &font, float size, int alignment = 0)
{
    float y = 0;
    scriviEtichetta(text, y, x, font, size, row, AltezzaRiga, alignment);
}

// A text that would run into the next column (at `fine` cm) ends in "..." before it.
void testoFino(const QVariant &text, float fine, int row, float x, const QString &font, float size)
{
    constexpr float Distacco = 0.1f;
    testo(text.isNull() ? text : QVariant(testoInSpazio(text.toString(), fine - Distacco - x, font, size)), row, x,
          font, size);
}

// Rows 1-4 of a page below y 26: chamber and page number, title, "QUV", the law.
void intestazione(const db::Recordset &rs)
{
    prnY = 26;
    if (prnCCIAA != 0)
        testo(QStringLiteral("CCIAA: ") + rs.value(QStringLiteral("CCIAA")).toString(), 1, 1.5f, Fnt1, 8);
    testo(QStringLiteral("Pagina ") + QString::number(prnPdf->Pages()), 1, 19, Fnt1, 8, 1);
    testo(QStringLiteral("ELENCO DELLE DICHIARAZIONI"), 2, 10.5f, Fnt2, 12, 2);
    testo(QStringLiteral("QUV"), 3, 10.5f, Fnt1, 10, 2);
    testo(RiferimentoLegge, 4, 10.5f, Fnt1, 10, 2);
}

// One declaration on rows r and r + 1 with its box.
void dichiarazione(const db::Recordset &rs, int r)
{
    testoFino(rs.value(QStringLiteral("RagSoc")), 12, r, 0.5f, Fnt2, 8);
    testoFino(rs.value(QStringLiteral("prvDesc")), 16.3f, r, 12, Fnt2, 8);
    testo(rs.value(QStringLiteral("prvSigla")), r, 16.3f, Fnt2, 8);
    testo(rs.value(QStringLiteral("CodFisc")), r, 20.5f, Fnt2, 8, 1);
    testoFino(rs.value(QStringLiteral("Via")), 12, r + 1, 0.5f, Fnt1, 8);
    const bool esportata = rs.value(QStringLiteral("ExpID")).toLongLong() != 0;
    testo(esportata ? QStringLiteral("Esportata") : QStringLiteral("Non Esportata"), r + 1, 12, Fnt1, 8);
    disegnaRiquadro(26 - (AltezzaRiga * float(r + 1) + 0.2f), 1.2f, 20.2f, 0.4f);
}

} // namespace

// Fifteen declarations a page, three rows (1.5 cm) each from row 6 (y 23) down; the
// heading on every page that holds a declaration. No notice, header, bands or footer.
void stampaElencoDichiarazioni()
{
    auto rs = apriRs(queryElenco(prnCCIAA != 0), prnCCIAA != 0 ? QVariantList{prnCCIAA} : QVariantList{});
    if (!rs)
        return;

    const PageFrame frame{QString(), false, {}, QString()};
    iniziaPagina(frame);
    int suPagina = 0;
    int riga = 0;
    for (; !rs->eof(); rs->moveNext()) {
        if (suPagina == 0 || suPagina == PerPagina) {
            if (suPagina == PerPagina) {
                chiudiPagina(frame);
                iniziaPagina(frame);
                suPagina = 0;
            }
            intestazione(*rs);
            riga = 6;
        }
        dichiarazione(*rs, riga);
        riga += 3;
        ++suPagina;
    }
    chiudiPagina(frame);
}

} // namespace PrintMod

/*
 * Draws onto prnPdf, the document of the current run. Row-based calls place text at prnY minus
 * rowHeight times row, so a block sets prnY once and then addresses its lines by number, while row
 * 0 keeps the caller's y. The && overloads accept temporaries and forward to the reference
 * versions. iniziaPagina begins a page and chiudiPagina ends it, so each page body goes between
 * the two.
 */
#include "print/PrintDraw.h"

#include "app/core/NullValues.h"
#include "print/PrintMod.h"

namespace PrintMod {

namespace {

float rowY(float y, int row, float rowHeight)
{
    // Example: with prnY 20, row 3 and rowHeight 0.5, the result is 18.5.
    return row != 0 ? prnY - rowHeight * float(row) : y;
}

} // namespace

QString testoInSpazio(const QString &testo, float spazio, const QString &font, float size)
{
    if (prnPdf->Length(testo, font, size) < spazio)
        return testo;
    const QString puntini = QStringLiteral("...");
    // Each prefix is measured trimmed and with "..." appended, exactly as it would be returned.
    const auto misura = [&](qsizetype n) { return prnPdf->Length(testo.left(n).trimmed() + puntini, font, size); };
    // The longest prefix that fits (widths grow with the prefix).
    qsizetype lo = 0, hi = testo.size();
    while (lo < hi) {
        // The upper midpoint makes lo = mid always move forward, so the loop ends. lo can stay 0,
        // which returns "..." alone.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (misura(mid) < spazio)
            lo = mid;
        else
            hi = mid - 1;
    }
    return testo.left(lo).trimmed() + puntini;
}

void scriviValore(const QVariant &text, float &y, float x, const QString &font, float size, int row,
                  float rowHeight, int alignment)
{
    y = rowY(y, row, rowHeight);
    prnPdf->DrawText(x, y, nullToStr(text), font, size, alignment, 0);
}

void scriviValore(const QVariant &text, float &&y, float x, const QString &font, float size, int row,
                  float rowHeight, int alignment)
{
    scriviValore(text, y, x, font, size, row, rowHeight, alignment);
}

void scriviEtichetta(const QVariant &text, float &y, float &x, const QString &font, float size, int row,
                     float rowHeight, int alignment)
{
    y = rowY(y, row, rowHeight);
    x = prnPdf->DrawText(x, y, nullToStr(text), font, size, alignment, 0);
}

void scriviEtichetta(const QVariant &text, float &&y, float &&x, const QString &font, float size, int row,
                     float rowHeight, int alignment)
{
    scriviEtichetta(text, y, x, font, size, row, rowHeight, alignment);
}

void disegnaRiquadro(float y, float height, float width, float x)
{
    prnPdf->Rectangle(x, y, width, height, 1, 0);
}

void intestaRiquadro(const QString &title, float y, float height, float size)
{
    prnPdf->Rectangle(1.5f, y, 18, height, 1, 0);
    prnPdf->DrawText(10.5f, y + 0.1f, title, Fnt2, size, 2, 0);
}

void disegnaLinea(float x1, float y1, float x2, float y2, float lineWidth)
{
    prnPdf->SetLineWidth(lineWidth);
    prnPdf->SetColorStroke(0);
    prnPdf->SetLineCap(0);
    prnPdf->MoveTo(x1, y1);
    prnPdf->LineTo(x2, y2, 1);
}

void scalaTesto(float percent)
{
    prnPdf->SetTextHorizontalScaling(percent);
}

void avvisoTelematico()
{
    prnPdf->DrawText(10.5f, 28,
                     QStringLiteral("La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante"),
                     Fnt1, 10, 2, 0);
    prnPdf->DrawText(10.5f, 27.5f,
                     QStringLiteral("Questa sezione deve essere presentata esclusivamente via telematica"), Fnt1,
                     10, 2, 0);
}

void piePagina(const QString &text)
{
    prnPdf->DrawText(10.5f, 1.5f, text, Fnt3, 12, 2, 0);
}

void iniziaPagina(const PageFrame &frame)
{
    // Section band, then card or module band.
    struct Place { float y; float height; };
    // places is indexed by band, so only the first two bands are drawn and any further ones are
    // ignored.
    static constexpr Place places[] = {{25.1f, 0.5f}, {24.6f, 0.4f}};

    prnPdf->BeginPage();
    // Scaling is set before any text is drawn, so the notice, header and bands all print at 120%.
    scalaTesto(120);
    if (frame.notice)
        avvisoTelematico();
    if (!frame.header.isEmpty())
        prnPdf->DrawObject(frame.header);
    for (qsizetype i = 0; i < frame.bands.size() && i < 2; ++i)
        intestaRiquadro(frame.bands[i].title, places[i].y, places[i].height, frame.bands[i].size);
}

void chiudiPagina(const PageFrame &frame)
{
    // The footer is drawn before EndPage so that it lands on the page being closed.
    if (!frame.footer.isEmpty())
        piePagina(frame.footer);
    prnPdf->EndPage();
}

} // namespace PrintMod

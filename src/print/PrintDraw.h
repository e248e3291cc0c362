#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Drawing on the document of the current run (PrintMod::prnPdf). Coordinates are
// centimetres from the bottom-left corner of an A4 page, y upwards; sizes in points;
// alignment 0 left (x the start), 1 right (x the end), 2 centred (x the centre).
namespace PrintMod {

// Fonts of every print document.
inline const QString Fnt0 = QStringLiteral("Fnt0"); // Courier New bold
inline const QString Fnt1 = QStringLiteral("Fnt1"); // Times New Roman
inline const QString Fnt2 = QStringLiteral("Fnt2"); // Times New Roman bold
inline const QString Fnt3 = QStringLiteral("Fnt3"); // Courier New
inline const QString Fnt4 = QStringLiteral("Fnt4"); // Courier New bold, standard font (no widths)

// Draws a value: a null prints nothing; numbers print in plain digits, dates as
// dd/mm/yyyy. When `row` is not 0, y becomes prnY - rowHeight * row first and the
// caller's variable receives it; row 0 draws at y as passed. y may be a value.
void scriviValore(const QVariant &text, float &y, float x, const QString &font, float size, int row = 0,
                  float rowHeight = 0, int alignment = 0);
void scriviValore(const QVariant &text, float &&y, float x, const QString &font, float size, int row = 0,
                  float rowHeight = 0, int alignment = 0);
// As scriviValore; x also goes back to the caller, moved to the text's left end as
// the writer places it (right and centred texts). y and x are both variables, or
// both values.
void scriviEtichetta(const QVariant &text, float &y, float &x, const QString &font, float size,
                     int row = 0, float rowHeight = 0, int alignment = 0);
void scriviEtichetta(const QVariant &text, float &&y, float &&x, const QString &font, float size,
                     int row = 0, float rowHeight = 0, int alignment = 0);

// The text whole when it is shorter than `spazio` cm in `font` at `size` (at the
// page's scaling), else shortened to fit and ended with "...".
QString testoInSpazio(const QString &testo, float spazio, const QString &font, float size);

// A stroked rectangle with its lower-left corner at (x, y).
void disegnaRiquadro(float y, float height, float width, float x);
// A title band from x 1.5 to 19.5, y to y + height, the title centred at 10.5 on
// baseline y + 0.1 in Fnt2.
void intestaRiquadro(const QString &title, float y, float height, float size);
// A black line, butt cap.
void disegnaLinea(float x1, float y1, float x2, float y2, float lineWidth);
// Text horizontal scaling of the page, in percent.
void scalaTesto(float percent);
// The two notice lines at y 28 and 27.5.
void avvisoTelematico();
// The footer, centred at (10.5, 1.5) in Fnt3 12.
void piePagina(const QString &text);

// The frame of a declaration page:
//   BeginPage, scaling 120, notice lines, header object, title bands
//   ... body ...
//   footer, EndPage
// A reduced frame leaves out the notice (notice false), the header (empty name) or
// the bands (none given).
struct PageFrame
{
    struct Band
    {
        QString title;
        float size = 10;
    };
    QString header = QStringLiteral("CodFisc2"); // "CodFisc2", "CodFiscAnno2" or empty
    bool notice = true;
    // The section band (y 25.1, height 0.5) and the card or module band (y 24.6, 0.4).
    QList<Band> bands;
    QString footer;
};
// Steps before the body.
void iniziaPagina(const PageFrame &frame);
// Steps after the body.
void chiudiPagina(const PageFrame &frame);

} // namespace PrintMod

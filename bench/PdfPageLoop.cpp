/*
 * Writes a fixed benchmark document through clsPDFCreator and measures how fast it goes.
 * writeBenchDocument loads five fonts, defines two named objects once, then fills each page with
 * one of those objects, 40 ruled text rows and a footer. rawPagesPerSecond opens a file, runs that
 * loop, closes the file and divides the page count by the elapsed seconds.
 */
#include "PdfPageLoop.h"

#include "pdf/clsPDFCreator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

void writeBenchDocument(clsPDFCreator &pdf, int pageCount)
{
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);

    const QString forms[] = {QStringLiteral("CodFiscAnno"), QStringLiteral("CodFisc")};
    // Both objects are defined before any page; each page then draws one by name, chosen by p % 2:
    // page 1 draws CodFisc, page 2 CodFiscAnno.
    for (const QString &name : forms) {
        pdf.StartObject(name, 0);
        pdf.SetLineWidth(0.02f);
        pdf.Rectangle(1, 27, 19, 1.5f, 1);
        pdf.DrawText(1.2f, 27.5f, QStringLiteral("Codice fiscale"), QStringLiteral("Fnt1"), 8);
        pdf.DrawText(18, 27.5f, QStringLiteral("ANNO"), QStringLiteral("Fnt3"), 12, 1);
        pdf.EndObject();
    }

    for (int p = 1; p <= pageCount; ++p) {
        pdf.BeginPage();
        pdf.SetTextHorizontalScaling(120);
        pdf.DrawObject(forms[p % 2]);
        pdf.SetColorStroke(0);
        pdf.SetLineCap(0);
        pdf.SetLineWidth(0.01f);
        for (int row = 0; row < 40; ++row) {
            // Rows step down 0.6 from 25.5: row 0 sits at 25.5, row 39 at 25.5 - 39 × 0.6 = 2.1.
            const float y = 25.5f - row * 0.6f;
            pdf.MoveTo(1, y);
            pdf.LineTo(20, y, 1);
            pdf.DrawText(1.2f, y + 0.15f, QStringLiteral("Riga %1 della pagina %2: rifiuti speciali").arg(row).arg(p),
                         QStringLiteral("Fnt1"), 9);
            pdf.DrawText(19.8f, y + 0.15f, QStringLiteral("1.234,567 kg"), QStringLiteral("Fnt2"), 9, 1);
        }
        pdf.Rectangle(1, 1, 19, 1, 1);
        pdf.DrawText(10.5f, 1.5f, QStringLiteral("Pagina %1").arg(p), QStringLiteral("Fnt3"), 10, 2);
        pdf.EndPage();
    }
}

double rawPagesPerSecond(const QString &folder, int pageCount)
{
    QString path = QDir(folder).filePath(QStringLiteral("quv_bench_raw.pdf"));
    QElapsedTimer timer;
    // The timer starts before the writer is built, so construction, file opening and closing all
    // count in the rate.
    timer.start();
    clsPDFCreator pdf;
    pdf.setScaleMode(3);
    if (!pdf.InitPDFFile(path))
        return 0;
    writeBenchDocument(pdf, pageCount);
    const bool ok = pdf.ClosePDFFile();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The file is removed even when closing failed; the rate is 0 then, or when no time elapsed.
    QFile::remove(path);
    return ok && seconds > 0 ? pageCount / seconds : 0;
}

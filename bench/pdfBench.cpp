// Writes a 500-page document of texts, lines and form objects, as the declaration
// printing lays pages out, and prints the time taken and the size of the file.
//   bench_pdf [FILE]   (default: a file in the system's temporary folder, removed after)
#include "pdf/clsPDFCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int PageCount = 500;

void writeDocument(clsPDFCreator &pdf)
{
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);

    const QString forms[] = {QStringLiteral("CodFiscAnno"), QStringLiteral("CodFisc")};
    for (const QString &name : forms) {
        pdf.StartObject(name, 0);
        pdf.SetLineWidth(0.02f);
        pdf.Rectangle(1, 27, 19, 1.5f, 1);
        pdf.DrawText(1.2f, 27.5f, QStringLiteral("Codice fiscale"), QStringLiteral("Fnt1"), 8);
        pdf.DrawText(18, 27.5f, QStringLiteral("ANNO"), QStringLiteral("Fnt3"), 12, 1);
        pdf.EndObject();
    }

    for (int p = 1; p <= PageCount; ++p) {
        pdf.BeginPage();
        pdf.SetTextHorizontalScaling(120);
        pdf.DrawObject(forms[p % 2]);
        pdf.SetColorStroke(0);
        pdf.SetLineCap(0);
        pdf.SetLineWidth(0.01f);
        for (int row = 0; row < 40; ++row) {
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool keep = args.size() > 1;
    QString path = keep ? args.at(1) : QDir::temp().filePath(QStringLiteral("quv_bench_pdf.pdf"));

    QElapsedTimer timer;
    timer.start();
    clsPDFCreator pdf;
    pdf.setTitle(QStringLiteral("Benchmark"));
    pdf.setScaleMode(3);
    pdf.setPaperSize(0);
    pdf.setMargin(0);
    pdf.setOrientation(0);
    pdf.setEncodeASCII85(false);
    if (!pdf.InitPDFFile(path)) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(pdf.lastError().description));
        return 1;
    }
    writeDocument(pdf);
    const bool ok = pdf.ClosePDFFile();
    const qint64 ms = timer.elapsed();
    if (!ok) {
        std::fprintf(stderr, "writing failed: %s\n", qPrintable(pdf.lastError().description));
        return 1;
    }
    const qint64 size = QFileInfo(path).size();
    std::printf("%d pages: %lld ms, %lld bytes (%.1f KiB)\n", PageCount, static_cast<long long>(ms),
                static_cast<long long>(size), size / 1024.0);
    if (!keep)
        QFile::remove(path);
    return 0;
}

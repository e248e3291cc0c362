// Writes a 500-page document of texts, lines and form objects, as the declaration
// printing lays pages out, and prints the time taken and the size of the file.
//   bench_pdf [FILE]   (default: a file in the system's temporary folder, removed after)
#include "PdfPageLoop.h"
#include "pdf/clsPDFCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    constexpr int PageCount = 500;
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
    writeBenchDocument(pdf, PageCount);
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

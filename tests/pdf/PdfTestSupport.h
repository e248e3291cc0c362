#pragma once

#include "pdf/clsPDFCreator.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The 8th of February 2013 at 15:30:12, random digit 7.
QDateTime fixedNow();
PdfEnvironment fixedEnvironment(const QString &folder);

// A writer on a file "doc.pdf" of its own temporary folder, with the fixed clock.
struct PdfDoc
{
    PdfDoc();
    bool init(); // InitPDFFile on `path`
    QByteArray close(); // ClosePDFFile (expected to succeed) and the file's bytes

    TempDir dir;
    QString path;
    std::unique_ptr<clsPDFCreator> pdf;
};

// The bytes of object `number` between its "N 0 obj" line and its "endobj" line.
QByteArray objectBody(const QByteArray &file, int number);
// The bytes of object `number` from after its "stream" CR LF up to "endstream".
QByteArray streamData(const QByteArray &file, int number);
// The writes of a page or form stream, one per CR LF.
QList<QByteArray> contentLines(const QByteArray &file, int number);

// Writes one page: `setup` runs after InitPDFFile, `draw` between BeginPage and
// EndPage. The writes of the page's content stream; the document must pass qpdf.
QList<QByteArray> pageWrites(const std::function<void(clsPDFCreator &)> &setup,
                             const std::function<void(clsPDFCreator &)> &draw);

// The five fonts of a declaration document, objects 5 to 13 right after InitPDFFile.
void loadDeclarationFonts(clsPDFCreator &pdf);

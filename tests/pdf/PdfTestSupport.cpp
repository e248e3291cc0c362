/*
 * Helpers that let tests build a document in a temporary folder with a fixed clock and random
 * digit, then pull objects, streams and content lines back out of the written bytes. PdfDoc ties a
 * writer to "doc.pdf" in its own TempDir; init must come before any drawing and close before the
 * bytes are read. objectBody finds an object by its header, streamData cuts the stream out of that
 * body, and contentLines splits the stream on CR LF. pageWrites chains all of these to return the
 * writes of a single page.
 */
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

QDateTime fixedNow()
{
    return QDateTime(QDate(2013, 2, 8), QTime(15, 30, 12));
}

PdfEnvironment fixedEnvironment(const QString &folder)
{
    PdfEnvironment env;
    env.now = fixedNow;
    // A constant digit makes the default file name built from it the same on every run.
    env.randomDigit = [] { return 7; };
    env.outputFolder = folder;
    return env;
}

// dir is declared before path and pdf, so it is built first and its folder exists when both are
// initialised.
PdfDoc::PdfDoc()
    : path(dir.file(QStringLiteral("doc.pdf")))
    , pdf(std::make_unique<clsPDFCreator>(fixedEnvironment(dir.path())))
{
}

bool PdfDoc::init()
{
    // InitPDFFile takes the name by non-const reference and can store a name back into it, so a
    // copy keeps path unchanged.
    QString name = path;
    return pdf->InitPDFFile(name);
}

QByteArray PdfDoc::close()
{
    // A failed close still returns whatever bytes are on disk, and the expectation's message
    // carries the writer's error description.
    EXPECT_TRUE(pdf->ClosePDFFile()) << pdf->lastError().description.toStdString();
    return readFileBytes(path);
}

QByteArray objectBody(const QByteArray &file, int number)
{
    // The leading newline keeps number 1 from matching inside "11 0 obj"; number 5, for example,
    // looks for "\n5 0 obj\r\n".
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj\r\n";
    const qsizetype start = file.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype bodyStart = start + head.size();
    // The first "endobj" after the header closes the object; an empty array comes back when the
    // header or the end is missing.
    const qsizetype end = file.indexOf("endobj\r\n", bodyStart);
    return end < 0 ? QByteArray() : file.mid(bodyStart, end - bodyStart);
}

QByteArray streamData(const QByteArray &file, int number)
{
    const QByteArray body = objectBody(file, number);
    const qsizetype start = body.indexOf("stream\r\n");
    const qsizetype end = body.lastIndexOf("endstream");
    if (start < 0 || end < 0)
        return {};
    // 8 is the length of "stream\r\n"; lastIndexOf keeps everything up to "endstream", so the
    // data's final CR LF stays in it, as in "1 1 l\r\nS\r\n".
    return body.mid(start + 8, end - start - 8);
}

QList<QByteArray> contentLines(const QByteArray &file, int number)
{
    const QByteArray data = streamData(file, number);
    QList<QByteArray> lines;
    qsizetype from = 0;
    // A trailing CR LF ends the loop with from equal to size, so no empty last line is added; text
    // after the last CR LF becomes a line of its own.
    while (from < data.size()) {
        const qsizetype eol = data.indexOf("\r\n", from);
        if (eol < 0) {
            lines.append(data.mid(from));
            break;
        }
        lines.append(data.mid(from, eol - from));
        from = eol + 2;
    }
    return lines;
}

QList<QByteArray> pageWrites(const std::function<void(clsPDFCreator &)> &setup,
                             const std::function<void(clsPDFCreator &)> &draw)
{
    PdfDoc doc;
    if (!doc.init())
        return {"cannot create the document"};
    if (setup)
        setup(*doc.pdf);
    doc.pdf->BeginPage();
    draw(*doc.pdf);
    doc.pdf->EndPage();
    const QByteArray file = doc.close();
    EXPECT_TRUE(qpdfAccepts(doc.path));
    // The first "/Contents " reference is taken as the page's; the digits up to the next space
    // name its content stream, so "/Contents 6 0 R" gives 6.
    const qsizetype at = file.indexOf("/Contents ");
    const int contents = file.mid(at + 10, file.indexOf(' ', at + 10) - at - 10).toInt();
    return contentLines(file, contents);
}

void loadDeclarationFonts(clsPDFCreator &pdf)
{
    // The loading order decides the object numbers the fonts get, which the layout test counts on.
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

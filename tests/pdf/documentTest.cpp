/*
 * Checks the writer's output at the byte level: an empty document against a handwritten copy, the
 * cross-reference table against object offsets, object numbering for pages and for a declaration
 * layout, and where paper, margin, orientation and title settings land. Later tests wrap the
 * output in a device that fails after a byte budget, to show that a write error is reported on
 * close and removes only the document's own file. Other tests show that starting over or
 * destroying the writer leaves no file, and that a missing folder or an unopened writer fails.
 * Most documents are also checked with qpdf, one with pdftotext.
 */
#include "PdfTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Written by hand from the document layout: no page, no font, default title,
// 8 February 2013 15:30:12. Offsets: 1 at 10, 2 at 167, 4 at 359, 3 at 406, xref at 531.
const char EmptyDocument[] =
    "%PDF-1.3\r\n"
    "1 0 obj\r\n"
    "<<\r/Title (\\(senza titolo\\))\r/Author (PDF writer)\r/Creator  (PDF writer)\r"
    "/Producer (PDF writer)\r/CreationDate (D:20130208153012+01'00')\r>>\r\n"
    "endobj\r\n"
    "2 0 obj\r\n"
    "<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r/PageMode /UseNone\r/Lang (it) \r"
    "/ViewerPreferences << /HideToolbar false /DisplayDocTitle true /HideWindowUI false >>\r>>\r\n"
    "endobj\r\n"
    "4 0 obj\r\n"
    "<<\r/ProcSet [/PDF /Text ]\r>>\r\n"
    "endobj\r\n"
    "3 0 obj\r\n"
    "<<\r/Type /Pages\r/Count 0\r/MediaBox [0 0 595.2 842]\r/CropBox [0 0 595.2 842]\r\r"
    "/Kids [ ]\r/Resources 4 0 R\r>>\r\n"
    "endobj\r\n"
    "xref\r\n"
    "0 5\r\n"
    "0000000000 65535 f\r\n"
    "0000000010 00000 n\r\n"
    "0000000167 00000 n\r\n"
    "0000000406 00000 n\r\n"
    "0000000359 00000 n\r\n"
    "trailer\r<<\r/Size 5\r/Info 1 0 R\r/Root 2 0 R\r>>\r\n"
    "startxref\r531\r\n"
    "%%EOF\r\r\n";

// A single extra byte moves every later offset, so byte equality also checks the xref values and
// startxref.
TEST(PdfDocument, EmptyDocumentIsWrittenByteForByte)
{
    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    const QByteArray bytes = doc.close();
    EXPECT_EQ(bytes.toStdString(), std::string(EmptyDocument));
    EXPECT_TRUE(qpdfAccepts(doc.path));
    EXPECT_EQ(doc.pdf->Pages(), 0);
}

// Every cross-reference entry is 20 bytes and points at its object; startxref at the table.
void expectConsistentCrossReference(const QByteArray &file)
{
    // lastIndexOf picks the final startxref; the 10 skipped bytes are "startxref\r", and the
    // offset runs up to the next CR LF.
    const qsizetype sx = file.lastIndexOf("startxref\r");
    ASSERT_GE(sx, 0);
    const qint64 xref = file.mid(sx + 10, file.indexOf("\r\n", sx) - sx - 10).toLongLong();
    // The offset must land exactly on the "xref" keyword.
    ASSERT_EQ(file.mid(xref, 6), QByteArray("xref\r\n"));
    const qsizetype countEnd = file.indexOf("\r\n", xref + 6);
    // xref + 8 skips "xref\r\n0 ", leaving the entry count, which is 5 for the empty document.
    const int size = file.mid(xref + 8, countEnd - xref - 8).toInt();
    const qsizetype table = countEnd + 2;
    EXPECT_EQ(file.mid(table, 20), QByteArray("0000000000 65535 f\r\n"));
    // Entry n lies 20 bytes per entry after the free entry 0, and its first ten digits must be the
    // byte offset of "n 0 obj".
    for (int n = 1; n < size; ++n) {
        const QByteArray entry = file.mid(table + 20 * n, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n\r\n")) << n << ": " << entry.toStdString();
        const qint64 offset = entry.left(10).toLongLong();
        EXPECT_TRUE(file.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\r\n")) << "object " << n;
    }
    // The trailer follows right after the last entry and must repeat the same size.
    EXPECT_TRUE(file.mid(table + 20 * size).startsWith("trailer\r<<\r/Size " + QByteArray::number(size) + "\r"));
    EXPECT_TRUE(file.endsWith("%%EOF\r\r\n"));
}

// Each page takes a page object, a content stream and a separate length object: the first page
// uses 5, 6 and 7, the second 8, 9 and 10, so the size is 11.
TEST(PdfDocument, PagesTakeThreeObjectsEachWithTheirStreamLength)
{
    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    EXPECT_EQ(doc.pdf->BeginPage(), 1);
    doc.pdf->LineTo(1, 1, 1);
    doc.pdf->EndPage();
    EXPECT_EQ(doc.pdf->BeginPage(), 2);
    EXPECT_EQ(doc.pdf->Pages(), 2);
    doc.pdf->EndPage();
    const QByteArray file = doc.close();

    expectConsistentCrossReference(file);
    EXPECT_EQ(objectBody(file, 5), QByteArray("<<\r/Type /Page\r/Parent 3 0 R\r/Contents 6 0 R\r>>\r\n"));
    EXPECT_TRUE(objectBody(file, 6).startsWith("<< /Length 7 0 R >>\rstream\r\n"));
    // The length counts the content up to "endstream", its last CR LF included.
    EXPECT_EQ(streamData(file, 6), QByteArray("1 1 l\r\nS\r\n"));
    // Ten bytes: "1 1 l\r\n" is 7 and "S\r\n" is 3.
    EXPECT_EQ(objectBody(file, 7), QByteArray("10\r\n"));
    // The second page drew nothing, so its length object holds 0.
    EXPECT_EQ(objectBody(file, 10), QByteArray("0\r\n"));
    EXPECT_TRUE(objectBody(file, 3).contains("\r/Count 2\r"));
    // The doubled space before the closing bracket is part of the expected output.
    EXPECT_TRUE(objectBody(file, 3).contains("\r/Kids [5 0 R 8 0 R  ]\r"));
    EXPECT_TRUE(file.contains("trailer\r<<\r/Size 11\r"));
    EXPECT_TRUE(qpdfAccepts(doc.path));
}

// Five fonts fill objects 5 to 13 and the four named objects fill 14 to 21, so page i has its page
// object at 19 + 3i and its contents at 20 + 3i, and k pages give 22 + 3k entries.
TEST(PdfDocument, DeclarationLayoutNumbersItsObjects)
{
    PdfDoc doc;
    clsPDFCreator &pdf = *doc.pdf;
    pdf.setScaleMode(3);
    pdf.setPaperSize(0);
    pdf.setMargin(0);
    pdf.setOrientation(0);
    pdf.setEncodeASCII85(false);
    ASSERT_TRUE(doc.init());
    loadDeclarationFonts(pdf);
    for (const char *name : {"CodFiscAnno", "CodFisc", "CodFiscAnno2", "CodFisc2"}) {
        pdf.StartObject(QString::fromLatin1(name), 0);
        pdf.EndObject();
    }
    const int k = 3;
    for (int i = 1; i <= k; ++i) {
        pdf.BeginPage();
        pdf.SetTextHorizontalScaling(120);
        pdf.DrawObject(QStringLiteral("CodFisc"));
        pdf.DrawText(1, 28, QStringLiteral("Pagina %1").arg(i), QStringLiteral("Fnt1"), 10);
        pdf.EndPage();
    }
    const QByteArray file = doc.close();
    expectConsistentCrossReference(file);
    for (int i = 1; i <= k; ++i)
        EXPECT_TRUE(objectBody(file, 19 + 3 * i).contains("/Contents " + QByteArray::number(20 + 3 * i) + " 0 R"));
    EXPECT_TRUE(file.contains("xref\r\n0 " + QByteArray::number(22 + 3 * k) + "\r\n"));
    EXPECT_TRUE(file.contains("/Size " + QByteArray::number(22 + 3 * k) + "\r"));
    EXPECT_TRUE(objectBody(file, 3).contains("/MediaBox [0 0 595.2 842]\r/CropBox [0 0 595.2 842]\r\r/Kids"));
    EXPECT_TRUE(qpdfAccepts(doc.path));
    // pdftotext reads only page 3 and writes to standard output, showing that the last page's text
    // can be extracted.
    const ToolResult text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"),
                                                                  doc.path, QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains("Pagina 3")) << text.output.toStdString();
}

TEST(PdfDocument, SettingsReachThePageTreeAndInformation)
{
    struct Case
    {
        const char *label;
        std::function<void(clsPDFCreator &)> set;
        const char *expected; // a piece of the page tree, or of object 1
    };
    // The unknown-size case sets letter first and then 9, so an unknown code leaves the previous
    // size in place. The two margin cases differ only in order: a margin set before the unit stays
    // 1 point, while one set after the centimetre unit becomes 28.346 points, and 595.2 - 28.346
    // gives 566.854. Inch sizes become 8 × 72 = 576 and 10 × 72 = 720. In the title, the backslash
    // and the parentheses are escaped and è is written as the single byte 0xE8.
    const Case cases[] = {
        {"A3", [](clsPDFCreator &p) { p.setPaperSize(1); }, "/MediaBox [0 0 842 1190.5]"},
        {"letter", [](clsPDFCreator &p) { p.setPaperSize(2); }, "/MediaBox [0 0 612 792]"},
        {"612 x 864", [](clsPDFCreator &p) { p.setPaperSize(3); }, "/MediaBox [0 0 612 864]"},
        {"unknown size", [](clsPDFCreator &p) { p.setPaperSize(2); p.setPaperSize(9); }, "/MediaBox [0 0 612 792]"},
        {"centimetre margin",
         [](clsPDFCreator &p) { p.setScaleMode(3); p.setMargin(1); },
         "/CropBox [28.346 28.346 566.854 813.654]"},
        {"margin before the unit",
         [](clsPDFCreator &p) { p.setMargin(1); p.setScaleMode(3); },
         "/CropBox [1 1 594.2 841]"},
        {"inch width", [](clsPDFCreator &p) { p.setScaleMode(1); p.setPaperWidth(8); p.setPaperHeight(10); },
         "/MediaBox [0 0 576 720]"},
        {"landscape", [](clsPDFCreator &p) { p.setOrientation(1); }, "/CropBox [0 0 595.2 842]\r/Rotate 90\r/Kids"},
        {"title", [](clsPDFCreator &p) { p.setTitle(QStringLiteral("a\\b (x) è")); }, "/Title (a\\\\b \\(x\\) \xe8)\r"},
    };
    for (const Case &c : cases) {
        PdfDoc doc;
        // Each case gets a fresh document and applies its settings before InitPDFFile.
        c.set(*doc.pdf);
        ASSERT_TRUE(doc.init());
        const QByteArray file = doc.close();
        EXPECT_TRUE(file.contains(c.expected)) << c.label << "\n" << objectBody(file, 3).toStdString();
    }
}

// An empty name makes InitPDFFile build one inside the output folder from the clock and the random
// digit, and write it back into the argument.
TEST(PdfDocument, DefaultNameIsBuiltFromTheClockAndStoredBack)
{
    struct Case { QDateTime now; int digit; const char *name; };
    const Case cases[] = {
        {QDateTime(QDate(2013, 2, 8), QTime(15, 30, 12)), 7, "quv_2013_prn_4DC0D0F.pdf"},   // 81530127
        {QDateTime(QDate(2013, 3, 25), QTime(9, 5, 1)), 0, "quv_2013_prn_EF481B2.pdf"},     // 250905010
    };
    for (const Case &c : cases) {
        TempDir dir;
        PdfEnvironment env = fixedEnvironment(dir.path());
        // The lambdas capture c by reference, and c outlives pdf within the loop body.
        env.now = [&c] { return c.now; };
        env.randomDigit = [&c] { return c.digit; };
        clsPDFCreator pdf(env);
        QString name;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        EXPECT_EQ(name, dir.file(QString::fromLatin1(c.name)));
        ASSERT_TRUE(pdf.ClosePDFFile());
        EXPECT_TRUE(QFileInfo::exists(name));
    }
}

// Fails every write once `budget` bytes have gone through.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QIODevice *target, qint64 budget)
        : m_target(target), m_budget(budget)
    {
        // The device must be open for QIODevice::write to reach writeData.
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        // A write larger than what remains fails as a whole, with nothing passed on; with a budget
        // of 0, the first nonempty write fails.
        if (len > m_budget) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_budget -= len;
        // The target's own result is returned, so a short or failed target write shows through.
        return m_target->write(data, len);
    }

private:
    QIODevice *m_target;
    qint64 m_budget;
};

PdfEnvironment failingEnvironment(const QString &folder, qint64 budget)
{
    PdfEnvironment env = fixedEnvironment(folder);
    // Each wrapped file gets its own FailingDevice with the same budget.
    env.wrapOutput = [budget](QIODevice *file) { return std::make_unique<FailingDevice>(file, budget); };
    return env;
}

// Enough pages for the output to be handed over several times.
void writePages(clsPDFCreator &pdf, int pages)
{
    // 200 line writes per page make each stream large, so 100 pages pass 200000 bytes.
    for (int p = 0; p < pages; ++p) {
        pdf.BeginPage();
        for (int i = 0; i < 200; ++i)
            pdf.LineTo(float(i), float(p), 1);
        pdf.EndPage();
    }
}

TEST(PdfDocument, WriteFailureSticksAndRemovesTheFile)
{
    const int pages = 100;
    qint64 size = 0;
    {
        PdfDoc whole;
        ASSERT_TRUE(whole.init());
        writePages(*whole.pdf, pages);
        size = whole.close().size();
        ASSERT_GT(size, 200000); // handed over in several pieces
    }
    struct Case { qint64 budget; const char *when; };
    // size comes from an identical run without the wrapper, so size - 5 lets all but the last five
    // bytes through.
    const Case cases[] = {{0, "at the first bytes"}, {size / 2, "part way"}, {size - 5, "in the trailer"}};
    for (const Case &c : cases) {
        TempDir dir;
        clsPDFCreator pdf(failingEnvironment(dir.path(), c.budget));
        QString name = dir.file(QStringLiteral("out.pdf"));
        // Opening and page calls are not checked for failure; the error is expected to come out of
        // ClosePDFFile.
        ASSERT_TRUE(pdf.InitPDFFile(name)) << c.when;
        writePages(pdf, pages);
        EXPECT_FALSE(pdf.ClosePDFFile()) << c.when;
        EXPECT_EQ(pdf.lastError().number, 57) << c.when;
        // The device gives no system reason.
        EXPECT_EQ(pdf.lastError().description, QStringLiteral("Impossibile scrivere il file \"%1\".").arg(name))
            << c.when;
        // After the failure the partly written file is gone.
        EXPECT_FALSE(QFileInfo::exists(name)) << c.when;
    }
}

// On failure, neither a symbolic link given as the name, nor its target, nor a file swapped in
// under the name after InitPDFFile is removed.
TEST(PdfDocument, FailureNeverRemovesAnotherPath)
{
    TempDir dir;
    // A link to a file: the link and its target stay.
    const QString target = dir.file(QStringLiteral("target.pdf"));
    const QString link = dir.file(QStringLiteral("link.pdf"));
    dir.write(QStringLiteral("target.pdf"), "old");
    ASSERT_TRUE(QFile::link(target, link));
    {
        clsPDFCreator pdf(failingEnvironment(dir.path(), 0));
        QString name = link;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        EXPECT_FALSE(pdf.ClosePDFFile());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));

    // A file put in the document's place while it was written stays.
    const QString path = dir.file(QStringLiteral("doc.pdf"));
    clsPDFCreator pdf(failingEnvironment(dir.path(), 0));
    QString name = path;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    // Removing and rewriting the path puts a different file where the writer's file was.
    ASSERT_TRUE(QFile::remove(path));
    dir.write(QStringLiteral("doc.pdf"), "someone else's");
    EXPECT_FALSE(pdf.ClosePDFFile());
    EXPECT_EQ(dir.read(QStringLiteral("doc.pdf")), QByteArray("someone else's"));
}

// Calling InitPDFFile again removes the first file, and destroying the writer without ClosePDFFile
// removes the second.
TEST(PdfDocument, DocumentGivenUpRemovesItsFile)
{
    TempDir dir;
    const QString first = dir.file(QStringLiteral("first.pdf"));
    const QString second = dir.file(QStringLiteral("second.pdf"));
    {
        clsPDFCreator pdf(fixedEnvironment(dir.path()));
        QString name = first;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        writePages(pdf, 3);
        name = second; // starting again gives the first document up
        ASSERT_TRUE(pdf.InitPDFFile(name));
        EXPECT_FALSE(QFileInfo::exists(first));
        writePages(pdf, 1);
    } // destroyed before ClosePDFFile
    EXPECT_FALSE(QFileInfo::exists(second));
    // An empty folder also shows that no side file is left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A folder that does not exist makes InitPDFFile fail without creating anything, and ClosePDFFile
// on a writer never initialised fails with its own error number, even after BeginPage.
TEST(PdfDocument, FileThatCannotBeCreatedOrIsNotOpenFails)
{
    TempDir dir;
    clsPDFCreator pdf(fixedEnvironment(dir.path()));
    QString name = dir.file(QStringLiteral("missing/doc.pdf"));
    EXPECT_FALSE(pdf.InitPDFFile(name));
    EXPECT_EQ(pdf.lastError().number, 75);
    EXPECT_EQ(pdf.lastError().description,
              QStringLiteral("Impossibile creare il file \"%1\": la cartella non esiste.").arg(name));
    EXPECT_FALSE(QFileInfo::exists(name));

    clsPDFCreator notOpen(fixedEnvironment(dir.path()));
    notOpen.BeginPage();
    EXPECT_FALSE(notOpen.ClosePDFFile());
    EXPECT_EQ(notOpen.lastError().number, 52);
}

} // namespace

/*
 * Checks how the PDF writer stores named forms. Each StartObject/EndObject pair becomes a Form
 * XObject, with its stream length in a separate object, and the page resources list every form.
 * DrawObject, or the flags given to StartObject, decide on which pages a form's Do line is
 * written. The tests read the written file back by object number through the support helpers, then
 * have qpdf accept it and pdftotext read its text.
 */
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfForms, HeaderFormsOfTheDeclarationLayout)
{
    PdfDoc doc;
    clsPDFCreator &pdf = *doc.pdf;
    pdf.setScaleMode(3);
    ASSERT_TRUE(doc.init());
    loadDeclarationFonts(pdf);
    float anno = 0;
    float year = 0;
    // Registered in this order, the forms take objects 14, 16, 18 and 20, each followed by the
    // object that holds its stream length, as the checks below expect.
    const char *names[] = {"CodFiscAnno", "CodFisc", "CodFiscAnno2", "CodFisc2"};
    for (const char *name : names) {
        pdf.StartObject(QString::fromLatin1(name), 0);
        pdf.SetLineWidth(0.02f);
        pdf.Rectangle(1, 27, 19, 1.5f, 1);
        // Before the first page the horizontal scaling is 0: right alignment measures 0.
        anno = pdf.DrawText(18, 27.5f, QStringLiteral("ANNO"), QStringLiteral("Fnt3"), 12, 1);
        year = pdf.DrawText(18, 27, QStringLiteral("2012"), QStringLiteral("Fnt4"), 12, 1);
        pdf.DrawText(1.2f, 27.5f, QString::fromLatin1(name), QStringLiteral("Fnt1"), 8);
        pdf.EndObject();
    }
    // Only the last form's returned positions are kept; with a measured width of 0 the
    // right-aligned texts end where they start, at x 18.
    EXPECT_EQ(anno, 18);
    EXPECT_EQ(year, 18);
    // Only CodFisc2 is placed on the single page; the other three forms are written to the file
    // but drawn nowhere.
    pdf.BeginPage();
    pdf.DrawObject(QStringLiteral("CodFisc2"));
    pdf.EndPage();
    const QByteArray file = doc.close();

    for (int i = 0; i < 4; ++i) {
        // Form i sits at object 14 + 2i, with an indirect /Length pointing at 15 + 2i; for example
        // CodFiscAnno2 (i = 2) is object 18 and its length is in 19.
        const QByteArray body = objectBody(file, 14 + 2 * i);
        EXPECT_TRUE(body.startsWith("<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /" + QByteArray(names[i])
                                    + "\r/BBox [0 0 595.2 842]\r/Matrix [1 0 0 1 0 0]\r/Length "
                                    + QByteArray::number(15 + 2 * i) + " 0 R >>\rstream\r\n"))
            << body.toStdString();
        // The length object must hold exactly the byte count of the form's stream data, followed
        // by CR LF.
        EXPECT_EQ(objectBody(file, 15 + 2 * i), QByteArray::number(streamData(file, 14 + 2 * i).size()) + "\r\n");
    }
    // Object 4 is the page resource dictionary. It names all four forms, placed or not.
    EXPECT_TRUE(objectBody(file, 4).contains("/ProcSet [/PDF /Text ]\r/XObject <<\r\r/CodFiscAnno 14 0 R \r"
                                             "/CodFisc 16 0 R \r/CodFiscAnno2 18 0 R \r/CodFisc2 20 0 R \r>>\r>>"));
    // Flags 0: the page begins with its own content.
    EXPECT_EQ(contentLines(file, 23).value(0), QByteArray("/CodFisc2 Do"));
    // 18 cm at 72/2.54 points per cm is 510.236 and 27.5 cm is 779.528, so the ANNO text of the
    // first form keeps the x it was given.
    EXPECT_TRUE(contentLines(file, 14).contains("510.236 779.528 Td")); // 18 cm, not moved
    EXPECT_TRUE(qpdfAccepts(doc.path));
    const ToolResult text = runTool(QStringLiteral("pdftotext"), {doc.path, QStringLiteral("-")});
    EXPECT_TRUE(text.output.contains("CodFisc2")) << text.output.toStdString();
    // Unplaced forms give no visible text, so their names must not be extracted.
    EXPECT_FALSE(text.output.contains("CodFiscAnno")) << text.output.toStdString();
}

TEST(PdfForms, PageSelectionFlagsPlaceFormsByThemselves)
{
    // Pages 1 to 4 on which each flag value places its form.
    struct Case { int flags; bool p1; bool p2; bool p3; bool p4; };
    // For example, 4 places its form on pages 1 and 3, 12 only on page 3, 14 on pages 2 to 4, and
    // 15 on all four; 0, 1, 8 and 9 place it on none of these pages.
    const Case cases[] = {
        {0, false, false, false, false}, {1, false, false, false, false}, {8, false, false, false, false},
        {9, false, false, false, false}, {2, false, true, false, true}, {3, false, true, false, true},
        {10, false, true, false, true}, {11, false, true, false, true}, {4, true, false, true, false},
        {5, true, false, true, false}, {12, false, false, true, false}, {13, false, false, true, false},
        {6, true, true, true, true}, {14, false, true, true, true}, {7, true, true, true, true},
        {15, true, true, true, true},
    };
    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    for (const Case &c : cases) {
        // Each form is named after its flags, such as F12, so the expected lines below can be
        // built from the table; MoveTo gives each form a non-empty body.
        doc.pdf->StartObject(QStringLiteral("F%1").arg(c.flags), c.flags);
        doc.pdf->MoveTo(0, 0);
        doc.pdf->EndObject();
    }
    QList<int> contents;
    for (int p = 1; p <= 4; ++p) {
        doc.pdf->BeginPage();
        doc.pdf->MoveTo(1, 1);
        doc.pdf->EndPage();
        // The 16 forms take two objects each from 5, so page p's three objects start at 37 + 3(p -
        // 1) and its content is the second of them; page 1's content is object 38.
        contents.append(5 + 2 * 16 + 3 * (p - 1) + 1);
    }
    // Registered after the pages above: from the next page on.
    doc.pdf->StartObject(QStringLiteral("Late"), 7);
    doc.pdf->EndObject();
    doc.pdf->BeginPage();
    doc.pdf->EndPage();
    const QByteArray file = doc.close();
    EXPECT_TRUE(qpdfAccepts(doc.path));

    for (int p = 1; p <= 4; ++p) {
        QList<QByteArray> expected;
        for (const Case &c : cases) {
            const bool on[] = {c.p1, c.p2, c.p3, c.p4};
            // The Do lines of the page's forms come in table order, before the page's own MoveTo,
            // which is written as "1 1 m".
            if (on[p - 1])
                expected.append("/F" + QByteArray::number(c.flags) + " Do");
        }
        expected.append("1 1 m");
        EXPECT_EQ(contentLines(file, contents[p - 1]), expected) << "page " << p;
    }
    // Page 5's content object is 5 + 32 for the forms + 12 for the four pages + 2 for the Late
    // form + 1 = 52.
    const QList<QByteArray> last = contentLines(file, 5 + 2 * 16 + 12 + 2 + 1);
    EXPECT_EQ(last.size(), 9); // page 5: the eight forms of odd pages, then the late one
    EXPECT_EQ(last.value(8), QByteArray("/Late Do"));
}

} // namespace

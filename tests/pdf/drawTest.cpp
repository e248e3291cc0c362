/*
 * Checks the content-stream lines clsPDFCreator writes for text, state, colour and path calls, and
 * the values some calls return: where placed text starts, the radius a rectangle used, and whether
 * an arc became a pie. Each check gives pageWrites an optional setup callback and a drawing
 * callback, then compares the lines it returns. One test instead writes a whole file and reads its
 * text back with pdftotext.
 */
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Lines = QList<QByteArray>;

Lines L(std::initializer_list<const char *> lines)
{
    Lines out;
    for (const char *l : lines)
        out.append(QByteArray(l));
    return out;
}

// Fnt3 is loaded with LoadFont, so its text can be measured and aligned. Fnt4 comes from
// LoadFontStandard, which Length measures as 0, so alignment never moves its text.
void loadFonts(clsPDFCreator &pdf)
{
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

TEST(PdfText, CentredTextIsMeasuredAndPlacedInCentimetres)
{
    float left = 0;
    const Lines lines = pageWrites(
        [](clsPDFCreator &pdf) { pdf.setScaleMode(3); loadFonts(pdf); },
        [&](clsPDFCreator &pdf) {
            pdf.SetTextHorizontalScaling(120);
            left = pdf.DrawText(10.5f, 1.5f, QStringLiteral("A"), QStringLiteral("Fnt3"), 12, 2, 0);
        });
    // Scale mode 3 is centimetres, so x 10.5 is 297.638 points and y 1.5 is 42.52. A in Courier at
    // 12 points is 7.2 wide, or 8.64 at 120% scaling. Alignment 2 centres it, so it starts at
    // 297.638 - 4.32 = 293.318, which is returned as 10.3476 centimetres.
    EXPECT_NEAR(left, 10.3476f, 1e-5);
    EXPECT_EQ(lines, L({"120 Tz", "BT", "/Fnt3 12 Tf", "293.318 42.52 Td", "(A) Tj", "ET"}));
}

TEST(PdfText, AlignmentRotationAndEscaping)
{
    struct Case
    {
        const char *label;
        QString text;
        QString font;
        int align;
        float rotate;
        float left; // x returned, from x 100 in points
        Lines writes;
    };
    // Right alignment subtracts the measured width from x: ANNO in Courier at 10 points is 24
    // wide, so 100 gives 76. The font name matches whatever its case but is written as given. A
    // rotation writes cosine, sine, minus sine and cosine before x and y as a Tm matrix.
    const Case cases[] = {
        {"right in a standard font stays", QStringLiteral("ANNO"), QStringLiteral("Fnt4"), 1, 0, 100,
         L({"BT", "/Fnt4 10 Tf", "100 20 Td", "(ANNO) Tj", "ET"})},
        {"right", QStringLiteral("ANNO"), QStringLiteral("fnt3"), 1, 0, 76,       // 4 x 6 points
         L({"BT", "/fnt3 10 Tf", "76 20 Td", "(ANNO) Tj", "ET"})},
        {"other alignment is left", QStringLiteral("ANNO"), QStringLiteral("Fnt3"), 5, 0, 100,
         L({"BT", "/Fnt3 10 Tf", "100 20 Td", "(ANNO) Tj", "ET"})},
        {"quarter turn", QStringLiteral("su"), QStringLiteral("Fnt3"), 0, 90, 100,
         L({"BT", "/Fnt3 10 Tf", "0 1 -1 0 100 20 Tm", "(su) Tj", "ET"})},
        {"escaped, in Windows-1252", QStringLiteral("(c:\\) € è"), QStringLiteral("Fnt3"), 0, 0, 100,
         L({"BT", "/Fnt3 10 Tf", "100 20 Td", "(\\(c:\\\\\\) \x80 \xe8) Tj", "ET"})},
    };
    for (const Case &c : cases) {
        float left = 0;
        const Lines lines = pageWrites(loadFonts, [&](clsPDFCreator &pdf) {
            left = pdf.DrawText(100, 20, c.text, c.font, 10, c.align, c.rotate);
        });
        EXPECT_FLOAT_EQ(left, c.left) << c.label;
        EXPECT_EQ(lines, c.writes) << c.label;
    }
}

TEST(PdfText, TextIsReadBack)
{
    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    doc.pdf->LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    doc.pdf->BeginPage();
    doc.pdf->DrawText(50, 700, QStringLiteral("Unità locale (sede) € 1.234,50"), QStringLiteral("Fnt1"), 12);
    doc.pdf->DrawText(50, 600, QStringLiteral("Ragione sociale"), QStringLiteral("Fnt1"), 12, 0, 90);
    doc.pdf->EndPage();
    doc.close();
    // pdftotext shows that the accented letter, the euro sign and the escaped parentheses survive,
    // and that the line turned by 90 degrees still reads as text.
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {doc.path, QStringLiteral("-")});
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QString text = QString::fromUtf8(r.output);
    EXPECT_TRUE(text.contains(QStringLiteral("Unità locale (sede) € 1.234,50"))) << r.output.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ragione sociale"))) << r.output.toStdString();
}

TEST(PdfOperators, StateColourAndLineStyle)
{
    const Lines lines = pageWrites(nullptr, [](clsPDFCreator &pdf) {
        pdf.SetWordSpacing(1.5f);
        pdf.SetCharSpacing(0.25f);
        pdf.SetTextRenderingMode(2);
        pdf.SetTextRenderingMode(3);   // ignored
        // A colour above zero is read as 0xBBGGRR, with red in the low byte, so 255 is pure red.
        // Zero and negative values give a grey of their magnitude over 255, so -128 is 0.502 and
        // -255 is 1.
        pdf.SetColorStroke(0);
        pdf.SetColorStroke(-128);
        pdf.SetColorStroke(255);
        pdf.SetColorFill(16777215);
        pdf.SetColorFill(0x804020);     // red 0x20, green 0x40, blue 0x80
        pdf.SetColorFill(-255);
        pdf.SetDash(0, 0);
        pdf.SetDash(0, 1);
        pdf.SetLineWidth(0.5f);
        pdf.SetLineCap(0);
        pdf.SetLineCap(3);             // ignored
        pdf.SetLineJoin(2);
        pdf.SetLineJoin(-1);           // ignored
        pdf.SetMiterLimit(0.5f);       // ignored
        pdf.SetMiterLimit(10);
    });
    EXPECT_EQ(lines, L({"1.5 Tw", "0.25 Tc", "2 Tr", "0 G", "0.502 G", "1 0 0 RG", "1 1 1 rg",
                        "0.125 0.251 0.502 rg", "1 g", "[ ] 0 d", "[0 1] 0 d", "0.5 w", "0 J", "2 j", "10 M"}));
}

TEST(PdfOperators, LengthsAreConvertedToPoints)
{
    // Scale mode 2 is millimetres: 25.4 becomes 72 points, 10 becomes 28.346 and 1 becomes 2.835.
    const Lines lines = pageWrites([](clsPDFCreator &pdf) { pdf.setScaleMode(2); }, [](clsPDFCreator &pdf) {
        pdf.SetLineWidth(25.4f);
        pdf.SetDash(2.54f, 1);
        pdf.MoveTo(10, 20);
        pdf.SetMiterLimit(2); // a ratio, not converted
    });
    EXPECT_EQ(lines, L({"72 w", "[7.2 2.835] 0 d", "28.346 56.693 m", "2 M"}));
}

TEST(PdfOperators, PathFlagsPaintAsTheTableSays)
{
    // Options are bits: 1 strokes, 2 closes and 4 fills. With a fill the close is folded into the
    // operator, giving f for 6 and b for 7. Bit 8 changes nothing, so 15 paints like 7 and 9 like
    // 1.
    const std::pair<int, Lines> cases[] = {
        {0, {}}, {1, L({"S"})}, {2, L({"h"})}, {3, L({"h", "S"})}, {4, L({"f"})},
        {5, L({"B"})}, {6, L({"f"})}, {7, L({"b"})}, {15, L({"b"})}, {9, L({"S"})},
    };
    for (const auto &[options, paint] : cases) {
        const Lines lines = pageWrites(nullptr, [options = options](clsPDFCreator &pdf) { pdf.LineTo(1, 2, options); });
        EXPECT_EQ(lines, L({"1 2 l"}) + paint) << options;
        const Lines curve = pageWrites(nullptr, [options = options](clsPDFCreator &pdf) {
            pdf.Curve(1, 2, 3, 4, 5, 6, options);
        });
        EXPECT_EQ(curve, L({"1 2 3 4 5 6 c"}) + paint) << options;
    }
}

TEST(PdfOperators, RectanglesPlainAndRounded)
{
    float ray = -1;
    EXPECT_EQ(pageWrites(nullptr, [&](clsPDFCreator &pdf) { ray = pdf.Rectangle(10, 20, 100, 50, 1, 0); }),
              L({"n", "10 20 100 50 re", "S"}));
    EXPECT_EQ(pageWrites(nullptr, [&](clsPDFCreator &pdf) { ray = pdf.Rectangle(10, 20, 100, 50, 4, -3); }),
              L({"n", "10 20 100 50 re", "f"}));
    EXPECT_EQ(ray, -3);

    // A radius above half the height is limited to it: r 25, e 13.75.
    const Lines rounded = pageWrites(nullptr, [&](clsPDFCreator &pdf) { ray = pdf.Rectangle(10, 20, 100, 50, 1, 40); });
    EXPECT_EQ(ray, 25);
    EXPECT_EQ(rounded, L({"n", "35 20 m", "85 20 l", "98.75 20 110 31.25 110 45 c", "110 45 l",
                          "110 58.75 98.75 70 85 70 c", "35 70 l", "21.25 70 10 58.75 10 45 c", "10 45 l",
                          "10 31.25 21.25 20 35 20 c", "S"}));
    // Limited by the width first.
    pageWrites(nullptr, [&](clsPDFCreator &pdf) { ray = pdf.Rectangle(0, 0, 8, 50, 1, 6); });
    EXPECT_EQ(ray, 4);
}

TEST(PdfOperators, CircleIsFourCurves)
{
    // Each quarter is one curve whose controls lie 11 from its ends, 0.55 of the radius 20,
    // starting at the bottom point 100,80. Option 5 fills and strokes with B.
    const Lines lines = pageWrites(nullptr, [](clsPDFCreator &pdf) { pdf.DrawCircle(100, 100, 20, 5); });
    EXPECT_EQ(lines, L({"100 80 m", "111 80 120 89 120 100 c", "120 111 111 120 100 120 c",
                        "89 120 80 111 80 100 c", "80 89 89 80 100 80 c", "B"}));
}

TEST(PdfOperators, ArcsArePolylines)
{
    struct Case
    {
        const char *label;
        std::function<bool(clsPDFCreator &)> draw;
        bool pie;
        Lines writes;
    };
    // Points come every step degrees from the start while they stay within the end, so 0 to 100 by
    // 60 draws 0 and 60 but not 100. A fill or a true flag makes a pie that leaves from the centre
    // and returns to it; otherwise the path moves to the centre and then to the first point. In
    // the fourth case 0.5 halves the vertical radius and 90 turns each point, so at 90 degrees 0,1
    // becomes -1,0.
    const Case cases[] = {
        {"quarter arc", [](clsPDFCreator &p) { return p.Arc(0, 0, 1, 0, 90, 1, false, 0, 30, 1); }, false,
         L({"n", "0 0 m", "1 0 m", "1 0 l", "0.866 0.5 l", "0.5 0.866 l", "0 1 l", "S"})},
        {"fill makes a pie", [](clsPDFCreator &p) { return p.Arc(10, 10, 2, 0, 90, 1, false, 0, 45, 4); }, true,
         L({"n", "10 10 m", "12 10 l", "11.414 11.414 l", "10 12 l", "10 10 l", "f"})},
        {"stops before an end between steps", [](clsPDFCreator &p) { return p.Arc(0, 0, 1, 0, 100, 1, false, 0, 60, 0); },
         false, L({"n", "0 0 m", "1 0 m", "1 0 l", "0.5 0.866 l"})},
        {"backwards, flattened and turned",
         [](clsPDFCreator &p) { return p.Arc(0, 0, 2, 90, 0, 0.5f, false, 90, -90, 1); }, false,
         L({"n", "0 0 m", "-1 0 m", "-1 0 l", "0 2 l", "S"})},
        {"wrong sign draws no point", [](clsPDFCreator &p) { return p.Arc(0, 0, 1, 0, 90, 1, true, 0, -30, 1); }, true,
         L({"n", "0 0 m", "0 0 l", "S"})},
        // A step of 0 would never end.
        {"step 0", [](clsPDFCreator &p) { return p.Arc(0, 0, 1, 0, 90, 1, false, 0, 0, 1); }, false,
         L({"n", "0 0 m", "S"})},
    };
    for (const Case &c : cases) {
        // Starts opposite to the expected value, so a callback that never runs fails the check.
        bool pie = !c.pie;
        const Lines lines = pageWrites(nullptr, [&](clsPDFCreator &pdf) { pie = c.draw(pdf); });
        EXPECT_EQ(pie, c.pie) << c.label;
        EXPECT_EQ(lines, c.writes) << c.label;
    }
}

} // namespace

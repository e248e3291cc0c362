/*
 * Checks the width tables of FontMetrics against Type 1 metric files read from disk, then checks
 * the font objects clsPDFCreator writes and how it measures text. readAfm parses a metric file
 * into widths by glyph name and by code. winAnsiGlyph names the glyph behind each WinAnsiEncoding
 * code so that a table width can be looked up by name, and Fixed lists the codes taken from no
 * file. The last tests write files that qpdf and pdffonts read back, or measure text with Length
 * under different scales and text states.
 */
#include "PdfTestSupport.h"

#include "pdf/FontMetrics.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

namespace {

// ---- the widths against the metric files they were taken from

const QString AfmFolder = QStringLiteral("/usr/share/fonts/type1/urw-base35/");

// byName keeps the first width seen for each glyph name. byCode holds only glyphs whose code is
// zero or more, indexed in the font's own encoding.
struct Afm
{
    QHash<QByteArray, int> byName;
    QHash<int, int> byCode; // the font's own encoding
};

// "C 32 ; WX 250 ; N space ; B 125 0 125 0 ;"
Afm readAfm(const QString &name)
{
    // Each C line is split on ';' and each field on spaces. The C, WX and N fields give the code,
    // width and name, and other fields such as B are skipped. A file that fails to open also fails
    // the size check and yields an empty Afm.
    Afm afm;
    QFile f(AfmFolder + name + QStringLiteral(".afm"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.startsWith("C "))
            continue;
        int code = -1;
        int width = -1;
        QByteArray glyph;
        for (const QByteArray &field : line.split(';')) {
            const QList<QByteArray> kv = field.trimmed().split(' ');
            // Skips empty fields, such as the one after the final ';'.
            if (kv.size() < 2)
                continue;
            if (kv[0] == "C")
                code = kv[1].toInt();
            else if (kv[0] == "WX")
                width = kv[1].toInt();
            else if (kv[0] == "N")
                glyph = kv[1];
        }
        if (!afm.byName.contains(glyph))
            afm.byName.insert(glyph, width);
        // Glyphs outside the encoding carry C -1, so they can be found only by name.
        if (code >= 0)
            afm.byCode.insert(code, width);
    }
    EXPECT_GT(afm.byName.size(), 150) << name.toStdString();
    return afm;
}

// The glyph of each code 128 to 255 of WinAnsiEncoding (below 128: ASCII names); "" none.
const char *const WinAnsiHigh[128] = {
    "Euro", "", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", "", "Zcaron", "",
    "", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", "", "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown", "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

const char *const AsciiPunctuation[] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
};

// Maps a code from 32 to 255 to its glyph name. Punctuation from 32 to 47 comes from
// AsciiPunctuation, digits and letters from the code itself, 128 and up from WinAnsiHigh, and the
// remaining ASCII codes from others. 127 and the unassigned high codes give an empty name, which
// the callers treat as having no glyph.
QByteArray winAnsiGlyph(int code)
{
    static const char *const digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    static const QHash<int, QByteArray> others = {
        {58, "colon"}, {59, "semicolon"}, {60, "less"}, {61, "equal"}, {62, "greater"}, {63, "question"},
        {64, "at"}, {91, "bracketleft"}, {92, "backslash"}, {93, "bracketright"}, {94, "asciicircum"},
        {95, "underscore"}, {96, "grave"}, {123, "braceleft"}, {124, "bar"}, {125, "braceright"},
        {126, "asciitilde"}, {127, ""},
    };
    if (code < 48)
        return AsciiPunctuation[code - 32];
    if (code < 58)
        return digits[code - 48];
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return QByteArray(1, char(code));
    if (code >= 128)
        return WinAnsiHigh[code - 128];
    return others.value(code);
}

// Codes whose width is given for every style of Times New Roman and Arial rather
// than taken from the metric files.
const QHash<int, std::pair<int, int>> Fixed = {
    {127, {778, 750}}, {129, {778, 750}}, {141, {778, 750}}, {143, {778, 750}}, {144, {778, 750}},
    {157, {778, 750}}, {175, {500, 552}}, {177, {549, 549}}, {181, {576, 576}}, {247, {549, 549}},
};

// For each family and for styles 0 to 3, in the order regular, bold, italic, bold italic, every
// width from 32 to 255 must equal the metric file's width for that code's WinAnsi glyph. The
// exception is the Fixed codes, which take the Times or Arial half of their pair. Every code that
// winAnsiGlyph leaves empty is in Fixed, so the name lookup below never gets an empty name.
TEST(FontMetrics, TextFontWidthsAreThoseOfTheMetricFiles)
{
    struct Set { const char *afm[4]; std::optional<FontMetrics> (*get)(int); bool times; };
    const Set sets[] = {
        {{"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic", "NimbusRoman-BoldItalic"},
         fontmetrics::GetTimesNewRomanMetrics, true},
        {{"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"},
         fontmetrics::GetArialMetrics, false},
    };
    for (const Set &set : sets) {
        for (int style = 0; style < 4; ++style) {
            const Afm afm = readAfm(QString::fromLatin1(set.afm[style]));
            const std::optional<FontMetrics> m = set.get(style);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->FirstChar, 32);
            EXPECT_EQ(m->LastChar, 255);
            for (int code = 32; code <= 255; ++code) {
                int expected;
                if (Fixed.contains(code)) {
                    expected = set.times ? Fixed[code].first : Fixed[code].second;
                } else {
                    const QByteArray glyph = winAnsiGlyph(code);
                    ASSERT_TRUE(afm.byName.contains(glyph)) << set.afm[style] << " " << glyph.toStdString();
                    expected = afm.byName[glyph];
                }
                EXPECT_EQ(m->Widths[code], expected) << set.afm[style] << " code " << code;
            }
        }
    }
}

// Courier is 600 for every code, and the metric file must agree for every named glyph. The Symbol
// table starts at 30 and takes its widths by code from the symbol file for 32 to 126 and 161 to
// 254 except 240, with 600 for every other code. The symbol file is read once because the same
// widths are expected for every style.
TEST(FontMetrics, CourierAndSymbolWidths)
{
    const char *courier[] = {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic",
                             "NimbusMonoPS-BoldItalic"};
    const Afm symbolAfm = readAfm(QStringLiteral("StandardSymbolsPS"));
    for (int style = 0; style < 4; ++style) {
        const Afm afm = readAfm(QString::fromLatin1(courier[style]));
        const std::optional<FontMetrics> c = fontmetrics::GetCourierNewMetrics(style);
        ASSERT_TRUE(c);
        for (int code = 32; code <= 255; ++code) {
            EXPECT_EQ(c->Widths[code], 600) << style << " " << code;
            const QByteArray glyph = winAnsiGlyph(code);
            if (!glyph.isEmpty()) {
                EXPECT_EQ(afm.byName.value(glyph), 600) << courier[style] << " " << glyph.toStdString();
            }
        }

        const std::optional<FontMetrics> s = fontmetrics::GetSymbolMetrics(style);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->FirstChar, 30);
        for (int code = 30; code <= 255; ++code) {
            const bool own = (code >= 32 && code <= 126) || (code >= 161 && code <= 254 && code != 240);
            if (own) {
                ASSERT_TRUE(symbolAfm.byCode.contains(code)) << code;
                EXPECT_EQ(s->Widths[code], symbolAfm.byCode[code]) << "symbol " << code;
            } else {
                EXPECT_EQ(s->Widths[code], 600) << "symbol " << code;
            }
        }
    }
}

// Spot values follow. The base font name adds ,Bold, ,Italic or ,BoldItalic for styles 1 to 3 and
// nothing for style 0. The descriptors are compared as whole strings, and a style outside 0 to 3
// gives no metrics.
TEST(FontMetrics, StatedValuesOfTheSets)
{
    const auto times = *fontmetrics::GetTimesNewRomanMetrics(0);
    const auto arialBold = *fontmetrics::GetArialMetrics(1);
    EXPECT_EQ(times.Widths[128], 500);  // Euro
    EXPECT_EQ(times.Widths[160], 250);  // no-break space
    EXPECT_EQ(times.Widths[39], 180);   // quotesingle
    EXPECT_EQ(times.Widths[65], 722);
    EXPECT_EQ(arialBold.Widths[128], 556);
    EXPECT_EQ(arialBold.Widths[173], 333);
    EXPECT_EQ(times.BaseFont, QByteArray("TimesNewRoman"));
    EXPECT_EQ(arialBold.BaseFont, QByteArray("Arial,Bold"));
    EXPECT_EQ(fontmetrics::GetSymbolMetrics(3)->BaseFont, QByteArray("Symbol,BoldItalic"));
    EXPECT_EQ(fontmetrics::GetCourierNewMetrics(2)->BaseFont, QByteArray("CourierNew,Italic"));
    EXPECT_EQ(fontmetrics::GetCourierNewMetrics(0)->Descriptor,
              QByteArray("/Flags 34 /FontBBox [-250 -300 720 1000] /MissingWidth 600 /StemV 109 "
                         "/StemH 109 /ItalicAngle 0 /CapHeight 833 /XHeight 417 "
                         "/Ascent 833 /Descent -300 /Leading 133 /MaxWidth 600 /AvgWidth 600"));
    EXPECT_EQ(arialBold.Descriptor,
              QByteArray("/Flags 16416 /FontBBox [-250 -212 1120 1000] /MissingWidth 311 /StemV 153 "
                         "/StemH 153 /ItalicAngle 0 /CapHeight 905 /XHeight 453 "
                         "/Ascent 905 /Descent -212 /Leading 150 /MaxWidth 933 /AvgWidth 479"));
    EXPECT_FALSE(fontmetrics::GetArialMetrics(4));
    EXPECT_FALSE(fontmetrics::GetSymbolMetrics(-1));

    // The missing width of each set and style is the one of its descriptor.
    struct Missing { std::optional<FontMetrics> (*get)(int); int widths[4]; };
    const Missing missing[] = {
        {fontmetrics::GetCourierNewMetrics, {600, 600, 600, 600}},
        {fontmetrics::GetTimesNewRomanMetrics, {333, 333, 333, 333}},
        {fontmetrics::GetSymbolMetrics, {332, 332, 332, 332}},
        {fontmetrics::GetArialMetrics, {272, 311, 259, 311}},
    };
    for (const Missing &m : missing)
        for (int style = 0; style < 4; ++style) {
            const FontMetrics f = *m.get(style);
            EXPECT_EQ(f.MissingWidth, m.widths[style]);
            EXPECT_TRUE(f.Descriptor.contains("/MissingWidth " + QByteArray::number(m.widths[style]) + " "));
            // A tab, code 9, lies below every FirstChar, so its width is MissingWidth: 333 for
            // Times, and 272 for regular Arial.
            EXPECT_EQ(f.width(9), m.widths[style]); // a tab
        }
}

// Blanks and case are dropped before matching, so courier new and CourierNew both give CourierNew.
// A name that matches no family, including the empty name, Courier and Times, gives Arial.
TEST(FontMetrics, FamilyIsChosenByTheNameWithoutBlanksOrCase)
{
    using fontmetrics::Family;
    const std::pair<const char *, Family> cases[] = {
        {"Times New Roman", Family::TimesNewRoman}, {"courier new", Family::CourierNew},
        {"CourierNew", Family::CourierNew}, {"SYMBOL", Family::Symbol}, {"Courier", Family::Arial},
        {"Times", Family::Arial}, {"", Family::Arial}, {"Verdana", Family::Arial},
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(fontmetrics::familyFor(QString::fromLatin1(name)), family) << name;
}

// ---- font objects and measuring

TEST(PdfFonts, FontObjectsAsWritten)
{
    // LoadFont writes a TrueType font object followed by its descriptor, so Fnt3 takes objects 5
    // and 6. Its 224 widths cover codes 32 to 255 in 14 lines of 16. LoadFontStandard writes one
    // Type1 object with no widths, so Fnt4 and Fnt5 take 7 and 8. Object 4 is the font resource
    // dictionary that names each of these objects.
    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    EXPECT_TRUE(doc.pdf->LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0));
    doc.pdf->LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    doc.pdf->LoadFontStandard(QStringLiteral("Fnt5"), QStringLiteral("Times New Roman"), 7);
    EXPECT_TRUE(doc.pdf->LoadFont(QStringLiteral("Sym"), QStringLiteral("Symbol"), 2));
    // Style 4 is refused, and LoadFont returns false.
    EXPECT_FALSE(doc.pdf->LoadFont(QStringLiteral("Bad"), QStringLiteral("Arial"), 4));
    // Helvetica matches no family, so it becomes Arial, with style 3 written as BoldItalic.
    EXPECT_TRUE(doc.pdf->LoadFont(QStringLiteral("Hel"), QStringLiteral("Helvetica"), 3));
    doc.pdf->BeginPage();
    for (const char *font : {"Fnt3", "Fnt4", "Fnt5", "Sym", "Hel"})
        doc.pdf->DrawText(50, 700, QStringLiteral("abc"), QString::fromLatin1(font), 10);
    doc.pdf->EndPage();
    const QByteArray file = doc.close();
    EXPECT_TRUE(qpdfAccepts(doc.path));

    QByteArray courier = "<< /Type /Font \r/Subtype /TrueType\r/Name /Fnt3\r/BaseFont /CourierNew\r/FirstChar 32\r"
                         "/LastChar 255\r/FontDescriptor 6 0 R\r/Encoding /WinAnsiEncoding\r/Widths [\r\n";
    for (int line = 0; line < 14; ++line)
        courier += QByteArray("600 ").repeated(16) + "\r\n";
    courier += "] >>\r\n";
    EXPECT_EQ(objectBody(file, 5), courier);
    EXPECT_EQ(objectBody(file, 6), "<<\r/Type /FontDescriptor\r/FontName /CourierNew\r"
                                       + fontmetrics::GetCourierNewMetrics(0)->Descriptor + "\r>>\r\n");
    EXPECT_EQ(objectBody(file, 7), QByteArray("<< /Type /Font /Subtype /Type1 /Name /Fnt4 /BaseFont /CourierNew,Bold "
                                              "/Encoding /WinAnsiEncoding >>\r\n"));
    EXPECT_TRUE(objectBody(file, 8).contains("/BaseFont /TimesNewRoman /Encoding")); // style 7: no suffix

    const QByteArray symbol = objectBody(file, 9);
    EXPECT_TRUE(symbol.contains("/BaseFont /Symbol,Italic\r/FirstChar 30\r"));
    // Element 0 of the split ends with the opening '[', so element 1 starts at code 30. Codes 30
    // and 31 are 600, and the space is 250.
    const QList<QByteArray> symbolLines = symbol.split('\n');
    // 226 widths: 14 lines of 16 and one of the codes 254 and 255.
    EXPECT_EQ(symbolLines.value(15), QByteArray("494 600 \r"));
    EXPECT_TRUE(symbolLines.value(1).startsWith("600 600 250 333 713 "));
    // The refused style writes nothing: Hel takes the next objects.
    EXPECT_TRUE(objectBody(file, 11).contains("/Name /Hel\r/BaseFont /Arial,BoldItalic\r"));
    EXPECT_TRUE(objectBody(file, 4).contains("/Font <<\r/Fnt3 5 0 R \r/Fnt4 7 0 R \r/Fnt5 8 0 R \r/Sym 9 0 R \r"
                                             "/Hel 11 0 R \r>>\r"));

    // pdffonts lists the Symbol font with no encoding, while the others show WinAnsi.
    const ToolResult fonts = runTool(QStringLiteral("pdffonts"), {doc.path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output.toStdString();
    for (const char *line : {"CourierNew                           TrueType          WinAnsi",
                             "CourierNew,Bold                      Type 1            WinAnsi",
                             "TimesNewRoman                        Type 1            WinAnsi",
                             "Symbol,Italic                        TrueType",
                             "Arial,BoldItalic                     TrueType          WinAnsi"})
        EXPECT_TRUE(fonts.output.contains(line)) << line << "\n" << fonts.output.toStdString();
}

TEST(PdfFonts, LengthMeasuresInTheCurrentUnitsWithTheTextState)
{
    PdfDoc doc;
    // The scale mode is set before init. Mode 3 returns centimetres, 72 / 2.54 = 28.346 points
    // each.
    doc.pdf->setScaleMode(3);
    ASSERT_TRUE(doc.init());
    clsPDFCreator &pdf = *doc.pdf;
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Times New Roman"), 1); // loaded again: the first stays
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Ari"), QStringLiteral("Arial"), 0);
    const QString anno = QStringLiteral("ANNO");

    // Before the first page the horizontal scaling is 0.
    EXPECT_EQ(pdf.Length(anno, QStringLiteral("Fnt3"), 12), 0.0f);
    // After BeginPage the scaling is 100%. ANNO is four Courier glyphs of 600 thousandths of the
    // size: 4 × 0.6 × 12 = 28.8 points, which 120% scaling turns into 34.56.
    pdf.BeginPage();
    EXPECT_NEAR(pdf.Length(anno, QStringLiteral("Fnt3"), 12), 1.016f, 1e-6);   // 28.8 points
    pdf.SetTextHorizontalScaling(120);
    EXPECT_NEAR(pdf.Length(anno, QStringLiteral("Fnt3"), 12), 1.2192f, 1e-6);  // 34.56 points
    // Font names are matched whatever their case.
    EXPECT_NEAR(pdf.Length(anno, QStringLiteral("fNT3"), 12), 1.2192f, 1e-6);
    // Fonts from LoadFontStandard, unknown font names and empty text all measure 0.
    EXPECT_EQ(pdf.Length(anno, QStringLiteral("Fnt4"), 12), 0.0f);
    EXPECT_EQ(pdf.Length(anno, QStringLiteral("Nope"), 12), 0.0f);
    EXPECT_EQ(pdf.Length(QString(), QStringLiteral("Fnt1"), 12), 0.0f);
    pdf.SetTextHorizontalScaling(100);
    // Mode 0 returns points, so each case is a glyph width in thousandths times 10 / 1000. à and è
    // are 444 each, giving 8.88. Ж has no Windows-1252 code, so it is measured as ?, which is also
    // 444. A tab takes the missing width.
    pdf.setScaleMode(0);

    struct Case { const char *label; QString text; const char *font; float expected; };
    const Case cases[] = {
        {"tab: missing width", QStringLiteral("\t"), "Fnt1", 3.33f},
        {"tab in Arial", QStringLiteral("\t"), "Ari", 2.72f},
        {"euro", QStringLiteral("€"), "Fnt1", 5.0f},
        {"no-break space", QStringLiteral("\u00a0"), "Fnt1", 2.5f},
        {"accents", QStringLiteral("àè"), "Fnt1", 8.88f},
        {"outside the code page: ?", QStringLiteral("\u0416"), "Fnt1", 4.44f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(pdf.Length(c.text, QString::fromLatin1(c.font), 10), c.expected, 1e-5) << c.label;

    // Word spacing counts only code 32; character spacing every character.
    pdf.SetWordSpacing(2);
    pdf.SetCharSpacing(0.5f);
    // Five Courier characters give 30 points. The one plain space adds 2 and the five characters
    // add 0.5 each. The no-break space gets no word spacing.
    EXPECT_NEAR(pdf.Length(QStringLiteral("a b\u00a0c"), QStringLiteral("Fnt3"), 10), 30 + 2 + 2.5f, 1e-5);
    pdf.EndPage();
    doc.close();
}

} // namespace

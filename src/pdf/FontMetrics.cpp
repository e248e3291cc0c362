#include "pdf/FontMetrics.h"

#include "pdf/FontWidths.h"

#include <QString>

namespace fontmetrics {

namespace {

struct Descriptor
{
    int flags;
    const char *bbox;
    int missingWidth;
    // Written as both the vertical and horizontal stem width.
    int stem;
    int italicAngle;
    int capHeight;
    int xHeight;
    int ascent;
    int descent;
    int leading;
    int maxWidth;
    int avgWidth;
};

// By family (CourierNew, TimesNewRoman, Symbol, Arial) and style.
constexpr Descriptor Descriptors[4][4] = {
    {
        {34, "[-250 -300 720 1000]", 600, 109, 0, 833, 417, 833, -300, 133, 600, 600},
        {16418, "[-250 -300 720 1000]", 600, 191, 0, 833, 417, 833, -300, 133, 600, 600},
        {98, "[-250 -300 720 1000]", 600, 109, -11, 833, 417, 833, -300, 133, 600, 600},
        {16482, "[-250 -300 720 1000]", 600, 191, -11, 833, 417, 833, -300, 133, 600, 600},
    },
    {
        {34, "[-250 -216 1200 1000]", 333, 73, 0, 891, 446, 891, -216, 149, 1000, 401},
        {16418, "[-250 -216 1201 1000]", 333, 136, 0, 891, 446, 891, -216, 149, 1001, 401},
        {98, "[-250 -216 1200 1000]", 333, 73, -11, 891, 446, 891, -216, 149, 1000, 402},
        {16482, "[-250 -216 1200 1000]", 333, 131, -11, 891, 446, 891, -216, 149, 1000, 412},
    },
    {
        {6, "[-250 -220 1246 1005]", 332, 109, 0, 1005, 503, 1005, -220, 225, 1038, 601},
        {16390, "[-250 -220 1246 1005]", 332, 191, 0, 1005, 503, 1005, -220, 225, 1038, 600},
        {70, "[-250 -220 1246 1005]", 332, 109, -11, 1005, 503, 1005, -220, 225, 1038, 600},
        {16454, "[-250 -220 1246 1005]", 332, 191, -11, 1005, 503, 1005, -220, 225, 1038, 600},
    },
    {
        {32, "[-250 -221 1190 1000]", 272, 80, 0, 905, 453, 905, -212, 150, 992, 441},
        {16416, "[-250 -212 1120 1000]", 311, 153, 0, 905, 453, 905, -212, 150, 933, 479},
        {96, "[-250 -212 1134 1000]", 259, 80, -11, 905, 453, 905, -212, 150, 945, 441},
        {16480, "[-250 -212 1120 1000]", 311, 153, -11, 905, 453, 905, -212, 150, 933, 479},
    },
};

constexpr const char *Names[4] = {"CourierNew", "TimesNewRoman", "Symbol", "Arial"};
constexpr const char *StyleSuffix[4] = {"", ",Bold", ",Italic", ",BoldItalic"};

// "/Flags 34 /FontBBox [...] /MissingWidth 600 /StemV 109 /StemH 109 /ItalicAngle 0
//  /CapHeight 833 /XHeight 417 /Ascent 833 /Descent -300 /Leading 133 /MaxWidth 600 /AvgWidth 600"
QByteArray descriptorText(const Descriptor &d)
{
    // StemH repeats StemV's value, and the bounding box text is copied as written.
    const auto n = [](int v) { return QByteArray::number(v); };
    return "/Flags " + n(d.flags) + " /FontBBox " + d.bbox + " "
        + "/MissingWidth " + n(d.missingWidth) + " /StemV " + n(d.stem) + " "
        + "/StemH " + n(d.stem) + " /ItalicAngle " + n(d.italicAngle) + " /CapHeight "
        + n(d.capHeight) + " /XHeight " + n(d.xHeight) + " "
        + "/Ascent " + n(d.ascent) + " /Descent " + n(d.descent) + " /Leading " + n(d.leading)
        + " " + "/MaxWidth " + n(d.maxWidth) + " /AvgWidth " + n(d.avgWidth);
}

// Codes the text fonts' encoding leaves without a glyph, and glyphs whose width
// the declared metrics give otherwise than the outlines.
struct Override
{
    int code;
    int times;
    int arial;
};
constexpr Override TextOverrides[] = {
    {127, 778, 750}, {129, 778, 750}, {141, 778, 750}, {143, 778, 750}, {144, 778, 750},
    {157, 778, 750}, {175, 500, 552}, {177, 549, 549}, {181, 576, 576}, {247, 549, 549},
};

// The base font joins the family name and the style suffix, so Arial with style 1 is "Arial,Bold".
// Symbol's widths start at code 30 and the others' at 32; every family ends at 255.
FontMetrics baseRecord(Family family, int style)
{
    const int f = static_cast<int>(family);
    const Descriptor &d = Descriptors[f][style];
    FontMetrics m;
    m.BaseFont = QByteArray(Names[f]) + StyleSuffix[style];
    m.FirstChar = family == Family::Symbol ? 30 : 32;
    m.LastChar = 255;
    m.Descriptor = descriptorText(d);
    m.MissingWidth = d.missingWidth;
    return m;
}

// The width tables cover CodeCount codes from FirstCode on, and Widths is indexed by the character
// code itself.
void copyWidths(FontMetrics &m, const short *table)
{
    for (int i = 0; i < fontwidths::CodeCount; ++i)
        m.Widths[fontwidths::FirstCode + i] = table[i];
}

bool validStyle(int style)
{
    return style >= 0 && style <= 3;
}

// The overrides are applied after the copied table, so they win for their codes in every style.
// Every family but Times New Roman takes the Arial column.
std::optional<FontMetrics> textMetrics(Family family, int style, const short (*tables)[fontwidths::CodeCount])
{
    if (!validStyle(style))
        return std::nullopt;
    FontMetrics m = baseRecord(family, style);
    copyWidths(m, tables[style]);
    for (const Override &o : TextOverrides)
        m.Widths[o.code] = family == Family::TimesNewRoman ? o.times : o.arial;
    return m;
}

} // namespace

// Spaces are removed and case ignored, so "Times New Roman" matches. Any name not recognised falls
// back to Arial.
Family familyFor(const QString &baseFont)
{
    const QString n = QString(baseFont).remove(QLatin1Char(' ')).toUpper();
    if (n == QLatin1String("TIMESNEWROMAN"))
        return Family::TimesNewRoman;
    if (n == QLatin1String("COURIERNEW"))
        return Family::CourierNew;
    if (n == QLatin1String("SYMBOL"))
        return Family::Symbol;
    return Family::Arial;
}

std::optional<FontMetrics> GetCourierNewMetrics(int style)
{
    if (!validStyle(style))
        return std::nullopt;
    FontMetrics m = baseRecord(Family::CourierNew, style);
    copyWidths(m, fontwidths::Courier[style]);
    // Only codes from FirstChar to LastChar are filled in.
    for (int c = m.FirstChar; c <= m.LastChar; ++c)
        if (m.Widths[c] == 0) // no glyph: the fixed pitch all the same
            m.Widths[c] = 600;
    return m;
}

std::optional<FontMetrics> GetTimesNewRomanMetrics(int style)
{
    return textMetrics(Family::TimesNewRoman, style, fontwidths::Times);
}

std::optional<FontMetrics> GetArialMetrics(int style)
{
    return textMetrics(Family::Arial, style, fontwidths::Helvetica);
}

// One table for every style: the built-in encoding from 32 to 126 and 161 to 254,
// 600 elsewhere.
std::optional<FontMetrics> GetSymbolMetrics(int style)
{
    if (!validStyle(style))
        return std::nullopt;
    FontMetrics m = baseRecord(Family::Symbol, style);
    copyWidths(m, fontwidths::Symbol);
    // Codes 30 and 31, 127 to 160, 240 and 255 get 600 whatever the table holds.
    for (int c = 30; c <= 255; ++c)
        if (c < 32 || (c >= 127 && c <= 160) || c == 240 || c == 255)
            m.Widths[c] = 600;
    return m;
}

// A style outside 0 to 3 gives nothing for every family. Arial, and any value outside the four
// families, use the Arial metrics.
std::optional<FontMetrics> metricsFor(Family family, int style)
{
    switch (family) {
    case Family::CourierNew: return GetCourierNewMetrics(style);
    case Family::TimesNewRoman: return GetTimesNewRomanMetrics(style);
    case Family::Symbol: return GetSymbolMetrics(style);
    case Family::Arial: break;
    }
    return GetArialMetrics(style);
}

} // namespace fontmetrics

// Resources of clsPDFCreator written as objects of their own: images and fonts.
#include "pdf/clsPDFCreator.h"

#include "pdf/BmpReader.h"
#include "pdf/FontMetrics.h"
#include "pdf/PdfFormat.h"
#include "platform/text/Cp1252.h"

using pdfformat::ASCII85Encode;
using pdfformat::FormatNum;

namespace {

QByteArray num(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray resourceEntry(const QByteArray &name, int object)
{
    // Appended to the resource text that lists the objects by name; "\r" ends each entry.
    return "/" + name + " " + num(object) + " 0 R \r";
}

} // namespace

// ---- images

bool clsPDFCreator::LoadImgFromBMPFile(const QString &Name, const QString &FileName, int ColorSpace)
{
    // An unreadable file returns false before any object is written.
    const std::optional<BmpImage> img = ReadBMPFile(FileName, ColorSpace);
    if (!img)
        return false;
    return LoadImgFromArray(Name, img->pixels, img->lookup, img->width, img->height, img->bpp, ColorSpace);
}

// Image n, its length n + 1 and, up to 8 bits, its lookup table n + 2. The declared
// lengths count every byte of the data, the "~>" of ASCII85 included.
bool clsPDFCreator::LoadImgFromArray(const QString &Name, const QByteArray &ImgBuf, const QByteArray &ImgColor,
                                     int ImgWidth, int ImgHeight, int ImgBPP, int ColorSpace)
{
    // Any other depth is refused before an object number is taken.
    if (ImgBPP != 1 && ImgBPP != 4 && ImgBPP != 8 && ImgBPP != 24)
        return false;
    const QByteArray name = cp1252::encode(Name);
    // The dictionary refers to objects n + 1 and n + 2 before they exist, so nothing else may
    // begin an object until this method returns.
    const int n = BeginObject();
    // 0 selects RGB and any other value selects grey.
    const QByteArray cs = ColorSpace == 0 ? QByteArrayLiteral("DeviceRGB") : QByteArrayLiteral("DeviceGray");
    WriteLine("<<\r/Type /XObject\r/Subtype /Image\r/Name /" + name + "\r/Width " + num(ImgWidth)
              + "\r/Height " + num(ImgHeight) + (m_encodeASCII85 ? "\r/Filter /ASCII85Decode" : ""));
    // 24 bits are direct 8-bit components. Lower depths are Indexed with the highest index 2^bpp −
    // 1: 4 bits gives 15 and a table in object n + 2.
    if (ImgBPP == 24)
        WriteLine("/BitsPerComponent 8\r/ColorSpace /" + cs + "\r/Length " + num(n + 1) + " 0 R");
    else
        WriteLine("/BitsPerComponent " + num(ImgBPP) + "\r/ColorSpace [/Indexed /" + cs + " "
                  + num((1 << ImgBPP) - 1) + " " + num(n + 2) + " 0 R]\r/Length " + num(n + 1) + " 0 R");
    // The data is encoded once, so the length object counts the same bytes that are written.
    const QByteArray data = m_encodeASCII85 ? ASCII85Encode(ImgBuf) : ImgBuf;
    WriteLine(">>\rstream\r\n" + data + "\rendstream");
    WriteEndObj();
    m_imageResources += resourceEntry(name, n);

    BeginObject();
    // Object n + 1 holds the length as a bare number, known only now.
    WriteLine(num(data.size()));
    WriteEndObj();

    if (ImgBPP <= 8) {
        const QByteArray table = m_encodeASCII85 ? ASCII85Encode(ImgColor) : ImgColor;
        BeginObject();
        // The table's length is known here, so it is written directly rather than as a reference.
        WriteLine("<<" + (m_encodeASCII85 ? QByteArrayLiteral("/Filter /ASCII85Decode\r") : QByteArray())
                  + "/Length " + num(table.size()) + " >>\rstream\r\n" + table + "\rendstream");
        WriteEndObj();
    }
    return true;
}

// "q" / "w  0 0 -h x y cm" / "/Name Do" / "Q": the first row at the bottom edge.
void clsPDFCreator::DrawImg(const QString &Name, float DestX, float DestY, float ImgWidth, float ImgHeight)
{
    // q and Q keep the cm scaling from reaching later drawing.
    WriteLine("q\r" + pt(ImgWidth) + " " + " 0 0 -" + pt(ImgHeight) + " " + pt(DestX) + " " + pt(DestY)
              + " cm\r/" + cp1252::encode(Name) + " Do\rQ");
}

// ---- fonts

void clsPDFCreator::LoadFontStandard(const QString &Name, const QString &BaseFont, int Options)
{
    // Options 1 to 3 add a style; any other value keeps the bare name. Spaces are removed, so
    // "Times New Roman" with 1 becomes "TimesNewRoman,Bold".
    static constexpr const char *suffix[] = {"", ",Bold", ",Italic", ",BoldItalic"};
    const QByteArray name = cp1252::encode(Name);
    QByteArray base = cp1252::encode(QString(BaseFont).remove(QLatin1Char(' ')));
    if (Options >= 1 && Options <= 3)
        base += suffix[Options];
    const int n = BeginObject();
    // No metrics are recorded here, so Length() measures this name only if LoadFont loaded it too.
    WriteLine("<< /Type /Font /Subtype /Type1 /Name /" + name + " /BaseFont /" + base
              + " /Encoding /WinAnsiEncoding >>");
    WriteEndObj();
    m_fontResources += resourceEntry(name, n);
}

// The font n with its widths, 16 to a line, and its descriptor n + 1.
bool clsPDFCreator::LoadFont(const QString &Name, const QString &BaseFont, int Options)
{
    // The count and the vector grow even when no metrics are found, leaving a null slot, so every
    // index stays equal to the count at its load.
    ++m_fontMetricsCount;
    std::optional<FontMetrics> metrics = fontmetrics::metricsFor(fontmetrics::familyFor(BaseFont), Options);
    m_fontMetrics.resize(m_fontMetricsCount);
    if (!metrics)
        return false;
    m_fontMetrics.back() = std::make_unique<FontMetrics>(std::move(*metrics));
    const FontMetrics &m = *m_fontMetrics.back();

    const QByteArray name = cp1252::encode(Name);
    // The descriptor must be the very next object, n + 1.
    const int n = BeginObject();
    WriteLine("<< /Type /Font \r/Subtype /TrueType\r/Name /" + name + "\r/BaseFont /" + m.BaseFont
              + "\r/FirstChar " + num(m.FirstChar) + "\r/LastChar " + num(m.LastChar) + "\r/FontDescriptor "
              + num(n + 1) + " 0 R\r/Encoding /WinAnsiEncoding\r/Widths [");
    QByteArray line;
    // The widths are indexed by character code. From 32 to 255, a line ends after each 16th code,
    // giving 14 full lines.
    for (int c = m.FirstChar; c <= m.LastChar; ++c) {
        line += FormatNum(float(m.Widths[c])) + " ";
        if ((c - m.FirstChar + 1) % 16 == 0 || c == m.LastChar) {
            WriteLine(line);
            line.clear();
        }
    }
    WriteLine(QByteArrayLiteral("] >>"));
    WriteEndObj();
    m_fontResources += resourceEntry(name, n);
    // The stored value is the 1-based count; metricsOf() subtracts 1.
    if (!m_fontMetricsIndex.contains(Name.toLower())) // a name loaded again keeps its first set
        m_fontMetricsIndex.insert(Name.toLower(), m_fontMetricsCount);

    BeginObject();
    WriteLine("<<\r/Type /FontDescriptor\r/FontName /" + m.BaseFont + "\r" + m.Descriptor + "\r>>");
    WriteEndObj();
    return true;
}

const FontMetrics *clsPDFCreator::metricsOf(const QString &fontName) const
{
    // Names are lowercased both here and at insertion, so the lookup ignores case.
    const auto it = m_fontMetricsIndex.constFind(fontName.toLower());
    if (it == m_fontMetricsIndex.constEnd())
        return nullptr;
    return m_fontMetrics[*it - 1].get();
}

// (sum of widths x size / 1000 + blanks x word spacing + characters x char spacing)
// x horizontal scaling / 100, in the current units.
float clsPDFCreator::Length(const QString &Phrase, const QString &FontName, float Fontsize) const
{
    const FontMetrics *m = metricsOf(FontName);
    // An unknown font measures 0.
    if (!m)
        return 0.0f;
    const QByteArray bytes = cp1252::encode(Phrase);
    float sum = 0.0f;
    float blanks = 0.0f;
    // For example, "a b" with widths of 500 at size 10 sums 1500, giving 15 points plus one Tw and
    // three Tc, times Tz / 100.
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        sum += float(m->width(c));
        if (c == 32)
            blanks += 1.0f;
    }
    // Character spacing applies to every encoded byte, blanks included.
    const float chars = float(bytes.size());
    const float points = (sum * Fontsize / 1000.0f + blanks * m_wordSpacing + chars * m_charSpacing)
        * m_horizontalScaling / 100.0f;
    return FromPoints(points);
}

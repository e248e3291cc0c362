#pragma once

#include <QByteArray>

#include <array>
#include <optional>

class QString;

// The metrics of one font style that the PDF writer declares and measures with.
struct FontMetrics
{
    QByteArray BaseFont;      // "TimesNewRoman,Bold"
    int FirstChar = 32;       // first code with a width of its own
    int LastChar = 255;
    QByteArray Descriptor;    // the font descriptor's metric keys, one line
    std::array<int, 256> Widths{}; // thousandths of the font size, by code
    int MissingWidth = 0;     // width of any code outside FirstChar..LastChar

    int width(unsigned char code) const
    {
        return code >= FirstChar && code <= LastChar ? Widths[code] : MissingWidth;
    }
};

// The four metric sets; a style is 0 regular, 1 bold, 2 italic, 3 bold italic.
// Nothing for a style outside 0..3.
namespace fontmetrics {

enum class Family { CourierNew, TimesNewRoman, Symbol, Arial };

// "Times New Roman" and "courier new" select their sets, "Symbol" the symbol set,
// any other name Arial.
Family familyFor(const QString &baseFont);

std::optional<FontMetrics> GetCourierNewMetrics(int style);
std::optional<FontMetrics> GetTimesNewRomanMetrics(int style);
std::optional<FontMetrics> GetSymbolMetrics(int style);
std::optional<FontMetrics> GetArialMetrics(int style);
std::optional<FontMetrics> metricsFor(Family family, int style);

} // namespace fontmetrics

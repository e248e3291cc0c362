// Content operators of clsPDFCreator: text state, text, colours, line style, paths.
#include "pdf/clsPDFCreator.h"

#include "pdf/PdfFormat.h"
#include "platform/text/Cp1252.h"

#include <cmath>

using pdfformat::EscapePDFString;
using pdfformat::FormatNum;

namespace {

// Multiplying degrees by this gives radians for std::sin and std::cos; 180 degrees gives about
// 3.141592.
constexpr float DegreesToRadians = 3.141592f / 180.0f;

} // namespace

void clsPDFCreator::SetWordSpacing(float W)
{
    // Length() adds this value once per blank, in points, so it is kept here as well as written as
    // the Tw operator.
    m_wordSpacing = W;
    WriteLine(FormatNum(W) + " Tw");
}

void clsPDFCreator::SetCharSpacing(float W)
{
    // Length() adds this value once per encoded byte, blanks included, so it is kept as well as
    // written.
    m_charSpacing = W;
    WriteLine(FormatNum(W) + " Tc");
}

void clsPDFCreator::SetTextHorizontalScaling(float W)
{
    // Length() multiplies its total by this value and divides by 100, so 100 leaves measured
    // widths unchanged.
    m_horizontalScaling = W;
    WriteLine(FormatNum(W) + " Tz");
}

void clsPDFCreator::SetTextRenderingMode(float W)
{
    // Only modes 0 to 2 (fill, stroke, fill then stroke) are written; any other value leaves the
    // current mode as it was.
    if (W >= 0 && W <= 2)
        WriteLine(FormatNum(W) + " Tr");
}

// BT / "/Fnt1 10 Tf" / "x y Td" or "k s -s k x y Tm" / "(text) Tj" / ET
float clsPDFCreator::DrawText(float x, float Y, const QString &strTemp, const QString &FontName,
                              float Fontsize, int Align, float Rotate)
{
    // Align 1 moves x left by the whole measured length and Align 2 by half of it: a length of 40
    // at x = 100 starts the text at 60 or at 80. An unmeasured font measures 0, so it is not
    // shifted.
    if (Align == 1)
        x -= Length(strTemp, FontName, Fontsize);
    else if (Align == 2)
        x -= Length(strTemp, FontName, Fontsize) / 2;
    WriteLine(QByteArrayLiteral("BT"));
    WriteLine("/" + cp1252::encode(FontName) + " " + FormatNum(Fontsize) + " Tf");
    // Tm sets the full text matrix [cos sin -sin cos x y]; Rotate 90 gives k near 0 and s near 1,
    // so the text runs upward. Without rotation the simpler Td only moves the start point.
    if (Rotate != 0) {
        const float angle = DegreesToRadians * Rotate;
        const float s = float(std::sin(angle));
        const float k = float(std::cos(angle));
        WriteLine(FormatNum(k) + " " + FormatNum(s) + " " + FormatNum(-s) + " " + FormatNum(k) + " "
                  + pt(x) + " " + pt(Y) + " Tm");
    } else {
        WriteLine(pt(x) + " " + pt(Y) + " Td");
    }
    // The string is escaped after encoding, so parentheses and backslashes in the text cannot end
    // the Tj string early.
    WriteLine("(" + EscapePDFString(cp1252::encode(strTemp)) + ") Tj");
    WriteLine(QByteArrayLiteral("ET"));
    // Returns the x the text actually starts at, after the alignment shift.
    return x;
}

namespace {

// "0.502 G" for a grey, "1 0 0 RG" for a colour; below -255 counts as white.
QByteArray colour(int rgb, const char *greyOp, const char *rgbOp)
{
    // Zero and negative values are greys on a 0 to 255 scale: -128 gives 128 / 255, written "0.502
    // G", and 0 gives black.
    if (rgb <= 0) {
        const int level = rgb < -255 ? 255 : -rgb;
        return FormatNum(float(level / 255.0)) + greyOp;
    }
    // Red is the low byte: 255 gives "1 0 0", 65280 gives "0 1 0" and 16711680 gives "0 0 1".
    const int red = rgb % 256;
    const int green = (rgb / 256) % 256;
    const int blue = (rgb / 65536) % 256;
    return FormatNum(float(red / 255.0)) + " " + FormatNum(float(green / 255.0)) + " "
        + FormatNum(float(blue / 255.0)) + rgbOp;
}

} // namespace

void clsPDFCreator::SetColorStroke(int rgb)
{
    WriteLine(colour(rgb, " G", " RG"));
}

void clsPDFCreator::SetColorFill(int rgb)
{
    WriteLine(colour(rgb, " g", " rg"));
}

void clsPDFCreator::SetDash(float dash_on, float dash_off)
{
    // Both lengths 0 write an empty dash array, which restores a solid line.
    if (dash_on == 0 && dash_off == 0)
        WriteLine(QByteArrayLiteral("[ ] 0 d"));
    else
        WriteLine("[" + pt(dash_on) + " " + pt(dash_off) + "] 0 d");
}

void clsPDFCreator::SetLineWidth(float W)
{
    WriteLine(pt(W) + " w");
}

void clsPDFCreator::SetLineCap(int W)
{
    // Only caps 0 to 2 are written; other values are ignored.
    if (W >= 0 && W <= 2)
        WriteLine(QByteArray::number(W) + " J");
}

void clsPDFCreator::SetLineJoin(int W)
{
    if (W >= 0 && W <= 2)
        WriteLine(QByteArray::number(W) + " j");
}

void clsPDFCreator::SetMiterLimit(float W)
{
    // Limits below 1 are not written.
    if (W >= 1)
        WriteLine(FormatNum(W) + " M");
}

void clsPDFCreator::MoveTo(float x, float Y)
{
    WriteLine(pt(x) + " " + pt(Y) + " m");
}

void clsPDFCreator::LineTo(float x, float Y, int Options)
{
    WriteLine(pt(x) + " " + pt(Y) + " l");
    PaintPath(Options);
}

void clsPDFCreator::Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, int Options)
{
    WriteLine(pt(x1) + " " + pt(y1) + " " + pt(X2) + " " + pt(Y2) + " " + pt(X3) + " " + pt(Y3) + " c");
    PaintPath(Options);
}

// 7 "b", 5 "B", any other fill "f"; else "h" for close, then "S" for stroke.
void clsPDFCreator::PaintPath(int Options)
{
    // Bit 1 strokes, bit 2 closes and bit 4 fills. 7 is tested before 5 because it contains 5.
    // Options 6 gives "f", which closes on its own; 3 gives "h" then "S"; 0 writes nothing, so the
    // path stays open for more segments.
    if ((Options & 7) == 7) {
        WriteLine(QByteArrayLiteral("b"));
    } else if ((Options & 5) == 5) {
        WriteLine(QByteArrayLiteral("B"));
    } else if (Options & 4) {
        WriteLine(QByteArrayLiteral("f"));
    } else {
        if (Options & 2)
            WriteLine(QByteArrayLiteral("h"));
        if (Options & 1)
            WriteLine(QByteArrayLiteral("S"));
    }
}

float clsPDFCreator::Rectangle(float x, float Y, float xdim, float ydim, int Options, float Ray)
{
    // "n" ends any pending path unpainted, so the rectangle starts a path of its own.
    WriteLine(QByteArrayLiteral("n"));
    if (!(Ray > 0)) {
        WriteLine(pt(x) + " " + pt(Y) + " " + pt(xdim) + " " + pt(ydim) + " re");
    } else {
        // The radius is clamped to half the smaller side: 20 by 10 with Ray 8 uses 5. That clamped
        // value is returned.
        if (xdim / 2 < Ray)
            Ray = xdim / 2;
        if (ydim / 2 < Ray)
            Ray = ydim / 2;
        const float r = Ray;
        const float w = xdim;
        const float h = ydim;
        // 0.55 times the radius places the Bézier control points that approximate a quarter
        // circle.
        const float e = r * 0.55f;
        // The outline starts just past the corner at (x, Y), runs along the xdim edge first, and
        // ends where it began.
        MoveTo(x + r, Y);
        LineTo(x + w - r, Y);
        Curve(x + w - r + e, Y, x + w, Y + r - e, x + w, Y + r);
        LineTo(x + w, Y + h - r);
        Curve(x + w, Y + h - r + e, x + w - r + e, Y + h, x + w - r, Y + h);
        LineTo(x + r, Y + h);
        Curve(x + r - e, Y + h, x, Y + h - r + e, x, Y + h - r);
        LineTo(x, Y + r);
        Curve(x, Y + r - e, x + r - e, Y, x + r, Y);
    }
    PaintPath(Options);
    return Ray;
}

void clsPDFCreator::DrawCircle(float x, float Y, float Ray, int Options)
{
    const float r = Ray;
    const float e = r * 0.55f;
    // Four quarter curves run from (x, Y - r) through the right, top and left points back to the
    // start.
    MoveTo(x, Y - r);
    Curve(x + e, Y - r, x + r, Y - e, x + r, Y);
    Curve(x + r, Y + e, x + e, Y + r, x, Y + r);
    Curve(x - e, Y + r, x - r, Y + e, x - r, Y);
    Curve(x - r, Y - e, x - e, Y - r, x, Y - r);
    PaintPath(Options);
}

// A polyline from StartAngle to EndAngle in steps of Quality degrees, of the ellipse
// with radii Ray and Ratio * Ray turned Rotate degrees about (x, Y). A step of 0, or
// one too small to move the angle, draws no point instead of never ending.
bool clsPDFCreator::Arc(float x, float Y, float Ray, float StartAngle, float EndAngle, float Ratio,
                        bool Pie, float Rotate, int Quality, int Options)
{
    // The path starts at the centre, so a pie's first edge comes from there.
    WriteLine(QByteArrayLiteral("n"));
    MoveTo(x, Y);
    // A fill needs the centre in the outline, so the fill bit forces a pie.
    if (Options & 4)
        Pie = true;
    // These rotate each point by Rotate degrees counter-clockwise: X = cos·X0 − sin·Y0 and Y =
    // cos·Y0 + sin·X0.
    const float sR = float(std::sin(-DegreesToRadians * Rotate));
    const float cR = float(std::cos(-DegreesToRadians * Rotate));
    const float q = float(Quality);
    if (q != 0) {
        // The sign of the step picks the direction. Start 0, End 90, Quality 30 gives points at 0,
        // 30, 60 and 90; a negative step counts down to EndAngle.
        for (float a = StartAngle; q > 0 ? a <= EndAngle : a >= EndAngle; a += q) {
            const float t = DegreesToRadians * a;
            const float X0 = Ray * float(std::cos(t));
            const float Y0 = Ratio * Ray * float(std::sin(t));
            const float X = cR * X0 + sR * Y0;
            const float Yr = cR * Y0 - sR * X0;
            // Without a pie, the first point is moved to so that no edge comes from the centre.
            if (!Pie && a == StartAngle)
                MoveTo(x + X, Y + Yr);
            LineTo(x + X, Y + Yr, 0);
            // Once a float angle is too large for the step to change it, the loop would never end,
            // so it stops here.
            if (a + q == a)
                break;
        }
    }
    if (Pie)
        LineTo(x, Y, 0);
    PaintPath(Options);
    // True also when the fill bit forced the pie.
    return Pie;
}

#pragma once

#include "pdf/PdfOutput.h"
#include "platform/text/ErrorInfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDateTime;
struct FontMetrics;

// What the writer takes from its surroundings; each default serves the program,
// tests replace them.
struct PdfEnvironment
{
    std::function<QDateTime()> now;       // local date and time; default: the clock
    std::function<int()> randomDigit;     // 0..9 for the default file name
    QString outputFolder;                 // of the default file name; default: the executable's
    int AnnoElaborazione = 2013;          // in the default file name
    PdfDeviceWrapper wrapOutput;          // writes go through this device when set
};

// The name of a program document: <folder>/quv_<year>_<kind>_<hex>.pdf, where <hex>
// is, in upper-case hexadecimal, the number whose decimal digits are the day of the
// month (no leading zero), hour, minutes, seconds (two digits each) and `digit`.
// `kind` is "prn" for a declaration, "lst" for the list of declarations.
QString pdfDocumentName(const QString &folder, int year, const QString &kind, const QDateTime &now,
                        int digit);
// `environment` with its unset members given the program's defaults.
PdfEnvironment pdfEnvironmentDefaults(PdfEnvironment environment);

// Writes one PDF 1.3 document front to back in a single pass. Lengths are in the
// units of ScaleMode (0 points, 1 inches, 2 millimetres, 3 centimetres), the origin
// at the bottom-left corner of the page. Calling order: settings, InitPDFFile, fonts,
// form objects and images, then pages (BeginPage, drawing, EndPage), then ClosePDFFile.
//
// The first write error sticks and later writes are skipped; ClosePDFFile reports it.
// A document that fails, or is given up (destroyed or started again before
// ClosePDFFile), removes the regular file it created.
class clsPDFCreator
{
public:
    explicit clsPDFCreator(PdfEnvironment environment = {});
    ~clsPDFCreator();

    clsPDFCreator(const clsPDFCreator &) = delete;
    clsPDFCreator &operator=(const clsPDFCreator &) = delete;

    // Settings. PaperWidth, PaperHeight and Margin are converted with the ScaleMode in
    // force when they are set. PaperSize: 0 A4 (595.2 x 842), 1 A3, 2 Letter, 3 612 x 864.
    void setTitle(const QString &title);
    void setScaleMode(int scaleMode);
    void setPaperSize(int paperSize);
    void setPaperWidth(float width);
    void setPaperHeight(float height);
    void setOrientation(int orientation);
    void setMargin(float margin);
    void setEncodeASCII85(bool encode);
    int Pages() const { return m_pageCount; }

    // Document. An empty `strFileName` receives the default name
    // <outputFolder>/quv_2013_prn_<hex>.pdf. False when the file cannot be created.
    bool InitPDFFile(QString &strFileName);
    int BeginPage();
    void EndPage();
    // Writes the closing objects, the cross-reference table and the trailer; false
    // (and the file removed) when any write of the document failed.
    bool ClosePDFFile();
    ErrorInfo lastError() const { return m_out.error(); }

    // Text state and text.
    void SetWordSpacing(float W);
    void SetCharSpacing(float W);
    void SetTextHorizontalScaling(float W);
    void SetTextRenderingMode(float W);
    // Align 0 left, 1 right, 2 centred; Rotate in degrees counter-clockwise.
    // Returns the x of the text's left end.
    float DrawText(float x, float Y, const QString &strTemp, const QString &FontName,
                   float Fontsize, int Align = 0, float Rotate = 0);

    // Colours: -255..0 a grey (0 black), else red + 256 green + 65536 blue.
    void SetColorStroke(int rgb);
    void SetColorFill(int rgb);

    // Line style.
    void SetDash(float dash_on, float dash_off);
    void SetLineWidth(float W);
    void SetLineCap(int W);
    void SetLineJoin(int W);
    void SetMiterLimit(float W);

    // Paths; Options: 1 stroke, 2 close, 4 fill.
    void MoveTo(float x, float Y);
    void LineTo(float x, float Y, int Options = 0);
    void Curve(float x1, float y1, float X2, float Y2, float X3, float Y3, int Options = 0);
    // Returns the corner radius drawn (Ray limited to half the width and height).
    float Rectangle(float x, float Y, float xdim, float ydim, int Options, float Ray = 0);
    void DrawCircle(float x, float Y, float Ray, int Options);
    // A polyline every Quality degrees; returns Pie, set when Options fills.
    bool Arc(float x, float Y, float Ray, float StartAngle, float EndAngle, float Ratio,
             bool Pie, float Rotate, int Quality, int Options);

    // Form objects. Options select the pages on which BeginPage places the form by
    // itself: 7 every page, 2 even, 4 odd, 4 + 8 odd but the first; 0 none.
    void StartObject(const QString &Name, int Options);
    void EndObject();
    void DrawObject(const QString &Name);

    // Images. Rows of ImgBuf run bottom first; ImgBPP 1, 4, 8 (with ImgColor, the
    // lookup table) or 24; ColorSpace 0 RGB, else grey. False, writing nothing, for
    // another bit depth or a file that is no readable uncompressed bitmap.
    bool LoadImgFromBMPFile(const QString &Name, const QString &FileName, int ColorSpace);
    bool LoadImgFromArray(const QString &Name, const QByteArray &ImgBuf, const QByteArray &ImgColor,
                          int ImgWidth, int ImgHeight, int ImgBPP, int ColorSpace);
    // (DestX, DestY) is the image's top-left corner.
    void DrawImg(const QString &Name, float DestX, float DestY, float ImgWidth, float ImgHeight);

    // Fonts. Options: 0 regular, 1 bold, 2 italic, 3 bold italic. LoadFont declares a
    // TrueType font with the writer's own metrics ("Courier New", "Times New Roman",
    // "Symbol", any other name Arial) and is false, writing nothing, for another style.
    void LoadFontStandard(const QString &Name, const QString &BaseFont, int Options);
    bool LoadFont(const QString &Name, const QString &BaseFont, int Options);
    // Width of Phrase in a font of LoadFont, in the current units; 0 for any other name.
    float Length(const QString &Phrase, const QString &FontName, float Fontsize) const;

private:
    struct PageObject
    {
        QString Name;
        int Options = 0;
    };

    void WriteLine(const QByteArray &text);
    void WriteEndObj();
    int BeginObject(int number = 0);
    float ToPoints(float value) const;
    float FromPoints(float value) const;
    QByteArray pt(float value) const; // a length converted to points, formatted
    void beginStream();
    void endStream();
    void PaintPath(int Options);
    void DrawPageObjects();
    QString defaultFileName() const;
    const FontMetrics *metricsOf(const QString &fontName) const;

    PdfEnvironment m_env;
    PdfOutput m_out;

    QString m_title = QStringLiteral("(senza titolo)");
    int m_scaleMode = 0;
    float m_paperWidth = 595.2f;
    float m_paperHeight = 842.0f;
    float m_margin = 0.0f;
    int m_orientation = 0;
    bool m_encodeASCII85 = false;

    int m_pageCount = 0;
    int m_lastObjectNumber = 0;
    std::vector<qint64> m_xrefOffsets; // by object number - 1; -1 until written
    QByteArray m_pageKids;
    qint64 m_streamStart = 0;
    QByteArray m_fontResources;
    QByteArray m_imageResources;
    QByteArray m_formResources;
    QList<PageObject> m_pageObjects;

    float m_charSpacing = 0.0f;
    float m_wordSpacing = 0.0f;
    float m_horizontalScaling = 0.0f;

    std::vector<std::unique_ptr<FontMetrics>> m_fontMetrics;
    int m_fontMetricsCount = 0;
    QHash<QString, int> m_fontMetricsIndex; // lower-case resource name -> record number
};

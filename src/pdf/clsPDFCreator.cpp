/*
 * Builds a PDF document object by object and records each object's byte offset, taken from
 * PdfOutput::pos, for the cross-reference table written at the end. Objects 1 (info) and 2
 * (catalog) are written first. Objects 3 (page tree) and 4 (resources) are reserved and written
 * only in ClosePDFFile, once the page kids and resource names have been collected. Each page and
 * each form object has a content stream. Its length becomes a separate object written just after
 * the stream, because the length is known only when the stream ends.
 */
#include "pdf/clsPDFCreator.h"

#include "pdf/FontMetrics.h"
#include "pdf/PdfFormat.h"
#include "platform/text/Cp1252.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>

using pdfformat::EscapePDFString;
using pdfformat::FormatNum;

namespace {

QByteArray num(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

PdfEnvironment pdfEnvironmentDefaults(PdfEnvironment environment)
{
    if (!environment.now)
        environment.now = [] { return QDateTime::currentDateTime(); };
    if (!environment.randomDigit)
        environment.randomDigit = [] { return int(QRandomGenerator::global()->bounded(10)); };
    if (environment.outputFolder.isEmpty())
        environment.outputFolder = QCoreApplication::applicationDirPath();
    return environment;
}

QString pdfDocumentName(const QString &folder, int year, const QString &kind, const QDateTime &now,
                        int digit)
{
    // For example, day 5 at 09:07:03 with digit 4 gives "50907034", which becomes "308C79A" in
    // hexadecimal.
    const QString digits = QString::number(now.date().day()) + now.toString(QStringLiteral("HHmmss"))
        + QString::number(digit % 10);
    QString name = folder;
    if (!name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('/');
    return name + QStringLiteral("quv_") + QString::number(year) + QLatin1Char('_') + kind + QLatin1Char('_')
        + QString::number(digits.toLongLong(), 16).toUpper() + QStringLiteral(".pdf");
}

clsPDFCreator::clsPDFCreator(PdfEnvironment environment)
    : m_env(pdfEnvironmentDefaults(std::move(environment)))
    , m_out(m_env.wrapOutput)
{
}

// A document still open is given up: PdfOutput removes its file.
clsPDFCreator::~clsPDFCreator() = default;

// ---- settings

void clsPDFCreator::setTitle(const QString &title)
{
    m_title = title;
}

void clsPDFCreator::setScaleMode(int scaleMode)
{
    m_scaleMode = scaleMode;
}

void clsPDFCreator::setPaperSize(int paperSize)
{
    struct Size { float width; float height; };
    static constexpr Size sizes[] = {{595.2f, 842.0f}, {842.0f, 1190.5f}, {612.0f, 792.0f}, {612.0f, 864.0f}};
    // An out-of-range size leaves the current width and height unchanged.
    if (paperSize < 0 || paperSize > 3)
        return;
    m_paperWidth = sizes[paperSize].width;
    m_paperHeight = sizes[paperSize].height;
}

void clsPDFCreator::setPaperWidth(float width)
{
    // Converted with the scale mode in force now; a later setScaleMode does not convert it again.
    m_paperWidth = ToPoints(width);
}

void clsPDFCreator::setPaperHeight(float height)
{
    m_paperHeight = ToPoints(height);
}

void clsPDFCreator::setOrientation(int orientation)
{
    m_orientation = orientation;
}

void clsPDFCreator::setMargin(float margin)
{
    m_margin = ToPoints(margin);
}

void clsPDFCreator::setEncodeASCII85(bool encode)
{
    m_encodeASCII85 = encode;
}

// ---- primitives

void clsPDFCreator::WriteLine(const QByteArray &text)
{
    m_out.write(text);
    // Every line ends in CR LF. Dictionaries put bare CRs inside a single line.
    m_out.write("\r\n", 2);
}

void clsPDFCreator::WriteEndObj()
{
    WriteLine(QByteArrayLiteral("endobj"));
}

// The cross-reference entry is the object's byte offset: "0000012345 00000 n".
int clsPDFCreator::BeginObject(int number)
{
    // 0 asks for the next number. A higher number grows the table, and any numbers skipped stay
    // -1. For example, with last 4, BeginObject(7) leaves objects 5 and 6 at -1.
    if (number == 0)
        number = m_lastObjectNumber + 1;
    if (number > m_lastObjectNumber) {
        m_lastObjectNumber = number;
        m_xrefOffsets.resize(m_lastObjectNumber, -1);
    }
    // The offset is taken before the "n 0 obj" line, which is where the cross-reference entry has
    // to point.
    m_xrefOffsets[number - 1] = m_out.pos();
    WriteLine(num(number) + " 0 obj");
    return number;
}

float clsPDFCreator::ToPoints(float value) const
{
    switch (m_scaleMode) {
    case 0: return value;
    // There are 72 points to the inch, so 10 mm gives 10 * 72 / 25.4 = 28.35. An unknown mode
    // gives 0.
    case 1: return float(double(value) * 72);
    case 2: return float(double(value) * 72 / 25.4);
    case 3: return float(double(value) * 72 / 2.54);
    default: return 0.0f;
    }
}

float clsPDFCreator::FromPoints(float value) const
{
    switch (m_scaleMode) {
    case 0: return value;
    case 1: return float(double(value) / 72);
    case 2: return float(double(value) / 72 * 25.4);
    case 3: return float(double(value) / 72 * 2.54);
    default: return 0.0f;
    }
}

QByteArray clsPDFCreator::pt(float value) const
{
    return FormatNum(ToPoints(value));
}

// ---- document

QString clsPDFCreator::defaultFileName() const
{
    return pdfDocumentName(m_env.outputFolder, m_env.AnnoElaborazione, QStringLiteral("prn"), m_env.now(),
                           m_env.randomDigit());
}

bool clsPDFCreator::InitPDFFile(QString &strFileName)
{
    if (strFileName.isEmpty())
        strFileName = defaultFileName();
    if (!m_out.open(strFileName))
        return false;
    // Offsets from an earlier document are dropped before object 1 is recorded again.
    m_xrefOffsets.clear();
    WriteLine(QByteArrayLiteral("%PDF-1.3"));

    m_lastObjectNumber = 0;
    BeginObject(1);
    const QByteArray stamp = m_env.now().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // The title is converted to Windows-1252 bytes before escaping, so the escaping works on the
    // bytes that are written.
    WriteLine("<<\r/Title (" + EscapePDFString(cp1252::encode(m_title)) + ")\r"
              "/Author (PDF writer)\r"
              "/Creator  (PDF writer)\r"
              "/Producer (PDF writer)\r"
              "/CreationDate (D:" + stamp + "+01'00')\r"
              ">>");
    WriteEndObj();

    BeginObject(2);
    WriteLine(QByteArrayLiteral("<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r"
                                "/PageMode /UseNone\r/Lang (it) \r"
                                "/ViewerPreferences << /HideToolbar false /DisplayDocTitle true "
                                "/HideWindowUI false >>\r>>"));
    WriteEndObj();

    // Objects 3 and 4 stay -1 until ClosePDFFile writes them, so the next BeginObject() hands out
    // 5.
    m_lastObjectNumber = 4;
    m_xrefOffsets.resize(4, -1);
    return !m_out.failed();
}

// Opens the content stream of the object just written as "<< /Length n 0 R >>".
void clsPDFCreator::beginStream()
{
    // The output is just past the "stream" line and its CR LF, where the stream's data begins.
    m_streamStart = m_out.pos();
}

// The length counts every byte after the "stream" line up to "endstream", the last
// content line's CR LF included; it goes into the next object.
void clsPDFCreator::endStream()
{
    // Measured before "endstream" is written, so the length counts only the stream's own bytes.
    const qint64 length = m_out.pos() - m_streamStart;
    WriteLine(QByteArrayLiteral("endstream"));
    WriteEndObj();
    // The length takes the next free number, which the stream's dictionary has already referenced:
    // page content a+1 gives a+2, and form n gives n+1. So no other object may be begun while a
    // stream is open.
    BeginObject();
    WriteLine(num(length));
    WriteEndObj();
}

int clsPDFCreator::BeginPage()
{
    ++m_pageCount;
    // The page is object a, its content stream a+1, and the stream's length a+2.
    const int a = BeginObject();
    WriteLine("<<\r/Type /Page\r/Parent 3 0 R\r/Contents " + num(a + 1) + " 0 R\r>>");
    WriteEndObj();
    m_pageKids += num(a) + " 0 R ";
    BeginObject(a + 1);
    WriteLine("<< /Length " + num(a + 2) + " 0 R >>\rstream");
    beginStream();
    // m_pageCount has already been raised, so the first page is numbered 1 when the forms are
    // chosen.
    DrawPageObjects();
    m_charSpacing = 0.0f;
    m_wordSpacing = 0.0f;
    m_horizontalScaling = 100.0f;
    return m_pageCount;
}

void clsPDFCreator::EndPage()
{
    endStream();
}

bool clsPDFCreator::ClosePDFFile()
{
    // Without an open file, close() records "file not open" and returns false.
    if (!m_out.isOpen())
        return m_out.close();

    // Object 4 holds every font, image and form resource. Object 3 points each page to it.
    BeginObject(4);
    QByteArray resources = "<<\r";
    if (!m_fontResources.isEmpty())
        resources += "/Font <<\r" + m_fontResources + ">>\r";
    resources += "/ProcSet [/PDF /Text";
    if (!m_imageResources.isEmpty())
        resources += " /ImageB /ImageC /ImageI";
    resources += " ]\r";
    if (!m_imageResources.isEmpty() || !m_formResources.isEmpty())
        resources += "/XObject <<\r" + m_imageResources + "\r" + m_formResources + ">>\r";
    resources += ">>";
    WriteLine(resources);
    WriteEndObj();

    BeginObject(3);
    const QByteArray m = FormatNum(m_margin);
    WriteLine("<<\r/Type /Pages\r/Count " + num(m_pageCount) + "\r"
              "/MediaBox [0 0 " + FormatNum(m_paperWidth) + " " + FormatNum(m_paperHeight) + "]\r"
              "/CropBox [" + m + " " + m + " " + FormatNum(m_paperWidth - m_margin) + " "
              + FormatNum(m_paperHeight - m_margin) + "]\r"
              + (m_orientation == 1 ? QByteArrayLiteral("/Rotate 90") : QByteArray()) + "\r"
              "/Kids [" + m_pageKids + " ]\r"
              "/Resources 4 0 R\r>>");
    WriteEndObj();

    // The offset of the "xref" line goes after startxref.
    const qint64 xref = m_out.pos();
    WriteLine(QByteArrayLiteral("xref"));
    // The count includes object 0, the head of the free list.
    WriteLine("0 " + num(m_lastObjectNumber + 1));
    WriteLine(QByteArrayLiteral("0000000000 65535 f"));
    for (qint64 offset : m_xrefOffsets) {
        // Numbers skipped or reserved but never written are listed as free.
        if (offset < 0) // a number given out but never written
            WriteLine(QByteArrayLiteral("0000000000 65535 f"));
        else
            WriteLine(num(offset).rightJustified(10, '0') + " 00000 n");
    }
    WriteLine("trailer\r<<\r/Size " + num(m_lastObjectNumber + 1) + "\r/Info 1 0 R\r/Root 2 0 R\r>>");
    WriteLine("startxref\r" + num(xref));
    WriteLine(QByteArrayLiteral("%%EOF\r"));
    return m_out.close();
}

// ---- form objects

void clsPDFCreator::StartObject(const QString &Name, int Options)
{
    // The form's stream is object n itself, so its length goes into n+1.
    const int n = BeginObject();
    const QByteArray name = cp1252::encode(Name);
    const QByteArray m = FormatNum(m_margin);
    WriteLine("<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /" + name + "\r"
              "/BBox [" + m + " " + m + " " + FormatNum(m_paperWidth - m_margin) + " "
              + FormatNum(m_paperHeight - m_margin) + "]\r"
              "/Matrix [1 0 0 1 0 0]\r/Length " + num(n + 1) + " 0 R >>\rstream");
    beginStream();
    m_formResources += "/" + name + " " + num(n) + " 0 R \r";
    // Recorded for DrawPageObjects; pages begun before this call never draw the form.
    m_pageObjects.append(PageObject{Name, Options});
}

void clsPDFCreator::EndObject()
{
    endStream();
}

void clsPDFCreator::DrawObject(const QString &Name)
{
    WriteLine("/" + cp1252::encode(Name) + " Do");
}

// Flags: 7 every page, 2 even pages, 4 odd pages, 4 + 8 odd pages but the first.
void clsPDFCreator::DrawPageObjects()
{
    const int p = m_pageCount;
    const bool odd = p % 2 == 1;
    for (const PageObject &o : std::as_const(m_pageObjects)) {
        const int f = o.Options;
        // Options 12 on page 1 is odd with 4 and 8 set, so it is skipped; on page 3 it is drawn.
        // Options 6 is drawn on page 1 through 4 and on page 2 through 2. Only all three of 1, 2
        // and 4 together make "every page".
        if ((f & 7) == 7 || (!odd && (f & 2)) || (odd && (f & 4) && !((f & 8) && p == 1)))
            DrawObject(o.Name);
    }
}

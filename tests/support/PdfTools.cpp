/*
 * Runs external PDF tools (qpdf, pdfinfo, pdftotext, pdftoppm) as child processes and turns their
 * text output into values the tests can compare, except pageGraphics, which reads the raw file
 * bytes itself. runTool and toolText both wait at most 60 seconds, but only runTool keeps error
 * text. info feeds pageCount, which in turn bounds footers. pageWords and samePageImage report
 * positions in cm from the page's bottom-left corner, flipping the tools' top-down y axis.
 */
#include "support/PdfTools.h"

#include "support/TempDir.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

ToolResult runTool(const QString &program, const QStringList &arguments)
{
    // Error output is merged into the result, so a failing tool's own message reaches the
    // assertion text.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    // This is also false when the program never started, so a missing tool lands here with
    // exitCode left at -1.
    if (!process.waitForFinished(60000)) {
        result.output = "cannot run " + program.toUtf8() + ": " + process.errorString().toUtf8();
        return result;
    }
    result.output = process.readAll();
    // A crashed tool's exit code is meaningless, so -1 keeps it apart from every code a tool can
    // return.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

::testing::AssertionResult qpdfAccepts(const QString &path)
{
    const ToolResult r = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // Both a zero exit and qpdf's all-clear phrase are required.
    if (r.exitCode == 0 && r.output.contains("No syntax or stream encoding errors found"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check exit " << r.exitCode << ":\n" << r.output.toStdString();
}

namespace pdfread {

namespace {

// One point is 1/72 inch and an inch is 2.54 cm, so 72 points become 2.54 cm.
constexpr double CmPerPoint = 2.54 / 72;
constexpr double BaselineShare = 0.2;

// Only standard output is read. A timeout, a failed start or a non-zero exit all give an empty
// string, so callers see "no data" rather than an error.
QString toolText(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageArg(int page)
{
    return QString::number(page);
}

} // namespace

int pageCount(const QString &path)
{
    const QString pages = info(path, QStringLiteral("Pages"));
    bool ok = false;
    // When pdfinfo failed, the text is empty and toInt fails, which gives -1.
    const int n = pages.toInt(&ok);
    return ok ? n : -1;
}

QString info(const QString &path, const QString &key)
{
    const QString out = toolText(QStringLiteral("pdfinfo"), {path});
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        // The colon keeps "Pages" from matching "Page size:". The first matching line wins.
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

QString pageText(const QString &path, int page)
{
    return toolText(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), pageArg(page),
                                                  QStringLiteral("-l"), pageArg(page), path, QStringLiteral("-")});
}

QList<Word> pageWords(const QString &path, int page)
{
    const QString html = toolText(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), pageArg(page), QStringLiteral("-l"),
                                   pageArg(page), path, QStringLiteral("-")});
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const auto pm = pageRe.match(html);
    // The page height is needed only to flip y. Without a page element it falls back to 842
    // points.
    const double height = pm.hasMatch() ? pm.captured(2).toDouble() : 842.0;
    QList<Word> words;
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        Word w;
        w.text = m.captured(5);
        // Decodes the five XML entities pdftotext writes into word text.
        w.text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        const double yMin = m.captured(2).toDouble();
        const double yMax = m.captured(4).toDouble();
        w.left = m.captured(1).toDouble() * CmPerPoint;
        w.right = m.captured(3).toDouble() * CmPerPoint;
        // poppler's box runs from the font's ascent to its descent; the baseline lies
        // a fifth of the box above its bottom for the fonts of the program.
        w.baseline = (height - (yMax - (yMax - yMin) * BaselineShare)) * CmPerPoint;
        words.append(w);
    }
    return words;
}

const Word *findWord(const QList<Word> &words, const QString &text, qsizetype from)
{
    // The pointer points into `words` and stays valid only while that list is unchanged. A `from`
    // past the end gives null.
    for (qsizetype i = from; i < words.size(); ++i)
        if (words[i].text == text)
            return &words[i];
    return nullptr;
}

QStringList footers(const QString &path)
{
    QStringList result;
    // When pageCount is -1 the loop never runs and the list is empty.
    const int pages = pageCount(path);
    for (int p = 1; p <= pages; ++p) {
        const QStringList lines = pageText(path, p).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QString last;
        // Each page ends in a form feed, which is skipped. A page with no text adds an empty
        // string, so there is still one entry per page.
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty() && line.trimmed() != QStringLiteral("\f"))
                last = line.trimmed();
        result << last;
    }
    return result;
}

Graphics pageGraphics(const QByteArray &file, int page)
{
    // The content stream of the page-th page object, in file order.
    static const QRegularExpression contentsRe(QStringLiteral("/Type /Page\r/Parent 3 0 R\r/Contents (\\d+) 0 R"));
    // Only page objects with CR separators and parent object 3 are counted, in file order.
    int number = 0;
    int seen = 0;
    const QString text = QString::fromLatin1(file);
    for (auto it = contentsRe.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // `page` is 1-based. Zero, or a number past the last match, leaves `number` at 0 and gives
        // empty Graphics.
        if (++seen == page) {
            number = m.captured(1).toInt();
            break;
        }
    }
    Graphics g;
    if (number == 0)
        return g;
    // The leading newline keeps "12 0 obj" from matching inside "112 0 obj".
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj\r\n";
    const qsizetype at = file.indexOf(head);
    // Adding 8 skips the "stream\r\n" marker itself.
    const qsizetype start = file.indexOf("stream\r\n", at) + 8;
    const qsizetype end = file.indexOf("endstream", start);
    const QList<QByteArray> lines = file.mid(start, end - start).split('\n');
    QPointF current;
    for (QByteArray line : lines) {
        line = line.trimmed();
        const QList<QByteArray> f = line.split(' ');
        // Only exact forms are read: "x y w h re" as a box, "x y m" as a move, and "x y l" as a
        // line from the current point. Every other line is ignored.
        if (f.size() == 5 && f[4] == "re")
            g.boxes << QRectF(f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble());
        else if (f.size() == 3 && f[2] == "m")
            current = QPointF(f[0].toDouble(), f[1].toDouble());
        else if (f.size() == 3 && f[2] == "l") {
            const QPointF to(f[0].toDouble(), f[1].toDouble());
            g.lines << QLineF(current, to);
            current = to;
        }
    }
    return g;
}

::testing::AssertionResult samePageImage(const QString &printed, int printedPage, const QString &expected,
                                         int expectedPage, int dpi)
{
    QTemporaryDir dir;
    const auto render = [&](const QString &path, int page, const QString &name) {
        const QString root = dir.filePath(name);
        // -singlefile makes pdftoppm write root.pgm with no page suffix, and -gray makes it a PGM.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                             QStringLiteral("-f"), pageArg(page), QStringLiteral("-l"), pageArg(page),
                                             QStringLiteral("-singlefile"), path, root});
        return QImage(root + QStringLiteral(".pgm"));
    };
    const QImage a = render(printed, printedPage, QStringLiteral("a"));
    const QImage b = render(expected, expectedPage, QStringLiteral("b"));
    // A missing tool or a nonexistent page leaves no file, so the image is null.
    if (a.isNull() || b.isNull())
        return ::testing::AssertionFailure() << "a page could not be rendered";
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "page sizes differ";
    int differing = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // At the default 100 dpi one pixel is 0.0254 cm. Rows are counted from the bottom, as in Word
    // positions.
    const double cm = 2.54 / dpi;
    return ::testing::AssertionFailure()
        << differing << " pixels differ, from (" << where.left() * cm << ", " << (a.height() - where.bottom()) * cm
        << ") to (" << where.right() * cm << ", " << (a.height() - where.top()) * cm << ") cm";
}

} // namespace pdfread

#include "PdfTestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

QDateTime fixedNow()
{
    return QDateTime(QDate(2013, 2, 8), QTime(15, 30, 12));
}

PdfEnvironment fixedEnvironment(const QString &folder)
{
    PdfEnvironment env;
    env.now = fixedNow;
    env.randomDigit = [] { return 7; };
    env.outputFolder = folder;
    return env;
}

PdfDoc::PdfDoc()
    : path(dir.file(QStringLiteral("doc.pdf")))
    , pdf(std::make_unique<clsPDFCreator>(fixedEnvironment(dir.path())))
{
}

bool PdfDoc::init()
{
    QString name = path;
    return pdf->InitPDFFile(name);
}

QByteArray PdfDoc::close()
{
    EXPECT_TRUE(pdf->ClosePDFFile()) << pdf->lastError().description.toStdString();
    return readFileBytes(path);
}

ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForFinished(60000)) {
        result.output = "cannot run " + program.toUtf8() + ": " + process.errorString().toUtf8();
        return result;
    }
    result.output = process.readAll();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

::testing::AssertionResult qpdfAccepts(const QString &path)
{
    const ToolResult r = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (r.exitCode == 0 && r.output.contains("No syntax or stream encoding errors found"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check exit " << r.exitCode << ":\n" << r.output.toStdString();
}

QByteArray objectBody(const QByteArray &file, int number)
{
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj\r\n";
    const qsizetype start = file.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype bodyStart = start + head.size();
    const qsizetype end = file.indexOf("endobj\r\n", bodyStart);
    return end < 0 ? QByteArray() : file.mid(bodyStart, end - bodyStart);
}

QByteArray streamData(const QByteArray &file, int number)
{
    const QByteArray body = objectBody(file, number);
    const qsizetype start = body.indexOf("stream\r\n");
    const qsizetype end = body.lastIndexOf("endstream");
    if (start < 0 || end < 0)
        return {};
    return body.mid(start + 8, end - start - 8);
}

QList<QByteArray> contentLines(const QByteArray &file, int number)
{
    const QByteArray data = streamData(file, number);
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < data.size()) {
        const qsizetype eol = data.indexOf("\r\n", from);
        if (eol < 0) {
            lines.append(data.mid(from));
            break;
        }
        lines.append(data.mid(from, eol - from));
        from = eol + 2;
    }
    return lines;
}

QList<QByteArray> pageWrites(const std::function<void(clsPDFCreator &)> &setup,
                             const std::function<void(clsPDFCreator &)> &draw)
{
    PdfDoc doc;
    if (!doc.init())
        return {"cannot create the document"};
    if (setup)
        setup(*doc.pdf);
    doc.pdf->BeginPage();
    draw(*doc.pdf);
    doc.pdf->EndPage();
    const QByteArray file = doc.close();
    EXPECT_TRUE(qpdfAccepts(doc.path));
    const qsizetype at = file.indexOf("/Contents ");
    const int contents = file.mid(at + 10, file.indexOf(' ', at + 10) - at - 10).toInt();
    return contentLines(file, contents);
}

void loadDeclarationFonts(clsPDFCreator &pdf)
{
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

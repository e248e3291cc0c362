#pragma once

#include <QByteArray>
#include <QList>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Independent readers of PDF documents (qpdf and poppler's tools) for the tests of
// the writer and of the printing.

// Runs an installed tool with an argument list; its standard output, and the exit code.
struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
};
ToolResult runTool(const QString &program, const QStringList &arguments);

// qpdf --check passes without warnings.
::testing::AssertionResult qpdfAccepts(const QString &path);

namespace pdfread {

// Pages of the document (pdfinfo); -1 when pdfinfo refuses it.
int pageCount(const QString &path);
// One line of pdfinfo ("Title"), blanks trimmed.
QString info(const QString &path, const QString &key);
// Text of page `page` (1-based), pdftotext -layout.
QString pageText(const QString &path, int page);

// A word with its position in cm from the bottom-left corner of the page.
struct Word
{
    QString text;
    double left = 0;
    double right = 0;
    double baseline = 0;
};
// The words of a page (pdftotext -bbox), in reading order.
QList<Word> pageWords(const QString &path, int page);
// The first word equal to `text` at or after `from`; null when none.
const Word *findWord(const QList<Word> &words, const QString &text, qsizetype from = 0);

// The last text line of every page: the footers, in page order.
QStringList footers(const QString &path);

// Boxes (re) and lines (m ... l) of the content stream of page `page`, in points.
struct Graphics
{
    QList<QRectF> boxes;
    QList<QLineF> lines;
};
Graphics pageGraphics(const QByteArray &file, int page);

// Renders page `page` of both documents in grey at `dpi` (pdftoppm) and compares
// them: success, or how many pixels differ and the box holding them.
::testing::AssertionResult samePageImage(const QString &printed, int printedPage, const QString &expected,
                                         int expectedPage, int dpi = 100);

} // namespace pdfread

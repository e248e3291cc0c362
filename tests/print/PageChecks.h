#pragma once

#include "PrintFixture.h"

#include "pdf/clsPDFCreator.h"
#include "print/PrintMod.h"
#include "support/DeclarationBuilder.h"

#include <QList>

#include <algorithm>
#include <QRectF>

// Checks of printed pages shared by the tests of the card and module pages.
namespace pagecheck {

constexpr double PtPerCm = 72 / 2.54;
// Width of one Courier blank at 10 pt and the pages' 120 % scaling, in cm.
constexpr double Blank10 = 0.6 * 10 * 1.2 / PtPerCm;

// Writes the declaration and opens the database for the run; its keys.
inline fx::Written write(PrintFixture &f, const fx::Declaration &d)
{
    fx::Written written;
    QString error;
    EXPECT_TRUE(fx::addDeclaration(f.db.connection(), d, &written, &error)) << error.toStdString();
    EXPECT_TRUE(f.open());
    return written;
}

// Prints the sections of `flags` of a written declaration; the document shown
// (checked by qpdf when it was opened).
inline QString print(PrintFixture &f, const fx::Written &w, const QString &flags)
{
    PrintMod::stampaDichiarazione(int(w.saID), QStringLiteral("01234567890"), flags);
    EXPECT_EQ(f.openedValid, QList<bool>{true}) << f.ui.unexpected.join(" | ").toStdString();
    return f.opened.value(0);
}

inline QString print(PrintFixture &f, const fx::Declaration &d, const QString &flags)
{
    return print(f, write(f, d), flags);
}

// The text of a page with runs of blanks made single.
inline QString flat(const QString &path, int page)
{
    return pdfread::pageText(path, page).simplified();
}

inline void expectAt(const QList<pdfread::Word> &words, const QString &text, double left, double baseline,
                     qsizetype from = 0)
{
    const pdfread::Word *w = pdfread::findWord(words, text, from);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR(w->left, left, 0.05) << text.toStdString();
    EXPECT_NEAR(w->baseline, baseline, 0.1) << text.toStdString();
}

// A word ending at `right`.
inline void expectEndsAt(const QList<pdfread::Word> &words, const QString &text, double right, double baseline)
{
    const pdfread::Word *w = pdfread::findWord(words, text);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR(w->right, right, 0.05) << text.toStdString();
    EXPECT_NEAR(w->baseline, baseline, 0.1) << text.toStdString();
}

// Words on the line with baseline `baseline`, left to right.
inline QList<pdfread::Word> onLine(const QList<pdfread::Word> &words, double baseline)
{
    QList<pdfread::Word> line;
    for (const pdfread::Word &w : words)
        if (qAbs(w.baseline - baseline) < 0.1)
            line << w;
    std::stable_sort(line.begin(), line.end(),
                     [](const pdfread::Word &a, const pdfread::Word &b) { return a.left < b.left; });
    return line;
}

inline int countWords(const QList<pdfread::Word> &words, const QString &text)
{
    int n = 0;
    for (const pdfread::Word &w : words)
        n += w.text == text;
    return n;
}

// A box in cm as the content stream holds it (points).
inline QRectF boxCm(double x, double y, double width, double height)
{
    return QRectF(x * PtPerCm, y * PtPerCm, width * PtPerCm, height * PtPerCm);
}

inline bool hasBox(const pdfread::Graphics &g, double x, double y, double width, double height)
{
    const QRectF want = boxCm(x, y, width, height);
    for (const QRectF &r : g.boxes)
        if (qAbs(r.x() - want.x()) < 0.01 && qAbs(r.y() - want.y()) < 0.01 && qAbs(r.width() - want.width()) < 0.01
            && qAbs(r.height() - want.height()) < 0.01)
            return true;
    return false;
}

// Text and boxes of a page drawn straight from a layout table, for render comparisons.
struct RefText
{
    float x, y;
    const char *font;
    float size;
    int align;
    QString text;
};
struct RefBox
{
    float x, y, width, height;
};
struct RefPage
{
    QList<RefText> texts;
    QList<RefBox> boxes;
};

// The header object CodFisc2 of the fixture's tax code as text of the page.
inline void addHeader(RefPage &page)
{
    page.texts << RefText{10.5f, 28, "Fnt1", 10, 2,
                          QStringLiteral("La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante")}
               << RefText{10.5f, 27.5f, "Fnt1", 10, 2,
                          QStringLiteral("Questa sezione deve essere presentata esclusivamente via telematica")}
               << RefText{1.5f, 26.5f, "Fnt3", 12, 0, QStringLiteral("CODICE FISCALE")}
               << RefText{1.5f, 26, "Fnt4", 12, 0, QStringLiteral("01234567890")};
}

// A band: its box and its title centred at 10.5, 0.1 above its lower edge.
inline void addBand(RefPage &page, float y, float height, float size, const QString &title)
{
    page.boxes << RefBox{1.5f, y, 18, height};
    page.texts << RefText{10.5f, y + 0.1f, "Fnt2", size, 2, title};
}

// Writes the pages into `path` with the print documents' fonts.
inline bool drawReference(const QString &path, const QList<RefPage> &pages)
{
    clsPDFCreator pdf;
    pdf.setScaleMode(3);
    QString name = path;
    if (!pdf.InitPDFFile(name))
        return false;
    pdf.LoadFont("Fnt0", "Courier New", 1);
    pdf.LoadFont("Fnt1", "Times New Roman", 0);
    pdf.LoadFont("Fnt2", "Times New Roman", 1);
    pdf.LoadFont("Fnt3", "Courier New", 0);
    pdf.LoadFontStandard("Fnt4", "Courier New", 1);
    for (const RefPage &page : pages) {
        pdf.BeginPage();
        pdf.SetTextHorizontalScaling(120);
        for (const RefText &t : page.texts)
            pdf.DrawText(t.x, t.y, t.text, QString::fromLatin1(t.font), t.size, t.align);
        for (const RefBox &b : page.boxes)
            pdf.Rectangle(b.x, b.y, b.width, b.height, 1);
        pdf.EndPage();
    }
    return pdf.ClosePDFFile();
}

} // namespace pagecheck

#pragma once

#include "PrintFixture.h"

#include "pdf/clsPDFCreator.h"
#include "print/PrintMod.h"
#include "support/DeclarationBuilder.h"
#include "support/Workload.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <QLineF>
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

// A declaration with every section: a RIF card with an RT module, an INT card with a
// UO unit, and the vehicle and WEEE cards of the benchmark (every module kind).
inline fx::Declaration everySection()
{
    fx::Declaration d;
    d.fields.set("vfuAut208", QDate(2010, 5, 3));
    d.rif = {{"010101", {}, {fx::Module{fx::RT, fx::Fields().set("codFisc", "RT1"), {}}}}};
    d.intCards = {{"150101", {}, {fx::Module{fx::UO, fx::Fields().set("codFisc", "UO1"), {}}}}};
    fx::printedCards(d);
    return d;
}

// Its footers, page by page, in the order of a declaration document.
inline QStringList everySectionFooters()
{
    QStringList out{"SA1", "SA-AUT", "RIF", "RT-SP", "INT", "UO"};
    for (const char *card : {"AUT", "ROT", "FRA"}) {
        out << card;
        if (QLatin1String(card) == QLatin1String("AUT"))
            out << card;
        out << "RT-VEIC" << "RT-VEIC" << "DR-VEIC" << "TE-VEIC" << "TE-VEIC" << "MG-VEIC" << "MG-VEIC";
    }
    for (int category = 0; category < 3; ++category)
        out << "TRA-RAEE" << "TRA-RAEE" << "RT-RAEE" << "DR-RAEE" << "TE-RAEE" << "MG-RAEE";
    for (int category = 0; category < 3; ++category)
        out << "CR-RAEE" << "DR-RAEE" << "TE-RAEE" << "MG-RAEE";
    return out;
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

// A rule across the page (x 1.5 to 19.5) at y, and the side rules from top to bottom.
inline bool hasRule(const pdfread::Graphics &g, double y, double x1 = 1.5, double x2 = 19.5)
{
    const QLineF want(x1 * PtPerCm, y * PtPerCm, x2 * PtPerCm, y * PtPerCm);
    for (const QLineF &l : g.lines)
        if (qAbs(l.y1() - want.y1()) < 0.1 && qAbs(l.y2() - want.y2()) < 0.1 && qAbs(l.x1() - want.x1()) < 0.1
            && qAbs(l.x2() - want.x2()) < 0.1)
            return true;
    return false;
}

inline bool hasSideRules(const pdfread::Graphics &g, double top, double bottom)
{
    int found = 0;
    for (double x : {1.5, 19.5})
        for (const QLineF &l : g.lines)
            if (qAbs(l.x1() - x * PtPerCm) < 0.1 && qAbs(l.x2() - x * PtPerCm) < 0.1
                && qAbs(l.y1() - top * PtPerCm) < 0.1 && qAbs(l.y2() - bottom * PtPerCm) < 0.1) {
                ++found;
                break;
            }
    return found == 2;
}

// The lowest baseline of the page's words other than the footer's (y 1.5).
inline double lowestBaseline(const QList<pdfread::Word> &words)
{
    double low = 30;
    for (const pdfread::Word &w : words)
        if (qAbs(w.baseline - 1.5) > 0.05)
            low = std::min(low, w.baseline);
    return low;
}

// A word's centre.
inline void expectCentredAt(const QList<pdfread::Word> &words, const QString &text, double centre, double baseline,
                            qsizetype from = 0)
{
    const pdfread::Word *w = pdfread::findWord(words, text, from);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR((w->left + w->right) / 2, centre, 0.05) << text.toStdString();
    EXPECT_NEAR(w->baseline, baseline, 0.1) << text.toStdString();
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
    QList<QLineF> lines; // in cm, width 0.04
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
        for (const QLineF &l : page.lines) {
            pdf.SetLineWidth(0.04f);
            pdf.SetLineCap(0);
            pdf.MoveTo(float(l.x1()), float(l.y1()));
            pdf.LineTo(float(l.x2()), float(l.y2()), 1);
        }
        pdf.EndPage();
    }
    return pdf.ClosePDFFile();
}

} // namespace pagecheck

#include "PageChecks.h"

#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"

#include <QFileInfo>

using namespace pagecheck;

TEST(PrintDocument, EverySectionInTheOrderOfADeclaration)
{
    PrintFixture f;
    QString error;
    ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {}, &error)) << error.toStdString();
    // The sections ticked in any order print in the order of the document.
    const QString path = print(f, everySection(), "111111111");
    EXPECT_EQ(pdfread::footers(path), everySectionFooters());
    // Module numbers restart for every card and category.
    EXPECT_TRUE(flat(path, 9).contains("Riferimento scheda AUT"));
    EXPECT_TRUE(flat(path, 9).contains("n° progressivo Modulo RT-VEIC 00001"));
    EXPECT_TRUE(flat(path, 17).contains("Riferimento scheda ROT"));
    EXPECT_TRUE(flat(path, 17).contains("n° progressivo Modulo RT-VEIC 00001"));
    const QStringList footers = pdfread::footers(path);
    const qsizetype lastTe = footers.lastIndexOf("TE-RAEE");
    const QString te = flat(path, int(lastTe) + 1);
    EXPECT_TRUE(te.contains("Categoria RAEE 7")) << te.toStdString();
    EXPECT_TRUE(te.contains("n° progressivo Modulo TE-RAEE 00001"));
}

TEST(PrintDocument, OnlyTheCardsADeclarationHoldsPrint)
{
    const struct
    {
        fx::Declaration d;
        QStringList footers;
    } cases[] = {
        {[] { fx::Declaration d; d.vfu = {{fx::FRA, {}, {}, {}}}; return d; }(), {"FRA"}},
        {[] { fx::Declaration d; d.vfu = {{fx::ROT, {}, {}, {}}}; return d; }(), {"ROT"}},
        {[] { fx::Declaration d; d.raee = {{fx::CR, 4, {}, {}, {}}}; return d; }(), {"CR-RAEE"}},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        EXPECT_EQ(pdfread::footers(print(f, c.d, "000011111")), c.footers);
    }
}

// Without an application for PDF files the user learns where the document is, and it stays.
TEST(PrintDocument, ADocumentNoApplicationOpensIsNamedWithItsFullPath)
{
    PrintFixture f;
    f.openerWorks = false;
    f.ui.script.expect(ui::IdOk);
    const QString path = print(f, everySection(), "111111111");
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    const QString text = f.ui.script.shown()[0].text;
    EXPECT_TRUE(text.endsWith(QLatin1String("Il documento si trova in:\n") + QFileInfo(path).absoluteFilePath())) << text.toStdString();
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(path));
    f.ui.expectAllAnswered();
}

// A query that fails in a card or module printer gives the document up; the table
// gone, the file is named as damaged or replaced.
TEST(PrintDocument, AFailingQueryOfACardOrModuleStopsTheRun)
{
    const struct
    {
        const char *table;
        const char *flags;
    } cases[] = {{"RecVfu", "00001"},       {"Codici", "000001"},        {"RecModVfu", "0000001"},
                 {"Nazioni", "00001"},      {"RecRaee", "00000001"},     {"RecModRaee", "000000001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        PrintFixture f;
        QString error;
        fx::Written w;
        ASSERT_TRUE(fx::addDeclaration(f.db.connection(), everySection(), &w, &error)) << error.toStdString();
        ASSERT_TRUE(f.db.connection().execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table))));
        ASSERT_TRUE(f.open());
        f.ui.script.expect(ui::IdOk);
        PrintMod::stampaDichiarazione(int(w.saID), QStringLiteral("01234567890"), QString::fromLatin1(c.flags));
        f.expectGivenUpOnAReplacedFile();
    }
}

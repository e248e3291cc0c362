#include "PageChecks.h"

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

#include "platform/ini/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsWithPrivateProfileRules)
{
    TempDir dir;
    dir.write("q.ini",
              "[Quv]\n"
              "Box=\n"
              "  sa1id  =  abc \n"
              "RifID=42xyz\n"
              "Quoted = \"  padded \"\n"
              "Half=\"open\n"
              "[ path ]\n"
              "quv2012 = /home/u/Quv2013.mdb\n");
    const QString f = dir.file("q.ini");
    struct Case { const char *section, *key, *def, *expected; };
    const Case cases[] = {
        {"Quv", "Box", "Quv 2013", ""},                     // present but empty: empty
        {"QUV", "SA1ID", "d", "abc"},                       // names in another case, blanks trimmed
        {"Quv", "Quoted", "d", "  padded "},                // one pair of quotes removed
        {"Quv", "Half", "d", "\"open"},
        {"PATH", "Quv2012", "", "/home/u/Quv2013.mdb"},
        {"Quv", "Missing", "default", "default"},
        {"Nowhere", "Box", "default", "default"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini::readString(f, c.section, c.key, c.def).toStdString(), c.expected)
            << c.section << "/" << c.key;

    EXPECT_EQ(ini::readInt(f, "Quv", "Sa1ID", 7), 0);      // letters read 0
    EXPECT_EQ(ini::readInt(f, "Quv", "RifID", 7), 42);     // leading digits
    EXPECT_EQ(ini::readInt(f, "Quv", "Nope", 7), 7);
    EXPECT_EQ(ini::readString(dir.file("none.ini"), "Quv", "Box", "x"), QStringLiteral("x"));
    EXPECT_EQ(ini::readInt(dir.file("none.ini"), "Quv", "Sa1ID", 0), 0);
}

TEST(IniFile, WritingOneKeyKeepsEveryOtherLine)
{
    TempDir dir;
    dir.write("q.ini",
              "; comment\n"
              "[PATH]\n"
              "Quv2012=/a/b.mdb\n"
              "\n"
              "[Quv]\n"
              "Box = Titolo\n"
              "SA1ID=3\n");
    const QString f = dir.file("q.ini");
    ASSERT_TRUE(ini::writeString(f, "quv", "Sa1ID", "12"));
    ASSERT_TRUE(ini::writeString(f, "Path", "Quv2011", "/old"));
    ASSERT_TRUE(ini::writeString(f, "Other", "K", "v"));
    EXPECT_EQ(dir.read("q.ini"),
              QByteArray("; comment\n"
                         "[PATH]\n"
                         "Quv2012=/a/b.mdb\n"
                         "Quv2011=/old\n"
                         "\n"
                         "[Quv]\n"
                         "Box = Titolo\n"
                         "SA1ID=12\n"
                         "[Other]\n"
                         "K=v\n"));
}

TEST(IniFile, FirstWriteCreatesTheFile)
{
    TempDir dir;
    const QString f = dir.file("new.ini");
    ASSERT_TRUE(ini::writeString(f, "Quv", "IntID", "0"));
    EXPECT_EQ(dir.read("new.ini"), QByteArray("[Quv]\nIntID=0\n"));
}

TEST(IniFile, LongValuesAreNotCut)
{
    TempDir dir;
    const QString f = dir.file("q.ini");
    const QString path = QStringLiteral("/home/utente/") + QString(300, QLatin1Char('x')) + QStringLiteral("/Quv2013.mdb");
    ASSERT_TRUE(ini::writeString(f, "PATH", "Quv2012", path));
    EXPECT_EQ(ini::readString(f, "PATH", "Quv2012", ""), path);
}

TEST(IniFile, KeepsCrLfLineEndingsAndUtf8)
{
    TempDir dir;
    dir.write("q.ini", "[PATH]\r\nQuv2012=/x\r\n");
    const QString f = dir.file("q.ini");
    ASSERT_TRUE(ini::writeString(f, "PATH", "Quv2011", QStringLiteral("/città")));
    EXPECT_EQ(dir.read("q.ini"), QByteArray("[PATH]\r\nQuv2012=/x\r\nQuv2011=/citt\xC3\xA0\r\n"));
    EXPECT_EQ(ini::readString(f, "PATH", "Quv2011", ""), QStringLiteral("/città"));
}

} // namespace

#include "platform/ini/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/PlainUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <optional>
#include <random>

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

// Lines of another code page or broken bytes are kept as they are: writing one key
// rewrites only that key's line.
TEST(IniFile, UntouchedLinesKeepTheirBytes)
{
    TempDir dir;
    const QByteArray cp1252Box = "Box=Quv 2013 - Societ\xE0 Rossi";        // Windows-1252 "à"
    const QByteArray utf8Path = "Quv2012=/home/u/citt\xC3\xA0/Quv2013.mdb"; // UTF-8 "à"
    const QByteArray broken = QByteArray("\xFF\xFE\x00\x01garbage\xC3(\x80", 14);
    const QByteArray before = "; commento \x93virgolette\x94\r\n"
                              "[PATH]\n"
                              + utf8Path + "\r\n"
                              + broken + "\n"
                              "[Quv]\r\n"
                              + cp1252Box + "\r\n"
                              "Sa1ID=3\n"
                              "lone\rcarriage return\n"
                              "Tail=x";
    dir.write("q.ini", before);
    const QString f = dir.file("q.ini");

    EXPECT_EQ(ini::readString(f, "Quv", "Box", ""), QStringLiteral("Quv 2013 - Società Rossi"));
    EXPECT_EQ(ini::readString(f, "PATH", "Quv2012", ""), QStringLiteral("/home/u/città/Quv2013.mdb"));
    EXPECT_EQ(ini::readInt(f, "Quv", "Sa1ID", 0), 3);

    struct Case { const char *section, *key; QString value; QByteArray after; };
    const Case cases[] = {
        // The changed line only, in place, its terminator kept.
        {"quv", "SA1ID", QStringLiteral("12"), QByteArray(before).replace("Sa1ID=3\n", "Sa1ID=12\n")},
        // A changed line of another code page is written in UTF-8.
        {"Quv", "Box", QStringLiteral("Società Bianchi"),
         QByteArray(before).replace(cp1252Box, "Box=Societ\xC3\xA0 Bianchi")},
        // A new key goes after the last key of its section, in UTF-8.
        {"PATH", "Quv2011", QStringLiteral("/perché"),
         QByteArray(before).replace(broken + "\n", broken + "\nQuv2011=/perch\xC3\xA9\r\n")},
        // A new section after a last line without a terminator.
        {"Altro", "K", QStringLiteral("v"), before + "\r\n[Altro]\r\nK=v"},
    };
    for (const Case &c : cases) {
        dir.write("q.ini", before);
        ASSERT_TRUE(ini::writeString(f, c.section, c.key, c.value)) << c.key;
        EXPECT_EQ(dir.read("q.ini").toHex(' ').toStdString(), c.after.toHex(' ').toStdString()) << c.key;
        EXPECT_EQ(ini::readString(f, c.section, c.key, "?"), c.value) << c.key;
    }
}

// A file in UTF-16 with its byte-order mark, as Windows' profile functions also
// read, is read and written back in its encoding.
TEST(IniFile, Utf16WithAByteOrderMarkIsReadAndKept)
{
    TempDir dir;
    const QString f = dir.file("q.ini");
    const QString text = QStringLiteral("[PATH]\r\nQuv2012=/home/u/città/Quv2013.mdb\r\n[Quv]\r\nSa1ID=3\r\n");
    const QString after = QString(text).replace("Sa1ID=3", "Sa1ID=12");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(int(encoding));
        const QByteArray mark = encoding == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
        QStringEncoder encode(encoding);
        const QByteArray bytes = encode(text);
        dir.write("q.ini", mark + bytes);
        EXPECT_EQ(ini::readString(f, "PATH", "Quv2012", ""), QStringLiteral("/home/u/città/Quv2013.mdb"));
        EXPECT_EQ(ini::readInt(f, "Quv", "Sa1ID", 0), 3);
        ASSERT_TRUE(ini::writeString(f, "Quv", "Sa1ID", "12"));
        QStringEncoder again(encoding);
        const QByteArray written = again(after);
        EXPECT_EQ(dir.read("q.ini"), mark + written);
    }
}

// A file that cannot be written is left as it was, with the system's reason.
TEST(IniFile, AWriteThatFailsGivesTheSystemsReason)
{
    TempDir dir;
    dir.write("readonly.ini", "[Quv]\nSa1ID=3\n");
    ASSERT_TRUE(QFile::setPermissions(dir.file("readonly.ini"), QFile::ReadOwner | QFile::ReadGroup));
    dir.write("file", "x");
    struct Case { const char *name; QString path; int error; };
    const Case cases[] = {
        {"a read-only file", dir.file("readonly.ini"), EACCES},
        {"a missing folder", dir.file("manca/q.ini"), ENOENT},
        {"a file in a folder's place", dir.file("file/q.ini"), ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int error = 0;
        EXPECT_FALSE(ini::writeString(c.path, "Quv", "Sa1ID", "12", &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(dir.read("readonly.ini"), QByteArray("[Quv]\nSa1ID=3\n"));
}

// A failure is said in Italian, naming the file and what could not be done: the
// writer's own words where it is the one that failed, as for a file that may be
// written in a folder where no file can be made (as a user whom the folder stops).
TEST(IniFile, AWriteThatFailsSaysWhatAndWhy)
{
    TempDir dir;
    const QByteArray old = "[Quv]\nSa1ID=3\n";
    dir.write("readonly.ini", old);
    ASSERT_TRUE(QFile::setPermissions(dir.file("readonly.ini"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const ClosedFolder closed(dir, "q.ini", old);
    ASSERT_TRUE(closed.isReady());
    const auto quoted = [](const QString &path) { return '"' + path + '"'; };
    struct Case { const char *name; QString path; QString text; };
    const Case cases[] = {
        {"a read-only file", dir.file("readonly.ini"),
         "Impossibile scrivere il file " + quoted(dir.file("readonly.ini")) + ": accesso negato."},
        {"a missing folder", dir.file("manca/q.ini"),
         "Impossibile creare il file " + quoted(dir.file("manca/q.ini")) + ": la cartella non esiste."},
        {"a folder where no file can be made", closed.file(),
         "Impossibile salvare il file " + quoted(closed.file()) + ": nella sua cartella non si può creare il file "
         "temporaneo per il salvataggio (accesso negato). Il file resta com'è."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> said = asPlainUser([&c] {
            QString text;
            const bool written = ini::writeString(c.path, "Quv", "Sa1ID", "12", nullptr, &text);
            return QByteArray::number(written) + ' ' + text.toUtf8();
        });
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(QString::fromUtf8(*said), "0 " + c.text);
    }
    EXPECT_EQ(dir.read("readonly.ini"), old);
    EXPECT_EQ(readFileBytes(closed.file()), old);
    EXPECT_EQ(closed.entries(), QStringList{"q.ini"});
}

// A write the disk refuses part way (a file size limit stands in for a full disk)
// keeps the old file and leaves nothing beside it: a short value, and one past any
// buffer.
TEST(IniFile, AWriteCutShortKeepsTheOldFile)
{
    const QByteArray old = "[Quv]\nSa1ID=3\n";
    for (const qsizetype size : {200, 300 * 1024}) {
        SCOPED_TRACE(size);
        TempDir dir;
        dir.write("q.ini", old);
        int error = 0;
        bool written = true;
        {
            FileSizeLimit limit(rlim_t(size / 2));
            ASSERT_TRUE(limit.isSet());
            written = ini::writeString(dir.file("q.ini"), "Quv", "Note", QString(size, 'x'), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(dir.read("q.ini"), old);
        EXPECT_EQ(dir.entries(), QStringList{"q.ini"});
    }
}

TEST(IniFile, BinaryGarbageIsKeptWhenAKeyIsWritten)
{
    TempDir dir;
    std::mt19937 random(2013);
    QByteArray garbage;
    for (int i = 0; i < 3000; ++i)
        garbage.append(char(random() & 0xFF));
    garbage.append('x'); // no terminator at the end
    dir.write("q.ini", garbage);
    const QString f = dir.file("q.ini");
    EXPECT_EQ(ini::readString(f, "Quv", "Box", "Quv 2013"), QStringLiteral("Quv 2013"));
    ASSERT_TRUE(ini::writeString(f, "Quv", "Sa1ID", "5"));
    const QByteArray eol = garbage.contains("\r\n") ? "\r\n" : "\n";
    EXPECT_EQ(dir.read("q.ini"), garbage + eol + "[Quv]" + eol + "Sa1ID=5");
    EXPECT_EQ(ini::readInt(f, "Quv", "Sa1ID", 0), 5);
}

} // namespace

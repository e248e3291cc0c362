/*
 * Tests the Jet 4 reader against sample files from QUV_JET4_DIR and against altered copies of
 * them. Each test loads a file into an in-memory SQLite database through mdb::loadJet4. It then
 * checks the result with rows(), which turns every row into one string whose cells carry their
 * storage class (i:, r:, t: or NULL), so a wrong type fails as surely as a wrong value. load()
 * also checks that reading never changes the file's bytes. Altered copies are built in memory, by
 * patching bytes at fixed offsets or by overwriting whole pages with seeded noise, and are written
 * to a TempDir before loading.
 */
#include "platform/mdb/JetFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRandomGenerator>

#include <malloc.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The paths below are built by plain concatenation, so the folder given by the build must end in a
// separator.
const QString Jet4Dir = QStringLiteral(QUV_JET4_DIR);

// This deleter closes the connection when a Db goes out of scope. sqlite3_close on a null pointer
// does nothing, so a failed open needs no special case.
struct DbCloser { void operator()(sqlite3 *db) const { sqlite3_close(db); } };
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Each ":memory:" open gets its own private database, so no test sees another's tables.
Db memoryDb()
{
    sqlite3 *db = nullptr;
    // The open's result is not checked. A null handle makes the later prepare fail, and that
    // failure is what gets reported.
    sqlite3_open(":memory:", &db);
    return Db(db);
}

// One value as the recordsets would see it: "NULL", or storage class and text.
std::string cell(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return "NULL";
    // Integers are printed through sqlite3_column_text, so the full 64-bit value shows
    // (i:9223372036854775807 below) without passing through a double.
    case SQLITE_INTEGER: return "i:" + std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    // std::to_string keeps six decimals, so 444.555 shows as r:444.555000. That is why an exact
    // check of a double is done in SQL instead.
    case SQLITE_FLOAT: return "r:" + std::to_string(sqlite3_column_double(stmt, i));
    // Text, and any other class that reaches this branch, is read as text with a t: prefix.
    default: return "t:" + std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    }
}

// Every row of a query, cells joined by "|".
std::vector<std::string> rows(sqlite3 *db, const char *sql)
{
    std::vector<std::string> out;
    sqlite3_stmt *stmt = nullptr;
    // A failed prepare is reported here and leaves stmt null. The loop is then skipped and an
    // empty list goes back for the caller's comparison to fail on.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    // The loop stops at the first result other than SQLITE_ROW, so an error partway through simply
    // ends the list.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i)
                row += '|';
            row += cell(stmt, i);
        }
        out.push_back(row);
    }
    // sqlite3_finalize on a null statement does nothing, which covers the failed-prepare case.
    sqlite3_finalize(stmt);
    return out;
}

// Loads a file, failing the test (with the reason) when it does not load; the file's
// bytes must be the same afterwards.
Db load(const QString &path)
{
    // The bytes are taken before loading, so any write the loader makes to the file shows up as a
    // difference below.
    const QByteArray before = readFileBytes(path);
    Db db = memoryDb();
    QString error;
    // EXPECT is used rather than ASSERT so the helper can still return a value. After a failed
    // load the database is returned anyway, and the caller's queries fail on their own.
    EXPECT_TRUE(mdb::loadJet4(path, db.get(), error)) << path.toStdString() << ": " << error.toStdString();
    EXPECT_EQ(readFileBytes(path), before) << "file changed: " << path.toStdString();
    return db;
}

TEST(JetFile, TellsTheFormatFromTheHeaderNotTheName)
{
    TempDir dir;
    const QByteArray jet4 = readFileBytes(Jet4Dir + "delTestV2000.mdb");
    ASSERT_FALSE(jet4.isEmpty());
    // Variants are made by changing the byte at 0x14 of a real Jet 4 header. The cases expect 0
    // there to read as Jet3, and 2 together with the other signature text at offset 4 to read as
    // Later.
    QByteArray jet3 = jet4;
    jet3[0x14] = 0;
    QByteArray ace = jet4;
    ace[0x14] = 2;
    std::memcpy(ace.data() + 4, "Standard ACE DB", 15);
    // The .dat name shows that a Jet 4 file is recognised without the .mdb extension.
    dir.write("jet4.dat", jet4);
    dir.write("jet3.mdb", jet3);
    dir.write("ace.accdb", ace);
    dir.write("empty.mdb", QByteArray());
    // A 20-byte cut ends just before offset 0x14 (20), so the byte the format is told by is
    // missing. Such a file must read as NotJet, not fail.
    dir.write("short.mdb", jet4.left(20));
    dir.write("text.mdb", "Standard Jet DB, really\n");
    {
        // A real SQLite file named .mdb, so the name alone cannot decide the format.
        sqlite3 *db = nullptr;
        sqlite3_open(dir.file("sqlite.mdb").toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Setup (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    struct Case { const char *file; mdb::JetFormat format; };
    const Case cases[] = {
        {"jet4.dat", mdb::JetFormat::Jet4},
        {"jet3.mdb", mdb::JetFormat::Jet3},
        {"ace.accdb", mdb::JetFormat::Later},
        {"sqlite.mdb", mdb::JetFormat::NotJet},
        {"empty.mdb", mdb::JetFormat::NotJet},
        {"short.mdb", mdb::JetFormat::NotJet},
        {"text.mdb", mdb::JetFormat::NotJet},
        {"missing.mdb", mdb::JetFormat::NotJet},
    };
    // missing.mdb is never written, so a file that cannot be opened must also read as NotJet.
    for (const Case &c : cases)
        EXPECT_EQ(mdb::jetFormat(dir.file(c.file)), c.format) << c.file;
}

TEST(JetFile, ReadsEveryColumnTypeWithOurDeclaredTypes)
{
    Db db = load(Jet4Dir + "testV2000.mdb");
    // The declared types are the loader's own names (DATE, CURRENCY, YESNO), which SQLite reports
    // exactly as they were written.
    EXPECT_EQ(rows(db.get(), "SELECT name, type FROM pragma_table_info('Table1')"),
              (std::vector<std::string>{"t:A|t:TEXT", "t:B|t:TEXT", "t:C|t:INTEGER", "t:D|t:INTEGER",
                                        "t:E|t:INTEGER", "t:F|t:REAL", "t:G|t:DATE", "t:H|t:CURRENCY",
                                        "t:I|t:YESNO"}));
    // Dates come back as ISO text, currency as an integer, and yes/no as -1 or 0. The second row
    // shows that zero values are stored as values, not NULL.
    EXPECT_EQ(rows(db.get(), "SELECT * FROM Table1"),
              (std::vector<std::string>{
                  "t:abcdefg|t:hijklmnop|i:2|i:222|i:333333333|r:444.555000|t:1974-09-21|i:35000|i:-1",
                  "t:a|t:b|i:0|i:0|i:0|r:0.000000|t:1981-12-12|i:0|i:0"}));
    EXPECT_EQ(rows(db.get(), "SELECT F = 444.555 FROM Table1 WHERE A = 'abcdefg'"),
              (std::vector<std::string>{"i:1"}));  // the double itself, not a rounded print
    // The empty tables are there too, and nothing of the system tables.
    EXPECT_EQ(rows(db.get(), "SELECT name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"t:Table1", "t:Table2", "t:Table3", "t:Table4"}));
    // Table2 has no rows, yet all 89 of its columns must still be created.
    EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM pragma_table_info('Table2')"),
              (std::vector<std::string>{"i:89"}));
}

// The first row of Table1 with its date and amount replaced in place.
TEST(JetFile, ReadsDatesWithTimesAndAmountsExactly)
{
    const QByteArray original = readFileBytes(Jet4Dir + "testV2000.mdb");
    // These are the value's bytes in host byte order. The searches below only find them if this
    // matches the file's layout.
    auto bytesOf = [](auto value) { return QByteArray(reinterpret_cast<const char *>(&value), sizeof value); };
    const QByteArray date = bytesOf(27293.0);        // 1974-09-21
    const QByteArray amount = bytesOf(qint64(35000)); // 3.5000
    const qsizetype dateAt = original.indexOf(date), amountAt = original.indexOf(amount);
    ASSERT_GT(dateAt, 0);
    // Each lastIndexOf check makes sure its pattern occurs only once, so the replacements below
    // cannot hit an unrelated run of bytes.
    ASSERT_EQ(original.lastIndexOf(date), dateAt);
    ASSERT_EQ(original.lastIndexOf(amount), amountAt);

    struct Case { double date; qint64 amount; const char *expected; };
    // Worked cases: 0.0 is 1899-12-30, and .75 of a day is 18:00. For -1.25 the whole part lands
    // on the 29th and the .25 counts forward as 06:00. A time of midnight prints no time part.
    // INT64_MAX must survive, which means amounts never pass through a double.
    const Case cases[] = {
        {27293.75, 9223372036854775807LL, "t:1974-09-21 18:00:00|i:9223372036854775807"},
        {-1.25, -123456789012345678LL, "t:1899-12-29 06:00:00|i:-123456789012345678"},
        {27293.0 + 86399.6 / 86400, 1, "t:1974-09-22|i:1"},   // rounds up to the next midnight
        {0.0, 0, "t:1899-12-30|i:0"},
    };
    // One folder serves all cases; each case overwrites t.mdb before loading it.
    TempDir dir;
    for (const Case &c : cases) {
        QByteArray copy = original;
        copy.replace(dateAt, 8, bytesOf(c.date));
        copy.replace(amountAt, 8, bytesOf(c.amount));
        dir.write("t.mdb", copy);
        Db db = load(dir.file("t.mdb"));
        EXPECT_EQ(rows(db.get(), "SELECT G, H FROM Table1 WHERE A = 'abcdefg'"),
                  (std::vector<std::string>{c.expected}));
    }
}

TEST(JetFile, DecodesCompressedUnicodeText)
{
    Db db = load(Jet4Dir + "testUnicodeCompV2003.mdb");
    EXPECT_EQ(rows(db.get(), "SELECT ID, Unicode FROM \"Table\" WHERE ID <= 3 ORDER BY ID"),
              (std::vector<std::string>{"i:1|t:only ascii chars", "i:2|t:ääkkösiä", "i:3|t:Мир"}));
    // Counting all 8 rows checks that the rows not selected above also load.
    EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM \"Table\""), (std::vector<std::string>{"i:8"}));
}

TEST(JetFile, ReadsOverflowRowsWholeWithTheirNulls)
{
    Db db = load(Jet4Dir + "overflowTestV2000.mdb");
    EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM Table1"), (std::vector<std::string>{"i:7"}));
    // Rows 3 and 5 live on overflow pages.
    EXPECT_EQ(rows(db.get(), "SELECT * FROM Table1 WHERE data3 IN ('row3col3', 'row5col2') ORDER BY data3"),
              (std::vector<std::string>{"NULL|t:row3col3|NULL|NULL|NULL|NULL|NULL|t:row3col9|NULL",
                                        "NULL|t:row5col2|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
    // data1 is NULL in rows 3, 5 and 6, so only four values remain. These show the rows around the
    // overflow rows are read as well.
    EXPECT_EQ(rows(db.get(), "SELECT data1 FROM Table1 WHERE data1 IS NOT NULL ORDER BY 1"),
              (std::vector<std::string>{"t:row1col1", "t:row2col1", "t:row4col1", "t:row7col1"}));
}

TEST(JetFile, LeavesDeletedRowsOut)
{
    Db db = load(Jet4Dir + "delTestV2000.mdb");
    // Only the two rows that were not deleted remain.
    EXPECT_EQ(rows(db.get(), "SELECT a, b FROM \"Table\""), (std::vector<std::string>{"t:z|t:y", "t:v|t:u"}));
}

TEST(JetFile, ReadsMemoAndDecimalColumns)
{
    Db db = load(Jet4Dir + "fixedNumericTestV2000.mdb");
    EXPECT_EQ(rows(db.get(), "SELECT * FROM test"),
              (std::vector<std::string>{"t:some data|i:1|i:0|i:0|i:4|i:-1|i:1"}));
}

// The memo of test.col1, stored inline on page 28, made to claim a chain of value rows
// of length 0: a second row (deleted, 4 zero bytes: no next row) holds its only link.
// libmdb then hands back a text buffer it never wrote; the heap is filled with bytes
// that are no text's so that reading them would show.
TEST(JetFile, ReadsAMemoOfLengthZeroAsEmptyText)
{
    QByteArray file = readFileBytes(Jet4Dir + "fixedNumericTestV2000.mdb");
    // The file must be 32 pages of 4096 bytes, and the four bytes at 0xFE2 must match, before
    // anything is patched. This stops the test rather than patching a file with some other layout.
    ASSERT_EQ(file.size(), 32 * 4096);
    // Page 28 starts at 28 * 4096; the patches below are offsets within it.
    char *page = file.data() + 28 * 4096;
    ASSERT_EQ(QByteArray(page + 0xFE2, 4), QByteArray("\x0b\x00\x00\x80", 4));  // 11 bytes, inline
    auto put = [&](int at, QByteArray bytes) { std::memcpy(page + at, bytes.constData(), size_t(bytes.size())); };
    put(0x0C, QByteArray("\x02\x00", 2));
    put(0x10, QByteArray("\x76\x4f", 2));
    put(0xF76, QByteArray(4, '\0'));
    put(0xFE2, QByteArray(4, '\0'));
    put(0xFE6, QByteArray("\x01\x1c\x00\x00", 4));
    TempDir dir;
    dir.write("memo.mdb", file);

    // M_PERTURB makes glibc fill newly allocated and freed heap memory with filler derived from
    // 0x5a. A buffer the library never wrote then holds non-zero bytes instead of zeros that would
    // read as empty text.
    struct Perturb
    {
        Perturb() { mallopt(M_PERTURB, 0x5a); }
        // Resetting to 0 brings back the normal allocator for the code after the load.
        ~Perturb() { mallopt(M_PERTURB, 0); }
    };
    Db db = memoryDb();
    QString error;
    bool loaded = false;
    {
        // The filler is in force only around loadJet4.
        Perturb perturb;
        loaded = mdb::loadJet4(dir.file("memo.mdb"), db.get(), error);
    }
    ASSERT_TRUE(loaded) << error.toStdString();
    // The memo reads as empty text (t:), not NULL. The other columns keep the values of the
    // unpatched file.
    EXPECT_EQ(rows(db.get(), "SELECT * FROM test"), (std::vector<std::string>{"t:|i:1|i:0|i:0|i:4|i:-1|i:1"}));
}

// Damaged copies fail with a reason, leave the caller's database as it was and are not written.
TEST(JetFile, RefusesDamagedAndForeignFilesCleanly)
{
    const QByteArray good = readFileBytes(Jet4Dir + "testV2000.mdb");
    // The file is whole pages of 4096 bytes, so the page offsets below are exact.
    ASSERT_EQ(good.size() % 4096, 0);
    auto garbage = [&](int page) {
        QByteArray copy = good;
        // Seeding with the page number makes each damaged copy the same on every run.
        QRandomGenerator random(page);
        for (int i = 0; i < 4096; ++i)
            copy[page * 4096 + i] = char(random.bounded(256));
        return copy;
    };
    auto keepTypeByte = [&](int page) {
        QByteArray copy = garbage(page);
        // The page keeps its first byte, so the loader has to catch damage that its check of that
        // byte alone would miss.
        copy[page * 4096] = good[page * 4096];
        return copy;
    };
    QByteArray jet3 = good;
    jet3[0x14] = 0;
    QByteArray encrypted = good;
    // This flips one bit at 0x3E; the case expects the error to mention "encrypted".
    encrypted[0x3E] = char(encrypted[0x3E] ^ 1);
    struct Case { const char *what; QByteArray bytes; const char *reason = nullptr; };
    const Case cases[] = {
        {"truncated inside a page", good.left(good.size() - 1000)},
        {"truncated at a page boundary", good.left(100 * 4096)},  // Table3 lives on page 736
        {"only the header page", good.left(4096)},
        {"garbage over Table1's data page", garbage(27)},
        {"garbage behind a data page's type byte", keepTypeByte(27)},
        {"garbage over Table1's definition", garbage(24)},
        {"garbage over the catalogue's definition", garbage(2)},
        {"garbage behind the catalogue's type byte", keepTypeByte(2)},
        {"garbage over Table3's definition on page 736", garbage(736)},
        {"Access 97 header", jet3},
        {"pages to be decrypted", encrypted, "encrypted"},
        {"not an Access file", QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\0')},
        {"empty", QByteArray()},
    };
    TempDir dir;
    for (const Case &c : cases) {
        dir.write("bad.mdb", c.bytes);
        Db db = memoryDb();
        // A table of the caller's is made first, so the check at the end can show that a failed
        // load kept it and added nothing.
        sqlite3_exec(db.get(), "CREATE TABLE mine (x); INSERT INTO mine VALUES (1)", nullptr, nullptr, nullptr);
        QString error;
        EXPECT_FALSE(mdb::loadJet4(dir.file("bad.mdb"), db.get(), error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        if (c.reason) {
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
        }
        EXPECT_EQ(rows(db.get(), "SELECT name FROM sqlite_master"), (std::vector<std::string>{"t:mine"})) << c.what;
        // The file on disk must be byte for byte what was written.
        EXPECT_EQ(dir.read("bad.mdb"), c.bytes) << c.what;
    }
    QString error;
    Db db = memoryDb();
    // A file that does not exist also fails, with a non-empty reason.
    EXPECT_FALSE(mdb::loadJet4(dir.file("missing.mdb"), db.get(), error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

/*
 * Copies the user tables of an Access 2000 (Jet 4) file into an SQLite database. loadJet4() reads
 * the whole file into memory, checks its header, size and key, and opens it with libmdb over that
 * buffer; JetPages checks table and memo pages in the same bytes before they are used.
 * readCatalogue() walks MSysObjects through a TableScan to list the user tables, and Loader then
 * creates one SQLite table per source table and inserts its rows, decoding fixed-size values
 * itself and leaving text, memo, numeric and replication IDs to libmdb. All tables load inside one
 * savepoint, released only when every table succeeds and rolled back otherwise.
 */
#include "JetFile.h"
#include "JetPages.h"

#include <QDate>
#include <QFile>

#include <mdbtools.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace mdb {

namespace {

// Header: [0..3] 00 01 00 00, [4..19] "Standard Jet DB\0" or "Standard ACE DB\0",
// [20] version: 0 Jet 3, 1 Jet 4, 2 and above ACE.
constexpr int HeaderSize = 21;
constexpr int VersionOffset = 20;
// MSysObjects' definition page; a file must hold more pages than this number to be loaded.
constexpr int CatalogPage = 2;
// libmdb decrypts every page but the header unless the key at 0x3E reads this.
constexpr int KeyOffset = 0x3E;
constexpr uint32_t PlainKey = 0x4EBC8AFB;
constexpr qint64 MaxFileSize = qint64(2) << 30;    // the Jet 4 limit
// The bind size libmdb keeps between memos; text reaching it is treated as damaged.
constexpr size_t TextBindSize = 16384;

JetFormat formatOf(const QByteArray &header)
{
    static const char start[4] = {0x00, 0x01, 0x00, 0x00};
    // Sixteen bytes with the terminating zero, so memcmp also checks that header byte 19 is zero.
    static const char jet[16] = "Standard Jet DB";
    static const char ace[16] = "Standard ACE DB";
    if (header.size() < HeaderSize || std::memcmp(header.constData(), start, sizeof start) != 0)
        return JetFormat::NotJet;
    // ACE is checked before the version byte, so an ACE header gives Later whatever byte 20 holds.
    if (std::memcmp(header.constData() + 4, ace, sizeof ace) == 0)
        return JetFormat::Later;
    if (std::memcmp(header.constData() + 4, jet, sizeof jet) != 0)
        return JetFormat::NotJet;
    switch (uint8_t(header.at(VersionOffset))) {
    case 0: return JetFormat::Jet3;
    case 1: return JetFormat::Jet4;
    default: return JetFormat::Later;
    }
}

QString objectName(const char *name)
{
    // Stops after MDB_MAX_OBJ_NAME + 1 bytes even when no terminator lies within them.
    return QString::fromUtf8(name, qsizetype(strnlen(name, MDB_MAX_OBJ_NAME + 1)));
}

QByteArray quoted(const QString &identifier)
{
    QString q = identifier;
    // Embedded quotes are doubled: my"tab becomes "my""tab".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + q.toUtf8() + '"';
}

template <typename T>
T readLE(const unsigned char *p)
{
    // Built in the unsigned type so no shift reaches a sign bit; bytes 34 12 give 0x1234.
    std::make_unsigned_t<T> u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= std::make_unsigned_t<T>(p[i]) << (8 * i);
    return T(u);
}

double readDouble(const unsigned char *p)
{
    const uint64_t bits = readLE<uint64_t>(p);
    double d;
    // The bits are copied as they are, giving the IEEE value stored little-endian.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float readSingle(const unsigned char *p)
{
    const uint32_t bits = readLE<uint32_t>(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A Jet date is days since 1899-12-30; the fraction is the time of day, also for
// negative days (-1.25 is 1899-12-29 06:00). Times are rounded to the second.
std::optional<QString> jetDateText(double value)
{
    // Outside ±3e6 days no text is made and the load fails with "date out of range".
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return std::nullopt;
    const double dayPart = std::trunc(value);
    qint64 days = qint64(dayPart);
    // Rounding can reach a whole day: 0.999999999 gives 86400 seconds, carried below into
    // 1899-12-31 with no time.
    qint64 seconds = std::llround(std::fabs(value - dayPart) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight gives the date alone.
    if (seconds != 0)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return text;
}

// Declared type of a column in the loaded table; null for a column left out.
const char *declaredType(int jetType)
{
    // Any type not listed returns null, and loadTable leaves that column out of the SQLite table.
    switch (jetType) {
    case MDB_BOOL: return "YESNO";
    case MDB_BYTE: case MDB_INT: case MDB_LONGINT: return "INTEGER";
    case MDB_MONEY: return "CURRENCY";
    case MDB_FLOAT: case MDB_DOUBLE: return "REAL";
    case MDB_DATETIME: return "DATE";
    case MDB_TEXT: case MDB_MEMO: case MDB_REPID: return "TEXT";
    case MDB_NUMERIC: return "NUMERIC";
    case MDB_BINARY: return "BLOB";
    default: return nullptr;
    }
}

// The size a fixed-size column takes in a row; 0 for any size.
int fixedSize(int jetType)
{
    // bytes() requires exactly this size for a column; 0 lets any size through (Yes/No, text,
    // memo, binary).
    switch (jetType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT: case MDB_FLOAT: return 4;
    case MDB_MONEY: case MDB_DOUBLE: case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    case MDB_NUMERIC: return 17;
    default: return 0;
    }
}

struct MdbCloser { void operator()(MdbHandle *h) const { mdb_close(h); } };
struct TableCloser { void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); } };
struct StatementCloser { void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); } };
struct GFree { void operator()(char *p) const { g_free(p); } };
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;
using GString = std::unique_ptr<char, GFree>;

// Walks the live rows of one table after checking its pages; libmdb reads the rows
// and this cracks each one again to tell a null from an empty text.
class TableScan
{
public:
    // Fills a catalogue entry by hand so mdb_read_table() can read the table from its definition
    // page; m_entry is zeroed, and the name is cut to MDB_MAX_OBJ_NAME bytes.
    TableScan(const JetPages &pages, MdbHandle *mdb, uint32_t tdefPage, const QString &name)
        : m_pages(pages), m_mdb(mdb), m_tdefPage(tdefPage), m_name(name)
    {
        m_entry.mdb = mdb;
        m_entry.object_type = MDB_TABLE;
        m_entry.table_pg = tdefPage;
        m_entry.props = g_ptr_array_new();
        const QByteArray utf8 = name.toUtf8().left(MDB_MAX_OBJ_NAME);
        std::memcpy(m_entry.object_name, utf8.constData(), size_t(utf8.size()));
    }
    // The table is released before the props array of the entry it was read from.
    ~TableScan() { m_table.reset(); g_ptr_array_free(m_entry.props, TRUE); }
    TableScan(const TableScan &) = delete;
    TableScan &operator=(const TableScan &) = delete;

    bool open(QString &error)
    {
        QString pageError;
        // The pages are checked before libmdb is given the table.
        if (!m_pages.checkTable(m_tdefPage, pageError))
            return fail(error, pageError);
        m_table.reset(mdb_read_table(&m_entry));
        // The count must lie in 1..MDB_MAX_COLS and match the column list, because m_fields holds
        // MDB_MAX_COLS fields and column(i) indexes the list up to num_cols.
        if (!m_table || !mdb_read_columns(m_table.get()) || m_table->num_cols == 0
            || m_table->num_cols > MDB_MAX_COLS || m_table->columns->len != m_table->num_cols)
            return fail(error, QStringLiteral("unreadable definition"));
        mdb_rewind_table(m_table.get());
        return true;
    }
    unsigned columnCount() const { return m_table->num_cols; }
    const MdbColumn *column(unsigned i) const
    {
        return static_cast<const MdbColumn *>(g_ptr_array_index(m_table->columns, i));
    }
    std::optional<unsigned> columnNamed(const char *name) const
    {
        for (unsigned i = 0; i < columnCount(); ++i) {
            if (g_ascii_strcasecmp(column(i)->name, name) == 0)
                return i;
        }
        return std::nullopt;
    }
    // The next live row into field(); false at the end, or with `error` set when the
    // table is damaged (a row that does not crack, more or fewer rows than recorded).
    bool next(QString &error)
    {
        if (!mdb_fetch_row(m_table.get())) {
            // The end and a damage found at the end both return false; callers tell them apart by
            // whether `error` is empty.
            if (m_rows != m_table->num_rows)
                fail(error, QStringLiteral("%1 of %2 rows readable").arg(m_rows).arg(m_table->num_rows));
            return false;
        }
        if (++m_rows > m_table->num_rows)
            return fail(error, QStringLiteral("more rows than the table records"));
        int start = 0;
        size_t size = 0;
        // After a fetch cur_row is one past the row read, so 0 cannot name a row; the row is found
        // again and cracked into m_fields, which keep each field's start, size and null flag.
        if (m_table->cur_row == 0 || mdb_find_row(m_mdb, int(m_table->cur_row) - 1, &start, &size) != 0
            || mdb_crack_row(m_table.get(), start & 0x1fff, size, m_fields.data()) < 0)
            return fail(error, QStringLiteral("damaged row"));
        return true;
    }
    const MdbField &field(unsigned i) const { return m_fields[i]; }
    // The bytes of a non-null field of `size` bytes (0 for any), when they lie in the page.
    const unsigned char *bytes(unsigned i, int size) const
    {
        const MdbField &f = m_fields[i];
        // Start and size must fit in one page, and a fixed size must match exactly.
        if (f.start < 0 || f.siz < 0 || f.start + f.siz > JetPages::PageSize || (size && f.siz != size))
            return nullptr;
        // Points into libmdb's page buffer, which the next fetch may refill.
        return m_mdb->pg_buf + f.start;
    }

private:
    bool fail(QString &error, const QString &why) const
    {
        error = QStringLiteral("table %1: %2").arg(m_name, why);
        return false;
    }

    const JetPages &m_pages;
    MdbHandle *m_mdb;
    uint32_t m_tdefPage;
    QString m_name;
    MdbCatalogEntry m_entry{};
    std::unique_ptr<MdbTableDef, TableCloser> m_table;
    std::array<MdbField, MDB_MAX_COLS> m_fields{};
    unsigned m_rows = 0;
};

struct UserTable { QString name; uint32_t tdefPage; };

// The user tables listed in the catalogue table MSysObjects (Id, Name, Type, Flags):
// type 1 is a local table; flag 0x80000000 or 0x2 marks a system table. Object
// properties are never read.
bool readCatalogue(const JetPages &pages, MdbHandle *mdb, std::vector<UserTable> &tables, QString &error)
{
    // MSysObjects is read from its fixed definition page, without any catalogue entry.
    TableScan scan(pages, mdb, CatalogPage, QStringLiteral("MSysObjects"));
    if (!scan.open(error))
        return false;
    const std::optional<unsigned> id = scan.columnNamed("Id"), name = scan.columnNamed("Name"),
                                  type = scan.columnNamed("Type"), flags = scan.columnNamed("Flags");
    // Each of the four columns must exist with its expected type, or the catalogue counts as
    // damaged.
    if (!id || !name || !type || !flags || scan.column(*id)->col_type != MDB_LONGINT
        || scan.column(*name)->col_type != MDB_TEXT || scan.column(*type)->col_type != MDB_INT
        || scan.column(*flags)->col_type != MDB_LONGINT) {
        error = QStringLiteral("damaged catalogue");
        return false;
    }
    while (scan.next(error)) {
        const unsigned char *typeBytes = scan.bytes(*type, 2);
        const unsigned char *flagBytes = scan.bytes(*flags, 4);
        const unsigned char *idBytes = scan.bytes(*id, 4);
        // Only the low seven bits of Type are compared; rows with a null or short Type are
        // skipped.
        if (scan.field(*type).is_null || !typeBytes || (readLE<int16_t>(typeBytes) & 0x7f) != MDB_TABLE)
            continue;
        // Rows with either system flag bit set are skipped.
        if (!scan.field(*flags).is_null && flagBytes && (readLE<uint32_t>(flagBytes) & 0x80000002u))
            continue;
        const unsigned char *nameBytes = scan.bytes(*name, 0);
        if (scan.field(*id).is_null || scan.field(*name).is_null || !idBytes || !nameBytes) {
            error = QStringLiteral("damaged catalogue");
            return false;
        }
        GString text(mdb_col_to_string(mdb, mdb->pg_buf, scan.field(*name).start, MDB_TEXT,
                                       scan.field(*name).siz));
        // No text from libmdb is treated like text without an end within TextBindSize.
        const size_t length = text ? strnlen(text.get(), TextBindSize) : TextBindSize;
        if (length == TextBindSize) {
            error = QStringLiteral("damaged catalogue");
            return false;
        }
        tables.push_back(
            {QString::fromUtf8(text.get(), qsizetype(length)), readLE<uint32_t>(idBytes) & 0x00ffffffu});
    }
    // Empty only when the scan ended with exactly the rows the table records.
    return error.isEmpty();
}

// Copies the tables of one open file into `db`.
class Loader
{
public:
    // `error` is the caller's string, filled by fail() and by the scan.
    Loader(const JetPages &pages, MdbHandle *mdb, sqlite3 *db, QString &error)
        : m_pages(pages), m_mdb(mdb), m_db(db), m_error(error) {}

    bool loadTable(const UserTable &source);

private:
    // index is the column's place in the scan; the SQLite columns follow the order of this list.
    struct Column { unsigned index; int type; const MdbColumn *col; };

    bool fail(const QString &text) { m_error = QStringLiteral("table %1: %2").arg(m_table, text); return false; }
    bool sqlFail() { return fail(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    bool bindField(sqlite3_stmt *stmt, int param, const Column &column, const TableScan &scan);
    bool bindText(sqlite3_stmt *stmt, int param, const Column &column, const MdbField &field);

    const JetPages &m_pages;
    MdbHandle *m_mdb;
    sqlite3 *m_db;
    QString &m_error;
    QString m_table;
};

bool Loader::loadTable(const UserTable &source)
{
    m_table = source.name;
    TableScan scan(m_pages, m_mdb, source.tdefPage, source.name);
    if (!scan.open(m_error))
        return false;

    std::vector<Column> columns;
    QByteArray create = "CREATE TABLE " + quoted(m_table) + " (";
    for (unsigned i = 0; i < scan.columnCount(); ++i) {
        const MdbColumn *col = scan.column(i);
        const char *type = declaredType(col->col_type);
        if (!type)
            continue;
        if (!columns.empty())
            create += ", ";
        create += quoted(objectName(col->name)) + ' ' + type;
        columns.push_back({i, col->col_type, col});
    }
    // A table with no loadable column creates nothing in db and still counts as loaded.
    if (columns.empty())
        return true;
    create += ')';
    // A name already present in db makes this fail, and loadJet4() rolls the whole load back.
    if (sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlFail();

    // One placeholder per kept column, bound by bindField in the same order.
    QByteArray insert = "INSERT INTO " + quoted(m_table) + " VALUES (?";
    for (size_t i = 1; i < columns.size(); ++i)
        insert += ", ?";
    insert += ')';
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_db, insert.constData(), -1, &raw, nullptr) != SQLITE_OK)
        return sqlFail();
    // The statement is finalized on every return below.
    StatementPtr stmt(raw);

    while (scan.next(m_error)) {
        for (size_t p = 0; p < columns.size(); ++p) {
            if (!bindField(stmt.get(), int(p) + 1, columns[p], scan))
                return false;
        }
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            return sqlFail();
        // Reset keeps the bindings, but every parameter is bound again for the next row.
        sqlite3_reset(stmt.get());
    }
    return m_error.isEmpty();
}

bool Loader::bindField(sqlite3_stmt *stmt, int param, const Column &column, const TableScan &scan)
{
    const MdbField &field = scan.field(column.index);
    // Yes/No lives in the null mask: a set bit is Yes.
    if (column.type == MDB_BOOL)
        return sqlite3_bind_int(stmt, param, field.is_null ? 0 : -1) == SQLITE_OK || sqlFail();
    if (field.is_null)
        return sqlite3_bind_null(stmt, param) == SQLITE_OK || sqlFail();
    // A null pointer here means the field's bytes lie outside the page or have the wrong size.
    const unsigned char *p = scan.bytes(column.index, fixedSize(column.type));
    if (!p)
        return fail(QStringLiteral("damaged row"));
    int rc = SQLITE_OK;
    switch (column.type) {
    case MDB_BYTE: rc = sqlite3_bind_int(stmt, param, p[0]); break;
    case MDB_INT: rc = sqlite3_bind_int(stmt, param, readLE<int16_t>(p)); break;
    case MDB_LONGINT: rc = sqlite3_bind_int(stmt, param, readLE<int32_t>(p)); break;
    // Currency is bound as the stored 64-bit integer, with no division applied.
    case MDB_MONEY: rc = sqlite3_bind_int64(stmt, param, readLE<int64_t>(p)); break;
    case MDB_FLOAT: rc = sqlite3_bind_double(stmt, param, double(readSingle(p))); break;
    case MDB_DOUBLE: rc = sqlite3_bind_double(stmt, param, readDouble(p)); break;
    case MDB_DATETIME: {
        const std::optional<QString> text = jetDateText(readDouble(p));
        if (!text)
            return fail(QStringLiteral("date out of range"));
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the UTF-8 array is a temporary that
        // ends with this statement.
        rc = sqlite3_bind_text(stmt, param, text->toUtf8().constData(), -1, SQLITE_TRANSIENT);
        break;
    }
    // The field's bytes as stored, of its recorded size.
    case MDB_BINARY: rc = sqlite3_bind_blob(stmt, param, p, field.siz, SQLITE_TRANSIENT); break;
    // Text, memo, numeric and replication IDs are turned into text by libmdb.
    default: return bindText(stmt, param, column, field);
    }
    return rc == SQLITE_OK || sqlFail();
}

// Text through libmdb, which decodes Jet 4's compressed Unicode and follows memo pages.
bool Loader::bindText(sqlite3_stmt *stmt, int param, const Column &column, const MdbField &field)
{
    const int type = column.type;
    size_t bindSize = TextBindSize;
    GString text;
    if (type == MDB_TEXT) {
        text.reset(mdb_col_to_string(m_mdb, m_mdb->pg_buf, field.start, type, field.siz));
    } else if (type == MDB_MEMO) {
        const auto empty = [&] {
            return sqlite3_bind_text(stmt, param, "", 0, SQLITE_STATIC) == SQLITE_OK || sqlFail();
        };
        // A memo of size 0 is bound as "" without reading any chain.
        if (field.siz == 0)
            return empty();
        QString pageError;
        // Walks the memo's pages in the stored bytes and gives the stored length, or nothing with
        // pageError set.
        const std::optional<uint32_t> length = m_pages.checkLongValue(m_mdb->pg_buf + field.start, field.siz,
                                                                      pageError);
        if (!length)
            return fail(pageError);
        // libmdb would hand back a buffer it never wrote for a chain of length 0.
        if (*length == 0)
            return empty();
        // UTF-8 takes at most twice the bytes of the stored text.
        bindSize = std::max(TextBindSize, size_t(*length) * 2 + 16);
        // Raised for this call only and set back at once, so every other column is read with
        // TextBindSize; a memo of 20000 bytes gets 40016.
        mdb_set_bind_size(m_mdb, bindSize);
        text.reset(mdb_col_to_string(m_mdb, m_mdb->pg_buf, field.start, type, field.siz));
        mdb_set_bind_size(m_mdb, TextBindSize);
    } else if (type == MDB_NUMERIC) {
        text.reset(mdb_numeric_to_string(m_mdb, field.start, column.col->col_scale, column.col->col_prec));
    } else if (type == MDB_REPID) {
        text.reset(mdb_uuid_to_string(m_mdb->pg_buf, field.start));
    }
    if (!text)
        return fail(QStringLiteral("unreadable text"));
    // Never past the buffer libmdb allocated, whether or not it wrote an end.
    const size_t length = strnlen(text.get(), bindSize);
    if (length == bindSize)
        return fail(QStringLiteral("text without an end"));
    // Text filling the buffer up to its last byte counts as too long, as it may have been cut:
    // with 16384, a length of 16383 fails.
    if (length + 1 >= bindSize)
        return fail(QStringLiteral("text too long"));
    return sqlite3_bind_text(stmt, param, text.get(), int(length), SQLITE_TRANSIENT) == SQLITE_OK
        || sqlFail();
}

bool begin(sqlite3 *db) { return sqlite3_exec(db, "SAVEPOINT jet_load", nullptr, nullptr, nullptr) == SQLITE_OK; }
// RELEASE commits the savepoint's work into the enclosing transaction, or to disk when there is
// none.
bool commit(sqlite3 *db) { return sqlite3_exec(db, "RELEASE jet_load", nullptr, nullptr, nullptr) == SQLITE_OK; }
void rollback(sqlite3 *db)
{
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to end it.
    sqlite3_exec(db, "ROLLBACK TO jet_load", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE jet_load", nullptr, nullptr, nullptr);
}

} // namespace

JetFormat jetFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return JetFormat::NotJet;
    // At most 21 bytes are read; a shorter file fails the size test in formatOf and gives NotJet.
    return formatOf(file.read(HeaderSize));
}

bool loadJet4(const QString &path, sqlite3 *db, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // Checked before the read, so no larger file is loaded into memory.
    if (size > MaxFileSize) {
        error = QStringLiteral("the file is larger than an Access file can be");
        return false;
    }
    QByteArray image = file.read(size);
    file.close();
    if (image.size() != size) {
        error = QStringLiteral("the file could not be read whole");
        return false;
    }
    switch (formatOf(image.left(HeaderSize))) {
    case JetFormat::Jet4: break;
    case JetFormat::Jet3: error = QStringLiteral("Access 97 files are not supported"); return false;
    case JetFormat::Later: error = QStringLiteral("Access 2007 and later files are not supported"); return false;
    case JetFormat::NotJet: error = QStringLiteral("not an Access file"); return false;
    }
    // The size must be whole pages and reach past the catalogue page: at least three pages.
    if (size % JetPages::PageSize != 0 || size <= qint64(CatalogPage) * JetPages::PageSize) {
        error = QStringLiteral("the file is truncated");
        return false;
    }
    // The checks of JetPages read the bytes as stored: libmdb must read the same.
    if (readLE<uint32_t>(reinterpret_cast<const unsigned char *>(image.constData()) + KeyOffset) != PlainKey) {
        error = QStringLiteral("the file is encrypted");
        return false;
    }
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open_buffer(image.data(), size_t(size), MDB_NOFLAGS));
    // Both the version libmdb found and its page size must agree with what JetPages assumes.
    if (!mdb || mdb->f->jet_version != MDB_VER_JET4 || mdb->fmt->pg_size != JetPages::PageSize) {
        error = QStringLiteral("not a readable Access 2000 file");
        return false;
    }
    mdb_set_bind_size(mdb.get(), TextBindSize);
    // Built over the same bytes libmdb reads, so its checks apply to what libmdb sees.
    const JetPages pages(image);
    std::vector<UserTable> tables;
    // The catalogue is read before the savepoint, so a damaged catalogue leaves db untouched.
    if (!readCatalogue(pages, mdb.get(), tables, error))
        return false;
    if (!begin(db)) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    Loader loader(pages, mdb.get(), db, error);
    for (const UserTable &table : tables) {
        if (!loader.loadTable(table)) {
            // Undoes every table this call created, including those loaded before the failing one.
            rollback(db);
            return false;
        }
    }
    if (!commit(db)) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        // A failed release is undone too, so db keeps none of this call's tables.
        rollback(db);
        return false;
    }
    return true;
}

} // namespace mdb

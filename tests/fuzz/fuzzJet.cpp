// Feeds damaged Access (Jet 4) files to the reader of last year's files.
//   fuzz_jet [SEED] [CASES]   (default 1 and 10000)
// Seeds: the Jet 4 files of tests/data-files/jet4, and two copies of the one with a
// memo whose value is moved out of its row: into a row of its own, and into a chain of
// one row. Each case damages a seed where the reader looks: a table definition (next
// page, counts, usage map pointers, column descriptors and names), a data page (owner,
// free space, row count, the bytes of a row), a usage map (type, first page, bits, map
// pages), the row offsets (flags, order, range), a memo field (length, flags, the row
// it names, chains of rows made, looped or added to a page), pages copied over others,
// the header; some cases are then cut short. Asserts: no crash, no hang (a watchdog
// aborts a case that runs too long), a refused file comes with a reason and leaves the
// database as it was, a loaded one leaves no transaction open and only valid UTF-8
// text. Every case is written to one file, named at the start, that still holds the
// case after a crash; a case that fails a check is saved as
// fuzz-jet-failure-SEED-CASE.mdb in the current folder. libmdb's own complaints go to
// /dev/null, the sanitizers' reports to the standard error. Prints the cases run every
// 5,000 cases and the cases per second at the end.
#include "platform/mdb/JetFile.h"
#include "Watchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <unistd.h>

namespace {

constexpr int PageSize = 4096;
enum PageType : uint8_t { DataPage = 0x01, TablePage = 0x02, MapPage = 0x05 };

// Table definition: [4] next page, [16] rows, [43] variable columns, [45] columns,
// [47] indexes, [51] real indexes, [55] usage map, [59] free space map, then 12 bytes a
// real index, 25 a column ([0] type, [5] number, [7] variable number, [9] number in
// the row, [15] flags, [21] fixed offset, [23] size), then the names (length, UCS-2).
constexpr int TdefNext = 4, TdefRows = 16, TdefVarColumns = 43, TdefColumns = 45, TdefIndexes = 47,
              TdefRealIndexes = 51, TdefUsageMap = 55, TdefFreeMap = 59, TdefHeader = 63, RealIndexSize = 12,
              ColumnSize = 25;
const int ColumnFields[][2] = {{0, 1}, {5, 2}, {7, 2}, {9, 2}, {15, 1}, {21, 2}, {23, 2}};
// Data page: [2] free space, [4] owner, [12] row count, [14 + 2 * i] offset of row i
// (low 13 bits; 0x4000 deleted, 0x8000 moved elsewhere).
constexpr int DataFreeSpace = 2, DataOwner = 4, DataRowCount = 12, DataRowOffsets = 14;
constexpr int OffsetMask = 0x1fff;
constexpr uint16_t RowDeleted = 0x4000, RowElsewhere = 0x8000;
// Memo field: [0] length with 0x80000000 inline or 0x40000000 one row, [4] row as
// page << 8 | row; a row of a chain starts with the next one's.
constexpr uint32_t MemoInline = 0x80000000u, MemoOneRow = 0x40000000u;
constexpr int MemoHeader = 12;
constexpr int KeyOffset = 0x3E, VersionOffset = 0x14;

uint16_t u16(const QByteArray &f, qsizetype at)
{
    return uint16_t(uint8_t(f[at]) | uint8_t(f[at + 1]) << 8);
}

uint32_t u32(const QByteArray &f, qsizetype at)
{
    return uint32_t(u16(f, at)) | uint32_t(u16(f, at + 2)) << 16;
}

void put16(QByteArray &f, qsizetype at, uint32_t v)
{
    f[at] = char(v);
    f[at + 1] = char(v >> 8);
}

void put32(QByteArray &f, qsizetype at, uint32_t v)
{
    put16(f, at, v);
    put16(f, at + 2, v >> 16);
}

qsizetype pageAt(int page)
{
    return qsizetype(page) * PageSize;
}

int rowCount(const QByteArray &f, int page)
{
    return u16(f, pageAt(page) + DataRowCount);
}

// Row `row` of data page `page`: its start in the file and its length, when it lies in
// the page.
struct Row { qsizetype start; int length; };
std::optional<Row> rowOf(const QByteArray &f, int page, int row)
{
    const int rows = rowCount(f, page);
    if (row >= rows || DataRowOffsets + 2 * rows > PageSize)
        return std::nullopt;
    const int start = u16(f, pageAt(page) + DataRowOffsets + 2 * row) & OffsetMask;
    const int end = row == 0 ? PageSize : u16(f, pageAt(page) + DataRowOffsets + 2 * (row - 1)) & OffsetMask;
    if (start < DataRowOffsets + 2 * rows || start > end || end > PageSize)
        return std::nullopt;
    return Row{pageAt(page) + start, end - start};
}

// The row a pointer (page << 8 | row) names, when it is a row of a data page.
std::optional<Row> rowAt(const QByteArray &f, uint32_t pointer, int pages)
{
    const int page = int(pointer >> 8);
    if (page <= 0 || page >= pages || uint8_t(f[pageAt(page)]) != DataPage)
        return std::nullopt;
    return rowOf(f, page, int(pointer & 0xff));
}

struct Seed
{
    QString name;
    QByteArray bytes;
    std::vector<int> dataPages, tablePages, mapPages;
    std::vector<qsizetype> memoFields; // where the header of each memo value starts
};

struct MdbCloser { void operator()(MdbHandle *h) const { mdb_close(h); } };
struct TableCloser { void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); } };

// The memo values of every table of a sound file, found by libmdb itself.
std::vector<qsizetype> memoFieldsOf(QByteArray image)
{
    std::vector<qsizetype> out;
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open_buffer(image.data(), size_t(image.size()), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
        return out;
    std::vector<MdbField> fields(MDB_MAX_COLS);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(entry));
        if (!table || !mdb_read_columns(table.get()))
            continue;
        mdb_rewind_table(table.get());
        while (mdb_fetch_row(table.get())) {
            int start = 0;
            size_t size = 0;
            if (table->cur_row == 0 || mdb_find_row(mdb.get(), int(table->cur_row) - 1, &start, &size) != 0)
                continue;
            const int count = mdb_crack_row(table.get(), start & OffsetMask, size, fields.data());
            for (int f = 0; f < count; ++f) {
                const MdbField &field = fields[size_t(f)];
                if (field.colnum < 0 || unsigned(field.colnum) >= table->num_cols)
                    continue;
                auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(field.colnum)));
                if (col->col_type == MDB_MEMO && !field.is_null && field.siz >= MemoHeader)
                    out.push_back(pageAt(int(mdb->cur_pg)) + field.start);
            }
        }
    }
    return out;
}

Seed seedOf(const QString &name, const QByteArray &bytes)
{
    Seed s{name, bytes, {}, {}, {}, memoFieldsOf(bytes)};
    for (int page = 1; pageAt(page + 1) <= bytes.size(); ++page) {
        switch (uint8_t(bytes[pageAt(page)])) {
        case DataPage: s.dataPages.push_back(page); break;
        case TablePage: s.tablePages.push_back(page); break;
        case MapPage: s.mapPages.push_back(page); break;
        default: break;
        }
    }
    return s;
}

// A new row of `length` bytes below the lowest row of data page `page`, marked
// deleted so that no table counts it; its start in the file, or nothing without room.
std::optional<qsizetype> addRow(QByteArray &f, int page, int length)
{
    const int rows = rowCount(f, page);
    if (DataRowOffsets + 2 * (rows + 1) > PageSize)
        return std::nullopt;
    int lowest = PageSize;
    for (int r = 0; r < rows; ++r)
        lowest = std::min(lowest, u16(f, pageAt(page) + DataRowOffsets + 2 * r) & OffsetMask);
    const int start = lowest - length;
    if (start < DataRowOffsets + 2 * (rows + 1))
        return std::nullopt;
    put16(f, pageAt(page) + DataRowCount, uint32_t(rows + 1));
    put16(f, pageAt(page) + DataRowOffsets + 2 * rows, uint32_t(start) | RowDeleted);
    return pageAt(page) + start;
}

// The memo value of the file with a memo moved out of its row, as Access stores a
// long one: into a row of its own (one row), or into a chain whose one row starts with
// the next row's pointer, 0.
QByteArray memoMovedOut(const Seed &seed, bool chain)
{
    if (seed.memoFields.empty())
        return {};
    QByteArray f = seed.bytes;
    const qsizetype field = seed.memoFields.front();
    const uint32_t head = u32(f, field);
    if (!(head & MemoInline))
        return {};
    const QByteArray text = f.mid(field + MemoHeader, head & 0x3fffffffu);
    const int page = int(field / PageSize);
    const int prefix = chain ? 4 : 0;
    const std::optional<qsizetype> at = addRow(f, page, prefix + int(text.size()));
    if (!at)
        return {};
    if (chain)
        put32(f, *at, 0);
    f.replace(*at + prefix, text.size(), text);
    put32(f, field, uint32_t(text.size()) | (chain ? 0 : MemoOneRow));
    put32(f, field + 4, uint32_t(page) << 8 | uint32_t(rowCount(f, page) - 1));
    return f;
}

class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    int below(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    T pick(const std::vector<T> &from) { return from[size_t(below(int(from.size())))]; }

    QByteArray mutate(const Seed &seed)
    {
        QByteArray f = seed.bytes;
        const int pages = int(f.size() / PageSize);
        for (int k = 1 + below(3); k > 0; --k) {
            switch (below(9)) {
            case 0: tableDefinition(f, seed, pages); break;
            case 1: dataPage(f, seed); break;
            case 2: usageMap(f, seed, pages); break;
            case 3: rowOffsets(f, seed); break;
            case 4: case 5: memo(f, seed, pages); break;
            case 6: // a page over another
                if (pages > 2)
                    f.replace(pageAt(1 + below(pages - 1)), PageSize, f.mid(pageAt(1 + below(pages - 1)), PageSize));
                break;
            case 7: // the header, now and then: most changes there only refuse the file
                if (chance(80))
                    break;
                if (chance(80))
                    f[VersionOffset] = char(chance(50) ? below(4) : below(256));
                else
                    f[KeyOffset + below(4)] = char(below(256));
                break;
            default: // bytes anywhere in a page the reader walks
                bytes(f, pickPage(seed, pages), 1 + below(8));
                break;
            }
        }
        if (chance(10))
            f.truncate(chance(50) ? pageAt(below(pages + 1)) : below(int(f.size()) + 1));
        return f;
    }

private:
    // A number that sits on an edge: of a field's width, of the file, of a page.
    uint32_t edgy(uint32_t now, int pages)
    {
        static const uint32_t edges[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x100, 0xfff, 0x1000, 0x1fff, 0x2000,
                                         0x7fff, 0x8000, 0xffff, 0x10000, 0x3fffffff, 0x7fffffff, 0x80000000,
                                         0xffffffff};
        switch (below(5)) {
        case 0: return edges[below(int(std::size(edges)))];
        case 1: return now + uint32_t(below(5)) - 2;
        case 2: return uint32_t(below(pages + 2));
        case 3: return now ^ (1u << below(32));
        default: return uint32_t(m_rng());
        }
    }

    int pickPage(const Seed &seed, int pages)
    {
        switch (below(4)) {
        case 0: if (!seed.dataPages.empty()) return pick(seed.dataPages); break;
        case 1: if (!seed.tablePages.empty()) return pick(seed.tablePages); break;
        case 2: if (!seed.mapPages.empty()) return pick(seed.mapPages); break;
        default: break;
        }
        return 1 + below(pages - 1);
    }

    void bytes(QByteArray &f, int page, int count)
    {
        for (; count > 0; --count) {
            const qsizetype at = pageAt(page) + below(PageSize);
            f[at] = char(chance(50) ? uint8_t(f[at]) ^ (1 << below(8)) : below(256));
        }
    }

    // A 16- or 32-bit field set to a value on an edge.
    void field(QByteArray &f, qsizetype at, int width, int pages)
    {
        if (width == 1)
            f[at] = char(edgy(uint8_t(f[at]), pages));
        else if (width == 2)
            put16(f, at, edgy(u16(f, at), pages));
        else
            put32(f, at, edgy(u32(f, at), pages));
    }

    // A pointer to a row: page << 8 | row, to a row there is, or near one.
    uint32_t rowPointer(const QByteArray &f, const Seed &seed, int pages)
    {
        if (seed.dataPages.empty() || chance(10))
            return uint32_t(below(pages + 2)) << 8 | uint32_t(below(256));
        const int page = pick(seed.dataPages);
        return uint32_t(page) << 8 | uint32_t(below(rowCount(f, page) + (chance(10) ? 2 : 0)));
    }

    void tableDefinition(QByteArray &f, const Seed &seed, int pages)
    {
        if (seed.tablePages.empty())
            return;
        const qsizetype page = pageAt(pick(seed.tablePages));
        switch (below(4)) {
        case 0: { // a count or a pointer of the header
            static const int fields[][2] = {{TdefNext, 4},      {TdefRows, 4},         {TdefVarColumns, 2},
                                            {TdefColumns, 2},   {TdefIndexes, 4},      {TdefRealIndexes, 4},
                                            {TdefUsageMap, 4},  {TdefFreeMap, 4}};
            const auto &[offset, width] = fields[below(int(std::size(fields)))];
            field(f, page + offset, width, pages);
            break;
        }
        case 1: // the usage map at another row
            put32(f, page + (chance(80) ? TdefUsageMap : TdefFreeMap), rowPointer(f, seed, pages));
            break;
        case 2: { // a field of a column
            const int columns = u16(f, page + TdefColumns);
            const qsizetype column = page + TdefHeader + RealIndexSize * qsizetype(u32(f, page + TdefRealIndexes))
                + ColumnSize * below(columns);
            const auto &[offset, width] = ColumnFields[below(int(std::size(ColumnFields)))];
            if (columns > 0 && column + offset + width <= page + PageSize) {
                if (offset == 0 && chance(60)) // another type: memo, text, OLE, numeric, binary, ...
                    f[column] = char(std::array{MDB_MEMO, MDB_TEXT, MDB_OLE, MDB_NUMERIC, MDB_BINARY, MDB_REPID,
                                                MDB_DATETIME, MDB_BOOL}[size_t(below(8))]);
                else
                    field(f, column + offset, width, pages);
            }
            break;
        }
        default: // bytes of the names and descriptors
            for (int k = 1 + below(4); k > 0; --k) {
                const qsizetype at = page + TdefHeader + below(PageSize - TdefHeader);
                f[at] = char(chance(50) ? below(256) : uint8_t(f[at]) ^ (1 << below(8)));
            }
            break;
        }
    }

    void dataPage(QByteArray &f, const Seed &seed)
    {
        if (seed.dataPages.empty())
            return;
        const int page = pick(seed.dataPages);
        const int pages = int(f.size() / PageSize);
        switch (below(4)) {
        case 0:
            put32(f, pageAt(page) + DataOwner,
                  seed.tablePages.empty() || chance(30) ? edgy(0, pages) : uint32_t(pick(seed.tablePages)));
            break;
        case 1: field(f, pageAt(page) + (chance(50) ? DataRowCount : DataFreeSpace), 2, pages); break;
        default: { // a row's column count, its null mask and the offsets of its variable columns
            const std::optional<Row> row = rowOf(f, page, below(rowCount(f, page)));
            if (!row || row->length == 0)
                return;
            const int tail = std::min(row->length, 16);
            const qsizetype at = chance(30) ? row->start + below(std::min(row->length, 2))
                                            : row->start + row->length - 1 - below(tail);
            f[at] = char(chance(50) ? edgy(uint8_t(f[at]), pages) : uint8_t(f[at]) ^ (1 << below(8)));
            break;
        }
        }
    }

    void usageMap(QByteArray &f, const Seed &seed, int pages)
    {
        if (!seed.mapPages.empty() && chance(20)) { // bits of a map page
            const qsizetype at = pageAt(pick(seed.mapPages)) + 4 + below(PageSize - 4);
            f[at] = char(uint8_t(f[at]) ^ (1 << below(8)));
            return;
        }
        if (seed.tablePages.empty())
            return;
        const std::optional<Row> row = rowAt(f, u32(f, pageAt(pick(seed.tablePages)) + TdefUsageMap), pages);
        if (!row || row->length < 5)
            return;
        switch (below(4)) {
        case 0: f[row->start] = char(chance(50) ? 1 - uint8_t(f[row->start]) : below(256)); break; // its type
        case 1: put32(f, row->start + 1, edgy(u32(f, row->start + 1), pages)); break; // first page or map page
        default: { // its bits, or the map pages a type 1 map names
            const qsizetype at = row->start + 1 + below(row->length - 1);
            f[at] = char(uint8_t(f[at]) ^ (1 << below(8)));
            if (uint8_t(f[row->start]) == 1 && !seed.mapPages.empty() && chance(30))
                put32(f, row->start + 1 + 4 * below((row->length - 1) / 4), uint32_t(pick(seed.mapPages)));
            break;
        }
        }
    }

    void rowOffsets(QByteArray &f, const Seed &seed)
    {
        if (seed.dataPages.empty())
            return;
        const int page = pick(seed.dataPages);
        const int rows = std::min(rowCount(f, page), (PageSize - DataRowOffsets) / 2);
        if (rows == 0)
            return;
        const qsizetype entry = pageAt(page) + DataRowOffsets + 2 * below(rows);
        const uint16_t now = u16(f, entry);
        switch (below(5)) {
        case 0: put16(f, entry, now ^ (chance(50) ? RowDeleted : RowElsewhere)); break;
        case 1: put16(f, entry, (now & ~OffsetMask) | uint32_t(below(OffsetMask + 1))); break;
        case 2: put16(f, entry, u16(f, pageAt(page) + DataRowOffsets + 2 * below(rows))); break; // a neighbour's
        case 3: { // two swapped
            const qsizetype other = pageAt(page) + DataRowOffsets + 2 * below(rows);
            const uint16_t v = u16(f, other);
            put16(f, other, now);
            put16(f, entry, v);
            break;
        }
        default: put16(f, entry, (now & ~OffsetMask) | uint32_t(std::clamp(int(now & OffsetMask) + below(9) - 4, 0,
                                                                            OffsetMask)));
            break;
        }
    }

    void memo(QByteArray &f, const Seed &seed, int pages)
    {
        if (seed.memoFields.empty()) {
            // No memo in this file: a column becomes one, so its bytes are read as a memo.
            tableDefinition(f, seed, pages);
            return;
        }
        const qsizetype field = pick(seed.memoFields);
        if (field + MemoHeader > f.size())
            return;
        static const uint32_t flags[] = {MemoInline, MemoOneRow, 0, MemoInline | MemoOneRow, 0x20000000u};
        const uint32_t flag = flags[below(int(std::size(flags)))];
        switch (below(4)) {
        case 0: // its length and flags
            put32(f, field, (chance(30) ? u32(f, field) & ~0xc0000000u : edgy(u32(f, field), pages) & 0x3fffffffu)
                                | flag);
            break;
        case 1: // the row it names
            put32(f, field + 4, rowPointer(f, seed, pages));
            if (chance(50))
                put32(f, field, (u32(f, field) & 0x3fffffffu) | flag);
            break;
        case 2: { // a chain over rows there are: the first bytes of each name the next
            std::vector<uint32_t> chain;
            uint32_t length = 0;
            for (int k = 1 + below(5); k > 0; --k) {
                const uint32_t pointer = rowPointer(f, seed, pages);
                const std::optional<Row> row = rowAt(f, pointer, pages);
                if (!row || row->length < 4)
                    continue;
                if (!chain.empty()) {
                    const uint32_t previous = chain.back();
                    const std::optional<Row> before = rowOf(f, int(previous >> 8), int(previous & 0xff));
                    if (before)
                        put32(f, before->start, pointer);
                }
                chain.push_back(pointer);
                length += uint32_t(row->length - 4);
            }
            if (chain.empty())
                return;
            if (const std::optional<Row> last = rowOf(f, int(chain.back() >> 8), int(chain.back() & 0xff)))
                put32(f, last->start, chance(80) ? 0 : chain[size_t(below(int(chain.size())))]); // or a loop
            put32(f, field, (chance(60) ? length : chance(50) ? 0 : edgy(length, pages) & 0x3fffffffu)
                                | (chance(80) ? 0 : flag));
            put32(f, field + 4, chain.front());
            break;
        }
        default: { // a row of its own added to a page, as a memo moved out of its row
            const int page = chance(50) ? int(field / PageSize) : pickPage(seed, pages);
            const int length = chance(30) ? below(5) : 4 + below(64);
            const std::optional<qsizetype> at = addRow(f, page, length);
            if (!at)
                return;
            for (int i = 0; i < length; ++i)
                f[*at + i] = char(chance(70) ? 0 : below(256));
            put32(f, field,
                  (chance(50) ? uint32_t(std::max(length - 4, 0)) : edgy(uint32_t(length), pages) & 0x3fffffffu)
                      | (chance(70) ? 0 : flag));
            put32(f, field + 4, uint32_t(page) << 8 | uint32_t(rowCount(f, page) - 1));
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

struct DbCloser { void operator()(sqlite3 *db) const { sqlite3_close(db); } };
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Every table of the database and its rows, with each value's type; "" when the
// query fails.
QByteArray dump(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return {};
    QByteArray out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            out += char('0' + sqlite3_column_type(stmt, i));
            out.append(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
            out += '|';
        }
        out += '\n';
    }
    sqlite3_finalize(stmt);
    return out;
}

// The first text value of the loaded tables that is not valid UTF-8, as "table: bytes";
// empty when there is none.
QString badText(sqlite3 *db)
{
    sqlite3_stmt *names = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'mine'", -1, &names,
                       nullptr);
    QString bad;
    while (bad.isEmpty() && sqlite3_step(names) == SQLITE_ROW) {
        const QByteArray name = reinterpret_cast<const char *>(sqlite3_column_text(names, 0));
        QByteArray quoted = name;
        quoted.replace('"', "\"\"");
        sqlite3_stmt *rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM \"" + quoted + '"', -1, &rows, nullptr) != SQLITE_OK) {
            bad = QStringLiteral("%1: cannot be read").arg(QString::fromUtf8(name));
            continue;
        }
        while (bad.isEmpty() && sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                if (sqlite3_column_type(rows, i) != SQLITE_TEXT)
                    continue;
                const QByteArray text(static_cast<const char *>(sqlite3_column_blob(rows, i)),
                                      sqlite3_column_bytes(rows, i));
                if (QString::fromUtf8(text).toUtf8() != text)
                    bad = QStringLiteral("%1: %2").arg(QString::fromUtf8(name),
                                                       QString::fromLatin1(text.left(40).toHex()));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(names);
    return bad;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const quint32 seed = argc > 1 ? quint32(std::strtoul(argv[1], nullptr, 10)) : 1;
    const int cases = argc > 2 ? std::atoi(argv[2]) : 10000;
    // libmdb writes its complaints to stderr: they go to /dev/null, ours to a copy of the
    // standard error, where the sanitizers write too.
    FILE *report = fdopen(dup(STDERR_FILENO), "w");
    if (FILE *null = std::fopen("/dev/null", "w"))
        stderr = null;
    setvbuf(report, nullptr, _IOLBF, 0);

    std::vector<Seed> seeds;
    const QDir dir(QStringLiteral(QUV_JET4_DIR));
    for (const QString &name : dir.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(report, "cannot read the seed %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const Seed read = seedOf(name, file.readAll());
        seeds.push_back(read);
        for (const bool chain : {false, true}) {
            const QByteArray moved = memoMovedOut(read, chain);
            if (!moved.isEmpty())
                seeds.push_back(seedOf(name + (chain ? QStringLiteral(" (memo in a chain)")
                                                     : QStringLiteral(" (memo in a row)")),
                                       moved));
        }
    }
    QTemporaryDir tmp;
    const QString caseFile = tmp.filePath(QStringLiteral("case.mdb"));
    std::fprintf(report, "each case is written to %s\n", qPrintable(caseFile));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    };
    const char *const setup = "CREATE TABLE mine (x); INSERT INTO mine VALUES ('mine')";
    const char *const schema = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
    auto freshDb = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
        return Db(db);
    };
    const QByteArray before = dump(freshDb().get(), schema) + dump(freshDb().get(), "SELECT * FROM mine");
    // Each seed loads whole: else the mutations start from a file already refused.
    for (const Seed &s : seeds) {
        Db db = freshDb();
        QString error;
        if (s.tablePages.empty() || s.dataPages.empty() || !write(caseFile, s.bytes)
            || !mdb::loadJet4(caseFile, db.get(), error) || !badText(db.get()).isEmpty()) {
            std::fprintf(report, "the seed %s does not load: %s\n", qPrintable(s.name), qPrintable(error));
            return 1;
        }
    }

    for (const Seed &s : seeds)
        std::fprintf(report, "seed file %s: %lld pages, %zu memo values\n", qPrintable(s.name),
                     qlonglong(s.bytes.size() / PageSize), s.memoFields.size());
    Mutator m(seed);
    Watchdog watchdog(report);
    QElapsedTimer timer;
    timer.start();
    int loaded = 0, failures = 0;
    for (int c = 0; c < cases; ++c) {
        if (c > 0 && c % 5000 == 0)
            std::fprintf(report, "%d cases, %d loaded, %d failures, %.1f s\n", c, loaded, failures,
                         double(timer.nsecsElapsed()) / 1e9);
        const QByteArray file = m.mutate(seeds[size_t(m.below(int(seeds.size())))]);
        const QString saveAs = QStringLiteral("fuzz-jet-failure-%1-%2.mdb").arg(seed).arg(c);
        auto fail = [&](const QString &what) {
            ++failures;
            write(saveAs, file);
            std::fprintf(report, "case %d: %s (saved as %s)\n", c, qPrintable(what), qPrintable(saveAs));
        };
        if (!write(caseFile, file)) {
            std::fprintf(report, "cannot write %s\n", qPrintable(caseFile));
            return 1;
        }
        // Far above a case's time, even in the sanitizer build on a busy machine.
        watchdog.arm(std::chrono::milliseconds(20000 + file.size() / 100), file, saveAs);
        Db db = freshDb();
        QString error;
        const bool ok = mdb::loadJet4(caseFile, db.get(), error);
        watchdog.disarm();
        if (!sqlite3_get_autocommit(db.get()))
            fail(QStringLiteral("a transaction left open"));
        if (ok) {
            ++loaded;
            if (const QString bad = badText(db.get()); !bad.isEmpty())
                fail(QStringLiteral("text that is not UTF-8: ") + bad);
            if (dump(db.get(), "SELECT * FROM mine") != dump(freshDb().get(), "SELECT * FROM mine"))
                fail(QStringLiteral("the rows there before changed"));
        } else {
            if (error.isEmpty())
                fail(QStringLiteral("refused without a reason"));
            if (dump(db.get(), schema) + dump(db.get(), "SELECT * FROM mine") != before)
                fail(QStringLiteral("refused (%1), but the database changed").arg(error));
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("seed %u, cases %d, loaded %d, failures %d, %.1f s, %.0f cases per second\n", seed, cases, loaded,
                failures, seconds, seconds > 0 ? cases / seconds : 0.0);
    return failures == 0 ? 0 : 1;
}

/*
 * Checks the bounds of a Jet 4 file image held in memory before anything walks its pages. Every
 * read goes through byteAt, u16 or u32, which index the image at page * PageSize + offset,
 * little-endian, and isPage guards a page number against the page count and its type byte.
 * checkTable follows the chain of definition pages and checks the counts, then checkUsageMap
 * decodes the table's usage-map row through rowSpan. Each bitmap goes to checkMapBits, which
 * confirms that every marked page is a data page of that table. checkLongValue separately follows
 * a memo's chain of rows; the image is held by reference, so the QByteArray must outlive the
 * object.
 */
#include "JetPages.h"

#include <QSet>

namespace mdb {

namespace {

enum PageType : uint8_t { DataPage = 0x01, TablePage = 0x02, MapPage = 0x05 };

constexpr int RowCountOffset = 12;
// Keeps the low 13 bits of a row-offset entry; the upper three bits are ignored.
constexpr int RowOffsetMask = 0x1fff;
constexpr int TdefNextPage = 4;
constexpr int TdefColumns = 45;
constexpr int TdefRealIndexes = 51;
constexpr int TdefUsageMap = 55;
constexpr int MaxColumns = 255;
constexpr int MaxIndexes = 32;
// (4096 - 4) * 8 = 32,736 pages per map page, one bit each after the 4-byte header.
constexpr int MapPageBits = (JetPages::PageSize - 4) * 8;

constexpr uint32_t LongValueInline = 0x80000000u;
constexpr uint32_t LongValueSinglePage = 0x40000000u;
constexpr uint32_t LongValueLengthMask = 0x3fffffffu;
constexpr int LongValueHeader = 12;

uint32_t readU32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// Integer division drops a trailing partial page, so isPage rejects it and no read runs past the
// image.
JetPages::JetPages(const QByteArray &image)
    : m_image(image)
    , m_pageCount(uint32_t(image.size() / PageSize))
{
}

// Callers keep page below m_pageCount and offset inside the page; the qsizetype cast stops page *
// PageSize from overflowing 32 bits.
uint8_t JetPages::byteAt(uint32_t page, int offset) const
{
    return uint8_t(m_image.at(qsizetype(page) * PageSize + offset));
}

uint16_t JetPages::u16(uint32_t page, int offset) const
{
    return uint16_t(byteAt(page, offset) | byteAt(page, offset + 1) << 8);
}

uint32_t JetPages::u32(uint32_t page, int offset) const
{
    return readU32(reinterpret_cast<const unsigned char *>(m_image.constData()) + qsizetype(page) * PageSize
                   + offset);
}

bool JetPages::isPage(uint32_t page, uint8_t type) const
{
    // Page 0 is the header and never counts as a typed page; passing this check is what makes
    // later reads on that page stay in bounds.
    return page > 0 && page < m_pageCount && byteAt(page, 0) == type;
}

std::optional<JetPages::Span> JetPages::rowSpan(uint32_t page, uint32_t row) const
{
    if (!isPage(page, DataPage))
        return std::nullopt;
    const uint32_t rows = u16(page, RowCountOffset);
    // The offset table starts at 14 and holds two bytes per row; no row may start inside it.
    const int tableEnd = RowCountOffset + 2 + 2 * int(rows);
    // Also rejects a row count whose offset table would run off the page.
    if (row >= rows || tableEnd > PageSize)
        return std::nullopt;
    const int start = u16(page, RowCountOffset + 2 + 2 * int(row)) & RowOffsetMask;
    // Rows fill the page from the end upwards, so row i ends where row i-1 starts and row 0 ends
    // at the page end: with offsets 4000 and 3900, row 0 is 4000..4096 (96 bytes) and row 1 is
    // 3900..4000.
    const int end = row == 0 ? PageSize : u16(page, RowCountOffset + 2 * int(row)) & RowOffsetMask;
    if (start < tableEnd || start > end || end > PageSize)
        return std::nullopt;
    return Span{start, end - start};
}

bool JetPages::checkTable(uint32_t tdefPage, QString &error) const
{
    if (!isPage(tdefPage, TablePage)) {
        error = QStringLiteral("page %1 is not a table definition").arg(tdefPage);
        return false;
    }
    uint32_t next = u32(tdefPage, TdefNextPage);
    // Any chain longer than the page count must revisit a page, so the step limit turns a cycle
    // into an error instead of an endless loop.
    for (uint32_t steps = 0; next != 0; ++steps) {
        if (steps >= m_pageCount || !isPage(next, TablePage)) {
            error = QStringLiteral("the definition of table page %1 runs into a bad page").arg(tdefPage);
            return false;
        }
        next = u32(next, TdefNextPage);
    }
    // Only the first definition page is checked for these counts.
    if (u16(tdefPage, TdefColumns) > MaxColumns || u32(tdefPage, TdefRealIndexes) > MaxIndexes) {
        error = QStringLiteral("table page %1 has impossible counts").arg(tdefPage);
        return false;
    }
    return checkUsageMap(tdefPage, error);
}

// A usage map is one row: type 0 holds the first page number and a bitmap
// ([0] 0, [1..4] first page, [5..] bits); type 1 lists map pages ([0] 1, [1..] page numbers),
// each map page covering the next MapPageBits pages.
bool JetPages::checkUsageMap(uint32_t tdefPage, QString &error) const
{
    const uint32_t pgRow = u32(tdefPage, TdefUsageMap);
    // The reference packs the page into the upper 24 bits and the row into the low byte:
    // 0x00012303 is page 0x123, row 3.
    const uint32_t page = pgRow >> 8;
    const std::optional<Span> span = rowSpan(page, pgRow & 0xff);
    if (!span || span->length < 1) {
        error = QStringLiteral("the usage map of table page %1 is outside the file").arg(tdefPage);
        return false;
    }
    const auto *row = reinterpret_cast<const unsigned char *>(m_image.constData()) + qsizetype(page) * PageSize
        + span->start;
    if (row[0] == 0) {
        if (span->length < 5) {
            error = QStringLiteral("the usage map of table page %1 is cut short").arg(tdefPage);
            return false;
        }
        // The bitmap follows the 5-byte header, and its first bit stands for the page number
        // stored at [1..4].
        return checkMapBits(row + 5, span->length - 5, readU32(row + 1), tdefPage, error);
    }
    if (row[0] == 1) {
        // Reads each 4-byte entry that fits wholly in the row; entry i covers the pages from i *
        // MapPageBits on, and a zero entry marks a range with no map page.
        for (int i = 0; 1 + 4 * i + 4 <= span->length; ++i) {
            const uint32_t mapPage = readU32(row + 1 + 4 * i);
            if (mapPage == 0)
                continue;
            if (!isPage(mapPage, MapPage)) {
                error = QStringLiteral("the usage map of table page %1 names a bad map page").arg(tdefPage);
                return false;
            }
            const auto *bits = reinterpret_cast<const unsigned char *>(m_image.constData())
                + qsizetype(mapPage) * PageSize + 4;
            // uint64_t keeps i * 32,736 from overflowing when the row lists many map pages.
            if (!checkMapBits(bits, PageSize - 4, uint64_t(i) * MapPageBits, tdefPage, error))
                return false;
        }
        return true;
    }
    error = QStringLiteral("the usage map of table page %1 has an unknown type").arg(tdefPage);
    return false;
}

bool JetPages::checkMapBits(const unsigned char *bits, int bytes, uint64_t firstPage, uint32_t owner,
                            QString &error) const
{
    for (int i = 0; i < bytes; ++i) {
        if (bits[i] == 0)
            continue;
        for (int b = 0; b < 8; ++b) {
            if (!(bits[i] & (1 << b)))
                continue;
            // Bits go least significant first: with firstPage 100, byte 1 = 0x04 marks page 100 +
            // 8 + 2 = 110.
            const uint64_t page = firstPage + uint64_t(i) * 8 + b;
            // Tested in 64 bits before the narrowing cast below, so a huge first page cannot wrap
            // around into a valid number.
            if (page >= m_pageCount) {
                error = QStringLiteral("table page %1 has data beyond the end of the file (page %2 of %3)")
                            .arg(owner).arg(page).arg(m_pageCount);
                return false;
            }
            // The owner field at offset 4 of the data page must name this definition page.
            if (!isPage(uint32_t(page), DataPage) || u32(uint32_t(page), 4) != owner) {
                error = QStringLiteral("data page %1 of table page %2 is damaged").arg(page).arg(owner);
                return false;
            }
        }
    }
    return true;
}

// Field: [0..3] length (low 30 bits) with 0x80000000 "inline" or 0x40000000 "one row";
// [4..7] row of the value as page << 8 | row; [8..11] unused; inline data follows.
// Values of several rows chain them: each row starts with the next row's page << 8 | row.
std::optional<uint32_t> JetPages::checkLongValue(const unsigned char *field, int size, QString &error) const
{
    if (size < LongValueHeader) {
        error = QStringLiteral("a memo field is cut short");
        return std::nullopt;
    }
    const uint32_t head = readU32(field);
    const uint32_t length = head & LongValueLengthMask;
    // No length can exceed the whole image; this bounds the value before it is compared with row
    // sizes.
    if (length > uint32_t(m_image.size())) {
        error = QStringLiteral("a memo field claims more text than the file holds");
        return std::nullopt;
    }
    if (head & LongValueInline) {
        // Inline data follows the 12-byte header, so it must fit in the rest of the field.
        if (length > uint32_t(size - LongValueHeader)) {
            error = QStringLiteral("a memo field is cut short");
            return std::nullopt;
        }
        return length;
    }
    uint32_t pgRow = readU32(field + 4);
    QSet<uint32_t> seen;
    do {
        const std::optional<Span> span = rowSpan(pgRow >> 8, pgRow & 0xff);
        const bool single = head & LongValueSinglePage;
        // `seen` catches a chain that loops back on itself; a single-row value must hold its whole
        // length in that row, and each chained row needs at least 4 bytes for its link.
        if (!span || seen.contains(pgRow) || span->length < (single ? int(length) : 4)) {
            error = QStringLiteral("a memo value points to a damaged page");
            return std::nullopt;
        }
        if (single)
            return length;
        seen.insert(pgRow);
        // The first 4 bytes of each chained row give the next page << 8 | row; zero ends the
        // chain.
        pgRow = u32(pgRow >> 8, span->start);
    } while (pgRow != 0);
    return length;
}

} // namespace mdb

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace mdb {

// Bounds checks over the raw image of a Jet 4 file, run before libmdb is let
// walk the pages they describe. Jet 4 pages are 4096 bytes; page 0 is the header.
//
// data page:  [0] 0x01  [4..7] owning table's definition page  [12..13] row count
//             [14 + 2*i] offset of row i (low 13 bits; rows run from the end of the page up)
// table page: [0] 0x02  [4..7] next definition page  [16..19] rows  [45..46] columns
//             [51..54] real indexes  [55..58] usage map as row (low byte) and page
// map page:   [0] 0x05  [4..] bitmap of (4096 - 4) * 8 pages
class JetPages
{
public:
    static constexpr int PageSize = 4096;

    explicit JetPages(const QByteArray &image);

    uint32_t pageCount() const { return m_pageCount; }

    // A table definition whose pages, counts and usage map stay inside the file,
    // and whose map names only data pages of this table.
    bool checkTable(uint32_t tdefPage, QString &error) const;
    // The long-value field (memo) of `size` bytes at `field`: its chain of value rows
    // stays inside the file and ends. Gives the value's length in bytes.
    std::optional<uint32_t> checkLongValue(const unsigned char *field, int size, QString &error) const;

private:
    struct Span { int start; int length; };

    uint8_t byteAt(uint32_t page, int offset) const;
    uint16_t u16(uint32_t page, int offset) const;
    uint32_t u32(uint32_t page, int offset) const;
    bool isPage(uint32_t page, uint8_t type) const;
    // Row `row` of data page `page`, when it lies inside the page.
    std::optional<Span> rowSpan(uint32_t page, uint32_t row) const;
    bool checkUsageMap(uint32_t tdefPage, QString &error) const;
    bool checkMapBits(const unsigned char *bits, int bytes, uint64_t firstPage, uint32_t owner,
                      QString &error) const;

    const QByteArray &m_image;
    uint32_t m_pageCount;
};

} // namespace mdb

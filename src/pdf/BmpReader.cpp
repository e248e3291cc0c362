#include "pdf/BmpReader.h"

#include <QFile>

#include <cmath>

namespace {

// Little-endian reads with no bounds check: callers only read offsets the size checks already
// cover.
quint32 le32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

// 0.33 red + 0.59 green + 0.11 blue, to the nearest (ties to even), at most 255.
char grey(int red, int green, int blue)
{
    const double g = std::nearbyint(0.33 * red + 0.59 * green + 0.11 * blue);
    return static_cast<char>(g > 255 ? 255 : static_cast<int>(g));
}

constexpr qsizetype FileHeader = 14;

} // namespace

// Reads the whole file, checks the file header and the 40-byte info header, then copies the pixel
// rows without their four-byte padding. Indexed images also get a palette turned into colour or
// grey entries. 24-bit pixels are reordered to red, green, blue, or reduced to grey.
std::optional<BmpImage> ReadBMPFile(const QString &path, int colorSpace)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // 54 bytes is the smallest file holding both headers.
    if (data.size() < FileHeader + 40 || !data.startsWith("BM"))
        return std::nullopt;

    const quint32 pixelOffset = le32(data, 10);
    const quint32 headerSize = le32(data, FileHeader);
    const qint32 width = static_cast<qint32>(le32(data, FileHeader + 4));
    const qint32 height = static_cast<qint32>(le32(data, FileHeader + 8));
    const int bpp = le16(data, FileHeader + 14);
    const quint32 compression = le32(data, FileHeader + 16);
    // A negative height marks rows stored top first, so height <= 0 refuses those files too.
    if (headerSize < 40 || compression != 0 || width <= 0 || height <= 0
        || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
        return std::nullopt;

    BmpImage img;
    img.width = width;
    img.height = height;
    img.bpp = bpp;
    const bool isGrey = colorSpace != 0;
    // For example, width 10 at 4 bits gives (40 + 7) / 8 = 5 bytes of pixels, stored as 8 bytes
    // with padding.
    const qint64 rowBytes = (qint64(width) * bpp + 7) / 8;
    const qint64 storedRow = (rowBytes + 3) / 4 * 4;
    // The whole pixel area must lie inside the file before any row is copied.
    if (qint64(pixelOffset) + storedRow * height > data.size())
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());

    if (bpp <= 8) {
        // Entries blue, green, red, reserved; a palette cut short by the pixel data
        // leaves the remaining entries black.
        const int entries = 1 << bpp;
        const qint64 paletteStart = FileHeader + headerSize;
        // The palette may only use the bytes between the end of the info header and the pixel
        // data; a negative gap counts as no entries.
        const qint64 available = std::max<qint64>(0, (qint64(pixelOffset) - paletteStart) / 4);
        img.lookup = QByteArray(entries * (isGrey ? 1 : 3), '\0');
        for (int i = 0; i < entries && i < available; ++i) {
            const unsigned char *e = bytes + paletteStart + 4 * i;
            if (isGrey) {
                img.lookup[i] = grey(e[2], e[1], e[0]);
            } else {
                img.lookup[3 * i] = static_cast<char>(e[2]);
                img.lookup[3 * i + 1] = static_cast<char>(e[1]);
                img.lookup[3 * i + 2] = static_cast<char>(e[0]);
            }
        }
        img.pixels.reserve(rowBytes * height);
        for (qint32 y = 0; y < height; ++y)
            img.pixels.append(data.constData() + pixelOffset + y * storedRow, rowBytes);
        return img;
    }

    // 24 bits: blue, green, red per pixel. The colour buffer keeps the stored size,
    // zero after the last pixel.
    img.pixels = QByteArray(isGrey ? qint64(width) * height : storedRow * height, '\0');
    char *out = img.pixels.data();
    for (qint32 y = 0; y < height; ++y) {
        const unsigned char *row = bytes + pixelOffset + y * storedRow;
        for (qint32 x = 0; x < width; ++x) {
            const unsigned char *px = row + 3 * x;
            if (isGrey) {
                *out++ = grey(px[2], px[1], px[0]);
            } else {
                *out++ = static_cast<char>(px[2]);
                *out++ = static_cast<char>(px[1]);
                *out++ = static_cast<char>(px[0]);
            }
        }
    }
    return img;
}

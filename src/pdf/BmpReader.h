#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The pixels of an uncompressed Windows bitmap of 1, 4, 8 or 24 bits per pixel, rows
// bottom first as stored: palette indices for 1 to 8 bits (with a lookup table of
// 2^bpp entries), red-green-blue bytes for 24 bits; one grey byte per pixel and per
// lookup entry when read for a grey colour space (colorSpace not 0).
struct BmpImage
{
    QByteArray pixels;
    QByteArray lookup; // empty for 24 bits
    int width = 0;
    int height = 0;
    int bpp = 0;
};

// Nothing when the file cannot be read, is no bitmap ("BM"), is compressed, has another
// bit depth, stores its rows top first, or is cut short.
std::optional<BmpImage> ReadBMPFile(const QString &path, int colorSpace);

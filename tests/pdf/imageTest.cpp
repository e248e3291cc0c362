/*
 * Tests the bitmap reader and the PDF writer's image objects. A helper builds bitmap files byte by
 * byte, so each test controls width, depth, palette and row fill. ReadBMPFile is checked for the
 * pixel buffer and red-green-blue lookup it returns, in colour (last argument 0) and in grey (1),
 * and for the files it refuses. The PDF tests load images from arrays and from bitmap files, with
 * and without ASCII85. They check the image, length and lookup objects and the drawing commands,
 * and they use qpdf to compare the decoded stream data.
 */
#include "PdfTestSupport.h"

#include "pdf/BmpReader.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A bitmap file: 14-byte file header, 40-byte information header, palette of
// blue-green-red-0 entries, then `rows` (bottom first), each padded to 4 bytes.
QByteArray bmpFile(int width, int height, int bpp, const QList<QByteArray> &rows,
                   const QByteArray &palette = {}, quint32 compression = 0)
{
    // Each row is padded with zeros to a multiple of 4 bytes; the 9 bytes of a 3-pixel 24-bit row
    // become 12.
    QByteArray pixels;
    for (QByteArray row : rows) {
        while (row.size() % 4)
            row.append('\0');
        pixels += row;
    }
    auto le32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; };
    // Pixel data starts after both headers and the palette: 54 bytes plus 4 per palette entry, so
    // 62 for a two-entry palette.
    const quint32 offset = 14 + 40 + palette.size();
    // The file header holds the signature, the total size, two reserved 16-bit zeros and the pixel
    // offset, all little-endian.
    QByteArray f = "BM" + le32(offset + pixels.size()) + le16(0) + le16(0) + le32(offset);
    // The information header holds its own size (40), the width, a positive height (rows bottom
    // first), one plane, the bits per pixel, the compression and the pixel data size, followed by
    // fixed fields.
    f += le32(40) + le32(width) + le32(height) + le16(1) + le16(bpp) + le32(compression)
        + le32(pixels.size()) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return f + palette + pixels;
}

// The cast keeps the low byte, so values 0 to 255 become exactly the bytes a test lists.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

TEST(BmpReader, ReadsRowsWithoutTheirFill)
{
    TempDir dir;
    // 24 bits, 3 pixels wide: stored rows of 12 bytes, kept as 9 red-green-blue bytes.
    dir.write(QStringLiteral("rgb.bmp"), bmpFile(3, 2, 24, {bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                                           bytes({10, 11, 12, 13, 14, 15, 16, 17, 18})}));
    // In colour mode each stored blue-green-red pixel is turned to red-green-blue and the rows
    // stay bottom first, so the stored 1 2 3 comes back as 3 2 1.
    auto img = ReadBMPFile(dir.file(QStringLiteral("rgb.bmp")), 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->bpp, 24);
    EXPECT_TRUE(img->lookup.isEmpty());
    // The buffer keeps the stored size, zero after the last pixel.
    EXPECT_EQ(img->pixels, bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16}) + QByteArray(6, '\0'));
    img = ReadBMPFile(dir.file(QStringLiteral("rgb.bmp")), 1);
    ASSERT_TRUE(img);
    // Grey mode gives one byte per pixel with no fill: 3 × 2 = 6 bytes.
    EXPECT_EQ(img->pixels.size(), 6);
    EXPECT_EQ(static_cast<unsigned char>(img->pixels[0]), 2); // 0.33*3 + 0.59*2 + 0.11*1 = 2.28

    // 1 bit, 33 wide: rows of 8 bytes, 5 with pixels; palette blue 255 -> 0 0 255, grey 28.
    const QByteArray palette1 = bytes({255, 0, 0, 0, 255, 255, 255, 0});
    // 33 one-bit pixels need 5 bytes per row. They are padded to 8 in the file, but the reader
    // keeps only 5 per row, 10 bytes in all.
    dir.write(QStringLiteral("mono.bmp"),
              bmpFile(33, 2, 1, {bytes({0xAA, 0xBB, 0xCC, 0xDD, 0x80}), bytes({1, 2, 3, 4, 0})}, palette1));
    img = ReadBMPFile(dir.file(QStringLiteral("mono.bmp")), 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 33);
    EXPECT_EQ(img->pixels, bytes({0xAA, 0xBB, 0xCC, 0xDD, 0x80, 1, 2, 3, 4, 0}));
    EXPECT_EQ(img->lookup, bytes({0, 0, 255, 255, 255, 255}));
    img = ReadBMPFile(dir.file(QStringLiteral("mono.bmp")), 1);
    ASSERT_TRUE(img);
    // In grey mode the lookup has one byte per entry; 0.11 × 255 = 28.05 is cut to 28, and white
    // stays 255.
    EXPECT_EQ(img->lookup, bytes({28, 255}));

    // 4 bits, 7 wide: rows of 4 bytes, all of them pixels.
    QByteArray palette4;
    for (int i = 0; i < 16; ++i)
        palette4 += bytes({i, i, i, 0});
    // Seven 4-bit pixels fill 3.5 bytes, rounded up to 4, which is already a multiple of 4.
    dir.write(QStringLiteral("four.bmp"), bmpFile(7, 1, 4, {bytes({0x01, 0x23, 0x45, 0x60})}, palette4));
    img = ReadBMPFile(dir.file(QStringLiteral("four.bmp")), 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixels, bytes({0x01, 0x23, 0x45, 0x60}));
    // 16 palette entries × 3 bytes = 48.
    EXPECT_EQ(img->lookup.size(), 48);
}

TEST(BmpReader, RefusesWhatItCannotRead)
{
    TempDir dir;
    // A valid 1×1 file, from which most bad cases are cut or altered.
    const QByteArray good = bmpFile(1, 1, 24, {bytes({1, 2, 3})});
    struct Case { const char *label; QByteArray file; };
    // The bad cases are a wrong signature, depths of 32 and 16 bits, run-length compression with a
    // 256-entry (1024-byte) palette, pixel data two bytes short, and a file cut inside its
    // information header.
    const Case cases[] = {
        {"not a bitmap", "GIF89a" + good.mid(6)},
        {"32 bits", bmpFile(1, 1, 32, {bytes({1, 2, 3, 4})})},
        {"16 bits", bmpFile(2, 1, 16, {bytes({1, 2, 3, 4})})},
        {"run-length compressed", bmpFile(4, 1, 8, {bytes({0, 0, 0, 0})}, QByteArray(1024, '\0'), 1)},
        {"rows cut short", good.left(good.size() - 2)},
        {"header only", good.left(20)},
    };
    for (const Case &c : cases) {
        dir.write(QStringLiteral("x.bmp"), c.file);
        EXPECT_FALSE(ReadBMPFile(dir.file(QStringLiteral("x.bmp")), 0)) << c.label;
    }
    // A file that does not exist is refused the same way.
    EXPECT_FALSE(ReadBMPFile(dir.file(QStringLiteral("missing.bmp")), 0));

    PdfDoc doc;
    ASSERT_TRUE(doc.init());
    dir.write(QStringLiteral("x.bmp"), "GIF89a" + good.mid(6));
    // A bitmap the reader refuses makes LoadImgFromBMPFile return false.
    EXPECT_FALSE(doc.pdf->LoadImgFromBMPFile(QStringLiteral("Im1"), dir.file(QStringLiteral("x.bmp")), 0));
    // An array given 32 bits per pixel is refused too.
    EXPECT_FALSE(doc.pdf->LoadImgFromArray(QStringLiteral("Im2"), QByteArray(4, 'a'), {}, 1, 1, 32, 0));
    const QByteArray file = doc.close();
    // Object 5, where the first image would be written, stays empty, and no XObject appears
    // anywhere.
    EXPECT_TRUE(objectBody(file, 5).isEmpty()); // nothing written
    EXPECT_FALSE(file.contains("XObject"));
}

QByteArray filteredStream(const QString &path, int object)
{
    // qpdf prints the object's stream with its filters undone, so the checks see the decoded bytes
    // whether ASCII85 was used or not.
    const ToolResult r = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=%1").arg(object),
                                                          QStringLiteral("--filtered-stream-data"), path});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    return r.output;
}

TEST(PdfImages, IndexedImageObjectsAndTheirPixels)
{
    // 4 × 3 = 12 one-byte palette indices, taken from both ends of the byte range and from between
    // them.
    const QByteArray pixels = bytes({0, 1, 2, 3, 255, 254, 0, 0x7E, 0x3E, 0x5C, 0x28, 0x29});
    QByteArray lookup;
    // 256 entries of red, green and blue make 768 bytes, so the Indexed colour space below has 255
    // as its highest index.
    for (int i = 0; i < 256; ++i)
        lookup += bytes({i, 255 - i, i / 2});
    // The whole document is written twice, plain and ASCII85-encoded, and every check below must
    // hold for both.
    for (const bool encode : {false, true}) {
        PdfDoc doc;
        doc.pdf->setEncodeASCII85(encode);
        ASSERT_TRUE(doc.init());
        EXPECT_TRUE(doc.pdf->LoadImgFromArray(QStringLiteral("Im1"), pixels, lookup, 4, 3, 8, 0));
        doc.pdf->BeginPage();
        doc.pdf->DrawImg(QStringLiteral("Im1"), 10, 200, 100, 50);
        doc.pdf->EndPage();
        const QByteArray file = doc.close();
        EXPECT_TRUE(qpdfAccepts(doc.path)) << encode;

        // Object 5 is the image, 6 its length and 7 the lookup table; the page's content is object
        // 9 and its resources are object 4.
        const QByteArray image = objectBody(file, 5);
        EXPECT_TRUE(image.startsWith("<<\r/Type /XObject\r/Subtype /Image\r/Name /Im1\r/Width 4\r/Height 3"
                                     + QByteArray(encode ? "\r/Filter /ASCII85Decode" : "") + "\r\n"
                                     "/BitsPerComponent 8\r/ColorSpace [/Indexed /DeviceRGB 255 7 0 R]\r"
                                     "/Length 6 0 R\r\n>>\rstream\r\n"))
            << image.toStdString();
        // The declared lengths count every byte of the data, the "~>" of ASCII85 too.
        const QByteArray data = streamData(file, 5).chopped(1); // the CR before endstream
        EXPECT_EQ(data.endsWith("~>"), encode);
        EXPECT_EQ(objectBody(file, 6), QByteArray::number(data.size()) + "\r\n");
        const QByteArray table = objectBody(file, 7);
        const QByteArray tableData = streamData(file, 7).chopped(1);
        // The lookup table states its length directly, not through another object.
        EXPECT_TRUE(table.startsWith("<<" + QByteArray(encode ? "/Filter /ASCII85Decode\r" : "") + "/Length "
                                     + QByteArray::number(tableData.size()) + " >>\rstream\r\n"))
            << table.left(60).toStdString();

        EXPECT_EQ(filteredStream(doc.path, 5), pixels) << encode;
        EXPECT_EQ(filteredStream(doc.path, 7), lookup) << encode;
        // The image is drawn inside q/Q with a matrix of width 100 and height -50, placed at 10,
        // 200.
        EXPECT_EQ(contentLines(file, 9), QList<QByteArray>{"q\r100  0 0 -50 10 200 cm\r/Im1 Do\rQ"});
        // Drawing an image adds the image procedure sets to the page resources.
        EXPECT_TRUE(objectBody(file, 4).contains("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI ]\r"
                                                 "/XObject <<\r/Im1 5 0 R \r\r>>\r"));
    }
}

TEST(PdfImages, BitmapFilesGiveBackTheirPixels)
{
    TempDir dir;
    // 2 x 2, 24 bits; rows bottom first: red, green / blue, white.
    dir.write(QStringLiteral("rgb.bmp"),
              bmpFile(2, 2, 24, {bytes({0, 0, 255, 0, 255, 0}), bytes({255, 0, 0, 255, 255, 255})}));
    // Two palette entries: black and white.
    const QByteArray palette = bytes({0, 0, 0, 0, 255, 255, 255, 0});
    // Nine 1-bit pixels take 2 bytes of their 4-byte row.
    dir.write(QStringLiteral("mono.bmp"), bmpFile(9, 1, 1, {bytes({0xF0, 0x80})}, palette));
    for (const bool encode : {false, true}) {
        PdfDoc doc;
        doc.pdf->setEncodeASCII85(encode);
        ASSERT_TRUE(doc.init());
        ASSERT_TRUE(doc.pdf->LoadImgFromBMPFile(QStringLiteral("Rgb"), dir.file(QStringLiteral("rgb.bmp")), 0));
        // The same file loaded in grey mode becomes a separate image with its own objects.
        ASSERT_TRUE(doc.pdf->LoadImgFromBMPFile(QStringLiteral("Grey"), dir.file(QStringLiteral("rgb.bmp")), 1));
        ASSERT_TRUE(doc.pdf->LoadImgFromBMPFile(QStringLiteral("Mono"), dir.file(QStringLiteral("mono.bmp")), 0));
        doc.pdf->BeginPage();
        doc.pdf->DrawImg(QStringLiteral("Rgb"), 0, 100, 100, 100);
        doc.pdf->DrawImg(QStringLiteral("Grey"), 100, 100, 100, 100);
        doc.pdf->DrawImg(QStringLiteral("Mono"), 200, 100, 90, 10);
        doc.pdf->EndPage();
        const QByteArray file = doc.close();
        EXPECT_TRUE(qpdfAccepts(doc.path)) << encode;
        // Rgb 5 and 6, Grey 7 and 8, Mono 9, 10 and 11.
        EXPECT_TRUE(objectBody(file, 5).contains("/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Length 6 0 R"));
        EXPECT_TRUE(objectBody(file, 7).contains("/ColorSpace /DeviceGray\r"));
        EXPECT_TRUE(objectBody(file, 9).contains("/BitsPerComponent 1\r/ColorSpace [/Indexed /DeviceRGB 1 11 0 R]"));
        // Rows stay bottom first and pixels are turned to red-green-blue. Each 6-byte row was
        // padded to 8 in the file, so 4 zero bytes follow the 12 pixel bytes.
        EXPECT_EQ(filteredStream(doc.path, 5), bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}) + QByteArray(4, '\0'));
        // Red gives 0.33 × 255 = 84.15, green 150.45 and blue 28.05, each cut to a whole byte. The
        // weights add up to 1.03, yet white comes out as 255.
        EXPECT_EQ(filteredStream(doc.path, 7), bytes({84, 150, 28, 255})); // 0.33 r + 0.59 g + 0.11 b
        EXPECT_EQ(filteredStream(doc.path, 9), bytes({0xF0, 0x80}));
        // The lookup gives the two palette entries as red-green-blue.
        EXPECT_EQ(filteredStream(doc.path, 11), bytes({0, 0, 0, 255, 255, 255}));
    }
}

} // namespace

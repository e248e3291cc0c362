#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

class QColor;
class QFont;
class QPalette;

// Value types of the controls' stored properties.

// A 32-bit colour: an RGB value 0x00BBGGRR, or 0x80000000 plus a system colour index.
struct OleColor
{
    quint32 value = 0;

    constexpr OleColor() = default;
    constexpr explicit OleColor(quint32 v) : value(v) {}
    bool isSystem() const { return value & 0x80000000u; }
    friend bool operator==(OleColor a, OleColor b) { return a.value == b.value; }
    friend bool operator!=(OleColor a, OleColor b) { return a.value != b.value; }

    // Definition text "0x8000000F"; parse accepts hexadecimal "0x..." or decimal.
    QString toText() const;
    static bool fromText(const QString &text, OleColor &out);
};

// System colours used by the controls.
namespace SysColor {
constexpr OleColor ButtonFace{0x8000000Fu};
constexpr OleColor ButtonShadow{0x80000010u};
constexpr OleColor GrayText{0x80000011u};
constexpr OleColor ButtonText{0x80000012u};
constexpr OleColor WindowBackground{0x80000005u};
constexpr OleColor WindowText{0x80000008u};
} // namespace SysColor

// The screen colour of `c`: system colours through the palette roles of one table.
QColor toQColor(OleColor c, const QPalette &palette);
QColor toQColor(OleColor c);
OleColor fromQColor(const QColor &c);

// A font as the definitions store it: name, size in points and four styles.
struct FontSpec
{
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    friend bool operator==(const FontSpec &a, const FontSpec &b)
    {
        return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && qFuzzyCompare(a.size, b.size)
            && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
            && a.strikethrough == b.strikethrough;
    }
    friend bool operator!=(const FontSpec &a, const FontSpec &b) { return !(a == b); }

    // The screen font; the Windows faces map to DejaVu Sans.
    QFont toQFont() const;
};

// A picture: the resource path it was read from (empty when set by code) and its image.
struct Picture
{
    QString path;
    QPixmap pixmap;
    bool icon = false; // drawn as an icon rather than a bitmap

    bool isNull() const { return pixmap.isNull(); }
    // Loads `path`: one of the program's pictures (pictures::catalogue(), such as
    // ":/pictures/salva.png") or another compiled-in resource, never a file on disk;
    // ".ico" files are icons.
    static Picture fromPath(const QString &path);
    static Picture fromPixmap(const QPixmap &pixmap, bool icon = false);
};

Q_DECLARE_METATYPE(FontSpec)

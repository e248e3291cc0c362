/*
 * Converts the controls' stored value types to and from what Qt draws with. OleColor reads and
 * writes its definition text and maps to a QColor. An RGB colour is mapped by unpacking its red,
 * green and blue bytes; a system colour is mapped through a table of palette roles. FontSpec
 * builds a QFont, swapping a fixed list of face names for DejaVu Sans. Picture is either loaded
 * from a resource path or wrapped around a given pixmap.
 */
#include "controls/form/StoredValues.h"

#include "app/core/Pictures.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

QString OleColor::toText() const
{
    // The output is always eight upper-case hex digits after "0x"; for example, value 0xF gives
    // "0x0000000F".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

bool OleColor::fromText(const QString &text, OleColor &out)
{
    const QString t = text.trimmed();
    bool ok = false;
    quint32 v = 0;
    // The prefix test ignores case, so "0X1f" parses as hexadecimal 31. Text without the prefix is
    // read as decimal, so "1f" fails.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toUInt(&ok, 16);
    else
        v = t.toUInt(&ok, 10);
    // `out` changes only on success, so a caller can preload it with a default and ignore the
    // result.
    if (ok)
        out = OleColor(v);
    return ok;
}

namespace {

// Pairs a palette colour group with a role; systemRoles is indexed by the low byte of a system
// colour.
struct SystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour index -> palette role.
const SystemRole systemRoles[] = {
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Window},          // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Active, QPalette::Mid},             // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Button},          // 10 active border
    {QPalette::Active, QPalette::Button},          // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Active, QPalette::Light},           // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 tool-tip text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 tool-tip background
};

} // namespace

QColor toQColor(OleColor c, const QPalette &palette)
{
    if (c.isSystem()) {
        // Only the low byte picks the row, so 0x8000000F gives index 15, the button-face row. An
        // index of 25 or more falls back to the palette's Window colour.
        const quint32 index = c.value & 0xFFu;
        if (index < std::size(systemRoles))
            return palette.color(systemRoles[index].group, systemRoles[index].role);
        return palette.color(QPalette::Window);
    }
    // Red sits in the low byte, so 0x00FF8000 unpacks to red 0x00, green 0x80 and blue 0xFF; the
    // top byte is ignored.
    return QColor(int(c.value & 0xFF), int((c.value >> 8) & 0xFF), int((c.value >> 16) & 0xFF));
}

QColor toQColor(OleColor c)
{
    // Reads the application palette at call time, so the result follows whatever palette the
    // application holds then.
    return toQColor(c, QApplication::palette());
}

OleColor fromQColor(const QColor &c)
{
    // The inverse of the RGB branch of toQColor. Alpha is dropped, and bit 31 is never set, so the
    // result is never a system colour.
    return OleColor(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

QFont FontSpec::toQFont() const
{
    // Names in this list are compared ignoring case; any match is drawn as DejaVu Sans, and every
    // other name goes to QFont unchanged.
    static const char *const windowsFaces[] = {"MS Sans Serif", "Verdana", "Tahoma", "Arial",
                                               "Microsoft Sans Serif", "Segoe UI"};
    QString family = name;
    for (const char *face : windowsFaces)
        if (name.compare(QLatin1String(face), Qt::CaseInsensitive) == 0)
            family = QStringLiteral("DejaVu Sans");
    QFont f(family);
    // A size of zero or less falls back to 8.25 points, the same as the FontSpec default.
    f.setPointSizeF(size > 0 ? size : 8.25);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikethrough);
    return f;
}

Picture Picture::fromPath(const QString &path)
{
    Picture p;
    p.path = path;
    // The picture catalogue is tried first. A direct QPixmap load happens only when the catalogue
    // has nothing and the path starts with ":/".
    p.pixmap = pictures::byPath(path);
    // A compiled-in resource too; never a file on disk.
    if (p.pixmap.isNull() && path.startsWith(QLatin1String(":/")))
        p.pixmap = QPixmap(path);
    // The icon flag follows the extension alone, ignoring case, even when no pixmap was found.
    p.icon = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
    return p;
}

Picture Picture::fromPixmap(const QPixmap &pixmap, bool icon)
{
    Picture p;
    // No path is kept, which marks the picture as set by code.
    p.pixmap = pixmap;
    p.icon = icon;
    return p;
}

/*
 * Shared helpers the controls draw and measure with. initMetrics fills the three global metrics
 * once and the rest read them. getBorder and drawAppearance both turn an Appearance value into an
 * edge style through appearanceEdge; drawEdge paints it as an outer and an inner ring with
 * drawRing. The caption helpers are meant to be used in a set order: fittedFont picks a font,
 * captionBand and uncoveredRect work out where it may go, and drawStateText or drawStatePicture
 * paint it, embossed when disabled.
 */
#include "controls/zebModule/zebModule.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>

#include <cmath>

// Zero means not measured yet; initMetrics uses twipsPerPixelX as its done flag.
int twipsPerPixelX = 0;
int twipsPerPixelY = 0;
int scrollBarWidth = 0;

int twipsPerPixelFor(double dotsPerInch)
{
    if (dotsPerInch <= 0)
        return 15;
    // 1440 twips make an inch: 96 dpi gives 15, 120 gives 12, and 115.2 gives 12.5, which rounds
    // to 12.
    return int(std::nearbyint(1440.0 / dotsPerInch)); // the default rounding mode ties to even
}

void initMetrics()
{
    if (twipsPerPixelX != 0)
        return;
    // With no primary screen, 96 dpi is assumed.
    double dpiX = 96, dpiY = 96;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        dpiX = screen->logicalDotsPerInchX();
        dpiY = screen->logicalDotsPerInchY();
    }
    twipsPerPixelX = twipsPerPixelFor(dpiX);
    twipsPerPixelY = twipsPerPixelFor(dpiY);
    // QApplication::style exists only when the application is a QApplication; otherwise 17 pixels
    // is used, which is 255 twips at 96 dpi.
    const int scrollPixels = qobject_cast<QApplication *>(QCoreApplication::instance())
        ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        : 17;
    scrollBarWidth = scrollPixels * twipsPerPixelX;
}

QString getAccessKey(const QString &text)
{
    const qsizetype last = text.size() - 1;
    // Stops one character short so that a trailing "&" yields nothing; an empty text gives last =
    // -1 and skips the loop.
    for (qsizetype i = 0; i < last; ++i) {
        if (text[i] == QLatin1Char('&') && text[i + 1] != QLatin1Char('&'))
            return QString(text[i + 1]);
    }
    return QString();
}

int appearanceEdge(int appearance)
{
    // Values 10 and 11 repeat the edges of 8 and 9; drawAppearance draws those only along the
    // bottom.
    static const int edges[12] = {EdgeNone,        EdgeNone,        EDGE_RAISED, BDR_RAISEDINNER,
                                  BDR_RAISEDOUTER, EDGE_SUNKEN,     BDR_SUNKENOUTER, BDR_SUNKENINNER,
                                  EDGE_BUMP,       EDGE_ETCHED,     EDGE_BUMP,   EDGE_ETCHED};
    return appearance >= 0 && appearance < 12 ? edges[appearance] : EdgeNone;
}

int getBorder(int appearance, BorderMargins &margins)
{
    // left/top/right margin of each appearance; the bottom is 2 more (4 for 10 and 11)
    static const int sides[12] = {1, 2, 3, 2, 2, 3, 2, 2, 3, 3, 1, 1};
    // Bottom is left unchanged in this case.
    if (appearance < 0 || appearance > 11) {
        margins.top = margins.left;
        margins.right = margins.left;
        return 0;
    }
    const int m = sides[appearance];
    margins.left = margins.top = margins.right = m;
    // Appearance 5 gives 3, 3, 3 and bottom 5; appearance 10 gives 1, 1, 1 and bottom 5.
    margins.bottom = m + (appearance >= 10 ? 4 : 2);
    return appearanceEdge(appearance);
}

namespace {

// One ring of an edge: top and left in `lt`, bottom and right in `rb`.
void drawRing(QPainter &p, const QRect &r, int sides, const QColor &lt, const QColor &rb)
{
    // Bottom and right are drawn after top and left, so the corner pixels they share take `rb`.
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    if (sides & BF_TOP) { p.setPen(lt); p.drawLine(l, t, rr, t); }
    if (sides & BF_LEFT) { p.setPen(lt); p.drawLine(l, t, l, b); }
    if (sides & BF_BOTTOM) { p.setPen(rb); p.drawLine(l, b, rr, b); }
    if (sides & BF_RIGHT) { p.setPen(rb); p.drawLine(rr, t, rr, b); }
}

} // namespace

void drawEdge(QPainter &painter, const QRect &rect, int edge, int sides, const QPalette &pal)
{
    // Only the low four ring bits count; with none of them set, or an empty rect, nothing is
    // drawn.
    if (!(edge & 15) || rect.isEmpty())
        return;
    // Saving and restoring keeps the caller's pen and brush.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QRect r = rect;
    const QColor highlight = pal.color(QPalette::Light);    // button highlight
    const QColor light = pal.color(QPalette::Midlight);     // 3-D light
    const QColor shadow = pal.color(QPalette::Dark);        // button shadow
    const QColor darkShadow = pal.color(QPalette::Shadow);  // 3-D dark shadow
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        // If both outer bits are set, raised wins.
        if (edge & BDR_RAISEDOUTER)
            drawRing(painter, r, sides, light, darkShadow);
        else
            drawRing(painter, r, sides, shadow, highlight);
        // Moves the inner ring one pixel in, but only on the sides the outer ring covered.
        r.adjust(sides & BF_LEFT ? 1 : 0, sides & BF_TOP ? 1 : 0, sides & BF_RIGHT ? -1 : 0,
                 sides & BF_BOTTOM ? -1 : 0);
    }
    if (edge & BDR_RAISEDINNER)
        drawRing(painter, r, sides, highlight, shadow);
    else if (edge & BDR_SUNKENINNER)
        drawRing(painter, r, sides, darkShadow, light);
    painter.restore();
}

void drawAppearance(QPainter &painter, const QRect &rect, int appearance, const QPalette &palette)
{
    const int edge = appearanceEdge(appearance);
    if (edge != EdgeNone) {
        drawEdge(painter, rect, edge, appearance < 10 ? BF_RECT : BF_BOTTOM, palette);
    } else if (appearance == 1) {
        painter.save();
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen's drawRect covers width + 1 pixels, so shrinking by one keeps the box
        // inside `rect`.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

#include "controls/form/Control.h"
#include "controls/form/StoredValues.h"

#include <QCursor>
#include <QFontMetrics>
#include <QWidget>

void applyMousePointer(QWidget *widget, int pointer, const Picture &mouseIcon)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,    Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,  Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    // 99 with no icon falls through to unsetCursor, because 99 is outside the table, as are 0 and
    // negatives.
    if (pointer == 99 && !mouseIcon.isNull())
        widget->setCursor(QCursor(mouseIcon.pixmap));
    else if (pointer > 0 && pointer < int(std::size(shapes)))
        widget->setCursor(shapes[pointer]);
    else
        widget->unsetCursor();
}

void drawStateText(QPainter &painter, const QRect &rect, const QString &text, const QColor &color,
                   bool disabled, const QPalette &palette)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    painter.save();
    // Intersects with any clip the caller already set instead of replacing it.
    painter.setClipRect(rect, Qt::IntersectClip);
    // The highlight copy, one pixel down and right, under the shadow copy gives the embossed look.
    if (disabled) {
        painter.setPen(palette.color(QPalette::Light));
        painter.drawText(rect.translated(1, 1), flags, text);
        painter.setPen(palette.color(QPalette::Dark));
    } else {
        painter.setPen(color);
    }
    painter.drawText(rect, flags, text);
    painter.restore();
}

QFont fittedFont(const QFont &font, const QString &text, const QSize &box, int flags)
{
    // An empty text or a box with no width keeps the font unchanged.
    if (text.isEmpty() || box.width() <= 0)
        return font;
    const bool wrap = flags & Qt::TextWordWrap;
    return fittedFont(font, [&](const QFont &f) {
        const QFontMetrics fm(f);
        if (!wrap)
            return fm.size(flags, text).width() <= box.width();
        // The 1 << 20 height leaves the wrap unlimited, so the real wrapped height can be compared
        // with the box.
        const QRect r = fm.boundingRect(QRect(0, 0, box.width(), 1 << 20), flags, text);
        return r.width() <= box.width() && r.height() <= box.height();
    });
}

QFont fittedFont(const QFont &font, const std::function<bool(const QFont &)> &fits)
{
    if (fits(font))
        return font;
    // The widest stretch that fits lies in [narrowest, widest]; narrowest stands for
    // "none does".
    constexpr int narrowest = 50; // per cent of the face's width
    int low = narrowest, high = 99;
    QFont f = font;
    // Invariant: `low` fits or is 50, and every stretch above `high` fails. Rounding mid up ends
    // the loop. If 80 is the widest that fits: 75 fits, 87 fails, 81 fails, 78, 79 and 80 fit,
    // then low = high = 80.
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        f.setStretch(mid);
        if (fits(f))
            low = mid;
        else
            high = mid - 1;
    }
    // 50 is returned even when it was never measured as fitting.
    f.setStretch(low);
    return f;
}

QRect captionBand(const QFont &font, const QRect &box, int flags, const QString &text)
{
    const QFontMetrics fm(font);
    QRect band = box;
    if ((flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) {
        band.setHeight(fm.boundingRect(box, flags, text).height());
    } else {
        // The markers are removed so they don't add width. The tight rect is relative to the
        // baseline, so its top is negative and the ink rows are ascent + top through ascent +
        // bottom below box.top().
        const QRect ink = fm.tightBoundingRect(QString(text).remove(QLatin1Char('&')));
        band.setTop(box.top() + fm.ascent() + ink.top());
        band.setBottom(box.top() + fm.ascent() + ink.bottom());
    }
    return band;
}

QRect uncoveredRect(const QWidget *widget, const QRect &rect, Qt::Alignment alignment)
{
    QRect r = rect;
    // Each covering control is sorted against this x to one side of the text.
    const int anchor = alignment & Qt::AlignRight     ? rect.right()
                       : alignment & Qt::AlignHCenter ? rect.center().x()
                                                      : rect.left();
    auto cut = [&](const QObject *object, const QPoint &offset) {
        const auto *over = qobject_cast<const Control *>(object);
        if (!over || over->isHidden())
            return;
        const QRect at = over->geometry().translated(offset);
        // Tested against `r` as it has shrunk so far, so a control already cut away is skipped.
        if (!at.intersects(r))
            return;
        // One over the anchor itself moves the text's start past it.
        const bool right = at.left() > anchor
                           || (at.right() >= anchor
                               && (alignment & Qt::AlignRight
                                   || (alignment & Qt::AlignHCenter && at.center().x() > anchor)));
        if (right)
            r.setRight(qMin(r.right(), at.left() - 1));
        else
            r.setLeft(qMax(r.left(), at.right() + 1));
    };
    // Later siblings are painted above the widget. Their geometry is in the parent's coordinates,
    // so shifting by -pos() brings it into the widget's.
    if (const QWidget *parent = widget->parentWidget()) {
        const QObjectList &siblings = parent->children();
        const qsizetype at = siblings.indexOf(const_cast<QWidget *>(widget));
        // If the widget is not among the children, at is -1 and the loop never runs.
        for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i)
            cut(siblings[i], -widget->pos());
    }
    for (const QObject *child : widget->children())
        cut(child, QPoint());
    return r;
}

void drawStatePicture(QPainter &painter, const QRect &rect, const QPixmap &pixmap, bool disabled,
                      const QWidget *widget)
{
    if (pixmap.isNull())
        return;
    if (!disabled) {
        // The pixmap is scaled to `rect`.
        painter.drawPixmap(rect, pixmap);
        return;
    }
    // Embossed: the picture's shape (its opaque pixels; a picture without
    // transparency, its pixels that are not white) in the highlight one pixel down
    // and right, then in the shadow.
    QPixmap shape = pixmap;
    // A picture without alpha treats its white pixels as transparent.
    if (!shape.hasAlphaChannel())
        shape.setMask(pixmap.createMaskFromColor(Qt::white));
    auto inColour = [&shape](const QColor &colour) {
        QImage image(shape.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        QPainter p(&image);
        // DestinationIn keeps the solid colour only where the shape is opaque.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, shape);
        return image;
    };
    const QPalette &palette = widget->palette();
    painter.drawImage(rect.translated(1, 1), inColour(palette.color(QPalette::Light)));
    painter.drawImage(rect, inColour(palette.color(QPalette::Dark)));
}

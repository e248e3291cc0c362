#pragma once

#include <QString>

#include <functional>

class QPainter;
class QPalette;
class QRect;

// Screen metrics and helpers shared by the controls.

// Twips per screen pixel and the width of a vertical scroll bar in twips;
// 0 until the first control calls initMetrics.
extern int twipsPerPixelX;
extern int twipsPerPixelY;
extern int scrollBarWidth;

// Measures the three metrics once per process; later calls change nothing.
void initMetrics();

// 1440 divided by `dotsPerInch`, rounded to the nearest whole number, ties to even
// (15 at 96 dpi, 12 at 120).
int twipsPerPixelFor(double dotsPerInch);

// The access-key character of a caption ("&Schede" gives "S"), or "".
QString getAccessKey(const QString &text);

// Inner margins in pixels between a control's outer edge and its content.
struct BorderMargins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Edge styles (outer and inner rings) and sides of a drawn edge.
enum EdgeStyle : int {
    EdgeNone = 0,
    BDR_RAISEDOUTER = 1,
    BDR_SUNKENOUTER = 2,
    BDR_RAISEDINNER = 4,
    BDR_SUNKENINNER = 8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum EdgeSides : int { BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15 };

// The edge style of an `Appearance` value 0 to 11 (0 and 1 draw no edge; any
// other value gives EdgeNone).
int appearanceEdge(int appearance);

// Sets `margins` for `appearance` and returns its edge style (0: no edge). An
// appearance outside 0 to 11 copies left into top and right and returns 0.
int getBorder(int appearance, BorderMargins &margins);

// Draws `edge` (an EdgeStyle) on the `sides` of `rect` in the 3-D colours of `palette`:
// the outer ring on the outermost pixels, the inner ring inside it.
void drawEdge(QPainter &painter, const QRect &rect, int edge, int sides, const QPalette &palette);

// Draws the `Appearance` border of a control over `rect`: the edge of the scale
// (all sides below 10, the bottom only for 10 and 11), or a black one-pixel box for 1.
void drawAppearance(QPainter &painter, const QRect &rect, int appearance, const QPalette &palette);

class QColor;
class QFont;
class QPixmap;
class QSize;
class QString;
class QWidget;
struct Picture;

// Applies a `MousePointer` code (0 default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass,
// 99 the custom `MouseIcon`, ...) to a control's surface.
void applyMousePointer(QWidget *widget, int pointer, const Picture &mouseIcon);

// Draws a caption with its "&" access-key marker underlining the next character,
// at (x, y) clipped to `rect`'s size; `disabled` draws it embossed.
void drawStateText(QPainter &painter, const QRect &rect, const QString &text, const QColor &color,
                   bool disabled, const QPalette &palette);
// The font a caption is drawn in: `font` itself when `text` fits `box`, else `font`
// narrowed (QFont::setStretch) just enough to fit, for the stand-in faces run wider
// than the ones the forms were laid out with. `flags` as for QPainter::drawText: with
// Qt::TextWordWrap the wrapped text must fit the box's height too, else the width
// of its longest line alone counts.
QFont fittedFont(const QFont &font, const QString &text, const QSize &box, int flags);
// The same search with the measure given: `font` when `fits` holds for it, else the
// widest stretch from 99 down to 51 per cent for which it holds, found by halving
// (a caption that fits at a stretch fits at every narrower one), else 50. At most
// seven measures.
QFont fittedFont(const QFont &font, const std::function<bool(const QFont &)> &fits);
// The rows of `box` that `text` drawn at its top in `font` covers with ink: the whole
// lines of a wrapped or multi-line text, the glyphs' own height for a single line.
QRect captionBand(const QFont &font, const QRect &box, int flags, const QString &text);
// The part of `rect` (in `widget`'s coordinates) that a text anchored at its left,
// right or centre (`alignment`) has free of the visible controls stacked over `widget`
// (its later siblings and its own children): cut at the first one on each side of the
// anchor.
QRect uncoveredRect(const QWidget *widget, const QRect &rect, Qt::Alignment alignment);
// Draws a picture at `rect`; `disabled` draws it embossed.
void drawStatePicture(QPainter &painter, const QRect &rect, const QPixmap &pixmap, bool disabled,
                      const QWidget *widget);

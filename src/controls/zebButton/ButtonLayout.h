#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QString;

// Picture and caption placement of the owner-drawn buttons, in pixels.
struct ButtonPlacement
{
    int picLeft = 0;
    int picTop = 0;
    int captionLeft = 0;
    int captionTop = 0;
};

// Places a picture of `pic` size and a caption of `caption` size on a W x H button
// with border width `border` and `spacing`, by `picPosition` 0 to 6. Returns false
// (and leaves `place` as it was) when there is nothing to place or picPosition is
// out of range with both a picture and a caption.
bool placeButtonContent(int width, int height, QSize pic, QSize caption, int border, int spacing,
                        int picPosition, ButtonPlacement &place);

// The measured size of a caption: "&" marks the access key and takes no room, each
// line break starts a new line; (0, 0) for an empty caption.
QSize measureCaption(const QString &caption, const QFont &font);

// Edge and focus rectangles of a zebButton: with focus and BorderFocus the edge sits
// inside a one-pixel frame; the focus rectangle is the edge rectangle shrunk by
// borderWidth + 2. Rectangles are (left, top, right, bottom), right and bottom exclusive.
struct ButtonFrame
{
    bool frame = false;
    QRect edge;
    QRect focus;
};
ButtonFrame buttonFrame(int width, int height, bool hasFocus, bool borderFocus, int borderWidth);

/*
 * Free functions with no shared state compute an owner-drawn button's geometry: where the picture
 * and caption go, how big a caption is with its access-key marker, and the edge and focus
 * rectangles. PictureButton::layout measures and then places; zebButton's paint asks for the
 * frame.
 */
#include "controls/zebButton/ButtonLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace {

int half(int v)
{
    // Truncation means half(-3) is -1, so content larger than the button gets a small negative
    // offset.
    return v / 2; // truncates toward zero
}

} // namespace

bool placeButtonContent(int W, int H, QSize pic, QSize caption, int b, int s, int picPosition,
                        ButtonPlacement &place)
{
    const int pw = pic.width(), ph = pic.height(), cw = caption.width(), ch = caption.height();
    // A zero width alone means absent; height is not checked.
    const bool hasPicture = pw != 0;
    const bool hasCaption = cw != 0;
    // Centres the caption in the box from (l, t) to (r, bottom); e.g. l = 26, r = 100, cw = 40
    // gives 26 + half(34) = 43.
    auto centerCaption = [&](int l, int t, int r, int bottom) {
        place.captionLeft = l + half(r - l - cw);
        place.captionTop = t + half(bottom - t - ch);
    };
    if (!hasPicture && !hasCaption)
        return false;
    // Caption only: centred on the whole button, border and spacing ignored.
    if (!hasPicture) {
        centerCaption(0, 0, W, H);
        return true;
    }
    if (!hasCaption) {
        place.picLeft = half(W - pw);
        place.picTop = half(H - ph);
        return true;
    }
    // Cases 0 to 3 put the picture against the left, top, right or bottom side and centre the
    // caption in what remains. Cases 4 to 6 set both in one row: centred as a group, from the
    // left, or from the right.
    switch (picPosition) {
    case 0:
        place.picLeft = b + s;
        place.picTop = half(H - ph);
        centerCaption(b + s + pw, 0, W, H);
        break;
    case 1:
        place.picLeft = half(W - pw);
        place.picTop = b + s;
        centerCaption(0, b + s + ph, W, H);
        break;
    case 2:
        place.picLeft = W - pw - s - b;
        place.picTop = half(H - ph);
        centerCaption(0, 0, W - pw - s - b, H);
        break;
    case 3:
        place.picLeft = half(W - pw);
        place.picTop = H - s - ph - b;
        centerCaption(0, 0, W, H - s - ph - b);
        break;
    case 4: {
        // The picture, spacing and caption are centred as one group; e.g. W 100, pw 16, cw 40, s 5
        // gives x0 = half(39) = 19 and the caption at 40.
        const int x0 = half(W - pw - cw - s);
        place.picLeft = x0;
        place.picTop = half(H - ph);
        place.captionLeft = x0 + pw + s;
        place.captionTop = half(H - ch);
        break;
    }
    case 5:
        place.picLeft = b + s;
        place.picTop = half(H - ph);
        place.captionLeft = b + s + pw + s;
        place.captionTop = half(H - ch);
        break;
    case 6: {
        const int x1 = W - pw - s - b;
        place.picLeft = x1;
        place.picTop = half(H - ph);
        place.captionLeft = x1 - cw - s;
        place.captionTop = half(H - ch);
        break;
    }
    // An unknown position with both parts present leaves place holding its previous values.
    default:
        return false;
    }
    return true;
}

QSize measureCaption(const QString &caption, const QFont &font)
{
    if (caption.isEmpty())
        return QSize(0, 0);
    return QFontMetrics(font).size(Qt::TextShowMnemonic, caption);
}

ButtonFrame buttonFrame(int W, int H, bool hasFocus, bool borderFocus, int borderWidth)
{
    ButtonFrame f;
    f.frame = hasFocus && borderFocus;
    // The two-point QRect is inclusive, so with the frame the edge runs from 1 to W - 2, leaving a
    // one-pixel ring for the black outline.
    f.edge = f.frame ? QRect(QPoint(1, 1), QPoint(W - 2, H - 2)) : QRect(0, 0, W, H);
    const int shrink = borderWidth + 2;
    // right() + 1 - shrink - 1 is right() - shrink. A 100-wide unframed button with borderWidth 1
    // gets focus x from 3 to 96.
    f.focus = QRect(QPoint(f.edge.left() + shrink, f.edge.top() + shrink),
                    QPoint(f.edge.right() + 1 - shrink - 1, f.edge.bottom() + 1 - shrink - 1));
    return f;
}

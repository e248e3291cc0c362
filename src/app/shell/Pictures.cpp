/*
 * Paints each picture with QPainter on a transparent pixmap, so nothing is read from files. The
 * four small ones have fixed sizes. emblem and declaration draw on a 32-unit grid and wasteBin on
 * a 96-unit grid, scaled to the requested size, so emblem(16) scales by 0.5 and wasteBin(48) by
 * 0.5. Each call paints a new pixmap.
 */
#include "app/shell/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace pictures {

QPixmap folder32()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 96, 0), 1.2));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath back;
    // The back of the folder with its tab: the outline steps up between x 12 and 15.
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 224, 120));
    // The lighter front flap covers the lower part of the back, from y 14 to 26.
    p.drawRect(QRectF(3, 14, 26, 12));
    return pm;
}

QPixmap unlink16()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A red cross; round caps soften the line ends.
    p.setPen(QPen(QColor(192, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return pm;
}

QPixmap save16()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 96));
    p.setBrush(QColor(64, 96, 192));
    // An outer 13 by 13 square with a white upper panel and a grey lower panel.
    p.drawRect(1, 1, 13, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 7, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 9, 7, 5);
    return pm;
}

QPixmap close16()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(96, 48, 0));
    p.setBrush(QColor(176, 112, 48));
    // A door shape with a small knob at (10, 8) on its right.
    p.drawRect(3, 1, 9, 14);
    p.setBrush(QColor(255, 224, 128));
    p.drawEllipse(QPointF(10, 8), 1, 1);
    return pm;
}

QPixmap emblem(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Grid units map to pixels by size/32: emblem(48) draws everything 1.5 times larger.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(158, 197, 220));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(QColor(46, 139, 87));
    // Qt angles are in sixteenths of a degree and run counter-clockwise: the wedge spans 30° to
    // 150°, the upper part of the disc.
    p.drawPie(QRectF(8, 8, 16, 16), 30 * 16, 120 * 16);
    return pm;
}

QPixmap declaration(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(20, 2);
    sheet.lineTo(26, 8);
    sheet.lineTo(26, 30);
    sheet.lineTo(6, 30);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(214, 232, 242));
    // The folded corner fills the notch the sheet's outline leaves at top right.
    p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 8), QPointF(26, 8)}));
    p.setPen(QPen(QColor(46, 139, 87), 1.5));
    // The loop draws lines at y 12, 16, 20 and 24, each from x 10 to 22.
    for (int y = 12; y <= 26; y += 4)
        p.drawLine(QPointF(10, y), QPointF(y == 26 ? 16 : 22, y));
    return pm;
}

QPixmap wasteBin(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // This picture uses a 96-unit grid, so wasteBin(96) draws at one to one.
    p.scale(size / 96.0, size / 96.0);
    // Ground and a soft sky behind the bin.
    QLinearGradient sky(0, 0, 0, 96);
    sky.setColorAt(0, QColor(214, 232, 242));
    sky.setColorAt(1, QColor(158, 197, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, 96, 96), 10, 10);
    p.setBrush(QColor(46, 139, 87));
    // A green ground strip across the bottom 16 units.
    p.drawRect(QRectF(0, 80, 96, 16));
    // The bin.
    QPainterPath body;
    // The body is a trapezoid, 44 units wide at the top and 32 at the bottom.
    body.moveTo(26, 30);
    body.lineTo(70, 30);
    body.lineTo(64, 84);
    body.lineTo(32, 84);
    body.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(0, 96, 160));
    p.drawPath(body);
    // The lid, then the handle on top of it.
    p.drawRoundedRect(QRectF(22, 22, 52, 8), 2, 2);
    p.drawRect(QRectF(42, 16, 12, 6));
    // Three arrows chasing each other round the mark.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c(48, 56);
    const double r = 13;
    for (int i = 0; i < 3; ++i) {
        // Arcs start at 105°, 225° and 345° and each spans 80°, leaving three 40° gaps where the
        // heads sit.
        const int start = 90 + i * 120 + 15;
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start * 16, 80 * 16);
        const double a = qDegreesToRadians(double(start + 80));
        // Qt's y axis points down, so the sine is subtracted. The tip is the arc's end at start +
        // 80: 185° for the first arc.
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        const QPointF along(-std::sin(a), -std::cos(a)); // direction of travel
        const QPointF out(std::cos(a), -std::sin(a));
        // The head's two strokes go back 5 units along the arc and 4 units out or in from the
        // circle.
        p.drawLine(tip, tip - 5 * along + 4 * out);
        p.drawLine(tip, tip - 5 * along - 4 * out);
    }
    return pm;
}

} // namespace pictures

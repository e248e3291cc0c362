#include "app/shell/Pictures.h"

#include <QPainter>
#include <QPainterPath>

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
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 224, 120));
    p.drawRect(QRectF(3, 14, 26, 12));
    return pm;
}

QPixmap unlink16()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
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
    p.drawRect(3, 1, 9, 14);
    p.setBrush(QColor(255, 224, 128));
    p.drawEllipse(QPointF(10, 8), 1, 1);
    return pm;
}

} // namespace pictures

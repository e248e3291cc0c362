/*
 * Draws every picture of the program with QPainter onto transparent pixmaps, so no image file is
 * read. img16, imgMenu and img32 choose a picture by number, and the larger emblem, declaration
 * and waste bin are drawn on a fixed grid scaled to the size asked for. kCatalogue names some of
 * these pictures by a resource-style path; catalogue lists those paths with their descriptions,
 * and byPath draws the one a path names.
 */
#include "app/core/Pictures.h"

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
    // The tabbed back is drawn first and the lighter front over its lower part, so the tab shows
    // only above row 14.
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
    // Round caps soften the ends of the two crossing strokes.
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
    // No antialiasing here, so the one-pixel outlines stay on whole pixels: a 13-pixel body, a
    // white label at the top and a grey shutter below.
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
    // A one-pixel knob near the right edge of the door.
    p.drawEllipse(QPointF(10, 8), 1, 1);
    return pm;
}

namespace {

// A transparent 16-pixel canvas with antialiasing.
struct Canvas16
{
    // pm is declared before p, so it exists before the painter begins on it and, as members are
    // destroyed in reverse order, outlives the painter.
    QPixmap pm{16, 16};
    QPainter p;
    Canvas16()
    {
        pm.fill(Qt::transparent);
        p.begin(&pm);
        p.setRenderHint(QPainter::Antialiasing);
    }
    QPixmap done()
    {
        // Painting is ended before the pixmap is returned, so the returned copy holds every
        // stroke.
        p.end();
        return pm;
    }
};

// A sheet of paper with ruled lines.
void sheet(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    p.setPen(QColor(96, 96, 96));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(QColor(128, 160, 200));
    // Lines every 2.5 units from 3 below the top, stopping short of the bottom: a sheet from 1.5
    // to 13.5 gets lines at 4.5, 7, 9.5 and 12.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void plusMark(QPainter &p, const QPointF &c, const QColor &color)
{
    // Flat caps keep each arm exactly 3 units from the centre, a 6-unit cross.
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
}

QPixmap firmRegistry()
{
    Canvas16 c;
    c.p.setPen(QColor(64, 32, 0));
    c.p.setBrush(QColor(200, 140, 70));
    c.p.drawRect(QRectF(2.5, 1.5, 11, 13));
    c.p.setBrush(QColor(255, 240, 200));
    c.p.drawRect(QRectF(5.5, 3.5, 6, 3));
    c.p.setBrush(QColor(64, 32, 0));
    // Four small tabs on the left edge, each one unit tall and centred on its y.
    for (qreal y : {2.5, 6.5, 10.5, 13.5})
        c.p.drawRect(QRectF(1, y - 0.5, 2, 1));
    return c.done();
}

QPixmap listOf(const QColor &bullet)
{
    Canvas16 c;
    c.p.setPen(Qt::NoPen);
    // Four rows 3.5 apart: the bullet spans y 2 to 4.5 and the bar 2.5 to 4, so both are centred
    // on 3.25 in the first row.
    for (int i = 0; i < 4; ++i) {
        c.p.setBrush(bullet);
        c.p.drawRect(QRectF(1.5, 2 + i * 3.5, 2.5, 2.5));
        c.p.setBrush(QColor(64, 64, 64));
        c.p.drawRect(QRectF(5.5, 2.5 + i * 3.5, 9, 1.5));
    }
    return c.done();
}

QPixmap deleteMark()
{
    Canvas16 c;
    c.p.setPen(QPen(QColor(200, 0, 0), 2.8, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    c.p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return c.done();
}

QPixmap importArrow()
{
    Canvas16 c;
    sheet(c.p, QRectF(6.5, 1.5, 8, 12));
    c.p.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawLine(QPointF(1.5, 8), QPointF(9, 8));
    // The head's middle point is the shaft's end at (9, 8), so the arrow points into the sheet.
    c.p.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(9, 8), QPointF(6, 11)}));
    return c.done();
}

QPixmap selectCheck()
{
    Canvas16 c;
    c.p.setPen(QPen(QColor(0, 140, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    return c.done();
}

QPixmap editPencil()
{
    Canvas16 c;
    c.p.setPen(QColor(64, 48, 0));
    c.p.setBrush(QColor(240, 200, 60));
    c.p.drawPolygon(QPolygonF({QPointF(11, 1.5), QPointF(14.5, 5), QPointF(5, 14.5), QPointF(1.5, 14.5),
                               QPointF(1.5, 11)}));
    c.p.setBrush(QColor(64, 48, 0));
    c.p.drawPolygon(QPolygonF({QPointF(1.5, 11.5), QPointF(4.5, 14.5), QPointF(1.5, 14.5)}));
    return c.done();
}

QPixmap newSheet(const QColor &mark)
{
    Canvas16 c;
    sheet(c.p, QRectF(1.5, 1.5, 10, 13));
    // The plus sits over the sheet's lower right corner; its colour alone tells pictures 15 and 16
    // apart.
    plusMark(c.p, QPointF(12, 11.5), mark);
    return c.done();
}

QPixmap summary()
{
    Canvas16 c;
    sheet(c.p, QRectF(2.5, 1.5, 11, 13), QColor(255, 255, 224));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(0, 96, 192));
    // Three bars of height 4, 7 and 9 rising left to right, all ending at y 13.
    c.p.drawRect(QRectF(4.5, 9, 2, 4));
    c.p.drawRect(QRectF(7.5, 6, 2, 7));
    c.p.drawRect(QRectF(10.5, 4, 2, 9));
    return c.done();
}

QPixmap previousYear()
{
    Canvas16 c;
    c.p.setPen(QColor(64, 64, 64));
    c.p.setBrush(Qt::white);
    c.p.drawRect(QRectF(1.5, 2.5, 13, 12));
    c.p.setBrush(QColor(200, 40, 40));
    c.p.drawRect(QRectF(1.5, 2.5, 13, 3));
    c.p.setPen(QPen(QColor(0, 64, 160), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A left-pointing chevron below the red header band.
    c.p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(6, 10.5), QPointF(10, 13)}));
    return c.done();
}

QPixmap tree()
{
    Canvas16 c;
    c.p.setPen(QColor(96, 96, 96));
    c.p.drawLine(QPointF(3.5, 4), QPointF(3.5, 12.5));
    c.p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
    c.p.drawLine(QPointF(3.5, 12.5), QPointF(7, 12.5));
    c.p.setBrush(QColor(240, 200, 80));
    c.p.drawRect(QRectF(1.5, 1.5, 5, 3.5));
    c.p.setBrush(QColor(120, 180, 240));
    c.p.drawRect(QRectF(7.5, 7, 6, 3));
    c.p.drawRect(QRectF(7.5, 11, 6, 3));
    return c.done();
}

QPixmap mark(const QColor &fill)
{
    Canvas16 c;
    // darker(160) gives an outline of the same hue, so the one colour argument sets both fill and
    // edge.
    c.p.setPen(fill.darker(160));
    c.p.setBrush(fill);
    c.p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return c.done();
}

} // namespace

QPixmap img16(int n)
{
    // Numbers with no case, such as 1, 11 to 14 and those above 21, give a null pixmap; 4 and 5
    // share one drawing with different bullet colours.
    switch (n) {
    case 2: return close16();
    case 3: return firmRegistry();
    case 4: return listOf(QColor(0, 128, 128));
    case 5: return listOf(QColor(200, 120, 0));
    case 6: return save16();
    case 7: return deleteMark();
    case 8: return importArrow();
    case 9: return selectCheck();
    case 10: return editPencil();
    case 15: return newSheet(QColor(0, 150, 0));
    case 16: return newSheet(QColor(0, 80, 200));
    case 17: return summary();
    case 18: return previousYear();
    case 19: return tree();
    case 20: return mark(QColor(0, 170, 0));
    case 21: return mark(QColor(230, 200, 0));
    default: return QPixmap();
    }
}

QPixmap imgMenu(int formId)
{
    // One colour per working form: SA1, SA-AUT, RIF, INT, and the forms of the
    // vehicle and WEEE communications.
    static const QRgb colors[] = {0x2060C0, 0x6040A0, 0xC04020, 0xC08000, 0x008060,
                                  0x00A0A0, 0x4080FF, 0x808000, 0xA02080, 0x606060};
    // formId is 1-based and indexes the ten colours: id 3 takes colors[2].
    if (formId < 1 || formId > 10)
        return QPixmap();
    Canvas16 c;
    sheet(c.p, QRectF(2.5, 1.5, 11, 13));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(colors[formId - 1]));
    // The coloured band spans y 2 to 5.5 and so covers the sheet's first ruled line at 4.5.
    c.p.drawRect(QRectF(3, 2, 10, 3.5));
    return c.done();
}

QPixmap img32(int n)
{
    return n == 1 ? folder32() : QPixmap();
}

QPixmap emblem(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid and scaled, so every size shows the same figure.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(158, 197, 220));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(QColor(46, 139, 87));
    // Qt angles are in sixteenths of a degree: a 120-degree slice from 30 to 150 degrees, the top
    // of the inner circle.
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
    p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 8), QPointF(26, 8)}));
    p.setPen(QPen(QColor(46, 139, 87), 1.5));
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
    // Drawn on a 96-unit grid and scaled to the size asked for.
    p.scale(size / 96.0, size / 96.0);
    // Ground and a soft sky behind the bin.
    QLinearGradient sky(0, 0, 0, 96);
    sky.setColorAt(0, QColor(214, 232, 242));
    sky.setColorAt(1, QColor(158, 197, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, 96, 96), 10, 10);
    p.setBrush(QColor(46, 139, 87));
    p.drawRect(QRectF(0, 80, 96, 16));
    // The bin.
    QPainterPath body;
    body.moveTo(26, 30);
    body.lineTo(70, 30);
    body.lineTo(64, 84);
    body.lineTo(32, 84);
    body.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(0, 96, 160));
    p.drawPath(body);
    p.drawRoundedRect(QRectF(22, 22, 52, 8), 2, 2);
    p.drawRect(QRectF(42, 16, 12, 6));
    // Three arrows chasing each other round the mark.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF c(48, 56);
    const double r = 13;
    for (int i = 0; i < 3; ++i) {
        // Each arc starts 15 degrees into its third of the circle and spans 80, leaving 40-degree
        // gaps: the starts are 105, 225 and 345 degrees.
        const int start = 90 + i * 120 + 15;
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start * 16, 80 * 16);
        // a is the arc's end angle, start plus 80 (185 degrees for the first), where the arrowhead
        // goes; y is subtracted because screen y grows downward.
        const double a = qDegreesToRadians(double(start + 80));
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        const QPointF along(-std::sin(a), -std::cos(a)); // direction of travel
        const QPointF out(std::cos(a), -std::sin(a));
        // The two head strokes run back 5 units against the travel and 4 outward or inward,
        // forming a barb at the tip.
        p.drawLine(tip, tip - 5 * along + 4 * out);
        p.drawLine(tip, tip - 5 * along - 4 * out);
    }
    return pm;
}

namespace {

struct Entry
{
    const char *name;
    const char *description;
    QPixmap (*draw)();
};

// Adapts img16 to the catalogue's function pointer with no argument, one instance for each number
// used.
template<int N>
QPixmap small()
{
    return img16(N);
}

QPixmap emblem32()
{
    return emblem(32);
}

QPixmap declaration32()
{
    return declaration(32);
}

// The order here is the order catalogue hands to the design tool, and each name forms the path a
// form definition stores, so renaming an entry changes that path.
const Entry kCatalogue[] = {
    {"salva", "Salva", small<6>},
    {"chiudi", "Chiudi", small<2>},
    {"nuovo", "Nuovo", small<15>},
    {"nuova-dichiarazione", "Nuova dichiarazione", small<16>},
    {"elimina", "Elimina", small<7>},
    {"modifica", "Modifica", small<10>},
    {"seleziona", "Seleziona", small<9>},
    {"importa", "Importa", small<8>},
    {"anagrafiche", "Anagrafiche", small<3>},
    {"elenco-moduli", "Elenco dei moduli", small<4>},
    {"elenco", "Elenco", small<5>},
    {"riepilogo", "Riepilogo", small<17>},
    {"anno-precedente", "Anno precedente", small<18>},
    {"albero", "Albero dei codici", small<19>},
    {"segno-verde", "Segno verde", small<20>},
    {"segno-giallo", "Segno giallo", small<21>},
    {"scollega", "Rimuovi collegamento", unlink16},
    {"sfoglia", "Sfoglia", folder32},
    {"dichiarazione", "Dichiarazione", declaration32},
    {"emblema", "Emblema del programma", emblem32},
};

QString pathOf(const Entry &e)
{
    // "salva" gives ":/pictures/salva.png"; byPath matches this exact text to choose the drawing.
    return QStringLiteral(":/pictures/%1.png").arg(QLatin1String(e.name));
}

} // namespace

QList<Named> catalogue()
{
    QList<Named> out;
    for (const Entry &e : kCatalogue)
        out << Named{pathOf(e), QString::fromUtf8(e.description)};
    return out;
}

QPixmap byPath(const QString &path)
{
    // A linear search that rebuilds each entry's path and compares it exactly, case included, over
    // the twenty entries.
    for (const Entry &e : kCatalogue)
        if (pathOf(e) == path)
            return e.draw();
    return QPixmap();
}

} // namespace pictures

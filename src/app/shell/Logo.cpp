/*
 * The home screen widget, plus two helpers it shares with the about box: addShadedTitle draws the
 * year title as three overlapping labels, and lawReference supplies the law line. The constructor
 * lays out labels at fixed positions, keeps the user label for later updates, and records itself
 * so that currentLogo can find it. paintEvent draws the background band, the emblem and the border
 * behind the labels.
 */
#include "app/shell/Logo.h"

#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

// A QPointer clears itself when the Logo is destroyed, so currentLogo returns null once the home
// screen is gone.
QPointer<Logo> g_logo;
const QColor DarkBlue(0, 0, 128);

QLabel *label(QWidget *parent, const QString &text, const QRect &r, Qt::Alignment align,
              int pointSizeTenths = 80, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes come in tenths of a point, so 80 gives 8.0 pt and 98 gives 9.8 pt.
    f.setPointSizeF(pointSizeTenths / 10.0);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, DarkBlue);
    l->setPalette(p);
    return l;
}

} // namespace

QString lawReference()
{
    return QStringLiteral("(Legge 25 gennaio 1994, n. 70)");
}

void addShadedTitle(QWidget *form, int x, int y)
{
    const QString text = QStringLiteral("QUV %1").arg(quvClass ? quvClass->AnnoElaborazione() : 2013);
    const QColor colours[3] = {QColor(0, 0, 255), QColor(192, 192, 192), QColor(128, 128, 128)};
    // Index 0 is blue at (x, y), index 1 silver shifted by (1, 2) and index 2 grey shifted by (2,
    // 3), which puts the shadow down and to the right.
    const QPoint shifts[3] = {{0, 0}, {1, 2}, {2, 3}};
    QFont f(QStringLiteral("DejaVu Serif"), 24);
    f.setBold(true);
    // Drawn back to front so that labQuv(0) stays on top.
    for (int i = 2; i >= 0; --i) {
        auto *l = new QLabel(text, form);
        l->setObjectName(QStringLiteral("labQuv_%1").arg(i));
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colours[i]);
        l->setPalette(p);
        // Transparent so the lower copies show through around the letters.
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->adjustSize();
        l->move(x + shifts[i].x(), y + shifts[i].y());
    }
}

Logo::Logo(QWidget *parent)
    : QWidget(parent)
{
    formAttivo = FormId::Logo;
    setObjectName(QStringLiteral("Logo"));
    setFixedSize(464, 283); // 6960 x 4245 twips
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // The declaration year, falling back to 2012 when quvClass is null.
    const int anno = quvClass ? quvClass->AnnoDichiarazione() : 2012;
    addShadedTitle(this, 24, 16);
    label(this, QStringLiteral("Software per la compilazione del"), QRect(0, 80, 464, 20), Qt::AlignHCenter, 100);
    label(this, QStringLiteral("QUV"), QRect(0, 100, 464, 24), Qt::AlignHCenter, 140, true);
    label(this, lawReference(), QRect(0, 126, 440, 20), Qt::AlignRight, 80);
    label(this, QStringLiteral("Da utilizzarsi per le dichiarazioni con riferimento all'anno:") + QLatin1Char(' ')
                    + QString::number(anno),
          QRect(0, 170, 464, 20), Qt::AlignHCenter, 98);
    label(this, QStringLiteral("Prodotto in uso a:"), QRect(0, 205, 464, 20), Qt::AlignHCenter, 98);
    // "." holds the place until the registered user is put in through labUser.
    const QString user = quvClass && !quvClass->Utente.isEmpty() ? quvClass->Utente : QStringLiteral(".");
    m_labUser = label(this, user, QRect(0, 228, 464, 22), Qt::AlignHCenter, 98, true);
    m_labUser->setObjectName(QStringLiteral("labUser"));
    g_logo = this;
    FormWindow *frame = FormWindow::of(this);
    frame->setCaptionBar(false);
    frame->setMovable(false);
    centerForm(this);
}

Logo *currentLogo()
{
    return g_logo;
}

void Logo::paintEvent(QPaintEvent *)
{
    // Background picture: a soft band, and the emblem at the top right.
    QPainter p(this);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, QColor(255, 255, 255));
    band.setColorAt(1, QColor(214, 232, 242));
    p.fillRect(rect(), band);
    // The 48-pixel emblem sits 14 pixels from the right edge and 10 pixels from the top.
    p.drawPixmap(width() - 62, 10, pictures::emblem(48));
    // Fixed single border.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

/*
 * An about box built in code: a shaded title, text labels and three pictures on a white
 * background, centred on the parent window. Every label gets this dialog as its event filter. A
 * mouse release on a text or on the large picture closes the box, while the two small pictures
 * swallow mouse clicks. Key releases and mouse releases on the dialog itself close it too.
 */
#include "app/shell/InfoForm.h"

#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "app/shell/Logo.h"
#include "platform/ui/WindowFlags.h"

#include <QEvent>
#include <QLabel>

InfoForm::InfoForm(QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags(true, Qt::Tool))
{
    // Falls back to 2013 when quvClass is null, so the box can be built without the application
    // state.
    const int anno = quvClass ? quvClass->AnnoElaborazione() : 2013;
    setWindowTitle(QStringLiteral("Informazioni su QUV  %1").arg(anno));
    setFixedSize(407, 310); // 6105 x 4650 twips
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(pal);

    addShadedTitle(this, 20, 14);
    struct Text { const char *name; QString text; QRect r; Qt::Alignment a; };
    const Text texts[] = {
        {"Label1_0", QStringLiteral("Software per la compilazione del"), {0, 80, 407, 20}, Qt::AlignHCenter},
        {"Label1_1", QStringLiteral("QUV"), {0, 100, 407, 22}, Qt::AlignHCenter},
        {"Label1_2", lawReference(), {0, 124, 390, 20}, Qt::AlignRight},
        {"Label3_0", QStringLiteral("Rev. ") + version(), {20, 170, 260, 20}, Qt::AlignLeft},
        {"Label3_1", quvClass ? quvClass->DataRilascio() : QStringLiteral("08/02/2013"), {20, 192, 260, 20}, Qt::AlignLeft},
        {"Label2_0", QStringLiteral("Programma libero per la compilazione della dichiarazione"), {0, 260, 407, 16}, Qt::AlignHCenter},
        {"Label2_1", QStringLiteral("Realizzato con Qt e SQLite"), {0, 278, 407, 16}, Qt::AlignHCenter},
    };
    for (const Text &t : texts) {
        auto *l = new QLabel(t.text, this);
        l->setObjectName(QString::fromLatin1(t.name));
        l->setGeometry(t.r);
        l->setAlignment(t.a | Qt::AlignVCenter);
        // Filtered so that a release on this text reaches eventFilter and closes the box.
        l->installEventFilter(this);
    }
    // The large picture closes the box like the texts; the two small ones do not react.
    struct Picture { const char *name; QPixmap pixmap; QPoint at; };
    const Picture pictures[] = {
        {"Image1", pictures::wasteBin(96), {291, 150}},
        {"Image2", pictures::emblem(40), {351, 12}},
        {"Image3", pictures::declaration(32), {20, 216}},
    };
    for (const Picture &p : pictures) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(p.name));
        l->setPixmap(p.pixmap);
        l->setGeometry(QRect(p.at, p.pixmap.size()));
        l->installEventFilter(this);
    }
    if (parent) {
        const QRect pr = parent->window()->geometry();
        // Centres on the parent's top-level window, not on the parent widget itself.
        move(pr.center() - rect().center());
    }
}

bool InfoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Both press and release are swallowed for the two small pictures. For other labels, only the
    // release acts, and presses go to default handling.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if ((press || release) && (watched->objectName() == QLatin1String("Image2")
                               || watched->objectName() == QLatin1String("Image3")))
        return true; // kept from the form, which would close
    // Any other label, including the large picture, closes the box on release.
    if (release && qobject_cast<QLabel *>(watched)) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InfoForm::keyReleaseEvent(QKeyEvent *)
{
    // Any key released anywhere in the box closes it.
    accept();
}

void InfoForm::mouseReleaseEvent(QMouseEvent *)
{
    accept();
}

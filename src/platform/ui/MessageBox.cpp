#include "platform/ui/MessageBox.h"

#include "platform/ui/TypedKeys.h"
#include "platform/ui/WindowFlags.h"
#include "platform/ui/X11Keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

MessageAnswerer *g_answerer = nullptr;
// The window a box gave the keyboard to as it closed, until the code that opened the box
// has finished: a box that this code opens meanwhile goes over it (no window may be
// active yet).
QPointer<QWidget> g_handedTo;

struct ButtonDef
{
    QMessageBox::StandardButton button;
    int result;
};

// The buttons' Italian texts, whatever translation is loaded.
QString buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel: return QStringLiteral("Annulla");
    case QMessageBox::Yes: return QStringLiteral("&Sì");
    case QMessageBox::No: return QStringLiteral("&No");
    case QMessageBox::Abort: return QStringLiteral("&Interrompi");
    case QMessageBox::Retry: return QStringLiteral("&Riprova");
    case QMessageBox::Ignore: return QStringLiteral("&Ignora");
    default: return QStringLiteral("OK");
    }
}

// Room for the whole title in the caption bar: the title in bold, the window icon
// and three caption buttons, each as wide as the bar is high.
int captionWidth(const QWidget &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 4 * bar;
}

QList<ButtonDef> buttonsFor(int set)
{
    switch (set) {
    case MbOkCancel: return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case MbAbortRetryIgnore:
        return {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
    case MbYesNoCancel:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case MbYesNo: return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case MbRetryCancel: return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    default: return {{QMessageBox::Ok, IdOk}};
    }
}

// A box whose Esc and close button act only when the button set has Cancel
// (or is a lone OK), as on Windows: a Yes/No box must be answered.
class WinMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;
    bool escapable = true;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && !escapable) {
            e->accept();
            return;
        }
        // A button's letter answers at once (Qt would show the button pressed a while
        // first): the keys typed after it are for what the answer brings.
        if (!(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            for (QAbstractButton *b : buttons())
                if (!b->shortcut().isEmpty() && b->shortcut()[0].key() == Qt::Key(e->key())) {
                    b->click();
                    return;
                }
        QMessageBox::keyPressEvent(e);
    }
    // The same for a button's letter typed with Alt.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Shortcut)
            if (auto *b = qobject_cast<QAbstractButton *>(watched); b && buttons().contains(b)) {
                b->click();
                return true;
            }
        return QMessageBox::eventFilter(watched, e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        if (!escapable) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
    // The window under the box takes the keyboard as the box goes: a key typed right
    // after the answer reaches it, none falls between the two. Such keys wait for the
    // code that opened the box.
    void setVisible(bool visible) override
    {
        if (visible || !isVisible()) {
            QMessageBox::setVisible(visible);
            return;
        }
        holdTypedKeys();
        g_handedTo = parentWidget() ? parentWidget()->window() : nullptr;
        QWindow *below = g_handedTo ? g_handedTo->windowHandle() : nullptr;
        if (below && x11::onX11()) {
            // A window manager would pass the focus on later: keys typed meanwhile reach none.
            x11::passKeyboard(below, [this] { QMessageBox::setVisible(false); });
            return;
        }
        if (below)
            below->requestActivate();
        QMessageBox::setVisible(false);
    }
};

int showReal(const MessageRequest &r)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return IdNone;
    QWidget *over = QApplication::activeWindow();
    if (!over && g_handedTo && g_handedTo->isVisible())
        over = g_handedTo;
    WinMessageBox box(over);
    box.setWindowTitle(r.title);
    box.setText(r.text);
    // A file's path stays whole on one line: no break after its separators, and room
    // (below) for the longest word.
    int longestWord = 0;
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QString shown = r.text;
        shown.replace(QLatin1Char('/'), QStringLiteral("/\u2060")).replace(QLatin1Char('\\'), QStringLiteral("\\\u2060"));
        label->setText(shown);
        for (const QString &word : shown.split(QRegularExpression(QStringLiteral("\\s+"))))
            longestWord = qMax(longestWord, label->fontMetrics().horizontalAdvance(word));
        if (const QScreen *screen = box.screen())
            longestWord = qMin(longestWord, screen->availableGeometry().width() * 3 / 4);
    }
    switch (r.style & 0xF0) {
    case MbIconError: box.setIcon(QMessageBox::Critical); break;
    case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
    case MbIconWarning: box.setIcon(QMessageBox::Warning); break;
    case MbIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const int set = r.style & 0x0F;
    const QList<ButtonDef> defs = buttonsFor(set);
    QList<QAbstractButton *> buttons;
    bool hasCancel = false;
    for (const ButtonDef &d : defs) {
        buttons << box.addButton(d.button);
        buttons.last()->setText(buttonText(d.button));
        buttons.last()->installEventFilter(&box);
        hasCancel = hasCancel || d.result == IdCancel;
    }
    box.escapable = hasCancel || set == MbOk;
    box.setWindowFlags(fixedDialogFlags(box.escapable));
    if (hasCancel)
        box.setEscapeButton(buttons[defs.size() - 1]);
    else if (set == MbOk)
        box.setEscapeButton(buttons[0]);
    const int def = (r.style & 0xF00) >> 8;
    if (def < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons[def]));
    // The box sizes itself to its layout: a strut across it keeps the title whole, and
    // the longest word beside the icon.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int beside = box.iconPixmap().deviceIndependentSize().toSize().width() + 2 * qMax(grid->horizontalSpacing(), 6)
                           + longestWord;
        grid->addItem(new QSpacerItem(qMax(captionWidth(box), beside), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    releaseTypedKeys();
    QTimer::singleShot(0, qApp, [] { g_handedTo = nullptr; });
    QAbstractButton *clicked = box.clickedButton();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked)
            return defs[i].result;
    return hasCancel ? IdCancel : defs[0].result;
}

} // namespace

int messageBox(const QString &text, int style, const QString &title)
{
    const MessageRequest r{title, text, style};
    if (g_answerer)
        return g_answerer->answer(r);
    return showReal(r);
}

void setMessageAnswerer(MessageAnswerer *answerer)
{
    g_answerer = answerer;
}

ScriptedMessageBox::ScriptedMessageBox()
{
    setMessageAnswerer(this);
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    if (g_answerer == this)
        setMessageAnswerer(nullptr);
}

int ScriptedMessageBox::answer(const MessageRequest &request)
{
    if (m_answers.isEmpty()) {
        m_shown << request;
        if (onUnexpected)
            onUnexpected(QStringLiteral("unexpected message box \"%1\": %2 (style %3)")
                             .arg(request.title, request.text)
                             .arg(request.style));
        return IdNone;
    }
    const int result = m_answers.takeFirst();
    if (result < 0)
        return IdNone;
    m_shown << request;
    // Take the focus as a real box would, for as long as it is "open".
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QWidget box;
        box.setWindowTitle(request.title);
        box.setFocusPolicy(Qt::StrongFocus);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.activateWindow();
        box.setFocus();
        QApplication::processEvents();
        if (whileOpen)
            whileOpen();
        // As a real box's exec, return as it closes: what its closing posts is handled
        // after the caller.
        QApplication::processEvents();
        box.hide();
    }
    return result;
}

} // namespace ui

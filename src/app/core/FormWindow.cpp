/*
 * Wraps each form in a QMdiSubWindow frame in the main window's client area and places frames in
 * that area's scrolled coordinates. The free functions reach the area through mainClient and fall
 * back to its plain widget size when it is not a QMdiArea. of() makes one frame per form, keeps
 * the form's size at that moment as its design size, and applyFlags rebuilds the window flags
 * whenever the fixed or caption-bar setting changes. Every close passes through closeEvent, which
 * asks the form's query-unload handler with the mode unload() left behind. The mouse overrides
 * stop drags on a frame that cannot be moved while its caption buttons still work.
 */
#include "app/core/FormWindow.h"

#include "app/core/Globals.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionTitleBar>

#include <algorithm>

QMdiArea *mdiClientArea()
{
    return qobject_cast<QMdiArea *>(mainClient);
}

QSize mdiClientSize()
{
    if (QMdiArea *area = mdiClientArea())
        return area->viewport()->size();
    // When mainClient is no QMdiArea its own size is used; with no client at all, an invalid QSize
    // (-1, -1).
    return mainClient ? mainClient->size() : QSize();
}

QPoint mdiScrollOffset()
{
    if (QMdiArea *area = mdiClientArea())
        return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
    // Without a QMdiArea nothing scrolls, so the offset is (0, 0).
    return {};
}

void mdiShowWidget(QWidget *widget)
{
    QMdiArea *area = mdiClientArea();
    if (widget && area)
        ui::showInScrollArea(area, widget);
}

FormWindow::FormWindow(QWidget *form)
    : m_designSize(form->size())
{
    // An accepted close deletes the frame and, as its child, the form.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(form);
    if (form->testAttribute(Qt::WA_SetWindowIcon))
        setWindowIcon(form->windowIcon());
    // Lets eventFilter follow later icon changes of the form.
    form->installEventFilter(this);
    // A form deleted on its own takes its frame along.
    connect(form, &QObject::destroyed, this, &QObject::deleteLater);
    // When the flags change, applyFlags also adds the frame to the client area, which is how a new
    // frame enters it.
    applyFlags();
    // Trimmed on each opening, so the Move entry follows m_movable as it is at that moment.
    connect(systemMenu(), &QMenu::aboutToShow, this, &FormWindow::trimWindowMenu);
}

FormWindow *FormWindow::of(QWidget *form)
{
    if (FormWindow *w = find(form))
        return w;
    // A form that already has a frame gets it back rather than a second one; a null form gives
    // null.
    return form ? new FormWindow(form) : nullptr;
}

FormWindow *FormWindow::find(const QWidget *form)
{
    if (!form)
        return nullptr;
    auto *w = qobject_cast<FormWindow *>(form->parentWidget());
    // Only the direct parent counts, and only when it holds this very widget: a control deep
    // inside another form has no frame.
    return w && w->widget() == form ? w : nullptr;
}

void FormWindow::fillClient(int top, int minWidth)
{
    QMdiArea *area = mdiClientArea();
    if (!area) {
        const QSize client = mdiClientSize();
        // E.g. a client 800x600 with top 50 gives (0, 50, 800, 550); a top below the bottom gives
        // height 0.
        setGeometry(0, top, client.width(), std::max(0, client.height() - top));
        return;
    }
    // Polishing first makes contentsMargins the style's real frame widths.
    ensurePolished();
    const QSize least = m_designSize.grownBy(contentsMargins());
    // The area without its scroll bars; each bar that the frame's size brings takes
    // its width from the room of the other direction.
    const QSize whole = area->maximumViewportSize();
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    bool across = false, down = false;
    QSize size;
    // Bars depend on the size and the size on the bars, so three rounds let them settle: with the
    // area 800x600, bar 17, least 900x400, top 0, round one gives 900x600 and a horizontal bar,
    // round two 900x583 with no vertical bar, round three repeats it.
    for (int round = 0; round < 3; ++round) {
        const int width = whole.width() - (down ? bar : 0);
        const int height = whole.height() - (across ? bar : 0);
        size = QSize(std::max({width, least.width(), minWidth}), std::max(height - top, least.height()));
        across = size.width() > width;
        down = top + size.height() > height;
    }
    const QPoint offset = mdiScrollOffset();
    // Geometry is in viewport coordinates, so the scroll offset is taken off to put the frame at
    // (0, top) of the contents.
    setGeometry(-offset.x(), top - offset.y(), size.width(), size.height());
}

void FormWindow::setFixed(bool fixed)
{
    m_fixed = fixed;
    applyFlags();
}

void FormWindow::setMovable(bool movable)
{
    // No flags change: moving is enforced by the mouse handlers and the trimmed window menu.
    m_movable = movable;
}

void FormWindow::setCaptionBar(bool shown)
{
    m_captionBar = shown;
    applyFlags();
}

void FormWindow::applyFlags()
{
    Qt::WindowFlags flags = Qt::SubWindow;
    // No caption bar gives a frameless sub-window; a fixed frame has caption, menu and close box
    // only; otherwise minimise and maximise boxes as well.
    if (!m_captionBar) {
        flags |= Qt::FramelessWindowHint;
    } else if (m_fixed) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                 | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    } else {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowCloseButtonHint;
    }
    // Unchanged flags leave the frame as it is: nothing to remove, re-add or resize.
    if (flags == windowFlags())
        return;
    // New flags take the frame out of the client area's list: it goes back in. The
    // form keeps its size; the frame grows or shrinks around it.
    const bool visible = isVisible();
    const QPoint at = pos();
    // The inner size is kept because the margins differ between flag sets.
    const QSize inner = widget() ? widget()->size() : QSize();
    QMdiArea *area = mdiClientArea();
    if (area && area->subWindowList().contains(this))
        area->removeSubWindow(this);
    setWindowFlags(flags);
    if (area)
        area->addSubWindow(this);
    move(at);
    // Polished again so the margins are those of the new flags before the frame is resized around
    // the form.
    ensurePolished();
    if (inner.isValid())
        resize(inner.grownBy(contentsMargins()));
    // setWindowFlags hides the widget, so a frame that was showing is shown again.
    if (visible)
        show();
}

// The window menu offers only what the frame allows: no "stay on top", and no
// move for a frame the user cannot move.
void FormWindow::trimWindowMenu()
{
    for (QAction *a : systemMenu()->actions()) {
        // Compared with Qt's own translated texts, so the match holds under the translation
        // QMdiSubWindow itself uses.
        if (a->text() == QMdiSubWindow::tr("Stay on &Top"))
            a->setVisible(false);
        else if (a->text() == QMdiSubWindow::tr("&Move") && !m_movable)
            a->setVisible(false);
    }
}

bool FormWindow::unload(int unloadMode)
{
    // The mode is read by closeEvent; cleared afterwards so a later close by the close box or menu
    // gets mode 0.
    m_unloadMode = unloadMode;
    const bool closed = close();
    m_unloadMode = 0;
    return closed;
}

bool FormWindow::queryUnload(int unloadMode)
{
    bool cancel = false;
    // With no handler nothing cancels, and the form may close.
    if (m_queryUnload)
        m_queryUnload(cancel, unloadMode);
    return !cancel;
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    // Read and cleared first, so the mode serves this one close only.
    const int mode = m_unloadMode;
    m_unloadMode = 0;
    if (!queryUnload(mode)) {
        event->ignore();
        return;
    }
    // The form goes without validating the control that has the focus: hiding it
    // would hand the focus on to another form of the window.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QMdiSubWindow::closeEvent(event);
}

bool FormWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The form's own icon only: the frame's icon reaches the form too.
    if (watched == widget() && event->type() == QEvent::WindowIconChange
        && widget()->testAttribute(Qt::WA_SetWindowIcon)
        && widget()->windowIcon().cacheKey() != windowIcon().cacheKey())
        setWindowIcon(widget()->windowIcon());
    return QMdiSubWindow::eventFilter(watched, event);
}

int FormWindow::captionHeight() const
{
    ensurePolished();
    return contentsMargins().top();
}

int FormWindow::borderHeight() const
{
    ensurePolished();
    return contentsMargins().bottom();
}

QRect FormWindow::captionButtonRect(QStyle::SubControl button) const
{
    if (!hasCaptionBar())
        return {};
    QStyleOptionTitleBar opt;
    opt.initFrom(this);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = windowFlags();
    opt.titleBarState = windowState();
    opt.icon = windowIcon();
    const int border = contentsMargins().left();
    // The caption strip starts inside the left and top border: border 4, width 400 and top margin
    // 30 give (4, 4, 392, 26).
    opt.rect = QRect(border, border, width() - 2 * border, contentsMargins().top() - border);
    return style()->subControlRect(QStyle::CC_TitleBar, &opt, button, this);
}

QStyle::SubControl FormWindow::captionButtonAt(const QPoint &pos) const
{
    const QStyle::SubControl buttons[] = {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarSysMenu,
                                          QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                          QStyle::SC_TitleBarNormalButton};
    const Qt::WindowFlags flags = windowFlags();
    for (QStyle::SubControl b : buttons) {
        // Close and window-menu buttons follow WindowSystemMenuHint, the others the minimise and
        // maximise hints; a fixed frame has neither of these, so its min, max and normal buttons
        // never match.
        const bool present = b == QStyle::SC_TitleBarCloseButton || b == QStyle::SC_TitleBarSysMenu
                                 ? bool(flags & Qt::WindowSystemMenuHint)
                                 : bool(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        if (present && captionButtonRect(b).contains(pos))
            return b;
    }
    return QStyle::SC_None;
}

// A frame that cannot be moved takes presses on its caption buttons only; a drag
// begun elsewhere on it goes nowhere.
void FormWindow::mousePressEvent(QMouseEvent *event)
{
    // Set only for a left press outside every caption button; the press still goes to the base
    // class, so activation and the buttons work.
    m_dragBlocked = !m_movable && event->button() == Qt::LeftButton
                    && captionButtonAt(event->position().toPoint()) == QStyle::SC_None;
    QMdiSubWindow::mousePressEvent(event);
}

void FormWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with the left button held are swallowed, so the base class never starts a drag.
    if (m_dragBlocked && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QMdiSubWindow::mouseMoveEvent(event);
}

void FormWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on release, ready for the next press.
    m_dragBlocked = false;
    QMdiSubWindow::mouseReleaseEvent(event);
}

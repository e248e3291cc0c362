#pragma once

#include <QMdiSubWindow>
#include <QStyle>

#include <functional>

class QMdiArea;

// The frame of a working form, a module form, a docked list or the home screen: a
// sub-window of the main window's client area (a QMdiArea) with the form's caption,
// icon and close box. A form sets its frame up when it loads:
//
//     SezRif::SezRif(QWidget *parent) : QWidget(parent)
//     {
//         setWindowTitle(...);                      // the caption
//         setWindowIcon(...);                       // the caption's icon
//         FormWindow *w = FormWindow::of(this);     // wraps the form in its sub-window
//         w->setMovable(false);                     // fixed border is the default
//         w->setQueryUnload([this](bool &cancel, int mode) {
//             if (chiediSalvaChiusura(cancel, mode, modified(), ...)) ...;
//         });
//         w->fillClient();                          // the client area, or scrolled
//     }
//
// The frame's geometry() is the form's outer geometry (frame included) in the client
// area's coordinates (where the area scrolls, its contents less mdiScrollOffset());
// the form's own size is what is left inside the frame. A card
// collapsed to its header is `header top + captionHeight() + borderHeight()` high.
// The close box, the window menu and Ctrl+F4 unload with mode 0; a form closes
// itself with unload() (mode 1); cambiaForm unloads with mode 1 while chiusuraForm
// is 2; the main window closing unloads with mode 4. The form is deleted with its
// frame, so its destructor is its unload.
class FormWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    // `cancel` starts false; setting it keeps the form open.
    using QueryUnload = std::function<void(bool &cancel, int unloadMode)>;

    // The frame of `form`, made (and added to the client area) on the first call.
    static FormWindow *of(QWidget *form);
    // The frame of `form`, or nullptr when it has none.
    static FormWindow *find(const QWidget *form);

    QWidget *form() const { return widget(); }
    // The form's design size: its size when its frame was made (forms make it once
    // they have loaded their definition).
    QSize designSize() const { return m_designSize; }
    // Places the frame at left 0 and `top` of the client area's contents, with the
    // area's width and the rest of its height; but never smaller than the design
    // size with the frame around it, nor narrower than `minWidth`: where the area is
    // smaller, the frame keeps that size and the area scrolls.
    void fillClient(int top = 0, int minWidth = 0);

    // Fixed border: neither resizable nor with minimise and maximise boxes (default).
    void setFixed(bool fixed);
    bool isFixed() const { return m_fixed; }
    // Whether the user can drag the frame by its caption (default true).
    void setMovable(bool movable);
    bool isMovable() const { return m_movable; }
    // Without a caption bar there is neither caption nor caption button (home screen).
    void setCaptionBar(bool shown);
    bool hasCaptionBar() const { return !(windowFlags() & Qt::FramelessWindowHint); }

    void setQueryUnload(QueryUnload handler) { m_queryUnload = std::move(handler); }
    // Closes the form as the program does (mode 1) or with another unload mode;
    // false when its query-unload cancelled.
    bool unload(int unloadMode = 1);
    // Runs the form's query-unload alone (its closing question) and leaves the form
    // open; false when the query-unload cancelled.
    bool queryUnload(int unloadMode);

    // Heights in pixels of the frame above the form (caption bar with its edge) and
    // below it (the border), as the style draws this frame.
    int captionHeight() const;
    int borderHeight() const;

    // The caption button at `pos` (SC_TitleBarCloseButton, ...), SC_None elsewhere.
    QStyle::SubControl captionButtonAt(const QPoint &pos) const;
    QRect captionButtonRect(QStyle::SubControl button) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit FormWindow(QWidget *form);
    void applyFlags();
    void trimWindowMenu();

    QueryUnload m_queryUnload;
    QSize m_designSize;
    int m_unloadMode = 0;
    bool m_fixed = true;
    bool m_movable = true;
    bool m_captionBar = true;
    bool m_dragBlocked = false;
};

// The main window's client area, or nullptr before it exists.
QMdiArea *mdiClientArea();
// Its inner size in pixels (ScaleWidth and ScaleHeight): the part it shows.
QSize mdiClientSize();
// How far the client area is scrolled: a frame at `pos` of the contents shows at
// pos - mdiScrollOffset().
QPoint mdiScrollOffset();
// Scrolls the client area so that `widget`, inside one of its frames, shows whole
// (as much of it as fits, from its top left corner).
void mdiShowWidget(QWidget *widget);

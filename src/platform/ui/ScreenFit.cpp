#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

QRect g_area;

QRect workingArea(const QWidget *dialog)
{
    if (g_area.isValid())
        return g_area;
    const QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : dialog;
    QScreen *screen = owner->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget *w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The scrolled page a dialog's controls have moved into, and its scroll area.
class ScreenFit : public QObject
{
public:
    explicit ScreenFit(QWidget *dialog) : QObject(dialog), m_dialog(dialog) { setObjectName(Name); }

    static constexpr const char *Name = "screenFit";

    static ScreenFit *of(QWidget *dialog)
    {
        if (auto *fit = dialog->findChild<ScreenFit *>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
            return fit;
        return new ScreenFit(dialog);
    }

    void fit();
    void keep()
    {
        m_keep = true;
        m_dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show && m_keep)
            fit();
        else if (watched == m_dialog && event->type() == QEvent::Resize && m_scroll)
            m_scroll->setGeometry(m_dialog->rect());
        return false;
    }

private:
    void wrap();

    QWidget *m_dialog;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_page;
    bool m_keep = false;
};

void ScreenFit::wrap()
{
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("screenFitPage"));
    m_page->resize(m_dialog->size());
    const QList<QWidget *> children = m_dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        // Moving a control hides it: the hidden ones stay hidden. The focus chain stays.
        const bool hidden = child->isHidden();
        const QRect at = child->geometry();
        child->setParent(m_page);
        child->setGeometry(at);
        child->setVisible(!hidden);
    }
    m_scroll = new QScrollArea(m_dialog);
    m_scroll->setObjectName(QStringLiteral("screenFitArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->setWidget(m_page);
    m_scroll->setGeometry(m_dialog->rect());
    m_scroll->show();
    m_dialog->installEventFilter(this);
    // The control that takes the focus comes into view, with the border around its box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_scroll && m_page && now && m_page->isAncestorOf(now))
            showInScrollArea(m_scroll, now);
    });
}

void ScreenFit::fit()
{
    const QRect area = workingArea(m_dialog);
    if (!area.isValid())
        return;
    // The frame the window system adds: the dialog's own once known, else its owner's.
    QMargins margins = frameMargins(m_dialog);
    if (margins.isNull() && m_dialog->parentWidget())
        margins = frameMargins(m_dialog->parentWidget()->window());
    const QSize room = area.size().shrunkBy(margins);
    const QSize design = m_page ? m_page->size() : m_dialog->size();
    if (m_page || design.width() > room.width() || design.height() > room.height()) {
        if (!m_page)
            wrap();
        // Each scroll bar takes its width from the room of the other direction.
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        bool across = false, down = false;
        QSize size;
        for (int round = 0; round < 3; ++round) {
            size = QSize(std::min(design.width() + (down ? bar : 0), room.width()),
                         std::min(design.height() + (across ? bar : 0), room.height()));
            across = size.width() - (down ? bar : 0) < design.width();
            down = size.height() - (across ? bar : 0) < design.height();
        }
        if (size != m_dialog->size()) {
            // Where it stands, or, not placed yet, over its owner as Qt would place it.
            const QWidget *owner = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
            const QPoint centre = m_dialog->testAttribute(Qt::WA_Moved) ? m_dialog->frameGeometry().center()
                                  : owner                               ? owner->frameGeometry().center()
                                                                        : area.center();
            m_dialog->setFixedSize(size);
            QRect frame(QPoint(), size.grownBy(margins));
            frame.moveCenter(centre);
            m_dialog->move(frame.topLeft());
        }
    }
    // The whole frame, caption and close box included, on the area. A dialog not
    // placed yet is placed by Qt, on the screen.
    if (!m_dialog->testAttribute(Qt::WA_Moved))
        return;
    const QSize frame = m_dialog->size().grownBy(margins);
    const QPoint at = m_dialog->pos();
    const QPoint to(std::max(area.left(), std::min(at.x(), area.left() + area.width() - frame.width())),
                    std::max(area.top(), std::min(at.y(), area.top() + area.height() - frame.height())));
    if (to != at)
        m_dialog->move(to);
}

} // namespace

void showInScrollArea(QAbstractScrollArea *area, QWidget *widget)
{
    if (!area || !widget || !area->viewport()->isAncestorOf(widget))
        return;
    const QRect shown = area->viewport()->rect();
    // With a margin: the edit box that has the focus lies inside its control's border.
    const int margin = 8;
    const QRect r = QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size())
                        .adjusted(-margin, -margin, margin, margin);
    // Moves the bar so that [from, to) comes into [0, length); one longer than the
    // view moves only when none of it shows, its start first.
    auto bring = [](QScrollBar *bar, int from, int to, int length) {
        int delta = 0;
        if (to - from > length) {
            if (to <= 0 || from >= length)
                delta = from;
        } else if (from < 0) {
            delta = from;
        } else if (to > length) {
            delta = to - length;
        }
        if (delta)
            bar->setValue(bar->value() + delta);
    };
    bring(area->horizontalScrollBar(), r.left(), r.right() + 1, shown.width());
    bring(area->verticalScrollBar(), r.top(), r.bottom() + 1, shown.height());
}

void fitOnScreen(QWidget *dialog)
{
    if (dialog)
        ScreenFit::of(dialog)->fit();
}

void keepOnScreen(QWidget *dialog)
{
    if (dialog)
        ScreenFit::of(dialog)->keep();
}

void setWorkingArea(const QRect &area)
{
    g_area = area;
}

} // namespace ui

/*
 * Shows the form being designed inside a margin, keeps the selection as guarded pointers, and
 * stops the form's controls from getting input of their own. loadXml builds a new form and its
 * FormHost, and puts a Marks overlay over it as a child of the form. An event filter on the whole
 * application turns presses on the form into clickControl calls. clickControl builds the new list
 * and hands it to setSelection, which repaints the overlay and emits selectionChanged. Property
 * changes from the host repaint the overlay and emit modified.
 */
#include "design/FormCanvas.h"

#include "controls/form/Control.h"
#include "controls/form/FormHost.h"
#include "controls/form/PropertyPage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
// The gap on each side between the canvas and the form; the minimum size adds it twice.
constexpr int kMargin = 8;
// The side of a handle square in pixels. With h = 3, a control whose left edge is at x 10 gets
// left handles drawn from x 7 to x 12, centred on the edge.
constexpr int kHandle = 6;
} // namespace

// Draws the handles of the selected controls over the form; takes no input.
class FormCanvas::Marks : public QWidget
{
public:
    explicit Marks(FormCanvas *canvas, QWidget *form)
        : QWidget(form), m_canvas(canvas)
    {
        // Clicks pass through to the widgets below, so the overlay never becomes the target the
        // event filter tests with onForm.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sized to the form only here, when it is built.
        setGeometry(form->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QList<Control *> selected = m_canvas->selection();
        for (qsizetype i = 0; i < selected.size(); ++i) {
            Control *c = selected[i];
            // Maps the control's origin up to the form, so controls nested inside other widgets
            // are placed correctly.
            const QRect r(c->mapTo(parentWidget(), QPoint(0, 0)), c->size());
            // The first selected control has filled handles.
            p.setPen(Qt::black);
            p.setBrush(i == 0 ? QBrush(Qt::black) : QBrush(Qt::white));
            const int h = kHandle / 2;
            // Control at left 10, width 40: right() is 49 and center().x() is 29, so xs = {7, 26,
            // 47}. The +1 puts the right handles on the outer edge.
            const int xs[3] = {r.left() - h, r.center().x() - h, r.right() - h + 1};
            const int ys[3] = {r.top() - h, r.center().y() - h, r.bottom() - h + 1};
            // Eight handles: the corners and the side midpoints, skipping the centre (1, 1).
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y)
                    if (x != 1 || y != 1)
                        p.drawRect(xs[x], ys[y], kHandle - 1, kHandle - 1);
        }
        // The mark is in the first selected control's coordinates, so it is drawn only when a
        // selection exists.
        if (const QRect mark = m_canvas->mark(); !mark.isEmpty() && !selected.isEmpty()) {
            // Shaded, within a dashed frame.
            const QRect r(selected.first()->mapTo(parentWidget(), mark.topLeft()), mark.size());
            p.fillRect(r, QColor(0, 0, 128, 60));
            p.setPen(QPen(QColor(0, 0, 128), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            // Shrunk by one so the 1-pixel dashed frame lies inside the shaded area.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

private:
    FormCanvas *m_canvas;
};

FormCanvas::FormCanvas(QWidget *parent)
    : QWidget(parent)
{
    // Filtering at the application level sees events meant for both the form's widgets and its
    // window, before they arrive. The destructor removes the filter.
    qApp->installEventFilter(this);
}

FormCanvas::~FormCanvas()
{
    qApp->removeEventFilter(this);
}

bool FormCanvas::loadXml(const QByteArray &xml, QString *error)
{
    // The new form is built beside the old one. The old form is deleted only after a successful
    // load, so a failed load leaves the shown form as it was.
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    auto *host = new FormHost(form, false);
    if (!host->loadXml(xml)) {
        if (error)
            *error = host->error();
        delete form;
        return false;
    }
    m_selection.clear();
    m_mark = QRect();
    // Deleting the old form also deletes its Marks child. On the first load m_form is nullptr and
    // the delete does nothing.
    delete m_form;
    m_form = form;
    m_host = host;
    m_form->move(kMargin, kMargin);
    m_form->setAutoFillBackground(true);
    m_marks = new Marks(this, m_form);
    m_marks->raise();
    m_form->show();
    m_marks->show();
    // Example: a 300×200 form gives a minimum of 316×216.
    setMinimumSize(m_form->size() + QSize(2 * kMargin, 2 * kMargin));
    resize(minimumSize());
    connect(m_host, &FormHost::propertyChanged, this, [this] {
        m_marks->update();
        emit modified();
    });
    // Emitted even though the selection is now empty, so listeners drop the old controls.
    emit selectionChanged();
    return true;
}

QList<Control *> FormCanvas::selection() const
{
    return liveControls(m_selection);
}

void FormCanvas::setMark(const QRect &r)
{
    m_mark = r;
    if (m_marks)
        m_marks->update();
}

void FormCanvas::setSelection(const QList<Control *> &controls)
{
    m_selection.clear();
    m_mark = QRect();
    // Null entries and repeats are skipped, and order is kept, so the first control passed stays
    // the first selected.
    for (Control *c : controls)
        if (c && !m_selection.contains(c))
            m_selection << QPointer<Control>(c);
    if (m_marks)
        m_marks->update();
    emit selectionChanged();
}

void FormCanvas::clickControl(Control *c, bool adding)
{
    // Example with selection {A, B}: Ctrl-click on B gives {A}; Ctrl-click on C gives {A, B, C}; a
    // plain click on C gives {C}; a click on the bare form gives {}.
    QList<Control *> now = selection();
    if (!c)
        now.clear();
    else if (!adding)
        now = {c};
    else if (now.contains(c))
        now.removeAll(c);
    else
        now << c;
    setSelection(now);
}

Control *FormCanvas::controlOf(QWidget *w) const
{
    if (!m_host)
        return nullptr;
    const QList<Control *> all = m_host->controls();
    // Walks up from w, stopping before the form. The first widget that is one of the host's
    // controls is the innermost control owning w.
    for (; w && w != m_form; w = w->parentWidget())
        if (auto *c = qobject_cast<Control *>(w); c && all.contains(c))
            return c;
    return nullptr;
}

bool FormCanvas::onForm(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return m_form && w && (w == m_form || m_form->isAncestorOf(w));
}

// The widget of the form under a mouse event that `window` gets, or nullptr.
QWidget *FormCanvas::formWidgetAt(QObject *window, const QEvent *event) const
{
    // `window` is a QWindow here. Only the window that holds the form counts.
    if (!m_form || m_form->window()->windowHandle() != window)
        return nullptr;
    // The caller passes only press, release, double-click and wheel events, all of which carry a
    // single point.
    const QPointF pos = static_cast<const QSinglePointEvent *>(event)->position();
    QWidget *w = m_form->window()->childAt(pos.toPoint());
    return onForm(w) ? w : nullptr;
}

bool FormCanvas::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The application gives the focus on a press before any widget sees it:
        // a press on the form is taken where its window gets it.
        if (QWidget *w = watched->isWindowType() ? formWidgetAt(watched, event) : static_cast<QWidget *>(watched);
            w && onForm(w)) {
            const auto *e = static_cast<QMouseEvent *>(event);
            // Only the left button changes the selection, but presses with other buttons on the
            // form are swallowed as well.
            if (e->button() == Qt::LeftButton)
                clickControl(controlOf(w), e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
            // Returning true keeps the press from its widget or window, so no control gets the
            // focus or the click.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (watched->isWindowType() ? formWidgetAt(watched, event) != nullptr : onForm(watched))
            return true;
        break;
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        // Moves, keys, context menus and drops are stopped only when aimed at a widget of the
        // form.
        if (onForm(watched))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

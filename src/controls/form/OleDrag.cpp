/*
 * Translates between Qt's drag and drop and the effect, state, button and shift codes of the
 * control events. DropEvents::handle turns each Qt drag event reaching a control's widget into an
 * over or drop callback, and answerDrag turns the effect the handler left back into a Qt answer.
 * startDrag runs a QDrag of a DataObject whose declared formats are rendered only when a target
 * asks for them. The two sides share g_running, so an answer given during a drag this program
 * started reaches that drag's feedback handler.
 */
#include "controls/form/OleDrag.h"

#include "controls/zebText/WinKeys.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QWidget>

namespace oledrag {

namespace {

// startDrag sets this for the length of the drag loop and restores the previous value afterwards;
// answerDrag reads it.
const SourceEvents *g_running = nullptr; // the drag a control started, while it runs
std::function<Qt::DropAction(QDrag *, Qt::DropActions)> g_loop;

struct FormatName
{
    int format;
    const char *mimeType;
};
const FormatName formatNames[] = {
    {FormatText, "text/plain"},
    {FormatFiles, "text/uri-list"},
    {FormatRtf, "text/rtf"},
};

// Only the copy and move bits map to actions; 3 gives copy plus move, and any other bit is
// dropped.
Qt::DropActions toActions(int effects)
{
    Qt::DropActions a;
    if (effects & EffectCopy)
        a |= Qt::CopyAction;
    if (effects & EffectMove)
        a |= Qt::MoveAction;
    return a;
}

} // namespace

// ---- data object ----------------------------------------------------------

int DataObject::formatOf(const QString &mimeType)
{
    for (const FormatName &f : formatNames)
        if (mimeType == QLatin1String(f.mimeType))
            return f.format;
    return 0;
}

QString DataObject::mimeTypeOf(int format)
{
    for (const FormatName &f : formatNames)
        if (f.format == format)
            return QString::fromLatin1(f.mimeType);
    return QString();
}

void DataObject::declare(int format)
{
    const QString mimeType = mimeTypeOf(format);
    if (!mimeType.isEmpty() && !m_declared.contains(mimeType))
        m_declared << mimeType;
}

// Declared types are added after the stored ones, so a target sees them offered before their data
// exists.
QStringList DataObject::formats() const
{
    QStringList all = QMimeData::formats();
    for (const QString &m : m_declared)
        if (!all.contains(m))
            all << m;
    return all;
}

bool DataObject::hasFormat(const QString &mimeType) const
{
    return QMimeData::hasFormat(mimeType) || m_declared.contains(mimeType);
}

QVariant DataObject::retrieveData(const QString &mimeType, QMetaType type) const
{
    // QMimeData::formats() lists the data stored so far.
    if (m_declared.contains(mimeType) && !QMimeData::formats().contains(mimeType) && onSetData) {
        // The handler runs only while the type is still unstored; once it stores the data, later
        // reads skip it.
        int format = formatOf(mimeType);
        onSetData(const_cast<DataObject *>(this), format);
    }
    return QMimeData::retrieveData(mimeType, type);
}

// ---- drop side ------------------------------------------------------------

int allowedEffects(const QDropEvent *e)
{
    int effects = EffectNone;
    if (e->possibleActions() & Qt::CopyAction)
        effects |= EffectCopy;
    if (e->possibleActions() & Qt::MoveAction)
        effects |= EffectMove;
    return effects;
}

int button(const QDropEvent *e)
{
    // Qt's left, right and middle button flags are 1, 2 and 4, so the mask keeps exactly those as
    // the Button code.
    return int(e->buttons()) & 7;
}

int shift(const QDropEvent *e)
{
    return winkeys::shiftState(e->modifiers());
}

void answerDrag(QDropEvent *e, int effect, bool drop)
{
    // Example: a handler leaving 3 while the source allows only move gives 2, so the drop is
    // answered with MoveAction.
    effect &= allowedEffects(e);
    const Qt::DropAction action = (effect & EffectCopy) ? Qt::CopyAction
                                  : (effect & EffectMove) ? Qt::MoveAction
                                                           : Qt::IgnoreAction;
    if (action != Qt::IgnoreAction) {
        e->setDropAction(action);
        e->accept();
    } else if (e->type() == QEvent::DragEnter) {
        // Refused for now; the moves that follow are still offered.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
    } else {
        e->ignore();
    }
    // Feedback follows answers to enter and move events only, and only while a drag started by
    // startDrag runs.
    if (!drop && g_running && g_running->giveFeedback) {
        int feedback = action == Qt::CopyAction ? EffectCopy : action == Qt::MoveAction ? EffectMove : EffectNone;
        bool defaultCursors = true;
        g_running->giveFeedback(feedback, defaultCursors);
    }
}

bool DropEvents::handle(QEvent *e, QWidget *at, QWidget *surface)
{
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        // A child at (10, 5) inside the surface, an event at (2, 3) and a scale of 15 give X 180
        // and Y 120.
        const QPointF onSurface = QPointF(at->mapTo(surface, QPoint(0, 0))) + d->position();
        const QPointF p(onSurface.x() * scaleX, onSurface.y() * scaleY);
        // Kept for DragLeave, whose Qt event carries no data; the QPointer turns null if the data
        // object is destroyed.
        m_data = const_cast<QMimeData *>(d->mimeData());
        m_last = p;
        int effect = allowedEffects(d);
        if (e->type() == QEvent::Drop) {
            if (drop)
                drop(d->mimeData(), effect, button(d), shift(d), p.x(), p.y());
            m_data = nullptr;
        } else if (over) {
            over(d->mimeData(), effect, button(d), shift(d), p.x(), p.y(),
                 e->type() == QEvent::DragEnter ? StateEnter : StateOver);
        }
        answerDrag(d, effect, e->type() == QEvent::Drop);
        return true;
    }
    // Leave is reported with effect none at the last known position, with buttons and modifiers
    // read from the application.
    case QEvent::DragLeave: {
        int effect = EffectNone;
        if (over)
            over(m_data.data(), effect, int(QGuiApplication::mouseButtons()) & 7,
                 winkeys::shiftState(QGuiApplication::keyboardModifiers()), m_last.x(), m_last.y(), StateLeave);
        m_data = nullptr;
        e->accept();
        return true;
    }
    default:
        return false;
    }
}

// ---- drag side ------------------------------------------------------------

int startDrag(QWidget *source, DataObject *data, int allowed, const SourceEvents &events)
{
    if (events.startDrag)
        events.startDrag(data, allowed);
    allowed &= EffectCopy | EffectMove;
    // `data` is owned from the call on, so a refused drag deletes it here.
    if (allowed == EffectNone || data->formats().isEmpty()) {
        delete data;
        return -1;
    }
    data->onSetData = [setData = events.setData](DataObject *d, int &format) {
        if (setData)
            setData(d, format);
    };
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    // Saved so a drag started from inside another drag's handlers restores the outer one when it
    // ends.
    const SourceEvents *outer = g_running;
    g_running = &events;
    Qt::DropAction done;
    if (g_loop) {
        done = g_loop(drag, toActions(allowed));
        drag->deleteLater();
    } else {
        const Qt::DropActions actions = toActions(allowed);
        // The proposed default action is move when allowed, else copy.
        done = drag->exec(actions, (actions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
    }
    g_running = outer;
    // Anything but copy or move, a cancelled drag included, gives 0; masking with `allowed` keeps
    // the effect within what the source offered.
    int effect = (done & Qt::ActionMask) == Qt::CopyAction ? EffectCopy
                 : (done & Qt::ActionMask) == Qt::MoveAction ? EffectMove
                                                            : EffectNone;
    effect &= allowed;
    if (events.completeDrag)
        events.completeDrag(effect);
    return effect;
}

void setDragLoop(std::function<Qt::DropAction(QDrag *, Qt::DropActions)> loop)
{
    g_loop = std::move(loop);
}

} // namespace oledrag

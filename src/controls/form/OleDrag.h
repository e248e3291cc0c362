#pragma once

#include <QMimeData>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>

class QDrag;
class QDropEvent;
class QWidget;

// Drag and drop as the controls raise it to their forms.
//
// Effect codes: 0 none, 1 copy, 2 move (bits that can be combined; Qt's copy and
// move actions have the same values). OLEDragOver's State: 0 enter, 1 leave, 2 over.
// Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt.
//
// Drop side, for a control in manual drop mode: OLEDragOver is raised with the
// effects the source allows, and the effect the handler leaves is the answer
// (answerDrag); on the drop OLEDragDrop is raised the same way. Nothing is inserted.
//
// Drag side (startDrag): OLEStartDrag(Data, AllowedEffects), then, while the drag
// runs, OLEGiveFeedback(Effect, DefaultCursors) after each answer of a control
// under the mouse and OLESetData(Data, DataFormat) when a target reads a format the
// source declared without data, and at the end OLECompleteDrag(Effect) with the
// effect the target chose (0 when cancelled).
namespace oledrag {

enum : int { EffectNone = 0, EffectCopy = 1, EffectMove = 2 };
enum : int { StateEnter = 0, StateLeave = 1, StateOver = 2 };
// DataFormat codes: text, a list of files, rich text.
enum : int { FormatText = 1, FormatFiles = 15, FormatRtf = -16639 };

// The data of a drag started by a control. `declare` promises a format without its
// data; a target that reads it makes the source render it (OLESetData) first.
class DataObject : public QMimeData
{
    Q_OBJECT
public:
    void declare(int format);
    bool isDeclared(const QString &mimeType) const { return m_declared.contains(mimeType); }
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // Raised with the format asked for; the handler stores the data (setData).
    std::function<void(DataObject *Data, int &DataFormat)> onSetData;

    static int formatOf(const QString &mimeType);
    static QString mimeTypeOf(int format);

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QStringList m_declared;
};

// ---- drop side ------------------------------------------------------------

// The effects the source of `e` allows: OLEDragOver's and OLEDragDrop's Effect on entry.
int allowedEffects(const QDropEvent *e);
int button(const QDropEvent *e);
int shift(const QDropEvent *e);
// Answers a drag over or a drop with the effect a handler left: refused when it is
// 0, else accepted with one action (copy when both are left, so a source is never
// told to delete what it was not asked for). Over a control, the running drag of a
// control hears the answer (its OLEGiveFeedback).
void answerDrag(QDropEvent *e, int effect, bool drop);

// The drop events of a control in manual drop mode, raised from the Qt drag events
// that reach one of its widgets; X and Y are on `surface` (the control), in pixels
// times the scale (twips per pixel for controls whose mouse events are in twips).
class DropEvents
{
public:
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::function<void(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State)> over;
    std::function<void(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y)> drop;

    // Handles `e` when it is a drag event that reached `at`; false for other events.
    bool handle(QEvent *e, QWidget *at, QWidget *surface);

private:
    QPointer<QMimeData> m_data; // the data of the drag in progress, for the leave
    QPointF m_last;
};

// ---- drag side ------------------------------------------------------------

struct SourceEvents
{
    std::function<void(DataObject *Data, int &AllowedEffects)> startDrag;
    std::function<void(DataObject *Data, int &DataFormat)> setData;
    std::function<void(int &Effect, bool &DefaultCursors)> giveFeedback;
    std::function<void(int &Effect)> completeDrag;
};

// Runs a drag of `data` (taken over) from `source`: OLEStartDrag with `allowed`;
// when the handler leaves no allowed effect or no data, no drag starts and -1 is
// returned. Otherwise the drag runs and OLECompleteDrag is raised; returns the
// Effect as its handler left it.
int startDrag(QWidget *source, DataObject *data, int allowed, const SourceEvents &events);

// Tests: runs `loop` in place of the platform's drag loop; it gets the drag and the
// actions the source allows, delivers the drag events and returns the action the
// target chose. nullptr restores the platform's.
void setDragLoop(std::function<Qt::DropAction(QDrag *, Qt::DropActions)> loop);

} // namespace oledrag

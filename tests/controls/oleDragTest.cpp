/*
 * Drives the drag-and-drop events of a label, a code list, a grid and a text box placed on a test
 * form, without a real mouse drag. DragForm logs every event each control raises, one line per
 * event with its arguments, and can answer a target event by writing an Effect back. dragOnto
 * plays the whole target side at once: enter, move, drop. DropEverythingOn replaces the drag loop
 * with dragOnto, so that a drag started by a source ends on a chosen widget in the same call. Each
 * test compares the log, the drop result and the text left in the controls.
 */
#include "FormFixture.h"

#include "controls/form/OleDrag.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include <functional>

namespace {

// A label, a code list, a grid and a text box, all dropped on by hand.
const QByteArray formXml = R"(<form><property name="Width">9000</property><property name="Height">6000</property>
  <control kind="zebLabel" name="zbl"><property name="Left">120</property><property name="Top">120</property>
    <property name="Width">3000</property><property name="Height">600</property>
    <property name="Caption">Trascina qui</property></control>
  <control kind="zebCombo" name="cmbNaz"><property name="Left">120</property><property name="Top">900</property>
    <property name="Width">2400</property><property name="OLEDragMode">1</property>
    <property name="OLEDropMdoe">1</property></control>
  <control kind="zebGrid" name="zbg"><property name="Left">120</property><property name="Top">1500</property>
    <property name="Width">4000</property><property name="Height">1800</property>
    <property name="OleDropMode">1</property></control>
  <control kind="zebText" name="zbt"><property name="Left">120</property><property name="Top">3600</property>
    <property name="Width">3000</property><property name="Height">330</property>
    <property name="OLEDropMode">1</property></control>
</form>)";

// Every drag-and-drop event of the four controls, in the order raised, with its
// arguments; the targets answer `answer` (nullopt: they leave Effect alone).
struct DragForm : TestForm
{
    zebLabel *label = nullptr;
    zebCombo *combo = nullptr;
    zebGrid *grid = nullptr;
    zebText *text = nullptr;
    // One line per event in the order raised; tests clear it or build a new form so that only
    // their own events are compared.
    QStringList log;
    // Effect the target handlers write back; when empty they leave the Effect they were given
    // unchanged.
    std::optional<int> answer;
    // Text of the last OLEDragDrop; it stays empty when no drop reaches a target, which the grid
    // test checks.
    QString droppedText;

    // Loads the form and wires the handlers, so each DragForm must call this before any drag; it
    // gives false if loading fails or any of the four controls is not found.
    bool openForm()
    {
        if (!open(formXml))
            return false;
        label = host.control<zebLabel>("zbl");
        combo = host.control<zebCombo>("cmbNaz");
        grid = host.control<zebGrid>("zbg");
        text = host.control<zebText>("zbt");
        listenAsTarget(label, "zbl");
        listenAsTarget(combo, "cmbNaz");
        listenAsTarget(grid, "zbg");
        listenAsTarget(text, "zbt");
        // Only the code list and the grid are wired as sources, because only they start drags in
        // these tests.
        listenAsSource(combo, "cmbNaz");
        listenAsSource(grid, "zbg");
        return label && combo && grid && text;
    }

    template <class C>
    void listenAsTarget(C *c, const char *name)
    {
        // The control itself is the connection context, so the handlers are dropped along with the
        // control; Effect, Button, Shift, the point and State each go into the log line, and a
        // missing data object is logged as "-".
        QObject::connect(c, &C::OLEDragOver, c,
                         [this, name](const QMimeData *data, int &effect, int button, int shift, double x, double y, int state) {
                             log << QStringLiteral("%1 OLEDragOver %2 %3 %4 %5 %6 state %7")
                                        .arg(name, data ? data->text() : QStringLiteral("-"))
                                        .arg(effect).arg(button).arg(shift).arg(QStringLiteral("%1,%2").arg(x).arg(y))
                                        .arg(state);
                             // The line is logged before Effect is overwritten, so the log always
                             // shows the Effect the control passed in, never the answer.
                             if (answer)
                                 effect = *answer;
                         });
        // Same layout as OLEDragOver but without State; it also records the dropped text for later
        // checks.
        QObject::connect(c, &C::OLEDragDrop, c,
                         [this, name](const QMimeData *data, int &effect, int button, int shift, double x, double y) {
                             droppedText = data->text();
                             log << QStringLiteral("%1 OLEDragDrop %2 %3 %4 %5 %6")
                                        .arg(name, droppedText)
                                        .arg(effect).arg(button).arg(shift).arg(QStringLiteral("%1,%2").arg(x).arg(y));
                             if (answer)
                                 effect = *answer;
                         });
    }

    template <class C>
    void listenAsSource(C *c, const char *name)
    {
        // OLEStartDrag logs the data object's text and the allowed effects as they arrive; with no
        // test handler connected earlier, that is the empty text and copy plus move.
        QObject::connect(c, &C::OLEStartDrag, c, [this, name](oledrag::DataObject *data, int &allowed) {
            log << QStringLiteral("%1 OLEStartDrag %2 %3").arg(name, data->text()).arg(allowed);
        });
        // Feedback is logged as the effect the target answered and whether default cursors are
        // kept, as 0 or 1.
        QObject::connect(c, &C::OLEGiveFeedback, c, [this, name](int &effect, bool &defaultCursors) {
            log << QStringLiteral("%1 OLEGiveFeedback %2 %3").arg(name).arg(effect).arg(int(defaultCursors));
        });
        QObject::connect(c, &C::OLESetData, c, [this, name](oledrag::DataObject *, int &format) {
            log << QStringLiteral("%1 OLESetData %2").arg(name).arg(format);
        });
        QObject::connect(c, &C::OLECompleteDrag, c, [this, name](int &effect) {
            log << QStringLiteral("%1 OLECompleteDrag %2").arg(name).arg(effect);
        });
    }
};

// Sends a drag that enters `target` at `at`, moves over it and is dropped there;
// the drop action the target chose, IgnoreAction when it refused.
Qt::DropAction dragOnto(QWidget *target, QPoint at, const QMimeData *data, Qt::DropActions actions,
                        Qt::KeyboardModifiers mods = {})
{
    // All three events go to the same widget at the same point with the same modifiers, so the
    // move and the drop repeat the enter's arguments.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(target, &drop);
    // An event that is not accepted counts as a refusal, whatever action it holds.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Installs a drag loop that drops every drag on one widget, for one test.
struct DropEverythingOn
{
    DropEverythingOn(QWidget *target, QPoint at)
    {
        // The loop gets the drag's own mime data, so whatever the source put into its data object
        // is what the target reads.
        oledrag::setDragLoop([target, at](QDrag *drag, Qt::DropActions actions) {
            return dragOnto(target, at, drag->mimeData(), actions);
        });
    }
    // Removes the loop when the test ends, so it cannot outlive the widget it captured.
    ~DropEverythingOn() { oledrag::setDragLoop(nullptr); }
};

// Converts pixels to twips on each axis, the unit the twips-based controls use for their event
// coordinates; (6,4) becomes 6 × twipsPerPixelX and 4 × twipsPerPixelY.
QString twips(QPoint p) { return QStringLiteral("%1,%2").arg(p.x() * twipsPerPixelX).arg(p.y() * twipsPerPixelY); }

} // namespace

// Over each control in manual drop mode: OLEDragOver on entering and moving, then
// OLEDragDrop, each with the source's effects, Button, Shift and the place on the
// control; the Effect a handler leaves answers the drag, and nothing is inserted.
TEST(OleDrag, ManualDropRaisesOverAndDropWithTheirArguments)
{
    DragForm f;
    ASSERT_TRUE(f.openForm());
    struct Target
    {
        const char *name;
        std::function<QWidget *()> widget; // where Qt delivers the drag
        bool twips;                        // the control's mouse events are in twips
    };
    // Qt delivers the drag to an inner widget of the code list, grid and text box, not to the
    // control itself, so every target says which widget receives the events.
    const Target targets[] = {
        {"zbl", [&] { return static_cast<QWidget *>(f.label); }, true},
        {"cmbNaz", [&] { return static_cast<QWidget *>(f.combo->cmb()->lineEdit()); }, true},
        {"zbg", [&] { return f.grid->hfg()->viewport(); }, true},
        {"zbt", [&] { return f.text->editBox()->viewport(); }, false},
    };
    // Each Effect a handler may write, together with the Qt action the drop must end with: none or
    // 1 gives copy, 2 gives move and 0 refuses.
    struct Answer
    {
        std::optional<int> effect;
        Qt::DropAction done;
    };
    // Left alone, copy is chosen over move: the source never deletes unasked.
    const Answer answers[] = {{{}, Qt::CopyAction}, {1, Qt::CopyAction}, {2, Qt::MoveAction}, {0, Qt::IgnoreAction}};
    QMimeData data;
    data.setText(QStringLiteral("AB"));
    for (const Target &t : targets)
        for (const Answer &a : answers) {
            SCOPED_TRACE(std::string(t.name) + " answering " + (a.effect ? std::to_string(*a.effect) : "nothing"));
            f.log.clear();
            f.answer = a.effect;
            QWidget *w = t.widget();
            const QPoint at(6, 4);
            // The point is moved from the receiving widget into the control's own coordinates,
            // because the events report where the drag is on the control.
            const QPoint onControl = w->mapTo(f.host.control(t.name), at);
            const QString place = t.twips ? twips(onControl) : QStringLiteral("%1,%2").arg(onControl.x()).arg(onControl.y());
            // Both editable controls are sampled before the drop so the check can show that a
            // manual drop inserted text nowhere.
            const QString before = f.combo->Text() + f.text->Text();
            // Copy and move are offered with Ctrl held, so every event should carry Effect 3
            // (1|2), Button 1 and Shift 2.
            EXPECT_EQ(dragOnto(w, at, &data, Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier), a.done);
            // For the label and "AB" this reads "AB 3 1 2" followed by the twips point; the text
            // box gives its point in pixels.
            const QString args = QStringLiteral("AB 3 1 2 ") + place;
            // Entering gives State 0 and moving gives State 2; the drop has no State.
            EXPECT_EQ(f.log, QStringList({QStringLiteral("%1 OLEDragOver %2 state 0").arg(t.name, args),
                                          QStringLiteral("%1 OLEDragOver %2 state 2").arg(t.name, args),
                                          QStringLiteral("%1 OLEDragDrop %2").arg(t.name, args)}));
            EXPECT_EQ(f.combo->Text() + f.text->Text(), before);
        }
}

// Leaving a control in manual drop mode raises one more OLEDragOver, with State 1 and Effect 0,
// after the one raised on entering.
TEST(OleDrag, LeavingRaisesOverWithTheLeaveState)
{
    DragForm f;
    ASSERT_TRUE(f.openForm());
    QMimeData data;
    data.setText(QStringLiteral("AB"));
    QDragEnterEvent enter(QPoint(6, 4), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(f.label, &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(f.label, &leave);
    // The first line comes from the enter event; the second comes from the leave.
    ASSERT_EQ(f.log.size(), 2);
    EXPECT_TRUE(f.log[1].startsWith(QStringLiteral("zbl OLEDragOver AB 0 ")));
    EXPECT_TRUE(f.log[1].endsWith(QStringLiteral("state 1")));
}

// The code list's drop modes: none takes no drop, manual raises the events, automatic
// lets the text in without them.
TEST(OleDrag, CodeListDropModes)
{
    DragForm f;
    ASSERT_TRUE(f.openForm());
    QLineEdit *edit = f.combo->cmb()->lineEdit();
    QMimeData data;
    data.setText(QStringLiteral("AB"));

    // Mode 0 switches drops off on both the line edit and the combo box that holds it, so neither
    // widget can be a target.
    f.combo->setOleDropMode(0);
    EXPECT_FALSE(edit->acceptDrops());
    EXPECT_FALSE(f.combo->cmb()->acceptDrops());

    // Mode 2 accepts the drop itself: the line edit takes "AB" and no OLEDragOver or OLEDragDrop
    // is raised.
    f.combo->setOleDropMode(2);
    ASSERT_TRUE(edit->acceptDrops());
    dragOnto(edit, QPoint(4, 4), &data, Qt::CopyAction);
    EXPECT_EQ(f.combo->Text(), QStringLiteral("AB"));
    EXPECT_TRUE(f.log.isEmpty()) << f.log.join(QLatin1Char('\n')).toStdString();
}

// Automatic drag mode: pressing on the selected text and moving starts a drag of
// it. The source hears OLEStartDrag first, OLEGiveFeedback after each answer of
// the target and OLECompleteDrag last; a move takes the text out of the box
// unless the handler of OLECompleteDrag turns it into something else.
TEST(OleDrag, CodeListDragsItsSelectedTextInAutomaticMode)
{
    struct Case
    {
        const char *name;
        std::optional<int> answer;      // the target's
        std::optional<int> completeAs;  // the source's OLECompleteDrag handler's
        int effect;                     // OLECompleteDrag's Effect
        const char *textAfter;
    };
    // Each case sets the target's answer and the source's final Effect; moving "lia" out of
    // "Italia" leaves "Ita", while a copy, a refusal or a handler that changes the Effect leaves
    // the text unchanged.
    const Case cases[] = {
        {"copied", 1, {}, 1, "Italia"},
        {"moved", 2, {}, 2, "Ita"},
        {"refused", 0, {}, 0, "Italia"},
        {"moved, kept by the handler", 2, 1, 2, "Italia"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DragForm f;
        ASSERT_TRUE(f.openForm());
        f.answer = c.answer;
        if (c.completeAs)
            QObject::connect(f.combo, &zebCombo::OLECompleteDrag, f.combo, [&](int &effect) { effect = *c.completeAs; });
        QLineEdit *edit = f.combo->cmb()->lineEdit();
        edit->setFocus();
        edit->setText(QStringLiteral("Italia"));
        // The cursor is placed just to find a pixel inside character 4; the assertion checks that
        // this pixel maps back to 4 before the selection replaces the cursor.
        edit->setCursorPosition(4);
        const QPoint on = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0); // inside "lia"
        ASSERT_EQ(edit->cursorPositionAt(on), 4);
        // Selects characters 3 to 5, "lia", so the press lands inside the selection.
        edit->setSelection(3, 3);
        // Every drag this test starts ends on the label at (5,5), inside the call that starts it.
        DropEverythingOn loop(f.label, QPoint(5, 5));
        QTest::mousePress(edit, Qt::LeftButton, {}, on);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("lia")); // the press keeps the selection
        // Moving three times the start distance with the left button held goes past Qt's drag
        // threshold and starts the drag.
        QMouseEvent move(QEvent::MouseMove, on + QPoint(0, 3 * QApplication::startDragDistance()),
                         edit->mapToGlobal(on), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(edit, &move);
        QTest::mouseRelease(edit, Qt::LeftButton, {}, on);

        // Both answers to the target's events are reported back to the source unchanged, followed
        // by 1 for default cursors.
        const int feedback = c.answer.value_or(0);
        const QString place = twips(QPoint(5, 5));
        // No key is held here, so Shift is 0; Effect 3 means the code list offers copy and move.
        const QString args = QStringLiteral("lia 3 1 0 ") + place;
        // Each OLEDragOver is followed by OLEGiveFeedback before the next target event;
        // OLECompleteDrag comes after the drop.
        EXPECT_EQ(f.log, QStringList({QStringLiteral("cmbNaz OLEStartDrag lia 3"),
                                      QStringLiteral("zbl OLEDragOver %1 state 0").arg(args),
                                      QStringLiteral("cmbNaz OLEGiveFeedback %1 1").arg(feedback),
                                      QStringLiteral("zbl OLEDragOver %1 state 2").arg(args),
                                      QStringLiteral("cmbNaz OLEGiveFeedback %1 1").arg(feedback),
                                      QStringLiteral("zbl OLEDragDrop %1").arg(args),
                                      QStringLiteral("cmbNaz OLECompleteDrag %1").arg(c.effect)}));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.textAfter));
    }
}

TEST(OleDrag, CodeListStartsNoDragInManualModeOrAwayFromTheSelection)
{
    struct Case
    {
        const char *name;
        int dragMode;
        int pressAt; // character the press lands on
    };
    // Drag mode 0 starts no drag even on the selection; in mode 1, a press on character 1 falls
    // outside the selection (3 to 5) and starts none either.
    const Case cases[] = {{"manual mode", 0, 4}, {"outside the selection", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DragForm f;
        ASSERT_TRUE(f.openForm());
        f.combo->setOLEDragMode(c.dragMode);
        QLineEdit *edit = f.combo->cmb()->lineEdit();
        edit->setFocus();
        edit->setText(QStringLiteral("Italia"));
        edit->setCursorPosition(c.pressAt);
        const QPoint on = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0);
        ASSERT_EQ(edit->cursorPositionAt(on), c.pressAt);
        edit->setSelection(3, 3);
        DropEverythingOn loop(f.label, QPoint(5, 5));
        QTest::mousePress(edit, Qt::LeftButton, {}, on);
        QMouseEvent move(QEvent::MouseMove, on + QPoint(0, 3 * QApplication::startDragDistance()),
                         edit->mapToGlobal(on), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(edit, &move);
        QTest::mouseRelease(edit, Qt::LeftButton, {}, on);
        // No event at all, from the source or from the label, shows that no drag began; the
        // unchanged text shows nothing was moved.
        EXPECT_TRUE(f.log.isEmpty()) << f.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(edit->text(), QStringLiteral("Italia"));
    }
}

// The grid's drag (the display grid's OLEDrag): OLEStartDrag (logged as raised: an
// empty data object, copy and move allowed) fills the data object or only declares
// a format, which the target's reading then asks of the source through OLESetData;
// a drag with no data or no allowed effect never starts.
TEST(OleDrag, GridDragRendersDeclaredDataOnDemand)
{
    struct Case
    {
        const char *name;
        std::function<void(oledrag::DataObject *, int &)> start;
        QStringList sourceEvents;
    };
    // Target events and feedback lines are filtered out; each case lists only what the grid raises
    // as a source. The double space in OLEStartDrag is the empty text at start, and Effect 3 means
    // copy and move.
    const Case cases[] = {
        {"data given at the start", [](oledrag::DataObject *d, int &) { d->setText(QStringLiteral("riga 1")); },
         {QStringLiteral("zbg OLEStartDrag  3"), QStringLiteral("zbg OLECompleteDrag 1")}},
        {"data declared only", [](oledrag::DataObject *d, int &allowed) { d->declare(oledrag::FormatText); allowed = 1; },
         {QStringLiteral("zbg OLEStartDrag  3"), QStringLiteral("zbg OLESetData 1"), QStringLiteral("zbg OLECompleteDrag 1")}},
        {"no data", [](oledrag::DataObject *, int &) {}, {QStringLiteral("zbg OLEStartDrag  3")}},
        {"no effect allowed", [](oledrag::DataObject *d, int &allowed) { d->setText(QStringLiteral("x")); allowed = 0; },
         {QStringLiteral("zbg OLEStartDrag  3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DragForm f;
        ASSERT_TRUE(f.openForm());
        // The text box answers copy, so a finished drag ends with OLECompleteDrag 1.
        f.answer = 1;
        // The case's handler runs after the logging one, so what it puts into the data object
        // never shows in the OLEStartDrag line.
        QObject::connect(f.grid, &zebGrid::OLEStartDrag, f.grid, c.start);
        // Gives the text only when asked for the text format; in the "declared only" case this is
        // the single place the text comes from, and the drop handler's read of it raises
        // OLESetData.
        QObject::connect(f.grid, &zebGrid::OLESetData, f.grid, [](oledrag::DataObject *d, int &format) {
            if (format == oledrag::FormatText)
                d->setText(QStringLiteral("riga 1"));
        });
        DropEverythingOn loop(f.text->editBox()->viewport(), QPoint(3, 3));
        // Starts the grid's drag from code; with DropEverythingOn installed it ends on the text
        // box before the call returns.
        f.grid->hfg()->OLEDrag();
        QStringList sourceOnly;
        for (const QString &line : f.log)
            if (line.startsWith(QLatin1String("zbg ")) && !line.contains(QLatin1String("OLEGiveFeedback")))
                sourceOnly << line;
        EXPECT_EQ(sourceOnly, c.sourceEvents);
        // Only a drag that reached OLECompleteDrag was dropped, so only then must the target have
        // received "riga 1".
        const bool dropped = c.sourceEvents.last().contains(QLatin1String("OLECompleteDrag"));
        EXPECT_EQ(f.droppedText, dropped ? QStringLiteral("riga 1") : QString());
    }
}

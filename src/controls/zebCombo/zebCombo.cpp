/*
 * Implements a code list on top of ComboControl. Each entry's item data holds either a code or, in
 * KeyString mode, a slot number into m_keyTable. Entries added with AddItem are kept sorted by
 * text, while Refresh adds them in query order. Value, setValue and getText go between codes or
 * keys and entries through entryOf and keySlot. Match runs on validation and turns typed text into
 * a selected entry through findSorted, using the index recorded when focus arrived. The event
 * filter sends inner-box events to manual dropping, automatic text dragging and DblClick, then to
 * the base class's key handling.
 */
#include "controls/zebCombo/zebCombo.h"

#include "app/core/DbClass.h"
#include "app/core/Messages.h"
#include "controls/form/ControlFactory.h"
#include "controls/form/OleDrag.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/WinKeys.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

QUV_REGISTER_CONTROL(zebCombo)

zebCombo::zebCombo(QWidget *parent)
    : ComboControl(true, parent), m_drop(std::make_unique<oledrag::DropEvents>())
{
    // Match compares against this index to report Modificato.
    connect(this, &Control::GotFocus, this, [this] { m_enterIndex = cmb()->currentIndex(); });
    // Drop coordinates are scaled from pixels to twips for OLEDragOver and OLEDragDrop.
    m_drop->scaleX = twipsPerPixelX;
    m_drop->scaleY = twipsPerPixelY;
    m_drop->over = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y, int state) {
        emit OLEDragOver(data, effect, button, shift, x, y, state);
    };
    m_drop->drop = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y) {
        emit OLEDragDrop(data, effect, button, shift, x, y);
    };
    // With the default drop mode 0, neither the box nor its line edit accepts drops.
    applyDropMode();
}

zebCombo::~zebCombo() = default;

void zebCombo::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    // The same colour goes to the control's surface and to the inner box.
    applyColors(c, c);
}

int zebCombo::Count() const
{
    return cmb()->count();
}

QWidget *zebCombo::hWnd() const
{
    return cmb();
}

void zebCombo::setKeyString(bool on)
{
    m_keyString = on;
    propertyChanged(QStringLiteral("KeyString"));
    // Turning the mode on at run time starts an empty table of 11 slots and discards any keys
    // stored before.
    if (on && userMode())
        m_keyTable = QStringList(11, QString());
}

QString zebCombo::List(int index) const
{
    // An index out of range gives an empty string, as QComboBox::itemText does.
    return cmb()->itemText(index);
}

int zebCombo::ListIndex() const
{
    return cmb()->currentIndex();
}

void zebCombo::setListIndex(int index)
{
    select(index);
}

void zebCombo::setMatchEntry(int v)
{
    m_matchEntry = v;
    propertyChanged(QStringLiteral("MatchEntry"));
}

void zebCombo::applyPointer()
{
    // The cursor is also set on the line edit, which covers the box's text area and otherwise
    // shows its own cursor.
    applyMousePointer(cmb(), m_mousePointer, m_mouseIcon);
    if (cmb()->lineEdit())
        applyMousePointer(cmb()->lineEdit(), m_mousePointer, m_mouseIcon);
}

void zebCombo::setMouseIcon(const Picture &icon)
{
    Control::setMouseIcon(icon);
    applyPointer();
}

void zebCombo::setMousePointer(int pointer)
{
    Control::setMousePointer(pointer);
    applyPointer();
}

void zebCombo::setOLEDragMode(int v)
{
    m_oleDragMode = v;
    // A press recorded under the previous mode must not start a drag under the new one.
    m_dragPending = false;
    propertyChanged(QStringLiteral("OLEDragMode"));
}

void zebCombo::setOleDropMode(int v)
{
    m_oleDropMode = v;
    propertyChanged(QStringLiteral("OLEDropMdoe"));
    applyDropMode();
}

void zebCombo::applyDropMode()
{
    // Only manual mode lets the box itself take drops, which m_drop turns into events in
    // eventFilter. Automatic mode only lets the line edit accept, so its own drop handling inserts
    // the text.
    cmb()->setAcceptDrops(m_oleDropMode == 1);
    cmb()->lineEdit()->setAcceptDrops(m_oleDropMode == 1 || m_oleDropMode == 2);
}

bool zebCombo::dragFilter(QEvent *event)
{
    QLineEdit *edit = cmb()->lineEdit();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_dragPending = false;
        // Anything but a left press at run time, in automatic mode, on a box with selected text,
        // passes on to the line edit.
        if (m_oleDragMode != 1 || !userMode() || e->button() != Qt::LeftButton || !edit->hasSelectedText())
            return false;
        // The press must land on a selected character. With a selection starting at 3 and 4
        // characters long, positions 3 to 6 qualify and 7 does not.
        const int at = edit->cursorPositionAt(e->position().toPoint());
        const int from = edit->selectionStart();
        if (at < from || at >= from + int(edit->selectedText().size()))
            return false;
        // Kept for a drag: the press does not drop the selection.
        m_dragPending = true;
        m_dragFrom = e->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_dragPending || !(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - m_dragFrom).manhattanLength() < QApplication::startDragDistance())
            return m_dragPending;
        m_dragPending = false;
        dragSelectedText();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragPending) {
            // A click on the selection without a drag places the caret as usual.
            m_dragPending = false;
            edit->setCursorPosition(edit->cursorPositionAt(m_dragFrom));
        }
        // The release is still passed on so the line edit finishes its own mouse handling.
        return false;
    default:
        return false;
    }
}

void zebCombo::dragSelectedText()
{
    QLineEdit *edit = cmb()->lineEdit();
    // Start and text are taken before the drag, because the box's contents can change before
    // startDrag returns.
    const int from = edit->selectionStart();
    const QString text = edit->selectedText();
    auto *data = new oledrag::DataObject;
    data->setText(text);
    oledrag::SourceEvents events;
    events.startDrag = [this](oledrag::DataObject *d, int &allowed) { emit OLEStartDrag(d, allowed); };
    events.setData = [this](oledrag::DataObject *d, int &format) { emit OLESetData(d, format); };
    events.giveFeedback = [this](int &effect, bool &cursors) { emit OLEGiveFeedback(effect, cursors); };
    events.completeDrag = [this](int &effect) { emit OLECompleteDrag(effect); };
    // Copy and move are both offered, and OLEStartDrag handlers can narrow them through the
    // reference. The result is the effect the drop target chose.
    const int effect = oledrag::startDrag(cmb(), data, oledrag::EffectCopy | oledrag::EffectMove, events);
    // Moved elsewhere: the text leaves the box, as if the user had deleted it.
    if (effect == oledrag::EffectMove && !m_locked && edit->text().mid(from, text.size()) == text) {
        // The text is selected again because the selection may have changed during the drag, so
        // del removes exactly the dragged characters.
        edit->setSelection(from, int(text.size()));
        edit->del();
    }
}

int zebCombo::keySlot(const QString &key) const
{
    // Only slots below the entry count are searched. With 3 entries and a 14-slot table, slots 0
    // to 2 are searched.
    const int last = std::min(int(m_keyTable.size()), Count());
    for (int slot = 0; slot < last; ++slot)
        if (m_keyTable.at(slot).compare(key, Qt::CaseInsensitive) == 0)
            return slot;
    return -1;
}

int zebCombo::entryOf(int itemNumber) const
{
    // Linear scan. With duplicate item numbers, the first entry in list order wins.
    for (int i = 0; i < Count(); ++i)
        if (itemData(i) == itemNumber)
            return i;
    return -1;
}

QVariant zebCombo::Value() const
{
    const int i = cmb()->currentIndex();
    // Number mode reports 0 when nothing is selected.
    if (!m_keyString)
        return i < 0 ? 0 : itemData(i);
    if (i < 0)
        return QVariant();
    // The entry's item data is its slot. A slot past the table's end gives an empty string, not
    // null.
    return m_keyTable.value(itemData(i));
}

void zebCombo::setValue(const QVariant &value)
{
    if (!m_keyString) {
        const int code = value.toInt();
        // Codes below 1 and codes that no entry carries both clear the selection and the text.
        select(code < 1 ? -1 : entryOf(code));
        return;
    }
    if (!value.isValid() || value.isNull()) {
        select(-1);
        return;
    }
    const int slot = keySlot(value.toString());
    // The key becomes its slot, and the slot becomes the entry carrying it. An unknown key clears
    // the selection.
    select(slot < 0 ? -1 : entryOf(slot));
}

QString zebCombo::getText(const QVariant &Codice) const
{
    int item = Codice.toInt();
    if (m_keyString) {
        // In key mode the key's slot takes the place of the numeric code.
        item = keySlot(Codice.toString());
        if (item < 0)
            return QString();
    }
    const int i = entryOf(item);
    return i < 0 ? QString() : List(i);
}

int zebCombo::sortedPosition(const QString &text) const
{
    int pos = 0;
    // Entries are taken to be in sorted order, and the scan passes every entry that sorts at or
    // before the text. With "Alfa" and "beta" listed, "Beta" compares equal to "beta" and goes to
    // position 2.
    while (pos < Count() && compareText(text, List(pos)) >= 0)
        ++pos;
    return pos;
}

void zebCombo::AddItem(const QString &Testo)
{
    // Entries added without a value carry item number 0.
    insertEntry(sortedPosition(Testo), Testo, 0);
}

void zebCombo::AddItem(const QString &Testo, const QVariant &Valore)
{
    int item = Valore.toInt();
    if (m_keyString) {
        item = Count(); // the entry count after the insertion, minus 1
        if (item >= m_keyTable.size())
            m_keyTable.resize(item + 11);
        // The key is stored by insertion order while the entry goes to its sorted place, so slot
        // numbers and list positions differ.
        m_keyTable[item] = Valore.toString();
    }
    insertEntry(sortedPosition(Testo), Testo, item);
}

void zebCombo::Clear()
{
    cmb()->clear();
}

bool zebCombo::Refresh()
{
    if (sqlString.isEmpty())
        return true;
    auto rs = dbClass->quvRs(sqlString, db::LockType::ReadOnly);
    // Returning before Clear leaves the list as it was, and showError's result is passed back.
    if (!rs->isOpen())
        return showError(QString(), rs->lastError());
    Clear();
    if (m_keyString)
        m_keyTable = QStringList(rs->recordCount(), QString());
    int i = 0;
    for (; !rs->eof(); rs->moveNext()) {
        // Column 0 holds the code or key; column 1 holds the text shown.
        const QVariant text = rs->value(1);
        if (text.isNull())
            continue;
        const int item = m_keyString ? i : rs->value(0).toInt();
        if (m_keyString)
            m_keyTable[i] = rs->value(0).toString();
        // Entries are appended in query order, not sorted as AddItem does, so findSorted relies on
        // the query's own order.
        insertEntry(Count(), text.toString(), item);
        ++i;
    }
    select(-1);
    return true;
}

bool zebCombo::Match(bool &Modificato)
{
    Modificato = cmb()->currentIndex() != m_enterIndex;
    if (cmb()->currentIndex() >= 0)
        return true;
    if (Count() == 0) {
        // With an empty list, any typed text is discarded and validation passes.
        setEditText(QString());
        return true;
    }
    const QString t = cmb()->currentText().trimmed();
    if (t.isEmpty()) {
        // Required 2 warns at every validation. Other positive values warn until the first
        // warning, after which an empty field passes.
        if (Required > 0 && (Required == 2 || !m_requiredWarned)) {
            msgInfo(MsgRequired.isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : MsgRequired);
            m_requiredWarned = true;
            return false;
        }
        return true;
    }
    // A nonzero MatchEntry compares the typed text with entry beginnings, and zero compares whole
    // texts. For example, "ro" finds "Roma" only in the first case.
    if (const int i = findSorted(t, m_matchEntry != 0); i >= 0) {
        select(i);
        return true;
    }
    msgInfo(QStringLiteral("Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!"));
    return false;
}

bool zebCombo::keyDown(QKeyEvent *k)
{
    int keyCode = winkeys::keyCode(k);
    int shift = winkeys::shiftState(k->modifiers());
    emit KeyDown(keyCode, shift);
    // A KeyDown handler that sets KeyCode to 0 drops the key before the inner box handles it.
    return keyCode != 0;
}

void zebCombo::keyUp(QKeyEvent *k)
{
    int keyCode = winkeys::keyCode(k);
    int shift = winkeys::shiftState(k->modifiers());
    emit KeyUp(keyCode, shift);
}

int zebCombo::keyTyped(int keyAscii)
{
    // -1 means no character, so no KeyPress is raised.
    if (keyAscii < 0)
        return keyAscii;
    emit KeyPress(keyAscii);
    // The handler may change KeyAscii; the base class goes on with the changed code, and 0 drops
    // it.
    return keyAscii;
}

void zebCombo::indexChanged()
{
    // Clearing the selection (index -1) raises no Click.
    if (cmb()->currentIndex() >= 0)
        emit Click();
}

bool zebCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmb()->lineEdit() || watched == cmb()) {
        // In manual drop mode, an event that m_drop handles goes no further.
        if (m_oleDropMode == 1 && m_drop->handle(event, static_cast<QWidget *>(watched), this))
            return true;
        if (watched == cmb()->lineEdit() && dragFilter(event))
            return true;
    }
    // The double click still reaches the base filter afterwards.
    if (event->type() == QEvent::MouseButtonDblClick && watched == cmb()->lineEdit())
        emit DblClick();
    return ComboControl::eventFilter(watched, event);
}

void zebCombo::initProperties()
{
    // A new control takes the ambient font and starts enabled; colours and the locked state keep
    // their member defaults.
    m_font = ambientFont();
    m_enabled = true;
    applyLoaded();
}

void zebCombo::readProperties(const PropertyBag &bag)
{
    sqlString = bag.read("SqlString", "");
    MsgRequired = bag.read("MsgRequired", "");
    Required = bag.read("Required", 0);
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_enabled = bag.read("Enabled", true);
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_keyString = bag.read("KeyString", false);
    m_locked = bag.read("Locked", false);
    m_matchEntry = bag.read("MatchEntry", 0);
    readMouseProperties(bag);
    m_oleDragMode = bag.read("OLEDragMode", 0);
    m_oleDropMode = bag.read("OLEDropMdoe", 0);
    // Values are applied only after all are read. Drop mode and pointer follow separately, since
    // applyLoaded does not cover them.
    applyLoaded();
    applyDropMode();
    applyPointer();
    // As in setKeyString, key mode at run time starts with an empty key table.
    if (m_keyString && userMode())
        m_keyTable = QStringList(11, QString());
}

void zebCombo::writeProperties(PropertyBag &bag) const
{
    // Each property is written with the same default that readProperties reads it with.
    bag.write("SqlString", sqlString, "");
    bag.write("MsgRequired", MsgRequired, "");
    bag.write("Required", Required, 0);
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("KeyString", m_keyString, false);
    bag.write("Locked", m_locked, false);
    bag.write("MatchEntry", m_matchEntry, 0);
    writeMouseProperties(bag);
    bag.write("OLEDragMode", m_oleDragMode, 0);
    bag.write("OLEDropMdoe", m_oleDropMode, 0);
}

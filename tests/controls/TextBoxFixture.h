#pragma once

#include "FormFixture.h"

#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>

// Three text boxes zbt(0), zbt(1), zbt(2) in tab order on an active form; zbt(1),
// the box under test, takes `properties`. Its Validate calls Match as a form does
// and keeps the outcome. Beeps are counted; a message box nobody expects fails.
struct TextBoxForm : TestForm
{
    zebText *b = nullptr;
    int beeps = 0;
    int validations = 0;
    bool lastMatch = true;
    bool lastModified = false;
    ui::ScriptedMessageBox boxes;

    TextBoxForm()
    {
        ui::setBeepRecorder([this] { ++beeps; });
        boxes.onUnexpected = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };
    }
    ~TextBoxForm() { ui::setBeepRecorder({}); }

    zebText *box(int i) const { return host.control<zebText>("zbt", i); }

    bool openWith(const QByteArray &properties)
    {
        const QByteArray xml = R"(<form><property name="Width">6000</property><property name="Height">3000</property>
            <control kind="zebText" name="zbt" index="0"><property name="Top">120</property>
              <property name="Width">3000</property><property name="Height">330</property></control>
            <control kind="zebText" name="zbt" index="1"><property name="Top">600</property>
              <property name="Width">3000</property><property name="Height">330</property>
              <property name="TabIndex">1</property>)" + properties + R"(</control>
            <control kind="zebText" name="zbt" index="2"><property name="Top">1080</property>
              <property name="Width">3000</property><property name="Height">330</property>
              <property name="TabIndex">2</property></control></form>)";
        if (!open(xml))
            return false;
        b = box(1);
        QObject::connect(b, &Control::Validate, b, [this](bool &Cancel) {
            ++validations;
            lastMatch = b->Match(lastModified);
            Cancel = !lastMatch;
        });
        return true;
    }

    bool focusBox()
    {
        b->SetFocus();
        return QApplication::focusWidget() == b->editBox();
    }

    // True once box `i` has the focus (a message box gives it back asynchronously).
    bool waitFocus(int i) const
    {
        return QTest::qWaitFor([&] { return focusedBox() == i; }, 2000);
    }

    // Index of the box that has the focus, -1 for none of them.
    int focusedBox() const
    {
        for (int i = 0; i < 3; ++i)
            if (QApplication::focusWidget() == box(i)->editBox())
                return i;
        return -1;
    }
};

// Sends one key to the focused widget, then lets queued keystrokes act.
inline void pressKey(int key, Qt::KeyboardModifiers mods, const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (QApplication::focusWidget() == w) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
    QApplication::processEvents();
}

// A key script: characters are typed; {BS} {DEL} {LEFT} {RIGHT} {UP} {DOWN} {S-DOWN}
// {ENTER} {HOME} {END} {^V} {S-INS} {^X} {^Z} are keys; {SEL s n} sets the selection of the
// box under test.
inline void typeScript(zebText *box, const QString &script)
{
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c != QLatin1Char('{')) {
            const int key = c.unicode() <= 0xff ? c.toUpper().unicode() : 0;
            pressKey(key, Qt::NoModifier, QString(c));
            continue;
        }
        const qsizetype close = script.indexOf(QLatin1Char('}'), i);
        const QString token = script.mid(i + 1, close - i - 1);
        i = close;
        if (token.startsWith(QLatin1String("SEL "))) {
            const QStringList p = token.split(QLatin1Char(' '));
            box->setSelStart(p[1].toInt());
            box->setSelLength(p[2].toInt());
            continue;
        }
        struct Named { const char *name; int key; Qt::KeyboardModifiers mods; const char *text; };
        static const Named keys[] = {
            {"BS", Qt::Key_Backspace, Qt::NoModifier, "\b"}, {"DEL", Qt::Key_Delete, Qt::NoModifier, ""},
            {"LEFT", Qt::Key_Left, Qt::NoModifier, ""}, {"RIGHT", Qt::Key_Right, Qt::NoModifier, ""},
            {"UP", Qt::Key_Up, Qt::NoModifier, ""}, {"DOWN", Qt::Key_Down, Qt::NoModifier, ""},
            {"S-DOWN", Qt::Key_Down, Qt::ShiftModifier, ""}, {"ENTER", Qt::Key_Return, Qt::NoModifier, "\r"},
            {"HOME", Qt::Key_Home, Qt::NoModifier, ""}, {"END", Qt::Key_End, Qt::NoModifier, ""},
            {"^V", Qt::Key_V, Qt::ControlModifier, "\x16"}, {"^X", Qt::Key_X, Qt::ControlModifier, "\x18"},
            {"^Z", Qt::Key_Z, Qt::ControlModifier, "\x1a"}, {"S-INS", Qt::Key_Insert, Qt::ShiftModifier, ""},
        };
        bool found = false;
        for (const Named &k : keys)
            if (token == QLatin1String(k.name)) {
                pressKey(k.key, k.mods, QString::fromLatin1(k.text));
                found = true;
            }
        if (!found)
            ADD_FAILURE() << "unknown key " << token.toStdString();
    }
}

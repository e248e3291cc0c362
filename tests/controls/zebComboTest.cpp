/*
 * Tests zebCombo on a form that also holds an EditControl for the focus to move to. ComboForm
 * builds that form and scripts the message box, so any box not announced with expect() fails the
 * test. It also wraps Match, the call a Validate handler makes, so the messages it shows can be
 * collected. The tests cover matching typed text against the sorted list, numeric and string keys,
 * filling from a query, Required warnings, the modified flag, key events, stored settings, Locked
 * and filtering of foreign text.
 */
#include "BoxCapture.h"
#include "FormFixture.h"
#include "TestControls.h"

#include "controls/zebCombo/zebCombo.h"
#include "platform/ui/MessageBox.h"
#include "support/DbGlobals.h"
#include "support/PasteWays.h"
#include "support/Wait.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The box text Match shows when the typed text fits no entry.
const QString NoMatch = QStringLiteral("Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!");

struct ComboForm : TestForm
{
    zebCombo *c = nullptr;
    EditControl *other = nullptr;
    ui::ScriptedMessageBox box;

    // The caller's property XML goes inside the combo element. If the form fails to open, c and
    // other stay null, which is why each test asserts c first.
    explicit ComboForm(const QByteArray &properties = "")
    {
        box.onUnexpected = [](const QString &w) { ADD_FAILURE() << "unexpected box: " << w.toStdString(); };
        const QByteArray xml = R"(<form><property name="Width">6000</property><property name="Height">3000</property>
            <control kind="EditControl" name="zbt"><property name="Top">1200</property><property name="Width">1500</property>
              <property name="Height">300</property></control>
            <control kind="zebCombo" name="cmbNaz"><property name="TabIndex">1</property><property name="Width">2400</property>)" + properties + R"(</control></form>)";
        if (open(xml)) {
            c = host.control<zebCombo>("cmbNaz");
            other = dynamic_cast<EditControl *>(host.control("zbt"));
        }
    }
    void type(const QString &text)
    {
        // Clearing first makes type() replace the text rather than append to it, and the keys go
        // to the combo widget itself.
        c->cmb()->lineEdit()->clear();
        QTest::keyClicks(c->cmb(), text);
    }
    // Match as a validate handler calls it; the messages shown on the way.
    bool match(bool &changed, QStringList *messages = nullptr)
    {
        return captureBoxes(box, messages, [&] { return c->Match(changed); });
    }
};

} // namespace

TEST(zebCombo, TypedTextMatchesWholeOrBeginningOfAnEntry)
{
    // MatchEntry 1 accepts an entry that begins with the typed text, while 0 accepts only a whole
    // match; both ignore case.
    struct Case { int matchEntry; const char *typed; bool ok; int index; bool message; };
    const Case cases[] = {
        {1, "bet", true, 1, false},
        {0, "bet", false, -1, true},
        {0, "BETA", true, 1, false},
        {1, "BETA", true, 1, false},
        {0, "  alfa ", true, 0, false}, // blanks around are dropped
        {1, "betu", true, 2, false},
        {1, "c", false, -1, true},      // after the last entry
        {0, "alf", false, -1, true},    // stops at Alfa, which sorts after it
    };
    for (const Case &k : cases) {
        ComboForm f;
        ASSERT_TRUE(f.c);
        f.c->setMatchEntry(k.matchEntry);
        for (const char *t : {"Alfa", "Beta", "Betulla"})
            f.c->AddItem(QString::fromUtf8(t));
        f.type(QString::fromUtf8(k.typed));
        // Only a failing match shows the box, and the test must announce it before the call.
        if (k.message)
            f.box.expect(ui::IdOk);
        bool changed = false;
        QStringList shown;
        EXPECT_EQ(f.match(changed, &shown), k.ok) << k.typed;
        EXPECT_EQ(f.c->ListIndex(), k.index) << k.typed;
        EXPECT_EQ(shown, k.message ? QStringList{NoMatch} : QStringList()) << k.typed;
        // A match replaces the typed text with the entry's own spelling; for example, "BETA"
        // becomes "Beta".
        if (k.ok) {
            EXPECT_EQ(f.c->Text(), f.c->List(k.index));
        } else {
            EXPECT_EQ(f.c->Text(), QString::fromUtf8(k.typed)); // left as typed
        }
    }
}

// AddItem keeps the list sorted ignoring case, and each entry carries a key that Value, setValue
// and getText work through.
TEST(zebCombo, AddItemSortsAndKeysFindTheirEntries)
{
    ComboForm f;
    ASSERT_TRUE(f.c);
    f.c->AddItem("Beta", 2);
    f.c->AddItem("alfa", 1);
    f.c->AddItem("Gamma", 3);
    f.c->AddItem("beta", 4); // after the equal text
    EXPECT_EQ(f.c->Count(), 4);
    const QStringList listed{f.c->List(0), f.c->List(1), f.c->List(2), f.c->List(3)};
    EXPECT_EQ(listed, (QStringList{"alfa", "Beta", "beta", "Gamma"}));
    EXPECT_EQ(f.c->ListIndex(), -1); // adding selects nothing
    // In number mode, setValue(3) selects the entry with key 3, Gamma. getText(4) finds "beta",
    // and an unknown key gives an empty string.
    f.c->setValue(3);
    EXPECT_EQ(f.c->Text(), QStringLiteral("Gamma"));
    EXPECT_EQ(f.c->getText(4), QStringLiteral("beta"));
    EXPECT_EQ(f.c->getText(9), QString());
    // Zero, negative, unknown and null values all clear the selection and the text, and Value then
    // reads back as 0 rather than null.
    for (const QVariant &v : {QVariant(0), QVariant(-2), QVariant(9), QVariant()}) {
        f.c->setValue(3);
        f.c->setValue(v);
        EXPECT_EQ(f.c->ListIndex(), -1) << v.toString().toStdString();
        EXPECT_EQ(f.c->Text(), QString());
        EXPECT_EQ(f.c->Value(), QVariant(0));
    }

    // With KeyString the keys are strings compared ignoring case. Value returns the stored key, a
    // null value reads back invalid, and an unknown key selects nothing.
    ComboForm k(R"(<property name="KeyString">True</property>)");
    ASSERT_TRUE(k.c);
    k.c->AddItem("Beta", "B");
    k.c->AddItem("Alfa", "A");
    // Index 0 is Alfa because the list is sorted, so its key "A" comes back.
    k.c->setListIndex(0);
    EXPECT_EQ(k.c->Value(), QVariant("A"));
    k.c->setValue("b");
    EXPECT_EQ(k.c->Text(), QStringLiteral("Beta"));
    EXPECT_EQ(k.c->getText("a"), QStringLiteral("Alfa"));
    k.c->setValue(QVariant());
    EXPECT_FALSE(k.c->Value().isValid());
    k.c->setValue("Z");
    EXPECT_EQ(k.c->ListIndex(), -1);
}

// The rows inserted here join the Nazioni table the globals already provide. The query's first
// column gives the key and its second the text shown.
TEST(zebCombo, RefreshFillsFromTheQueryInNumberAndKeyMode)
{
    DbGlobals<> g;
    g.db.insert("Nazioni", {{"nazID", 4}, {"nazDesc", QVariant()}});
    g.db.insert("Nazioni", {{"nazID", 5}, {"nazDesc", "AUSTRIA"}});
    ASSERT_TRUE(g.open());
    ComboForm f(R"(<property name="SqlString">SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc</property>
                   <property name="MatchEntry">1</property>)");
    ASSERT_TRUE(f.c);
    ASSERT_TRUE(f.c->Refresh());
    ASSERT_EQ(f.c->Count(), 4); // the null description is left out
    EXPECT_EQ(f.c->List(0), QStringLiteral("AUSTRIA"));
    EXPECT_EQ(f.c->ListIndex(), -1);
    f.c->setValue(2);
    EXPECT_EQ(f.c->Text(), QStringLiteral("GERMANIA"));
    EXPECT_EQ(f.c->Value(), QVariant(2));
    // With MatchEntry 1, the beginning "sviz" is enough to pick the entry whose key is 3.
    f.type("sviz");
    bool changed = false;
    EXPECT_TRUE(f.match(changed));
    EXPECT_EQ(f.c->Value(), QVariant(3));

    f.c->sqlString.clear();
    EXPECT_TRUE(f.c->Refresh()); // an empty query keeps the entries
    EXPECT_EQ(f.c->Count(), 4);

    // In KeyString mode Refresh takes the codes as strings sorted as text, so D12 comes before D5.
    // setValue matches "d5" ignoring case, while Value gives back the stored "D5".
    ComboForm k(R"(<property name="KeyString">True</property>)");
    ASSERT_TRUE(k.c);
    k.c->sqlString = QStringLiteral("SELECT codAlfa, codDesc FROM Codici WHERE codType = 2 ORDER BY codAlfa");
    ASSERT_TRUE(k.c->Refresh());
    ASSERT_EQ(k.c->Count(), 4);
    k.c->setValue("d5");
    EXPECT_EQ(k.c->Value(), QVariant("D5"));
    EXPECT_EQ(k.c->getText("D12"), k.c->List(1)); // D1, D12, D15, D5
}

TEST(zebCombo, RequiredWarnsOnceOrEveryTimeAndAnEmptyListTakesAnyText)
{
    // Required 1 warns only on the first failed attempt and accepts after that; Required 2 warns
    // every time. In both cases changed comes out false.
    for (int required : {1, 2}) {
        ComboForm f(R"(<property name="Required">)" + QByteArray::number(required) + R"(</property>
                       <property name="MsgRequired">Attenzione, Paese estero richiesto.</property>)");
        ASSERT_TRUE(f.c);
        f.c->AddItem("Francia", 1);
        ASSERT_TRUE(f.c->SetFocus());
        for (int attempt = 0; attempt < 3; ++attempt) {
            const bool warns = required == 2 || attempt == 0;
            if (warns)
                f.box.expect(ui::IdOk);
            // Starts true so the check below proves that Match set it to false.
            bool changed = true;
            QStringList shown;
            EXPECT_EQ(f.match(changed, &shown), !warns) << required << " " << attempt;
            EXPECT_EQ(shown, warns ? QStringList{"Attenzione, Paese estero richiesto."} : QStringList());
            EXPECT_FALSE(changed);
        }
    }
    // With no entries Match accepts any text but clears it.
    ComboForm empty(R"(<property name="Required">2</property>)");
    ASSERT_TRUE(empty.c);
    empty.type("qualsiasi");
    bool changed = true;
    EXPECT_TRUE(empty.match(changed));
    EXPECT_EQ(empty.c->Text(), QString());

    // Without MsgRequired the box shows a built-in text instead.
    ComboForm plain(R"(<property name="Required">1</property>)");
    plain.c->AddItem("Francia", 1);
    plain.box.expect(ui::IdOk);
    EXPECT_FALSE(plain.match(changed));
    EXPECT_EQ(plain.box.shown().value(0).text, QStringLiteral("Attenzione, campo richiesto!"));
}

TEST(zebCombo, ModifiedIsMeasuredAgainstTheSelectionAtFocusEntry)
{
    ComboForm f;
    ASSERT_TRUE(f.c);
    for (const char *t : {"Alfa", "Beta", "Gamma"})
        f.c->AddItem(QString::fromUtf8(t));
    bool changed = true;
    // Running Match from Validate makes a refusal cancel the focus move. changed records whether
    // the selection differs from the one the combo had when it got the focus.
    QObject::connect(f.c, &Control::Validate, f.c, [&](bool &cancel) { cancel = !f.c->Match(changed); });

    // None selected on entry, a matching text typed: selected, not modified.
    ASSERT_TRUE(f.c->SetFocus());
    f.type("beta");
    ASSERT_TRUE(f.other->SetFocus());
    EXPECT_EQ(f.c->ListIndex(), 1);
    EXPECT_FALSE(changed);

    // Another entry picked from the list: modified.
    ASSERT_TRUE(f.c->SetFocus());
    QTest::keyClick(f.c->cmb(), Qt::Key_Down);
    EXPECT_EQ(f.c->ListIndex(), 2);
    ASSERT_TRUE(f.other->SetFocus());
    EXPECT_TRUE(changed);

    // The text of the entry selected on entry typed again: modified.
    ASSERT_TRUE(f.c->SetFocus());
    f.type("Gamma");
    EXPECT_EQ(f.c->ListIndex(), -1); // editing leaves no entry selected
    ASSERT_TRUE(f.other->SetFocus());
    EXPECT_EQ(f.c->ListIndex(), 2);
    EXPECT_TRUE(changed);

    // A refused text keeps the focus.
    ASSERT_TRUE(f.c->SetFocus());
    f.type("zeta");
    // The box is shown during the focus move. SetFocus on the other control then returns false,
    // and the combo gets the focus back, possibly only after queued work, hence EXPECT_SOON.
    f.box.expect(ui::IdOk);
    EXPECT_FALSE(f.other->SetFocus());
    EXPECT_SOON(f.c->cmb()->hasFocus());
}

// KeyDown and KeyUp report key codes (66 and 88 for B and X, 13 for Enter), while KeyPress reports
// the character and lets its handler rewrite it. Here 'x' reaches the text as 'y', and an Enter
// set to 0 is swallowed, so the focus stays.
TEST(zebCombo, KeyEventsComeFirstAndEnterMovesOn)
{
    ComboForm f;
    ASSERT_TRUE(f.c);
    QList<int> downs, presses, ups;
    bool dropEnter = true;
    QObject::connect(f.c, &zebCombo::KeyDown, f.c, [&](int &k, int &) { downs << k; });
    QObject::connect(f.c, &zebCombo::KeyUp, f.c, [&](int &k, int &) { ups << k; });
    QObject::connect(f.c, &zebCombo::KeyPress, f.c, [&](int &k) {
        presses << k;
        if (k == 13 && dropEnter)
            k = 0;
        if (k == 'x')
            k = 'y';
    });
    ASSERT_TRUE(f.c->SetFocus());
    QTest::keyClick(f.c->cmb(), Qt::Key_B);
    QTest::keyClick(f.c->cmb(), Qt::Key_X);
    EXPECT_EQ(f.c->Text(), QStringLiteral("by"));
    QTest::keyClick(f.c->cmb(), Qt::Key_Return);
    // processEvents lets a queued focus move run before the focus is checked.
    QApplication::processEvents();
    EXPECT_TRUE(f.c->cmb()->hasFocus());
    EXPECT_EQ(presses, (QList<int>{'b', 'x', 13}));
    EXPECT_EQ(downs, (QList<int>{66, 88, 13}));
    EXPECT_EQ(ups, (QList<int>{66, 88, 13}));
    dropEnter = false;
    // Once Enter gets through, it moves the focus to the edit control and adds no entry.
    QTest::keyClick(f.c->cmb(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f.other->edit->hasFocus());
    EXPECT_EQ(f.c->Count(), 0); // Enter adds no entry
}

// Each setting given in the XML reads back through its accessor and is written back in this fixed
// order. A combo with no settings writes nothing at all.
TEST(zebCombo, StoredSettingsRoundTripInTheirOrder)
{
    ComboForm f(R"(<property name="SqlString">SELECT a, b FROM t</property><property name="MsgRequired">m</property>
        <property name="Required">2</property><property name="BackColor">0x00FF0000</property>
        <property name="KeyString">True</property><property name="Locked">True</property>
        <property name="MatchEntry">1</property><property name="MousePointer">2</property>
        <property name="OLEDragMode">1</property><property name="OLEDropMdoe">1</property>)");
    ASSERT_TRUE(f.c);
    EXPECT_EQ(f.c->sqlString, QStringLiteral("SELECT a, b FROM t"));
    EXPECT_EQ(f.c->Required, 2);
    EXPECT_TRUE(f.c->KeyString());
    EXPECT_TRUE(f.c->Locked());
    EXPECT_EQ(f.c->OleDropMode(), 1);
    PropertyBag bag;
    f.c->writeProperties(bag);
    EXPECT_EQ(bag.names(), (QStringList{"SqlString", "MsgRequired", "Required", "BackColor", "KeyString", "Locked",
                                        "MatchEntry", "MousePointer", "OLEDragMode", "OLEDropMdoe"}));
    PropertyBag defaults;
    ComboForm plain;
    plain.c->writeProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty()) << defaults.names().join(",").toStdString();
}

// While Locked, neither the Down arrow nor typing changes the text or the value.
TEST(zebCombo, LockedBoxKeepsItsEntry)
{
    ComboForm f(R"(<property name="Locked">True</property>)");
    ASSERT_TRUE(f.c);
    f.c->AddItem("Alfa", 1);
    f.c->AddItem("Beta", 2);
    f.c->setValue(1);
    ASSERT_TRUE(f.c->SetFocus());
    QTest::keyClick(f.c->cmb(), Qt::Key_Down);
    QTest::keyClicks(f.c->cmb(), "zz");
    EXPECT_EQ(f.c->Text(), QStringLiteral("Alfa"));
    EXPECT_EQ(f.c->Value(), QVariant(1));
}

// Typed or put in from outside, the field keeps only the characters the code page
// carries, without control codes.
TEST(zebCombo, TextOutsideTheCodePageAndControlCodesNeverReachTheField)
{
    // Each way of putting text into the line edit, plus typing key by key, is tried with each
    // foreign text. The field must end as "x" followed only by the part the test data marks as
    // kept.
    QList<LinePasteWay> ways = linePasteWays();
    ways << LinePasteWay{"typing", [](QLineEdit *e, const QString &t) { typeEach(e, t); }};
    for (const LinePasteWay &way : std::as_const(ways))
        for (const ForeignText &t : foreignTexts()) {
            SCOPED_TRACE(std::string(way.name) + ": " + t.name);
            ComboForm f(R"(<property name="OLEDropMdoe">2</property>)");
            ASSERT_TRUE(f.c);
            ASSERT_TRUE(f.c->SetFocus());
            f.type(QStringLiteral("x"));
            way.paste(f.c->cmb()->lineEdit(), t.in);
            EXPECT_EQ(f.c->Text(), QStringLiteral("x") + t.kept);
        }
}

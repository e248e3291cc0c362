/*
 * Tests the municipality picker comboCom on a form that also holds an EditControl to move the
 * focus to, over the fixture database plus four inserted municipalities. The tests cover lookup by
 * a name's beginning with "_" and "%" wildcards, refusal of ambiguous and missing names, key
 * filtering, loading by value, required warnings, the background colour and pasted text. Each test
 * builds a fresh ComForm, which inserts its rows and opens the database before loading the form.
 * Message boxes go through a scripted box that fails the test on any box not announced with
 * expect().
 */
#include "BoxCapture.h"
#include "FormFixture.h"
#include "TestControls.h"

#include "controls/comboCom/comboCom.h"
#include "platform/ui/MessageBox.h"
#include "support/DbGlobals.h"
#include "support/PasteWays.h"
#include "support/Wait.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Exact text of the message expected when no municipality begins with the typed text.
const QString NotFound = QStringLiteral("Attenzione, Comune non trovato!");

// The fixture's municipalities plus names that begin others and a name found in two provinces.
struct ComForm : TestForm
{
    // Database over the fixture; rows are inserted through it before open() hands the file to the
    // application's database object.
    DbGlobals<> g;
    comboCom *c = nullptr;
    EditControl *other = nullptr;
    // Each test announces with expect() the boxes it awaits; any other box fails the test.
    ui::ScriptedMessageBox box;

    explicit ComForm(const QByteArray &properties = "")
    {
        box.onUnexpected = [](const QString &w) { ADD_FAILURE() << "unexpected box: " << w.toStdString(); };
        // Two CASTELLETTO rows with the same municipality code in provinces 1 and 4 make that name
        // ambiguous; CASTELLETTO STURA also begins with it, and CASTAGNETO PO shares the beginning
        // "CAST".
        const QList<QVariantMap> rows = {
            {{"prvIstat", 1}, {"comIstat", 150}, {"comDesc", "CASTELLETTO"}, {"comCap", "10010"}, {"comCCIAA", 1}},
            {{"prvIstat", 4}, {"comIstat", 150}, {"comDesc", "CASTELLETTO"}, {"comCap", "12060"}, {"comCCIAA", 4}},
            {{"prvIstat", 4}, {"comIstat", 160}, {"comDesc", "CASTELLETTO STURA"}, {"comCap", "12040"}, {"comCCIAA", 4}},
            {{"prvIstat", 1}, {"comIstat", 170}, {"comDesc", "CASTAGNETO PO"}, {"comCap", "10090"}, {"comCCIAA", 1}},
        };
        for (const QVariantMap &r : rows)
            g.db.insert("Comuni", r);
        // Opened only after the rows are in, since open() closes the fixture's own connection
        // first.
        EXPECT_TRUE(g.open());
        const QByteArray xml = R"(<form><property name="Width">5000</property><property name="Height">2000</property>
            <control kind="EditControl" name="zbt"><property name="Top">900</property><property name="Width">1500</property>
              <property name="Height">300</property></control>
            <control kind="comboCom" name="cmbCom"><property name="TabIndex">1</property><property name="Width">2400</property>)" + properties + R"(</control></form>)";
        // If the form fails to load, `c` and `other` stay null; each test asserts `c` before using
        // it.
        if (open(xml)) {
            c = host.control<comboCom>("cmbCom");
            other = dynamic_cast<EditControl *>(host.control("zbt"));
        }
    }
    QLineEdit *edit() const { return c->cmb()->lineEdit(); }
    // What the user leaves in the field (pasted: the key filter does not apply).
    void paste(const QString &text)
    {
        edit()->selectAll();
        // Inserting over the full selection replaces the whole text without sending any key
        // events.
        edit()->insert(text);
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < c->cmb()->count(); ++i)
            out << c->cmb()->itemText(i);
        return out;
    }
    // Validation through Match, then `text` typed into the focused box.
    bool typeValidated(const char *text, bool &changed)
    {
        // A failed Match cancels Validate, so leaving the field is refused. `changed` is kept by
        // reference and must outlive the form; each call adds one more connection.
        QObject::connect(c, &Control::Validate, c, [this, &changed](bool &cancel) { cancel = !c->Match(changed); });
        if (!c->SetFocus())
            return false;
        // Typed into the inner combo box, so its key filter applies.
        QTest::keyClicks(c->cmb(), text);
        return true;
    }
    bool match(bool &changed, QStringList *messages = nullptr)
    {
        // Only the boxes shown during this Match are appended to `messages`.
        return captureBoxes(box, messages, [&] { return c->Match(changed); });
    }
};

} // namespace

TEST(comboCom, TypedNamesAreLookedUpByTheirBeginning)
{
    struct Case
    {
        const char *text;
        bool ok;
        QStringList entries;
        const char *shown; // the field after Match
        // Value is the province code times 1000 plus the municipality code: province 1,
        // municipality 150 gives 1150; 0 when nothing is found.
        int value;
        bool message;
        // Whether Match left the list due to drop down.
        bool dropsDown;
    };
    // "CASTE" and the full "CASTELLETTO" both find three names, so both are refused; the field
    // shows the first entry and takes its value 1150. Text with a quote or parenthesis is searched
    // as it stands and simply not found.
    const Case cases[] = {
        {"CUN", true, {"CUNEO"}, "CUNEO", 4078, false, false},                          // unique
        {"CASTE", false, {"CASTELLETTO", "CASTELLETTO", "CASTELLETTO STURA"}, "CASTELLETTO", 1150, false, true},
        {"CASTELLETTO", false, {"CASTELLETTO", "CASTELLETTO", "CASTELLETTO STURA"}, "CASTELLETTO", 1150, false, true},
        {"CASTA", true, {"CASTAGNETO PO"}, "CASTAGNETO PO", 1170, false, false},
        {"ZURIGO", false, {}, "ZURIGO", 0, true, false},                                // missing
        {"agliè", true, {"AGLIÈ"}, "AGLIÈ", 1003, false, false},                        // accent, any case
        {"  torino ", true, {"TORINO"}, "TORINO", 1272, false, false},
        {"T_RINO", true, {"TORINO"}, "TORINO", 1272, false, false},                     // "_" one character
        {"%NEO", true, {"CUNEO"}, "CUNEO", 4078, false, false},                         // "%" any run
        {"D'ORO", false, {}, "D'ORO", 0, true, false},                                  // a quote is just a character
        {"X') OR 1=1 --", false, {}, "X') OR 1=1 --", 0, true, false},
    };
    for (const Case &k : cases) {
        // A fresh form per case: Match skips the query when the text equals the last search, so a
        // form reused across cases could carry that over.
        ComForm f;
        ASSERT_TRUE(f.c);
        f.paste(QString::fromUtf8(k.text));
        // The not-found message is announced before Match shows it, and answered with OK.
        if (k.message)
            f.box.expect(ui::IdOk);
        bool changed = false;
        QStringList shown;
        EXPECT_EQ(f.match(changed, &shown), k.ok) << k.text;
        // Each pasted text counts as a change, since no focus entry took it as the starting text.
        EXPECT_TRUE(changed);
        EXPECT_EQ(f.entries(), k.entries) << k.text;
        EXPECT_EQ(f.c->Text(), QString::fromUtf8(k.shown)) << k.text;
        EXPECT_EQ(f.c->Value(), k.value) << k.text;
        EXPECT_EQ(shown, k.message ? QStringList{NotFound} : QStringList()) << k.text;
        EXPECT_EQ(f.c->dropDownPending(), k.dropsDown) << k.text;
        if (k.message) {
            // After a refused missing name, the trimmed text is left selected for retyping.
            EXPECT_EQ(f.edit()->selectedText(), QString::fromUtf8(k.shown).trimmed());
        }
    }
}

TEST(comboCom, SeveralNamesAreRefusedOnceAndTheListDropsDown)
{
    ComForm f;
    ASSERT_TRUE(f.c);
    bool changed = false;
    ASSERT_TRUE(f.typeValidated("castelletto", changed));
    EXPECT_EQ(f.c->Text(), QStringLiteral("CASTELLETTO")); // typed in upper case
    // The first attempt to leave with three matches is refused; the focus stays in the picker and
    // its list drops down shortly after.
    EXPECT_FALSE(f.other->SetFocus());
    EXPECT_TRUE(f.c->cmb()->hasFocus());
    EXPECT_SOON(f.c->cmb()->view()->isVisible());
    f.c->cmb()->hidePopup();
    // The second in the list, the same name in the other province.
    f.c->cmb()->setCurrentIndex(1);
    // Index 1 is CASTELLETTO in province 4, so leaving is now accepted with 4150, that province's
    // data and that row's postal code.
    EXPECT_TRUE(f.other->SetFocus());
    EXPECT_TRUE(changed);
    EXPECT_EQ(f.c->Value(), 4150);
    EXPECT_EQ(f.c->Sigla(), QStringLiteral("CN"));
    EXPECT_EQ(f.c->Provincia(), QStringLiteral("CUNEO"));
    EXPECT_EQ(f.c->cap(), QStringLiteral("12060"));
    EXPECT_EQ(f.c->CCIAA(), 4);
    EXPECT_EQ(f.c->istatProvincia(), 4);
    EXPECT_EQ(f.c->istatComune(), 150);

    // Once listed, the whole name typed again is taken at once.
    ASSERT_TRUE(f.c->SetFocus());
    f.edit()->selectAll();
    QTest::keyClicks(f.c->cmb(), "CASTELLETTO STURA");
    // The full name CASTELLETTO STURA matches only itself among the listed entries, so it is
    // accepted on the first try with 4160.
    EXPECT_TRUE(f.other->SetFocus());
    EXPECT_EQ(f.c->Value(), 4160);
    // No message box at all over the whole test: the ambiguous name drops the list instead.
    EXPECT_TRUE(f.box.shown().isEmpty());
}

// Tab in the dropped list takes the highlighted name and moves on, as with the list closed.
TEST(comboCom, TabInTheDroppedListTakesTheHighlightedNameAndMovesOn)
{
    const struct
    {
        int downs;
        int value;
    } cases[] = {{0, 1150}, {1, 4150}, {2, 4160}};
    for (const auto &k : cases) {
        ComForm f;
        ASSERT_TRUE(f.c);
        bool changed = false;
        ASSERT_TRUE(f.typeValidated("castelletto", changed));
        QTest::keyClick(f.edit(), Qt::Key_Tab); // refused: the list drops down
        QAbstractItemView *list = f.c->cmb()->view();
        ASSERT_SOON(list->isVisible()) << k.downs;
        for (int i = 0; i < k.downs; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        // Tab in the open list closes it, takes the highlighted entry and moves the focus to the
        // other control, with no second refusal.
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_FALSE(list->isVisible()) << k.downs;
        EXPECT_SOON(f.other->edit->hasFocus()) << k.downs;
        EXPECT_EQ(f.c->Value(), k.value) << k.downs;
        EXPECT_TRUE(f.box.shown().isEmpty()) << k.downs;
    }
}

TEST(comboCom, MissingNameIsRefusedAgainWithoutAQuery)
{
    ComForm f;
    ASSERT_TRUE(f.c);
    f.paste("ZURIGO");
    f.box.expect(ui::IdOk);
    bool changed = false;
    // The first Match queries, finds nothing and shows the one announced message.
    EXPECT_FALSE(f.match(changed));
    EXPECT_FALSE(f.match(changed)); // same text: no query, no message
    // One box over both calls, and the text and the empty list are kept as they were.
    EXPECT_EQ(f.box.shown().size(), 1);
    EXPECT_EQ(f.c->Text(), QStringLiteral("ZURIGO"));
    EXPECT_EQ(f.c->cmb()->count(), 0);
}

TEST(comboCom, KeysAreFilteredAndEnterMovesOn)
{
    ComForm f;
    ASSERT_TRUE(f.c);
    ASSERT_TRUE(f.c->SetFocus());
    QTest::keyClicks(f.c->cmb(), "agli");
    // "è" is accepted and upper-cased to "È".
    QTest::sendKeyEvent(QTest::Click, f.c->cmb(), Qt::Key_Egrave, QStringLiteral("è"), Qt::NoModifier);
    // A character outside the code page is refused too, not taken as "?".
    QTest::sendKeyEvent(QTest::Click, f.c->cmb(), Qt::Key_unknown, QStringLiteral("ł"), Qt::NoModifier);
    // Letters, digits, the quote, "%" and "?" all pass the filter; the result is upper case and
    // holds neither the refused "è" nor "ł".
    QTest::keyClicks(f.c->cmb(), "z1'%?");
    EXPECT_EQ(f.c->Text(), QStringLiteral("AGLIZ1'%?"));
    f.edit()->clear();
    QTest::keyClicks(f.c->cmb(), "cuneo");
    bool changed = false;
    // Hooked only now, so the typing above is not validated.
    QObject::connect(f.c, &Control::Validate, f.c, [&](bool &cancel) { cancel = !f.c->Match(changed); });
    // Return validates "cuneo" and, once Match accepts it, moves the focus to the other control.
    QTest::keyClick(f.c->cmb(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f.other->edit->hasFocus());
    EXPECT_EQ(f.c->Value(), 4078);
}

TEST(comboCom, ValueAndLetValueLoadOrEmpty)
{
    ComForm f;
    ASSERT_TRUE(f.c);
    // Loading by value fills the name, postal code and province, and records the name as the last
    // search, so the same text is not queried again.
    f.c->setValue(1003);
    EXPECT_EQ(f.c->Text(), QStringLiteral("AGLIÈ"));
    EXPECT_EQ(f.c->Value(), 1003);
    EXPECT_EQ(f.c->cap(), QStringLiteral("10011"));
    EXPECT_EQ(f.c->Sigla(), QStringLiteral("TO"));
    EXPECT_EQ(f.c->lastSearch(), QStringLiteral("AGLIÈ"));
    // letValue combines province 104 and municipality 9 into 104009 and loads that row.
    EXPECT_EQ(f.c->letValue(104, 9), 104009);
    EXPECT_EQ(f.c->CCIAA(), 91);
    EXPECT_EQ(f.c->Provincia(), QStringLiteral("OLBIA-TEMPIO"));
    // Zero, a negative code, null, non-numeric text, an unknown code and empty text each clear
    // every field.
    for (const QVariant &v : {QVariant(0), QVariant(-1003), QVariant(), QVariant("abc"), QVariant(12345), QVariant("")}) {
        // Starting from a valid value each time, so the clearing is observed.
        f.c->setValue("4078");
        ASSERT_EQ(f.c->Value(), 4078);
        f.c->setValue(v);
        EXPECT_EQ(f.c->Value(), 0) << v.toString().toStdString();
        EXPECT_EQ(f.c->Text(), QString());
        EXPECT_EQ(f.c->istatProvincia(), 0);
        EXPECT_EQ(f.c->istatComune(), 0);
        EXPECT_EQ(f.c->CCIAA(), 0);
        EXPECT_EQ(f.c->cap(), QString());
        EXPECT_EQ(f.c->Provincia(), QString());
        EXPECT_EQ(f.c->Sigla(), QString());
    }
    // A null province gives 0 whatever the municipality code.
    EXPECT_EQ(f.c->letValue(QVariant(), 3), 0);
}

TEST(comboCom, RequiredWarningAndUnchangedText)
{
    for (int required : {1, 2}) {
        ComForm f(R"(<property name="Required">)" + QByteArray::number(required) + R"(</property>)");
        ASSERT_TRUE(f.c);
        bool changed = true;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Required 1 warns only on the first attempt and then lets the empty field through;
            // Required 2 warns every time.
            const bool warns = required == 2 || attempt == 0;
            if (warns)
                f.box.expect(ui::IdOk);
            EXPECT_EQ(f.match(changed), !warns) << required << " " << attempt;
            // An empty field never counts as changed.
            EXPECT_FALSE(changed);
        }
        EXPECT_EQ(f.box.shown().value(0).text, QStringLiteral("Attenzione, campo Comune richiesto!"));
        f.c->setValue(0); // re-arms the warning
        f.box.expect(ui::IdOk);
        EXPECT_FALSE(f.match(changed));
    }
    // A field left unchanged since the focus entered is accepted whatever its text.
    ComForm f(R"(<property name="MsgRequired">Attenzione, campo comune richiesto.</property>)");
    ASSERT_TRUE(f.c);
    // Pasted before the focus enters, so the focus entry takes NESSUNO as the starting text.
    f.paste("NESSUNO");
    ASSERT_TRUE(f.c->SetFocus());
    bool changed = true;
    // Accepted without a lookup or a box, even though no municipality has that name.
    EXPECT_TRUE(f.match(changed));
    EXPECT_FALSE(changed);
}

TEST(comboCom, BackStyleZeroShowsTheContainerColourWithoutFocus)
{
    ComForm f(R"(<property name="BackStyle">0</property><property name="BackColor">0x0000FFFF</property>)");
    ASSERT_TRUE(f.c);
    const QColor yellow(255, 255, 0);
    // Without the focus the stored back colour is not shown.
    EXPECT_NE(f.c->cmb()->palette().color(QPalette::Base), yellow);
    ASSERT_TRUE(f.c->SetFocus());
    EXPECT_EQ(f.c->cmb()->palette().color(QPalette::Base), yellow);
    ASSERT_TRUE(f.other->SetFocus());
    // After leaving, the base colour is the container's back colour as screenColor maps it.
    EXPECT_EQ(f.c->cmb()->palette().color(QPalette::Base), f.c->screenColor(f.c->containerBackColor()));
    PropertyBag bag;
    f.c->writeProperties(bag);
    // Only the two settings that differ from their defaults are written, in this order.
    EXPECT_EQ(bag.names(), (QStringList{"BackColor", "BackStyle"}));
}

// Its own key filter aside, the picker's field takes from outside only the characters
// the code page carries, without control codes.
TEST(comboCom, PastedTextKeepsOnlyWhatTheCodePageCarries)
{
    // Every paste way crossed with every foreign text, each on a fresh form; `kept` is what must
    // remain in the field.
    for (const LinePasteWay &way : linePasteWays())
        for (const ForeignText &t : foreignTexts()) {
            SCOPED_TRACE(std::string(way.name) + ": " + t.name);
            ComForm f;
            ASSERT_TRUE(f.c);
            ASSERT_TRUE(f.c->SetFocus());
            way.paste(f.edit(), t.in);
            EXPECT_EQ(f.edit()->text(), t.kept);
        }
}

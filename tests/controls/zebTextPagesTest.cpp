/*
 * Tests the two designer property pages for zebText boxes, zebTextData and zebTextChars, against a
 * form of three boxes loaded from XML. Each test initializes a page and gives it a selection with
 * setSelectedControls, which loads the widgets from the first selected box and clears Changed. Any
 * edit to a widget then raises Changed. apply or ApplyChanges writes the page to every selected
 * box and clears Changed again. ShownPage puts a page in its own active window, because the key
 * and focus test needs real input to reach its line edits.
 */
#include "FormFixture.h"

#include "controls/zebText/zebText.h"
#include "controls/zebText/zebTextChars.h"
#include "controls/zebText/zebTextData.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Three text boxes with different settings; zbt(0) is an integer box.
const QByteArray kThreeBoxes = R"(<form><property name="Width">6000</property><property name="Height">3000</property>
    <control kind="zebText" name="zbt" index="0"><property name="Width">2000</property><property name="Height">330</property>
      <property name="Alignment">1</property><property name="AutoTab">False</property><property name="Characters">72</property>
      <property name="CharTable">-/</property><property name="ControlType">2</property><property name="DisplayMask">@@.@@</property>
      <property name="Field">Quantita</property><property name="IntDigits">4</property><property name="Locked">True</property>
      <property name="MaxLength">12</property><property name="MultiLine">1</property><property name="Negative">True</property>
      <property name="ScrollBars">2</property><property name="ShowThouSep">False</property><property name="DateFormat">1</property>
    </control>
    <control kind="zebText" name="zbt" index="1"><property name="Top">600</property><property name="Width">2000</property>
      <property name="Height">330</property><property name="Field">Nome</property><property name="MaxLength">40</property>
      <property name="ShowZero">False</property></control>
    <control kind="zebText" name="zbt" index="2"><property name="Top">1200</property><property name="Width">2000</property>
      <property name="Height">330</property><property name="ControlType">4</property><property name="Characters">8</property>
    </control></form>)";

// Form fixture that holds the three zbt boxes. The tests treat boxes[0] as the box of index 0, so
// they rely on array returning the boxes in index order.
struct ThreeBoxes : TestForm
{
    QList<zebText *> boxes;
    // Returns false if the form does not open or the array does not hold exactly three boxes.
    // Callers ASSERT on it before they index boxes.
    bool openThree()
    {
        if (!open(kThreeBoxes))
            return false;
        boxes = host.array<zebText>("zbt");
        return boxes.size() == 3;
    }
    // Lists all three boxes in order and indexes boxes directly, so call it only after openThree
    // has succeeded.
    QList<Control *> selection() const { return {boxes[0], boxes[1], boxes[2]}; }
};

// A page shown in its own active window, as the designer shows it.
template<class Page>
struct ShownPage
{
    // Created in the member initializer so the constructor can initialize, show and activate the
    // page. The unique_ptr ties the page's lifetime to the ShownPage.
    std::unique_ptr<Page> page = std::make_unique<Page>();
    ShownPage()
    {
        page->Initialize();
        page->show();
        page->activateWindow();
        // Typing and focus moves in the test that follows reach the page only once its window is
        // active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
};

} // namespace

// Box 0, the integer box, is first in the selection, so every widget shows its settings.
TEST(zebTextData, LoadsTheFirstSelectedBoxAndClearsChanged)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    zebTextData page;
    page.Initialize();
    // Changed is forced on first, so the check at the end proves that loading clears it.
    page.setChanged(true);
    page.setSelectedControls(f.selection());

    EXPECT_EQ(page.cmbType->currentText(), "Intero");
    EXPECT_EQ(page.cmbAlign->currentText(), "a destra");
    EXPECT_EQ(page.cmbMulti->currentText(), "Invio nuovo campo");
    EXPECT_EQ(page.cmbScroll->currentText(), "Verticale");
    EXPECT_EQ(page.cmbData->currentText(), "Data media");
    // Text fields 0 to 4 show MaxLength, DisplayMask, IntDigits, DecDigits and Field. DecDigits is
    // read from the box because the XML does not set it.
    const QString texts[5] = {"12", "@@.@@", "4", QString::number(f.boxes[0]->DecDigits()), "Quantita"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.zbt(i)->text(), texts[i]) << i;
    const bool checks[5] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page.chk(i)->isChecked(), checks[i]) << i;
    EXPECT_FALSE(page.Changed());

    // "Spazi se zero" shows ShowZero as it is.
    page.setSelectedControls({f.boxes[1], f.boxes[0]});
    // Box 1 is now first, so its ShowZero of False shows as an unchecked chk(2), unlike box 0.
    EXPECT_FALSE(page.chk(2)->isChecked());
    EXPECT_EQ(page.zbt(4)->text(), "Nome");
    EXPECT_EQ(page.cmbType->currentText(), "Testo");
}

// Checks that apply writes the page to all three boxes, with ControlType set before the digits.
TEST(zebTextData, AppliesToEverySelectedBoxTypeFirst)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    // Box 1 is given a text value, so the Value check below shows that the type change resets it
    // to 0.0.
    f.boxes[1]->setValue(QStringLiteral("testo"));
    zebTextData page;
    page.Initialize();
    page.setSelectedControls(f.selection());
    page.cmbType->setCurrentIndex(3); // "Decimale"
    page.zbt(2)->setText("7");
    page.zbt(3)->setText("3");
    page.zbt(4)->setText("Peso");
    page.chk(3)->setChecked(true);
    // Each widget edit above raises Changed. apply then clears it.
    EXPECT_TRUE(page.Changed());
    page.apply();
    EXPECT_FALSE(page.Changed());

    for (zebText *b : f.boxes) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->ControlType(), 3);
        EXPECT_EQ(b->IntDigits(), 7);
        // Set after the type: the integer and currency boxes take it too.
        EXPECT_EQ(b->DecDigits(), 3);
        // Every box, box 1 with its text included, ends with the decimal zero once its type is 3.
        EXPECT_EQ(b->Value(), QVariant(0.0));
        EXPECT_EQ(b->Field(), "Peso");
        // The rest comes from the first box.
        EXPECT_EQ(b->Alignment(), 1);
        EXPECT_EQ(b->MultiLine(), 1);
        EXPECT_EQ(b->ScrollBars(), 2);
        EXPECT_EQ(b->DateFormat(), 1);
        EXPECT_EQ(b->MaxLength(), 12);
        EXPECT_EQ(b->DisplayMask(), "@@.@@");
        EXPECT_TRUE(b->NegativeNumbers());
        EXPECT_FALSE(b->ShowThouSep());
        // ShowZero is true for all three boxes, although box 1 had False, because the page loaded
        // box 0's setting and wrote it everywhere.
        EXPECT_TRUE(b->ShowZero());
        // AutoTab is true although box 0 had False, because chk(3) was checked before apply.
        EXPECT_TRUE(b->AutoTab());
        EXPECT_TRUE(b->Locked());
    }
    // Applying also marks the host form as modified.
    EXPECT_TRUE(f.host.isDirty());
}

// Types 2 and 4 ignore the decimals typed on the page. With 5 entered, the integer type keeps 0
// decimals and the currency type keeps 2.
TEST(zebTextData, IntegerAndCurrencyKeepTheirDecimals)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    zebTextData page;
    page.Initialize();
    page.setSelectedControls({f.boxes[1], f.boxes[2]});
    // Each pair gives a type and the DecDigits that both boxes must have after apply.
    for (const auto &[type, decimals] : {std::pair{2, 0}, std::pair{4, 2}}) {
        page.cmbType->setCurrentIndex(type);
        page.zbt(3)->setText("5");
        page.apply();
        EXPECT_EQ(f.boxes[1]->ControlType(), type);
        EXPECT_EQ(f.boxes[1]->DecDigits(), decimals) << type;
        EXPECT_EQ(f.boxes[2]->DecDigits(), decimals) << type;
    }
}

// Every widget edit, taken alone, must raise Changed.
TEST(zebTextData, EveryEditRaisesChanged)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    zebTextData page;
    page.Initialize();
    const QList<std::function<void()>> edits = {
        [&] { page.cmbType->setCurrentIndex(1); },  [&] { page.cmbAlign->setCurrentIndex(2); },
        [&] { page.cmbMulti->setCurrentIndex(2); }, [&] { page.cmbScroll->setCurrentIndex(3); },
        [&] { page.cmbData->setCurrentIndex(2); },  [&] { page.zbt(0)->setText("5"); },
        [&] { page.zbt(1)->setText("@"); },         [&] { page.zbt(2)->setText("1"); },
        [&] { page.zbt(3)->setText("1"); },         [&] { page.zbt(4)->setText("X"); },
        [&] { page.chk(0)->click(); },              [&] { page.chk(1)->click(); },
        [&] { page.chk(2)->click(); },              [&] { page.chk(3)->click(); },
        [&] { page.chk(4)->click(); },
    };
    for (qsizetype i = 0; i < edits.size(); ++i) {
        // Each edit is preceded by a reselection, which reloads the widgets and clears Changed.
        // This way no edit is hidden by the one before it.
        page.setSelectedControls(f.selection());
        // ASSERT stops the loop if a reload leaves Changed set. Without it, later edits would pass
        // trivially.
        ASSERT_FALSE(page.Changed());
        edits[i]();
        EXPECT_TRUE(page.Changed()) << "edit " << i;
    }
}

// Uses a shown page because it sends real key clicks and moves the focus between fields.
TEST(zebTextData, NumberBoxesTakeDigitsOnlyAndShowZeroWhenLeftEmpty)
{
    ShownPage<zebTextData> shown;
    zebTextData &page = *shown.page;
    // Fields 0, 2 and 3 take numbers: MaxLength, IntDigits and DecDigits.
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        QLineEdit *box = page.zbt(i);
        box->setText("1");
        box->setFocus();
        EXPECT_SOON(box->selectedText() == "1"); // the whole text is selected on entry
        // The '1' was selected, so the first accepted key replaces it. Of 'a-9,x', only the 9 is
        // accepted, which leaves "9".
        QTest::keyClicks(box, "a-9,x");
        EXPECT_EQ(box->text(), "9");
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "");
        // Leaving a numeric field emptied by Backspace writes 0 back into it.
        page.zbt(4)->setFocus();
        EXPECT_EQ(box->text(), "0");
    }
    // The text boxes keep what is typed.
    page.zbt(1)->setFocus();
    QTest::keyClicks(page.zbt(1), "@@-x");
    EXPECT_EQ(page.zbt(1)->text(), "@@-x");
    // The numeric fields are capped at 4, 2 and 1 characters.
    EXPECT_EQ(page.zbt(0)->maxLength(), 4);
    EXPECT_EQ(page.zbt(2)->maxLength(), 2);
    EXPECT_EQ(page.zbt(3)->maxLength(), 1);
}

// For each case, one box is loaded and its five check boxes, its selected option and its list text
// are compared.
TEST(zebTextChars, LoadsTheBitsOfTheFirstBox)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    // Box 1 sets no Characters in the XML, so it is given one here. Box 0 keeps its 72 from the
    // XML and box 2 its 8.
    f.boxes[1]->setCharacters(1 + 2 + 32);
    zebTextChars page;
    page.Initialize();
    struct Case { int first; std::array<bool, 5> boxes; int option; const char *table; };
    const Case cases[] = {
        {0, {false, false, false, true, false}, 2, "-/"},  // 72: digits and the list
        {1, {true, true, false, false, false}, 0, ""},     // 35: "Si" wins over a list
        {2, {false, false, false, true, false}, 1, ""},    // 8: digits alone
    };
    for (const Case &c : cases) {
        // Changed is set again before every load, so each case checks that loading clears it.
        page.setChanged(true);
        page.setSelectedControls({f.boxes[c.first]});
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(page.chkChars(i)->isChecked(), c.boxes[i]) << c.first << " box " << i;
        EXPECT_TRUE(page.optAlt(c.option)->isChecked()) << c.first;
        // Only box 0 has a CharTable, so the other boxes show an empty list.
        EXPECT_EQ(page.txtAlt->text(), c.table);
        EXPECT_FALSE(page.Changed());
    }
}

// For each case, the widgets are set, the bits the page computes are checked, and then the bits
// and the list are checked on all three boxes.
TEST(zebTextChars, AppliesTheBitSetAndTheListToEveryBox)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    zebTextChars page;
    page.Initialize();
    struct Case { std::array<bool, 5> boxes; int option; const char *table; bool all; int bits; };
    const Case cases[] = {
        {{false, false, false, true, false}, 1, "", false, 8},
        {{false, false, false, true, true}, 2, ".,", false, 64 + 8 + 16},
        {{false, true, false, false, false}, 1, "abc", false, 2}, // the list is kept whatever the option
        {{false, false, false, false, false}, 1, "", true, 63},  // "Tutti i caratteri"
    };
    for (const Case &c : cases) {
        page.setSelectedControls(f.selection());
        for (int i = 0; i < 5; ++i)
            page.chkChars(i)->setChecked(c.boxes[i]);
        page.optAlt(c.option)->click();
        page.txtAlt->setText(c.table);
        // cmdAll is clicked after the check boxes and the option are set, and its result wins: the
        // last case has nothing checked and still gives 63.
        if (c.all)
            page.cmdAll->click();
        EXPECT_TRUE(page.Changed());
        // characters() is read before ApplyChanges. For example, check boxes 3 and 4 with option 2
        // give 64 + 8 + 16 = 88.
        EXPECT_EQ(page.characters(), c.bits);
        page.ApplyChanges();
        EXPECT_FALSE(page.Changed());
        for (zebText *b : f.boxes) {
            EXPECT_EQ(b->Characters(), c.bits) << b->objectName().toStdString();
            // CharTable equals the typed list in every case, the empty list included.
            EXPECT_EQ(b->CharTable(), c.table);
        }
    }
}

// Ten edits in all: five check boxes, three options, the list text and the all button.
TEST(zebTextChars, EveryEditRaisesChanged)
{
    ThreeBoxes f;
    ASSERT_TRUE(f.openThree());
    zebTextChars page;
    page.Initialize();
    QList<std::function<void()>> edits;
    for (int i = 0; i < 5; ++i)
        edits << [&page, i] { page.chkChars(i)->click(); };
    for (int i = 0; i < 3; ++i)
        edits << [&page, i] { page.optAlt(i)->click(); };
    edits << [&] { page.txtAlt->setText("x"); } << [&] { page.cmdAll->click(); };
    for (qsizetype i = 0; i < edits.size(); ++i) {
        // Reselecting resets Changed before each single edit.
        page.setSelectedControls(f.selection());
        ASSERT_FALSE(page.Changed());
        edits[i]();
        EXPECT_TRUE(page.Changed()) << "edit " << i;
    }
}

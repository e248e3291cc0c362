/*
 * Tests the zebGridCol property page, which edits a zebGrid's column descriptors one column at a
 * time. GridPage initializes the page, opens a form with two grids and selects the three-column
 * zbg(0), so the page starts on column 1. Its zbb buttons 0 to 3 go to the previous column, go to
 * the next, insert after the shown column and delete it. Editing any field raises Changed, apply()
 * writes the shown column's descriptor back to the grid and clears it, and selecting a grid again
 * reloads the page.
 */
#include "GridFixture.h"

#include "controls/zebGrid/zebGridCol.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Two grids on one form: zbg(0) with the three quantity columns, zbg(1) with one.
struct TwoGrids : TestForm
{
    zebGrid *grid(int i) const { return host.control<zebGrid>("zbg", i); }
    bool openTwo()
    {
        // zbg(1) gets a single column titled "Sola", fewer than zbg(0)'s three, for the tests on a
        // shorter grid.
        return open(R"(<form><property name="Width">9000</property><property name="Height">6000</property>
            <control kind="zebGrid" name="zbg" index="0"><property name="Width">6000</property>
              <property name="Height">2400</property>)" + kQuantityColumns + R"(</control>
            <control kind="zebGrid" name="zbg" index="1"><property name="Top">3000</property>
              <property name="Width">6000</property><property name="Height">2400</property>
              <property name="Cols">2</property><property name="Col01Caption">Sola</property></control></form>)");
    }
};

// The page, created and initialized, over zbg(0) of the two grids.
struct GridPage : TwoGrids
{
    zebGridCol page;
    bool opened = false;
    GridPage()
    {
        // The page is initialized before the form exists, and the selection is set only if the
        // form opened.
        page.Initialize();
        opened = openTwo();
        if (opened)
            page.setSelectedControls({grid(0)});
    }
    // Which of previous, next and delete are enabled.
    std::array<bool, 3> buttons() const
    {
        // Indices 0, 1 and 3 are previous, next and delete; the insert button, zbb(2), is not
        // reported.
        return {page.zbb(0)->isEnabled(), page.zbb(1)->isEnabled(), page.zbb(3)->isEnabled()};
    }
};

// The descriptors of a grid, one text line each, for comparing two grids.
QStringList columnsOf(const zebGrid *g)
{
    QStringList out;
    // Columns are numbered from 1 to Cols(). The eleven fields are joined in descriptor order, so
    // booleans show as 1 or 0 and an empty field name as nothing between two bars.
    for (int k = 1; k <= g->Cols(); ++k) {
        const gridColumn &d = *g->ColumnHeader(k);
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
                   .arg(d.Caption).arg(d.CaptionAlign).arg(d.Width).arg(d.Visible).arg(d.FieldName)
                   .arg(d.FieldType).arg(d.FieldAlign).arg(d.FieldFormat).arg(d.Editable).arg(d.FieldLen)
                   .arg(d.FieldDec);
    }
    return out;
}

} // namespace

TEST(zebGridCol, ListsHoldTheNamesInCodeOrder)
{
    GridPage p;
    // Both alignment lists carry the same ten names and the type list carries six. Each index
    // equals the code stored in the descriptor.
    EXPECT_EQ(p.page.cmb(0)->count(), 10);
    EXPECT_EQ(p.page.cmb(0)->itemText(0), "Sinistra in alto");
    EXPECT_EQ(p.page.cmb(0)->itemText(4), "Centrale al centro");
    EXPECT_EQ(p.page.cmb(0)->itemText(9), "Generale");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.page.cmb(2)->itemText(i), p.page.cmb(0)->itemText(i));
    const QStringList types = {"Stringa", "Data", "Intero", "Decimale", "Valuta", "Combo"};
    ASSERT_EQ(p.page.cmb(1)->count(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(p.page.cmb(1)->itemText(i), types[i]);
    EXPECT_EQ(p.page.currentColumn(), 1);
}

TEST(zebGridCol, LoadsTheColumnAndMovesBetweenColumns)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.page.txtCol->text(), "Colonna 1 di 3");
    EXPECT_EQ(p.buttons(), (std::array{false, true, true}));
    EXPECT_FALSE(p.page.Changed());

    p.page.zbb(1)->click();
    EXPECT_EQ(p.page.txtCol->text(), "Colonna 2 di 3");
    EXPECT_EQ(p.grid(0)->Col(), 2); // the grid shows the column edited
    // Boxes zbt 0 to 5 hold the caption, width, field name, format, length and decimals, in that
    // order.
    const char *texts[6] = {"Quantità", "1500", "", "#,##0.000", "7", "3"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.page.zbt(i)->text(), QString::fromUtf8(texts[i])) << i;
    EXPECT_EQ(p.page.cmb(0)->currentText(), "Generale");
    EXPECT_EQ(p.page.cmb(1)->currentText(), "Decimale");
    EXPECT_EQ(p.page.cmb(2)->currentText(), "Destra al centro");
    EXPECT_TRUE(p.page.chk(0)->isChecked());
    EXPECT_TRUE(p.page.chk(1)->isChecked());
    EXPECT_EQ(p.buttons(), (std::array{true, true, true}));
    // Loading a column into the page does not raise Changed.
    EXPECT_FALSE(p.page.Changed());

    p.page.zbb(1)->click();
    EXPECT_EQ(p.page.zbt(0)->text(), "Umi");
    EXPECT_EQ(p.buttons(), (std::array{true, false, true})); // delete stays on the last column

    // A grid with fewer columns than the current number: back to column 1.
    p.page.setSelectedControls({p.grid(1)});
    EXPECT_EQ(p.page.currentColumn(), 1);
    EXPECT_EQ(p.page.txtCol->text(), "Colonna 1 di 1");
    EXPECT_EQ(p.page.zbt(0)->text(), "Sola");
    // On the only column of zbg(1), even delete is disabled.
    EXPECT_EQ(p.buttons(), (std::array{false, false, false}));

    // Enough columns: the number survives the selection change.
    p.page.setSelectedControls({p.grid(0)});
    p.page.zbb(1)->click();
    p.page.setSelectedControls({p.grid(0), p.grid(1)});
    // Column 2 is kept even though zbg(1), which has one column, is part of the selection.
    EXPECT_EQ(p.page.currentColumn(), 2);
}

TEST(zebGridCol, EveryEditRaisesChanged)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    QList<std::function<void()>> edits;
    for (int i = 0; i < 6; ++i)
        edits << [&p, i] { p.page.zbt(i)->setText(p.page.zbt(i)->text() + "1"); };
    for (int i = 0; i < 3; ++i)
        edits << [&p, i] { p.page.cmb(i)->setCurrentIndex(p.page.cmb(i)->currentIndex() == 0 ? 1 : 0); };
    for (int i = 0; i < 2; ++i)
        edits << [&p, i] { p.page.chk(i)->click(); };
    // Each of the eleven edits (six boxes, three lists and two checks) starts from a fresh page,
    // because reselecting zbg(0) reloads it and clears Changed, which the ASSERT checks before
    // every edit.
    for (qsizetype i = 0; i < edits.size(); ++i) {
        p.page.setSelectedControls({p.grid(0)});
        ASSERT_FALSE(p.page.Changed());
        edits[i]();
        EXPECT_TRUE(p.page.Changed()) << "edit " << i;
    }
}

TEST(zebGridCol, ApplyWritesTheDescriptorAndRefreshesTheColumn)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    zebGrid *g = p.grid(0);
    p.page.zbb(1)->click();
    p.page.zbt(0)->setText("Peso");
    p.page.cmb(0)->setCurrentIndex(3);
    p.page.zbt(1)->setText("2000");
    p.page.chk(0)->setChecked(false);
    p.page.zbt(2)->setText("Quantita");
    p.page.cmb(1)->setCurrentIndex(4);
    p.page.cmb(2)->setCurrentIndex(6);
    p.page.zbt(3)->setText("#,##0.00");
    p.page.chk(1)->setChecked(false);
    p.page.zbt(4)->setText("9");
    p.page.zbt(5)->setText("2");
    p.page.apply();
    EXPECT_FALSE(p.page.Changed());

    const gridColumn &d = *g->ColumnHeader(2);
    // Read as: Peso, CaptionAlign 3, Width 2000, Visible 0, field name Quantita, FieldType 4,
    // FieldAlign 6, the format, Editable 0, length 9 and decimals 2. The list indices are stored
    // as they are.
    EXPECT_EQ(columnsOf(g)[1], "Peso|3|2000|0|Quantita|4|6|#,##0.00|0|9|2");
    EXPECT_EQ(d.Width, 2000);
    EXPECT_EQ(g->colWidth(2), 0); // hidden: laid out with width 0
    // Row 0 of the grid holds the captions, and apply refreshes it.
    EXPECT_EQ(g->hfg()->TextMatrix(0, 2), "Peso");
    EXPECT_EQ(columnsOf(g)[0], "Cod.|9|900|1||0|9||0|6|0"); // the other columns untouched
    EXPECT_TRUE(p.host.isDirty());
}

TEST(zebGridCol, NumberBoxesTakeDigitsOnlyAndAnEmptyBoxAppliesZero)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    // The page is shown and made the active window so that setFocus really moves the focus and the
    // focus-out on each box runs.
    p.window->hide();
    p.page.show();
    p.page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.page));
    for (int i : {1, 4, 5}) {
        SCOPED_TRACE(i);
        QLineEdit *box = p.page.zbt(i);
        const QString before = box->text();
        box->setFocus();
        // Letters and the dot are refused, and the text stays as it was.
        QTest::keyClicks(box, "x.");
        EXPECT_EQ(box->text(), before);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "");
        p.page.zbt(0)->setFocus();
        // An emptied number box reads "0" once the focus leaves it.
        EXPECT_EQ(box->text(), "0");
    }
    EXPECT_EQ(p.page.zbt(1)->maxLength(), 4);
    EXPECT_EQ(p.page.zbt(4)->maxLength(), 4);
    EXPECT_EQ(p.page.zbt(5)->maxLength(), 2);
    // The zeros left in column 1's boxes are what apply writes.
    p.page.apply();
    const gridColumn &d = *p.grid(0)->ColumnHeader(1);
    EXPECT_EQ(d.Width, 0);
    EXPECT_EQ(d.FieldLen, 0);
    EXPECT_EQ(d.FieldDec, 0);
}

TEST(zebGridCol, InsertsAfterTheShownColumnAndDeletesIt)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    zebGrid *g = p.grid(0);

    // Inserting on the last column appends one.
    p.page.zbb(1)->click();
    p.page.zbb(1)->click();
    // On column 3 of 3, insert appends column 4 and shows it. The new descriptor has an empty
    // caption, CaptionAlign 4, Width 1440, visible, FieldType 0, FieldAlign 1, not editable, and
    // length and decimals 0.
    p.page.zbb(2)->click();
    ASSERT_EQ(g->Cols(), 4);
    EXPECT_EQ(p.page.currentColumn(), 4);
    EXPECT_EQ(columnsOf(g)[3], "|4|1440|1||0|1||0|0|0"); // a new descriptor
    EXPECT_EQ(p.page.txtCol->text(), "Colonna 4 di 4");
    EXPECT_EQ(p.buttons(), (std::array{true, false, true}));

    // Inserting on column 1 puts the new column second.
    p.page.zbb(0)->click();
    p.page.zbb(0)->click();
    p.page.zbb(0)->click();
    // After three steps back to column 1, insert places the new column at 2 and shifts the rest
    // right, giving the five captions below.
    p.page.zbb(2)->click();
    EXPECT_EQ(p.page.currentColumn(), 2);
    QStringList captions;
    for (int k = 1; k <= g->Cols(); ++k)
        captions << g->ColumnHeader(k)->Caption;
    EXPECT_EQ(captions, (QStringList{"Cod.", "", "Quantità", "Umi", ""}));

    // Deleting the shown column; the last one shown gives way to the new last.
    p.page.zbb(3)->click();
    EXPECT_EQ(g->Cols(), 4);
    EXPECT_EQ(p.page.zbt(0)->text(), "Quantità");
    p.page.zbb(1)->click();
    p.page.zbb(1)->click();
    // Deleting the last column, 4, shows the new last column, 3, and later edits go to it.
    p.page.zbb(3)->click();
    EXPECT_EQ(g->Cols(), 3);
    EXPECT_EQ(p.page.currentColumn(), 3);
    EXPECT_EQ(p.page.zbt(0)->text(), "Umi");
    // An apply now writes into the column shown.
    p.page.zbt(0)->setText("U.m.");
    p.page.apply();
    EXPECT_EQ(g->ColumnHeader(3)->Caption, "U.m.");
}

TEST(zebGridCol, SavedDefinitionReloadsIntoTheSameGrid)
{
    GridPage p;
    ASSERT_TRUE(p.opened);
    zebGrid *g = p.grid(0);
    // The new column 2 gets the caption Data, type index 1, CaptionAlign 0 and Editable set.
    p.page.zbb(2)->click(); // a new column 2
    p.page.zbt(0)->setText("Data");
    p.page.cmb(1)->setCurrentIndex(1);
    p.page.cmb(0)->setCurrentIndex(0);
    p.page.chk(1)->setChecked(true);
    p.page.apply();
    p.page.zbb(1)->click();
    // Next comes column 3, Quantità, which is hidden and given the format "0.0"; then column 4,
    // Umi, is deleted, leaving three columns.
    p.page.chk(0)->setChecked(false);
    p.page.zbt(3)->setText("0.0");
    p.page.apply();
    p.page.zbb(1)->click();
    p.page.zbb(3)->click(); // "Umi" goes

    TestForm reloaded;
    // Reopening the saved XML in a fresh form must rebuild the same descriptors, and the hidden
    // column 3 is again laid out with width 0.
    ASSERT_TRUE(reloaded.open(p.host.saveXml()));
    zebGrid *again = reloaded.host.control<zebGrid>("zbg", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Cols(), 3);
    EXPECT_EQ(columnsOf(again), columnsOf(g));
    EXPECT_EQ(columnsOf(again)[1], "Data|0|1440|1||1|1||1|0|0");
    EXPECT_EQ(again->colWidth(3), 0);
}

/*
 * Tests zebGrid apart from keyboard editing: its column descriptors, saving and loading its
 * properties through a PropertyBag, its rows and typed cell values, the fixed row, fixed column
 * and expanded column, scrolling, and the selection colours. Most tests load a grid on a form
 * through GridForm; the others build a bare zebGrid and call initProperties first. The last test
 * drives the FlexGrid view on its own, to check how the current cell, the selection end and
 * per-cell formatting relate.
 */
#include "GridFixture.h"

#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>

#include <functional>

namespace {

// Writes the grid's properties into a fresh bag, so the result holds only what writeProperties
// chose to store.
PropertyBag savedBag(const zebGrid &g)
{
    PropertyBag bag;
    g.writeProperties(bag);
    return bag;
}

// Three data rows with ids 10, 20, 30 and codes "A", "B", "C".
void fillThree(zebGrid *g)
{
    // Rows 0 keeps one blank view row, which the first addRow fills as row 1; later calls with
    // position 0 append.
    g->setRows(0);
    const char *codes[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        // Each row gets its code, a quantity of 1.5, 3.0 or 4.5, and 1 in column 3. Its id is then
        // set on the row index that addRow returned.
        const int r = g->addRow(0, {QString::fromLatin1(codes[i]), 1.5 * (i + 1), 1});
        g->setRowID(r, 10 * (i + 1));
    }
}

} // namespace

TEST(gridColumn, NewDescriptorValues)
{
    // A descriptor built directly starts with caption alignment 4 and field alignment 1, unlike
    // the 9 given by a grid read from an empty definition.
    const gridColumn d;
    EXPECT_EQ(d.CaptionAlign, 4);
    EXPECT_EQ(d.FieldAlign, 1);
    EXPECT_EQ(d.FieldType, 0);
    EXPECT_TRUE(d.Visible);
    EXPECT_EQ(d.Width, 1440);
    EXPECT_FALSE(d.Editable);
    EXPECT_EQ(d.comboIndex, 0);
    EXPECT_TRUE(d.Caption.isEmpty() && d.FieldFormat.isEmpty() && d.FieldName.isEmpty());
    EXPECT_EQ(d.FieldLen, 0);
    EXPECT_EQ(d.FieldDec, 0);
}

TEST(zebGridPersistence, EmptyDefinitionGivesDefaultsAndSavesNothing)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(""));
    zebGrid *g = f.g;
    // An empty definition gives one data column and one data row; the view holds two rows, the
    // header and that row.
    EXPECT_EQ(g->Cols(), 1);
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->hfg()->Rows(), 2);
    const zebGrid::Column d = g->ColumnHeader(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CaptionAlign, 9);
    EXPECT_EQ(d->FieldAlign, 9);
    EXPECT_EQ(d->Width, 1440);
    EXPECT_TRUE(d->Visible);
    EXPECT_FALSE(d->Editable);
    EXPECT_EQ(g->AutoTab(), 1);
    EXPECT_TRUE(g->Enabled());
    EXPECT_TRUE(g->isEnabled());
    EXPECT_EQ(g->FixedHeight(), 405);
    EXPECT_EQ(g->FixedWidth(), 300);
    EXPECT_EQ(g->hfg()->RowHeight(0), 405);
    EXPECT_EQ(g->colWidth(0), 300);
    EXPECT_EQ(g->colWidth(1), 1440);
    EXPECT_EQ(g->BackColorSel(), OleColor(0x8000000Du));
    EXPECT_EQ(g->ForeColorUnsel(), OleColor(0x80000013u));
    EXPECT_EQ(g->GridColorFixed(), OleColor(0xC0C0C0u));
    EXPECT_EQ(g->Font(), f.host.ambientFont());
    // No property equal to its default is written, so an unchanged grid saves an empty bag. The
    // message lists any stray names.
    EXPECT_TRUE(savedBag(*g).isEmpty()) << savedBag(*g).names().join(QLatin1Char(',')).toStdString();
}

TEST(zebGridPersistence, EverySettingAndHundredColumnsSurviveARoundTrip)
{
    zebGrid g;
    g.initProperties();
    g.setAllowBigSelection(false);
    g.setAllowDelete(true);
    g.setAllowInsert(true);
    g.setAllowUserResizing(1);
    g.setAppearance(0);
    g.setAutoTab(2);
    g.setBackColor(OleColor(0x00FFEEDDu));
    g.setBackColorBkg(OleColor(0x00112233u));
    g.setBackColorFixed(OleColor(0x00445566u));
    g.setBackColorSel(OleColor(0x000000FFu));
    g.setBackColorUnsel(OleColor(0x0000FF00u));
    g.setBorderStyle(0);
    g.setExpandedCol(2);
    g.setFixedAlignment(4);
    g.setFixedCol(false);
    g.setFixedHeight(300);
    g.setFixedRow(false);
    g.setFixedWidth(450);
    g.setFocusRect(2);
    FontSpec font;
    font.name = QStringLiteral("Verdana");
    font.bold = true;
    g.setFont(font);
    g.setFontFixed(font);
    g.setForeColor(OleColor(0x00010203u));
    g.setForeColorFixed(OleColor(0x00040506u));
    g.setForeColorSel(OleColor(0x00070809u));
    g.setForeColorUnsel(OleColor(0x000A0B0Cu));
    g.setGridColor(OleColor(0x000D0E0Fu));
    g.setGridColorFixed(OleColor(0x00101112u));
    g.setGridLines(2);
    g.setGridLinesFixed(1);
    g.setGridLineWidth(2);
    g.setGridLineWidthFixed(3);
    g.setHighLight(2);
    g.setOleDropMode(1);
    g.setRows(0);
    g.setRowSizingMode(1);
    g.setScrollBars(2);
    g.setSelectionMode(1);
    g.setWordWrap(true);
    g.setEnabled(false);
    // Adds columns 2 to 100 with widths 500 to 598, every other one visible, starting with column
    // 2. Column 9 comes from i = 7, hence width 507; column 3 comes from i = 1 and is hidden.
    for (int i = 0; i < 99; ++i)
        g.AddColumn(QStringLiteral("C%1").arg(i + 2), 500 + i, i % 2 == 0);
    ASSERT_EQ(g.Cols(), 100);
    const zebGrid::Column last = g.ColumnHeader(100);
    last->FieldName = QStringLiteral("umiProd");
    last->FieldFormat = QStringLiteral("#,##0.000");
    last->FieldType = 3;
    last->FieldLen = 7;
    last->FieldDec = 3;
    last->FieldAlign = 7;
    last->CaptionAlign = 0;
    last->Editable = true;
    last->comboIndex = 0;

    const PropertyBag bag = savedBag(g);
    // Cols counts the fixed selector column as well, so 100 data columns save as 101. The groups
    // are numbered Col01 to Col100.
    EXPECT_EQ(bag.text("Cols"), QStringLiteral("101"));
    EXPECT_EQ(bag.text("Rows"), QStringLiteral("0"));
    EXPECT_EQ(bag.text("Col100Caption"), QStringLiteral("C100"));
    EXPECT_EQ(bag.text("Col100Mask"), QStringLiteral("#,##0.000"));
    EXPECT_EQ(bag.text("Col09Width"), QStringLiteral("507"));
    EXPECT_FALSE(bag.contains("Col101Caption"));

    zebGrid back;
    back.readProperties(bag);
    const PropertyBag again = savedBag(back);
    // Reading the bag into a fresh grid and saving again gives the same names, in the same order,
    // with the same texts.
    ASSERT_EQ(again.names(), bag.names());
    for (const QString &name : bag.names())
        EXPECT_EQ(again.text(name), bag.text(name)) << name.toStdString();
    EXPECT_EQ(again.read("Font", FontSpec()), font);
    EXPECT_EQ(back.Rows(), 0);
    EXPECT_EQ(back.hfg()->Rows(), 2); // the header and the blank row
    EXPECT_EQ(back.Cols(), 100);
    EXPECT_EQ(back.ColumnHeader(100)->FieldName, QStringLiteral("umiProd"));
    EXPECT_TRUE(back.ColumnHeader(100)->Editable);
    EXPECT_FALSE(back.ColumnHeader(3)->Visible);
    // A hidden column is laid out at width 0. FixedCol and FixedRow False give the selector column
    // and the header row a size of 0.
    EXPECT_EQ(back.colWidth(3), 0);
    EXPECT_EQ(back.colWidth(0), 0);         // FixedCol False
    EXPECT_EQ(back.hfg()->RowHeight(0), 0); // FixedRow False
    EXPECT_FALSE(back.isEnabled());
}

TEST(zebGridPersistence, NewDescriptorKeepsItsAlignmentsAndStoredDefaultsAreGeneral)
{
    zebGrid g;
    g.initProperties();
    const PropertyBag bag = savedBag(g);
    // A fresh descriptor's alignments 4 and 1 differ from the stored defaults, so they are
    // written.
    EXPECT_EQ(bag.text("Col01hAlign"), QStringLiteral("4"));
    EXPECT_EQ(bag.text("Col01Align"), QStringLiteral("1"));
    zebGrid back;
    back.readProperties(bag);
    EXPECT_EQ(back.ColumnHeader(1)->CaptionAlign, 4);
    EXPECT_EQ(back.ColumnHeader(1)->FieldAlign, 1);

    // "Cols" 4: groups 1 to 3 are read, a missing one takes the stored defaults, one beyond is ignored.
    PropertyBag def;
    // Property names are matched without regard to case.
    def.setValue("cols", "4");
    def.setValue("col01caption", "Cod.");
    def.setValue("Col03Type", "5");
    def.setValue("Col04Caption", "ignored");
    zebGrid three;
    three.readProperties(def);
    // Cols 4 means three data columns. Group 4 is in the bag but beyond them, and group 2 is
    // missing, so column 2 takes alignment 9 and width 1440.
    ASSERT_EQ(three.Cols(), 3);
    EXPECT_EQ(three.ColumnHeader(1)->Caption, QStringLiteral("Cod."));
    EXPECT_EQ(three.ColumnHeader(2)->CaptionAlign, 9);
    EXPECT_EQ(three.ColumnHeader(2)->Width, 1440);
    EXPECT_EQ(three.ColumnHeader(3)->FieldType, 5);
    // The caption reaches the view's header row as soon as it is read.
    EXPECT_EQ(three.hfg()->TextMatrix(0, 1), QStringLiteral("Cod."));
}

TEST(zebGridPersistence, DisabledGridIsDisabledOnlyAtRunTime)
{
    for (bool userMode : {true, false}) {
        QWidget form;
        FormHost host(&form, userMode);
        ASSERT_TRUE(host.loadXml(R"(<form><control kind="zebGrid" name="zbg" index="0">
            <property name="Enabled">False</property></control></form>)"));
        zebGrid *g = host.control<zebGrid>("zbg", 0);
        EXPECT_FALSE(g->Enabled());
        // In user mode, the stored Enabled False disables both the control and its view. At design
        // time both stay enabled, although Enabled reports false.
        EXPECT_EQ(g->isEnabled(), !userMode);
        EXPECT_EQ(g->hfg()->isEnabled(), !userMode);
    }
}

TEST(zebGridPersistence, SettersNotifyTheHostByName)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    QStringList keys;
    QObject::connect(&f.host, &FormHost::propertyChanged, [&](Control *, const QString &key) { keys << key; });
    f.g->setAutoTab(0);
    f.g->setRows(3);
    f.g->RefreshColumn(1, *f.g->ColumnHeader(1));
    f.g->InsColumn(-1);
    f.g->delColumn(4);
    f.g->AddColumn("x", 100, true); // not laid out, no notification
    f.g->setCellBackColor(OleColor(255));
    f.g->setRow(2);
    f.g->setTextMatrix(1, 1, "A");
    // Only calls that change stored state notify, in call order. AddColumn, the cell colour, the
    // row move and the cell text raise nothing. RefreshColumn, InsColumn and delColumn together
    // raise Colonne twice and Cols twice.
    EXPECT_EQ(keys, (QStringList{"AutoTab", "Rows", "Colonne", "Colonne", "Cols", "Cols"}));
}

TEST(zebGridPersistence, EveryStoredPropertyNotifiesOnceAndIsWritten)
{
    // Each stored property set to a value other than its default, forwarded or own.
    const OleColor c(0x00123456u);
    const FontSpec font{QStringLiteral("Verdana"), 12.0, true};
    struct Case { const char *key; std::function<void(zebGrid *)> set; };
    const Case cases[] = {
        {"AllowBigSelection", [](zebGrid *g) { g->setAllowBigSelection(false); }},
        {"AllowDelete", [](zebGrid *g) { g->setAllowDelete(true); }},
        {"AllowInsert", [](zebGrid *g) { g->setAllowInsert(true); }},
        {"AllowUserResizing", [](zebGrid *g) { g->setAllowUserResizing(1); }},
        {"Appearance", [](zebGrid *g) { g->setAppearance(0); }},
        {"AutoTab", [](zebGrid *g) { g->setAutoTab(0); }},
        {"BackColor", [&](zebGrid *g) { g->setBackColor(c); }},
        {"BackColorBkg", [&](zebGrid *g) { g->setBackColorBkg(c); }},
        {"BackColorFixed", [&](zebGrid *g) { g->setBackColorFixed(c); }},
        {"BackColorSel", [&](zebGrid *g) { g->setBackColorSel(c); }},
        {"BackColorUnsel", [&](zebGrid *g) { g->setBackColorUnsel(c); }},
        {"BorderStyle", [](zebGrid *g) { g->setBorderStyle(0); }},
        {"Enabled", [](zebGrid *g) { g->setEnabled(false); }},
        {"ExpandedCol", [](zebGrid *g) { g->setExpandedCol(2); }},
        {"FixedAlignment", [](zebGrid *g) { g->setFixedAlignment(4); }},
        {"FixedCol", [](zebGrid *g) { g->setFixedCol(false); }},
        {"FixedHeight", [](zebGrid *g) { g->setFixedHeight(500); }},
        {"FixedRow", [](zebGrid *g) { g->setFixedRow(false); }},
        {"FixedWidth", [](zebGrid *g) { g->setFixedWidth(400); }},
        {"FocusRect", [](zebGrid *g) { g->setFocusRect(2); }},
        {"Font", [&](zebGrid *g) { g->setFont(font); }},
        {"FontFixed", [&](zebGrid *g) { g->setFontFixed(font); }},
        {"ForeColor", [&](zebGrid *g) { g->setForeColor(c); }},
        {"ForeColorFixed", [&](zebGrid *g) { g->setForeColorFixed(c); }},
        {"ForeColorSel", [&](zebGrid *g) { g->setForeColorSel(c); }},
        {"ForeColorUnsel", [&](zebGrid *g) { g->setForeColorUnsel(c); }},
        {"GridColor", [&](zebGrid *g) { g->setGridColor(c); }},
        {"GridColorFixed", [&](zebGrid *g) { g->setGridColorFixed(c); }},
        {"GridLines", [](zebGrid *g) { g->setGridLines(2); }},
        {"GridLinesFixed", [](zebGrid *g) { g->setGridLinesFixed(1); }},
        {"GridLineWidth", [](zebGrid *g) { g->setGridLineWidth(2); }},
        {"GridLineWidthFixed", [](zebGrid *g) { g->setGridLineWidthFixed(3); }},
        {"HighLight", [](zebGrid *g) { g->setHighLight(2); }},
        {"OleDropMode", [](zebGrid *g) { g->setOleDropMode(1); }},
        {"Rows", [](zebGrid *g) { g->setRows(5); }},
        {"RowSizingMode", [](zebGrid *g) { g->setRowSizingMode(1); }},
        {"ScrollBars", [](zebGrid *g) { g->setScrollBars(0); }},
        {"SelectionMode", [](zebGrid *g) { g->setSelectionMode(1); }},
        {"WordWrap", [](zebGrid *g) { g->setWordWrap(true); }},
    };
    QWidget form;
    FormHost host(&form, false);
    ASSERT_TRUE(host.loadXml("<form><control kind=\"zebGrid\" name=\"zbg\" index=\"0\">" + kQuantityColumns
                             + "</control></form>"));
    zebGrid *g = host.control<zebGrid>("zbg", 0);
    QStringList keys;
    QObject::connect(&host, &FormHost::propertyChanged, [&](Control *, const QString &key) { keys << key; });
    QStringList expected;
    for (const Case &k : cases) {
        keys.clear();
        k.set(g);
        // Each setter raises exactly one notification, carrying its own property name.
        EXPECT_EQ(keys, QStringList{k.key});
        expected << k.key;
    }
    // The notifications also mark the host as changed.
    EXPECT_TRUE(host.isDirty());

    // Each of them is written, and no stored property of the grid is missing above.
    PropertyBag bag;
    g->writeProperties(bag);
    QStringList written;
    // Column groups all start with Col and are left out. The remaining names must equal the cases
    // in the same order, so the list above follows the order that writeProperties uses.
    for (const QString &name : bag.names())
        if (!name.startsWith(QLatin1String("Col")))
            written << name;
    EXPECT_EQ(written, expected);
}

TEST(zebGridPersistence, HelpContextReachesTheGridAndItsEditor)
{
    zebGrid g;
    g.initProperties();
    // One setter gives the help context to both the view and the editor, as a dynamic
    // HelpContextID property.
    g.setHelpContext(1234);
    EXPECT_EQ(g.hfg()->property("HelpContextID").toInt(), 1234);
    EXPECT_EQ(g.zbt()->property("HelpContextID").toInt(), 1234);
}

TEST(zebGridModel, NoDataRowsShowsABlankRow)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns + R"(<property name="Rows">0</property>)"));
    zebGrid *g = f.g;
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_EQ(g->hfg()->rowCount(), 1); // the blank row under the header
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), 1);
    g->setCol(2);
    EXPECT_EQ(g->Col(), 1); // ignored without data rows
    // With no data rows, addRow at position 5 still fills the blank row and returns 1.
    EXPECT_EQ(g->addRow(5, {"A"}), 1);
    EXPECT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->TextMatrix(1, 1).toString(), QStringLiteral("A"));
    // Once a data row exists, the column move is accepted.
    g->setCol(2);
    EXPECT_EQ(g->Col(), 2);
}

TEST(zebGridModel, AddRowAppendsOrInsertsAndIdsMoveWithTheirRows)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    fillThree(g);
    ASSERT_EQ(g->Rows(), 3);
    // Position 0 appends, and the new row 4 starts with id 0.
    EXPECT_EQ(g->addRow(0, {"D"}), 4);
    EXPECT_EQ(g->rowID(4), 0);
    // A position inside the rows inserts there. The old row 2 with id 20 moves to row 3 and row 3
    // moves to row 4, each id following its row.
    EXPECT_EQ(g->addRow(2, {"X", 7.0}), 2);
    EXPECT_EQ(g->Rows(), 5);
    EXPECT_EQ(g->hfg()->TextMatrix(2, 1), QStringLiteral("X"));
    // The double 7.0 is written through the quantity mask.
    EXPECT_EQ(g->hfg()->TextMatrix(2, 2), QStringLiteral("7,000"));
    EXPECT_EQ(g->hfg()->TextMatrix(2, 3), QString()); // cells after the last value stay
    EXPECT_EQ(g->rowID(2), 0);
    EXPECT_EQ(g->rowID(3), 20);
    EXPECT_EQ(g->hfg()->TextMatrix(3, 1), QStringLiteral("B"));
    EXPECT_EQ(g->rowID(4), 30);
}

TEST(zebGridModel, DelRowOnTheLastRowBlanksItAndRowsZeroKeepsTheBlankRow)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    fillThree(g);
    // Removing a middle row moves row 3 and its id 30 up to row 2.
    g->delRow(2);
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->rowID(2), 30);
    g->delRow(1);
    // Marks the remaining row's selector cell and gives the row a background colour, so the
    // blanking below can be checked against both.
    g->setTextMatrix(1, 0, "*");
    g->setRow(1);
    g->setCellBackColor(OleColor(0x0000FFu));
    g->delRow(1);
    // Removing the only data row keeps its view row: every cell, the selector column included, is
    // emptied and the id is reset to 0.
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_EQ(g->hfg()->Rows(), 2);
    EXPECT_EQ(g->rowID(1), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g->hfg()->TextMatrix(1, c), QString()) << c;
    EXPECT_EQ(g->cellBackColor(), OleColor(0x0000FFu)); // formatting stays

    // Rows 0 on a filled grid keeps grid row 1 as it was; addRow writes over its first columns.
    fillThree(g);
    g->setRows(0);
    EXPECT_EQ(g->hfg()->Rows(), 2);
    EXPECT_EQ(g->hfg()->TextMatrix(1, 1), QStringLiteral("A"));
    EXPECT_EQ(g->rowID(1), 10);
    // addRow then reuses the kept row as row 1 and overwrites only column 1. Column 2 keeps 1,500
    // and the id 10 remains.
    EXPECT_EQ(g->addRow(0, {"Z"}), 1);
    EXPECT_EQ(g->hfg()->TextMatrix(1, 1), QStringLiteral("Z"));
    EXPECT_EQ(g->hfg()->TextMatrix(1, 2), QStringLiteral("1,500"));
    EXPECT_EQ(g->rowID(1), 10);
}

TEST(zebGridModel, SelectorColumnHoldsPlainTextAndDataColumnsAreTyped)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    g->setTextMatrix(1, 0, "1.234,500");
    // Column 0 keeps the text as given. Column 2 parses it as a number with a thousands dot and a
    // decimal comma, giving 1234.5.
    EXPECT_EQ(g->TextMatrix(1, 0), QVariant(QStringLiteral("1.234,500")));
    g->setTextMatrix(1, 2, "1.234,500");
    EXPECT_EQ(g->TextMatrix(1, 2), QVariant(1234.5));
    g->setRow(1);
    g->setCol(0);
    // Text reads the current cell the same way TextMatrix does.
    EXPECT_EQ(g->Text(), QVariant(QStringLiteral("1.234,500")));
    g->setCol(2);
    g->setText(2.5);
    EXPECT_EQ(g->hfg()->TextMatrix(1, 2), QStringLiteral("2,500"));
    EXPECT_EQ(g->Text(), QVariant(2.5));
}

TEST(zebGridModel, CellTypingInItalianFormsWhateverTheLocale)
{
    // The default locale is saved and restored after the loop. The checks inside are EXPECTs that
    // do not return early, so the restore always runs.
    const QLocale saved;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Italian)}) {
        // Each locale runs the same writes and reads on a fresh grid, so the results must not
        // depend on the default locale.
        QLocale::setDefault(locale);
        zebGrid g;
        g.initProperties();
        for (int i = 0; i < 3; ++i)
            g.AddColumn(QString(), 1000, true);
        // 1 date, 2 decimal with the quantity mask, 3 integer without mask, 4 unit.
        g.ColumnHeader(1)->FieldType = 1;
        g.ColumnHeader(2)->FieldType = 3;
        g.ColumnHeader(2)->FieldFormat = QStringLiteral("#,##0.000");
        g.ColumnHeader(3)->FieldType = 2;
        g.ColumnHeader(4)->FieldType = 5;
        struct Write { int col; QVariant value; const char *text; };
        // Column 3 has no mask, so 1234.5 is written with a comma and no thousands separator, and
        // 7 without decimals. Null values give empty text, and the unit column maps 1 to Kg, 2 to
        // t and 0 to empty.
        const Write writes[] = {
            {2, 1234.5, "1.234,500"},
            {2, 0.0, "0,000"},
            {2, QVariant(), ""},
            {3, 1234.5, "1234,5"},
            {3, 7, "7"},
            {1, QDate(2012, 3, 9), "09/03/2012"},
            {1, QVariant(), ""},
            {4, 1, "Kg"},
            {4, 2, "t"},
            {4, 0, ""},
        };
        for (const Write &w : writes) {
            g.setCellValue(1, w.col, w.value);
            EXPECT_EQ(g.hfg()->TextMatrix(1, w.col), QString::fromUtf8(w.text)) << w.col << w.text;
        }
        // A format ending in yy writes a two-digit year, so 31 December 2012 shows as 31/12/12.
        g.ColumnHeader(1)->FieldFormat = QStringLiteral("dd/mm/yy");
        g.setCellValue(1, 1, QDate(2012, 12, 31));
        EXPECT_EQ(g.hfg()->TextMatrix(1, 1), QStringLiteral("31/12/12"));

        struct Read { int col; const char *text; QVariant value; };
        // Parsing is lenient. An empty quantity reads 0, 12abc reads its leading 12, text in the
        // integer column reads 0, and an empty date reads null. Unit text matches only exactly, so
        // kg reads 0.
        const Read reads[] = {
            {2, "1.234,500", 1234.5},
            {2, "", 0.0},
            {2, "12abc", 12.0},
            {2, "-3,25", -3.25},
            {3, "abc", 0.0},
            {1, "09/03/2012", QDate(2012, 3, 9)},
            {1, "", QVariant()},
            {4, "t", QVariant::fromValue(short(2))},
            {4, "Kg", QVariant::fromValue(short(1))},
            {4, "kg", QVariant::fromValue(short(0))},
        };
        for (const Read &r : reads) {
            g.hfg()->setTextMatrix(1, r.col, QString::fromUtf8(r.text));
            EXPECT_EQ(g.getCellValue(1, r.col), r.value) << r.col << r.text;
        }
        g.hfg()->setTextMatrix(1, 1, "");
        EXPECT_TRUE(g.getCellValue(1, 1).isNull());
    }
    QLocale::setDefault(saved);
}

TEST(zebGridModel, FixedRowAndColumnFollowTheirSwitches)
{
    zebGrid g;
    g.initProperties();
    g.setFixedCol(false);
    // A width or height set while the fixed column or row is switched off is kept and applied when
    // it is switched back on.
    g.setFixedWidth(600);
    EXPECT_EQ(g.colWidth(0), 0);
    g.setFixedCol(true);
    EXPECT_EQ(g.colWidth(0), 600);
    g.setFixedRow(false);
    g.setFixedHeight(480);
    EXPECT_EQ(g.hfg()->RowHeight(0), 0);
    // Switching the fixed row off also hides the view's horizontal header.
    EXPECT_FALSE(g.hfg()->horizontalHeader()->isVisibleTo(g.hfg()));
    g.setFixedRow(true);
    EXPECT_EQ(g.hfg()->RowHeight(0), 480);
}

TEST(zebGridModel, ColumnOperationsAndDescriptorsReachTheScreenOnRefresh)
{
    zebGrid g;
    g.initProperties();
    g.ColumnHeader(1)->Caption = QStringLiteral("Uno");
    // A caption changed on a descriptor reaches the view only on Refresh.
    g.Refresh();
    const zebGrid::Column two = g.AddColumn(QStringLiteral("Due"), 900, true);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.ColumnHeader(2), two);
    EXPECT_EQ(g.hfg()->TextMatrix(0, 2), QString()); // not laid out yet
    g.Refresh();
    EXPECT_EQ(g.hfg()->TextMatrix(0, 2), QStringLiteral("Due"));
    EXPECT_EQ(g.colWidth(2), 900);

    two->Width = 1500;
    // Changing a descriptor's Width does nothing until RefreshColumn lays that column out again.
    EXPECT_EQ(g.colWidth(2), 900);
    g.RefreshColumn(2, *two);
    EXPECT_EQ(g.colWidth(2), 1500);
    two->Visible = false;
    g.Refresh();
    EXPECT_EQ(g.colWidth(2), 0);
    // Hiding lays the column out at width 0 but keeps the descriptor's Width.
    EXPECT_EQ(two->Width, 1500);

    // InsColumn inserts a default descriptor before the given column and shifts the others right.
    // An index beyond the columns, or -1, appends instead.
    const zebGrid::Column first = g.InsColumn(1);
    EXPECT_EQ(g.ColumnHeader(1), first);
    EXPECT_EQ(g.hfg()->TextMatrix(0, 1), QString());
    EXPECT_EQ(g.hfg()->TextMatrix(0, 2), QStringLiteral("Uno"));
    EXPECT_EQ(g.hfg()->TextMatrix(0, 3), QStringLiteral("Due"));
    EXPECT_EQ(g.colWidth(1), 1440);
    EXPECT_EQ(g.hfg()->ColAlignmentFixed(1), 4);
    const zebGrid::Column appended = g.InsColumn(9);
    EXPECT_EQ(g.ColumnHeader(4), appended);
    const zebGrid::Column minusOne = g.InsColumn(-1);
    EXPECT_EQ(g.ColumnHeader(5), minusOne);
    EXPECT_EQ(g.Cols(), 5);

    g.delColumn(1);
    EXPECT_EQ(g.Cols(), 4);
    // The view has one more column than Cols: the selector column.
    EXPECT_EQ(g.hfg()->Cols(), 5);
    EXPECT_EQ(g.hfg()->TextMatrix(0, 1), QStringLiteral("Uno"));
    EXPECT_EQ(g.hfg()->TextMatrix(0, 2), QStringLiteral("Due"));
}

TEST(zebGridModel, ExpandColGivesTheFreeWidthToTheExpandedColumn)
{
    GridForm f;
    // 6000 twips wide, header 405; columns 300 + 900 + 1500 + 600.
    ASSERT_TRUE(f.openWith(kQuantityColumns + R"(<property name="ExpandedCol">2</property>)"));
    zebGrid *g = f.g;
    const int width = g->hfg()->widthTwips();
    const int border = 5 * twipsPerPixelX; // single border, three-dimensional
    g->ColumnHeader(2)->Visible = true;
    // Fits: no scroll bar.
    g->setRows(1);
    // The expanded column 2 takes what remains of the view width after the border and the other
    // visible columns, width - border - 300 - 900 - 600. That value is both returned and applied.
    EXPECT_EQ(g->expandCol(2), width - border - 300 - 900 - 600);
    EXPECT_EQ(g->colWidth(2), width - border - 300 - 900 - 600);
    // More rows than fit: the scroll bar's width goes too.
    g->setRows(g->visibleRows() + 3);
    // With more rows than fit, the vertical scroll bar's width is taken off as well.
    EXPECT_EQ(g->colWidth(2), width - border - scrollBarWidth - 300 - 900 - 600);
    // A hidden column counts 0.
    g->ColumnHeader(3)->Visible = false;
    g->Refresh();
    EXPECT_EQ(g->expandCol(2), width - border - scrollBarWidth - 300 - 900);
    // Ten pixels or less: no width changes.
    g->setColWidth(1, width - border - scrollBarWidth - 300 - 10 * twipsPerPixelX);
    const int before = g->colWidth(2);
    EXPECT_EQ(g->expandCol(2), 10 * twipsPerPixelX);
    EXPECT_EQ(g->colWidth(2), before);
}

TEST(zebGridModel, VisibleRowsFollowTheHeightAtRunTime)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    // Visible rows are the view height less the header row, divided by the height of a data row
    // and rounded down.
    const int expected = (g->hfg()->heightTwips() - g->hfg()->RowHeight(0)) / g->hfg()->RowHeight(1);
    EXPECT_GT(expected, 2);
    EXPECT_EQ(g->visibleRows(), expected);
    // Growing the control by three row heights gives three more visible rows.
    g->setHeight(g->Height() + 3 * g->hfg()->RowHeight(1));
    EXPECT_EQ(g->visibleRows(), expected + 3);
}

TEST(zebGridModel, MouseWheelScrollsOneRowPerMessage)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    g->setRows(2);
    g->mouseWheel(-120); // all rows fit
    EXPECT_EQ(g->hfg()->TopRow(), 1);
    g->setRows(g->visibleRows() + 3);
    g->setRow(2);
    g->mouseWheel(120); // at the top
    EXPECT_EQ(g->hfg()->TopRow(), 1);
    // A negative delta scrolls down and a positive one scrolls up, one row per call.
    g->mouseWheel(-120);
    EXPECT_EQ(g->hfg()->TopRow(), 2);
    g->mouseWheel(-360); // one row whatever the turn
    EXPECT_EQ(g->hfg()->TopRow(), 3);
    for (int i = 0; i < 10; ++i)
        g->mouseWheel(-120);
    // Repeated scrolling stops once the last row is in view. With three rows beyond those that
    // fit, the top row can reach at most 4.
    const int bottom = g->hfg()->TopRow();
    EXPECT_LE(bottom, 4);
    EXPECT_TRUE(g->hfg()->RowIsVisible(g->Rows()));
    g->mouseWheel(120);
    EXPECT_EQ(g->hfg()->TopRow(), bottom - 1);
    EXPECT_EQ(g->Row(), 2); // the current cell stays
}

TEST(zebGridModel, SelectRowSelectsTheRowAndShowsItLast)
{
    GridForm f;
    ASSERT_TRUE(f.openWith(kQuantityColumns));
    zebGrid *g = f.g;
    const int fit = g->visibleRows();
    g->setRows(fit + 5);
    // Selecting a row already on screen leaves TopRow alone and selects that row across data
    // columns 1 to 3.
    g->SelectRow(2);
    EXPECT_EQ(g->hfg()->TopRow(), 1);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->hfg()->RowSel(), 2);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->hfg()->ColSel(), 3);
    g->SelectRow(fit + 4);
    // Row fit + 4 is brought into view as the last visible row: TopRow 5 shows rows 5 to fit + 4,
    // and row fit + 5 stays hidden.
    EXPECT_EQ(g->hfg()->TopRow(), 5);
    EXPECT_TRUE(g->hfg()->RowIsVisible(fit + 4));
    EXPECT_FALSE(g->hfg()->RowIsVisible(fit + 5));
    g->SelectRow(fit + 9); // beyond Rows: ignored
    EXPECT_EQ(g->Row(), fit + 4);
}

TEST(zebGridModel, SelectionColoursFollowTheFocus)
{
    GridForm f;
    // Without the focus, the highlight uses BackColorUnsel 16711680, which shows as blue. The OLE
    // colour keeps red in its low byte, which is why 255 shows as red for BackColorSel once the
    // grid is focused.
    ASSERT_TRUE(f.openWith(kQuantityColumns + R"(<property name="BackColorSel">255</property>
        <property name="ForeColorSel">65280</property><property name="BackColorUnsel">16711680</property>)"));
    zebGrid *g = f.g;
    const auto highlight = [g] { return g->hfg()->palette().color(QPalette::Active, QPalette::Highlight); };
    EXPECT_EQ(highlight(), QColor(0, 0, 255));
    ASSERT_TRUE(g->SetFocus());
    EXPECT_EQ(f.focus(), g->hfg());
    EXPECT_EQ(highlight(), QColor(255, 0, 0));
    EXPECT_EQ(g->hfg()->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(0, 255, 0));
    g->setBackColorSel(OleColor(0x00FFFFu)); // shows at the next focus entry
    EXPECT_EQ(highlight(), QColor(255, 0, 0));
    f.host.control<zebText>("zbt", 1)->SetFocus();
    EXPECT_EQ(highlight(), QColor(0, 0, 255));
    g->setBackColorUnsel(OleColor(0x000000u)); // at once
    EXPECT_EQ(highlight(), QColor(0, 0, 0));
    g->SetFocus();
    // The new BackColorSel 0x00FFFF shows as yellow once the grid takes the focus again.
    EXPECT_EQ(highlight(), QColor(255, 255, 0));
}

TEST(zebGridModel, CurrentCellFormattingStaysOnItsCellAndMovesTakeTheSelectionEnd)
{
    // Drives the FlexGrid view directly, with 3 rows and 3 columns.
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    QSignalSpy moves(&g, &FlexGrid::RowColChange);
    g.setRowSel(2);
    g.setColSel(2);
    g.setRow(2);
    g.setCol(2);
    g.setCol(2); // no move
    // setRow(2) and the first setCol(2) each raise RowColChange; setting the same column again
    // raises none.
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);
    g.setRowSel(1);
    g.setCol(1);
    EXPECT_EQ(g.RowSel(), 1); // a column move keeps the row's selection end
    EXPECT_EQ(g.ColSel(), 1);
    g.setRow(9); // out of range: nothing
    EXPECT_EQ(g.Row(), 2);

    // Bold on, italic on, then bold off leaves the cell italic and not bold, since each setter
    // changes one attribute of the current cell's font.
    g.setCellFontBold(true);
    g.setCellFontItalic(true);
    g.setCellFontBold(false);
    g.setCellBackColor(OleColor(0x0000FFu));
    g.setCellForeColor(OleColor(0x00FF00u));
    // The current cell (2, 1) is item(1, 1), because view rows are one less than grid rows. Its
    // colours read back as the OLE values that were set.
    const QTableWidgetItem *own = g.item(1, 1);
    EXPECT_TRUE(own->font().italic());
    EXPECT_FALSE(own->font().bold());
    EXPECT_EQ(own->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(own->foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(g.CellBackColor(), OleColor(0x0000FFu));
    EXPECT_EQ(g.CellForeColor(), OleColor(0x00FF00u));
    g.setCol(2);
    // Cell formatting now reads from the new current cell, which kept its defaults: no italic,
    // fore colour 0 and no background brush.
    EXPECT_FALSE(g.CellFontItalic());
    EXPECT_EQ(g.CellForeColor(), OleColor(0));
    EXPECT_EQ(g.item(1, 2)->background().style(), Qt::NoBrush);
}

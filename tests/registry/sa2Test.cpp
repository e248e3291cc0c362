/*
 * Checks the SA2 summary dialog. Each of its rows has a label in column 1, indented two spaces per
 * level, and a quantity in column 2, counted from the cards and modules of the declaration in
 * quvClass->Sa1ID. SetUp inserts one SezAnag row, and card() and modules() hang cards and modules
 * under it. summary() opens the connection if needed, makes that row current and builds the
 * dialog, and qta() reads a quantity back by label and occurrence. Each test inserts its data
 * first, then builds the dialog and reads it at once.
 */
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "platform/db/Connection.h"
#include "registry/SA2.h"
#include "support/FormTestFixture.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The rows in order: level, text (heading quantities -1).
const struct { int level; const char *text; bool heading; } Layout[] = {
    {0, "SEZIONE ANAGRAFICA", true}, {1, "Scheda SA1", false}, {1, "Scheda SA-AUT", false},
    {0, "SEZIONE RIFIUTI", true}, {1, "Rifiuti speciali", true}, {2, "Schede RIF", false},
    {3, "Moduli RT-SP", false}, {3, "Moduli DR-SP", false}, {3, "Moduli TE-SP", false},
    {3, "Moduli MG-SP", false}, {3, "Moduli RE-SP", false}, {1, "Intermediazione", true},
    {2, "Schede INT", false}, {3, "Moduli UO", false}, {3, "Moduli UD", false},
    {0, "VEICOLI FUORI USO", true}, {2, "Scheda AUT", false}, {3, "Moduli RT-VEIC", false},
    {3, "Moduli DR-VEIC", false}, {3, "Moduli TE-VEIC", false}, {3, "Moduli MG-VEIC", false},
    {2, "Scheda ROT", false}, {3, "Moduli RT-VEIC", false}, {3, "Moduli DR-VEIC", false},
    {3, "Moduli TE-VEIC", false}, {3, "Moduli MG-VEIC", false}, {2, "Scheda FRA", false},
    {3, "Moduli RT-VEIC", false}, {3, "Moduli DR-VEIC", false}, {3, "Moduli TE-VEIC", false},
    {3, "Moduli MG-VEIC", false}, {0, "COMUNICAZIONE RAEE", true}, {2, "Scheda TRA-RAEE", false},
    {3, "Moduli RT-RAEE", false}, {3, "Moduli DR-RAEE", false}, {3, "Moduli TE-RAEE", false},
    {3, "Moduli MG-RAEE", false}, {2, "Scheda CR-RAEE", false}, {3, "Moduli DR-RAEE", false},
    {3, "Moduli TE-RAEE", false}, {3, "Moduli MG-RAEE", false},
};
// Number of entries in Layout, 41. The layout, WEEE and query-error tests require lv()->count() to
// equal it, so a row added to the dialog needs an entry here too.
constexpr int RowCount = int(sizeof Layout / sizeof Layout[0]);

struct Sa2Test : FormTestFixture
{
    // Key of the declaration made by SetUp. card() stamps it on every card, and summary() copies
    // it into quvClass->Sa1ID as an int.
    qint64 saID = 0;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        saID = db.insert("SezAnag", {{"codFisc", "RSSMRA70A01L219X"}, {"saAnno", 2012}});
        // A fatal failure in SetUp stops the test before its body runs when the insert gave no
        // positive key.
        ASSERT_GT(saID, 0);
    }
    qint64 card(const char *table, const QVariantMap &values = {})
    {
        // saID is inserted after copying the caller's values, so it overrides any saID passed in.
        // Cards of another declaration have to be inserted with db.insert directly.
        QVariantMap row = values;
        row.insert("saID", saID);
        return db.insert(table, row);
    }
    // `count` modules of `kind` under card `id`.
    void modules(const char *table, const char *key, qint64 id, const QVariant &kind, int count)
    {
        // A count of 0 inserts nothing, and kind may be a null QVariant.
        for (int i = 0; i < count; ++i)
            db.insert(table, {{key, id}, {"tipoMod", kind}});
    }
    // The quantity of the `n`-th row with `text` (1 the first).
    static QString qta(const SA2 &dialog, const QString &text, int n = 1)
    {
        // Because of &&, --n runs only when the trimmed label matches, so n counts matches alone.
        // For example, qta(d, "Moduli RT-VEIC", 2) passes the AUT group's row and returns the ROT
        // group's quantity. Trimming removes the indent spaces.
        for (int i = 0; i < dialog.lv()->count(); ++i) {
            QTreeWidgetItem *row = dialog.lv()->item(i);
            if (ListView::text(row, 1).trimmed() == text && --n == 0)
                return ListView::text(row, 2);
        }
        // Returned when fewer than n rows carry the label; the WEEE test expects it to prove that
        // the CR-RAEE group has no RT row.
        return "missing";
    }
    std::unique_ptr<SA2> summary()
    {
        // Opened only when closed, since some tests run SQL first. EXPECT_TRUE is used because
        // gtest's ASSERT macros need a void function, and this one returns the dialog.
        if (!dbClass->quvCnn.isOpen()) {
            EXPECT_TRUE(open());
        }
        // Sa1ID is overwritten on every call, so a test that points it elsewhere must build the
        // dialog itself.
        quvClass->Sa1ID = int(saID);
        return std::make_unique<SA2>(form.get());
    }
};

TEST_F(Sa2Test, EmptyDeclarationShowsTheFixedRows)
{
    formAttivo = FormId::Logo;
    auto dialog = summary();
    EXPECT_EQ(formAttivo, FormId::Logo);
    EXPECT_EQ(dialog->windowTitle(), "Scheda riepilogativa");
    ASSERT_EQ(dialog->lv()->count(), RowCount);
    for (int i = 0; i < RowCount; ++i) {
        QTreeWidgetItem *row = dialog->lv()->item(i);
        const auto &want = Layout[i];
        EXPECT_EQ(ListView::text(row, 1), QString(want.level * 2, ' ') + want.text) << i;
        EXPECT_EQ(row->font(0).bold(), want.heading) << i;
        EXPECT_EQ(row->foreground(0).color() == QColor(192, 64, 0), want.level == 0) << i;
        // With no cards, a heading shows one space, the SA1 row shows 1 for the declaration row
        // itself, and every other row shows 0.
        const QString expected = want.heading ? " " : (QString(want.text) == "Scheda SA1" ? "1" : "0");
        EXPECT_EQ(ListView::text(row, 2), expected) << i;
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Sa2Test, AuthorizationMarker)
{
    // An emasNumb of 0 counts as unset. A non-zero or text number, or a date in iso14000 or
    // vfuAut208, shows the SA-AUT card as 1.
    const struct { const char *column; QVariant value; const char *shown; } cases[] = {
        {"emasNumb", 0, "0"}, {"emasNumb", 12345, "1"}, {"emasNumb", "IT-000123", "1"},
        {"iso14000", "2010-01-01", "1"}, {"vfuAut208", "2011-02-03", "1"},
    };
    ASSERT_TRUE(open());
    for (const auto &c : cases) {
        // All three columns are cleared so that only the case's own column is set. The column name
        // is formatted into the next statement because a column cannot be bound.
        ASSERT_TRUE(dbClass->quvCnn.execute("UPDATE SezAnag SET vfuAut208 = NULL, iso14000 = NULL, emasNumb = NULL"));
        ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("UPDATE SezAnag SET %1 = ?").arg(c.column), {c.value}));
        EXPECT_EQ(qta(*summary(), "Scheda SA-AUT"), c.shown) << c.column << c.value.toString().toStdString();
    }
}

TEST_F(Sa2Test, MissingDeclarationCountsNothing)
{
    card("SezRif");
    ASSERT_TRUE(open());
    // saID + 9 names no row. The dialog is built directly because summary() would reset Sa1ID, and
    // both counts read 0 although a RIF card exists for saID.
    quvClass->Sa1ID = int(saID) + 9;
    SA2 dialog(form.get());
    EXPECT_EQ(qta(dialog, "Scheda SA-AUT"), "0");
    EXPECT_EQ(qta(dialog, "Schede RIF"), "0");
}

TEST_F(Sa2Test, RifAndIntModulesAreSummedOverCards)
{
    // Kinds follow the row order RT, DR, TE, MG, RE. Kind 2 sums 2 + 3 = 5 over both cards on
    // DR-SP, kind 1 gives RT-SP 1, kind 5 gives RE-SP 4, and TE-SP and MG-SP stay 0.
    const qint64 a = card("SezRif"), b = card("SezRif");
    modules("ModRif", "rifID", a, 2, 2);
    modules("ModRif", "rifID", b, 2, 3);
    modules("ModRif", "rifID", a, 1, 1);
    modules("ModRif", "rifID", b, 5, 4);
    const qint64 i = card("SezInt");
    modules("ModInt", "intID", i, 1, 2);
    modules("ModInt", "intID", i, 2, 1);
    // Another declaration's cards are not counted.
    const qint64 other = db.insert("SezAnag", {{"codFisc", "X"}});
    const qint64 foreign = db.insert("SezRif", {{"saID", other}});
    // Seven kind-2 modules sit under another declaration's card, yet DR-SP still reads 5.
    modules("ModRif", "rifID", foreign, 2, 7);

    auto dialog = summary();
    const struct { const char *text; const char *shown; } cases[] = {
        {"Schede RIF", "2"}, {"Moduli RT-SP", "1"}, {"Moduli DR-SP", "5"}, {"Moduli TE-SP", "0"},
        {"Moduli MG-SP", "0"}, {"Moduli RE-SP", "4"}, {"Schede INT", "1"}, {"Moduli UO", "2"}, {"Moduli UD", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qta(*dialog, c.text), c.shown) << c.text;
}

TEST_F(Sa2Test, VehicleCardsCountByType)
{
    // A ROT card only: the AUT and FRA groups stay 0.
    const qint64 rot = card("SezVfu", {{"vfuTipo", 2}});
    // vfuTipo 2 is the ROT group, the second occurrence of each module label. Its two kind-1
    // modules reach its RT row and its one kind-4 module reaches its MG row.
    modules("ModVfu", "vfuID", rot, 1, 2);
    modules("ModVfu", "vfuID", rot, 4, 1);
    auto dialog = summary();
    const struct { const char *text; int n; const char *shown; } rotOnly[] = {
        {"Scheda AUT", 1, "0"}, {"Moduli RT-VEIC", 1, "0"}, {"Scheda ROT", 1, "1"}, {"Moduli RT-VEIC", 2, "2"},
        {"Moduli MG-VEIC", 2, "1"}, {"Scheda FRA", 1, "0"}, {"Moduli RT-VEIC", 3, "0"}, {"Moduli MG-VEIC", 3, "0"},
    };
    for (const auto &c : rotOnly)
        EXPECT_EQ(qta(*dialog, c.text, c.n), c.shown) << c.text << c.n;
}

TEST_F(Sa2Test, SeveralCardsOfOneTypeOrWithoutTypeDoNotHideLaterTypes)
{
    // Two vfuTipo 1 cards give Scheda AUT 2, and their modules give DR-VEIC 1 + 2 = 3 in the AUT
    // group.
    const qint64 aut1 = card("SezVfu", {{"vfuTipo", 1}}), aut2 = card("SezVfu", {{"vfuTipo", 1}});
    modules("ModVfu", "vfuID", aut1, 2, 1);
    modules("ModVfu", "vfuID", aut2, 2, 2);
    const qint64 rot = card("SezVfu", {{"vfuTipo", 2}});
    modules("ModVfu", "vfuID", rot, 3, 3);
    // Modules of a card with a null type reach no group, so RT-VEIC stays 0 at occurrences 1 and
    // 3. Of the types 0, 3 and 4 below, only 3 counts, as Scheda FRA.
    const qint64 untyped = card("SezVfu", {{"vfuTipo", QVariant()}});
    modules("ModVfu", "vfuID", untyped, 1, 5);
    card("SezVfu", {{"vfuTipo", 0}});
    card("SezVfu", {{"vfuTipo", 3}});
    card("SezVfu", {{"vfuTipo", 4}});
    auto dialog = summary();
    const struct { const char *text; int n; const char *shown; } cases[] = {
        {"Scheda AUT", 1, "2"}, {"Moduli DR-VEIC", 1, "3"}, {"Moduli RT-VEIC", 1, "0"},
        {"Scheda ROT", 1, "1"}, {"Moduli TE-VEIC", 2, "3"}, {"Scheda FRA", 1, "1"}, {"Moduli RT-VEIC", 3, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qta(*dialog, c.text, c.n), c.shown) << c.text << c.n;
}

TEST_F(Sa2Test, ModuleKindsOutsideTheTableAreLeftOut)
{
    const qint64 rif = card("SezRif");
    const qint64 aut = card("SezVfu", {{"vfuTipo", 1}});
    // Null, 0, 7 and -1 modules, three of each, must reach no module row. Only kind 3 (TE-SP 2)
    // and kind 4 (MG-VEIC 1) below count.
    for (const QVariant &kind : {QVariant(), QVariant(0), QVariant(7), QVariant(-1)}) {
        modules("ModRif", "rifID", rif, kind, 3);
        modules("ModVfu", "vfuID", aut, kind, 3);
    }
    modules("ModRif", "rifID", rif, 3, 2);
    modules("ModVfu", "vfuID", aut, 4, 1);
    auto dialog = summary();
    const struct { const char *text; const char *shown; } cases[] = {
        {"Schede RIF", "1"}, {"Moduli RT-SP", "0"}, {"Moduli TE-SP", "2"}, {"Moduli RE-SP", "0"},
        {"Scheda AUT", "1"}, {"Moduli RT-VEIC", "0"}, {"Moduli MG-VEIC", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qta(*dialog, c.text), c.shown) << c.text;
}

TEST_F(Sa2Test, WeeeCardsAreSummedByType)
{
    // Card c of the three TRA cards gets c kind-1 modules and one kind-2 module, giving RT-RAEE 1
    // + 2 + 3 = 6 and DR-RAEE 3.
    for (int category = 1; category <= 3; ++category) {
        const qint64 tra = card("SezRaee", {{"srTipo", 1}, {"srRAEE", category}});
        modules("ModRaee", "srID", tra, 1, category);
        modules("ModRaee", "srID", tra, 2, 1);
    }
    const qint64 cr = card("SezRaee", {{"srTipo", 2}, {"srRAEE", 1}});
    modules("ModRaee", "srID", cr, 1, 4); // an RT module of a CR card has no row
    // Kind 4 reaches the CR group's MG row, the second MG-RAEE occurrence, while its DR row stays
    // 0. The srTipo 3 card below counts in neither group.
    modules("ModRaee", "srID", cr, 4, 2);
    card("SezRaee", {{"srTipo", 3}, {"srRAEE", 1}});
    auto dialog = summary();
    const struct { const char *text; int n; const char *shown; } cases[] = {
        {"Scheda TRA-RAEE", 1, "3"}, {"Moduli RT-RAEE", 1, "6"}, {"Moduli DR-RAEE", 1, "3"},
        {"Scheda CR-RAEE", 1, "1"}, {"Moduli DR-RAEE", 2, "0"}, {"Moduli MG-RAEE", 2, "2"},
        {"Moduli RT-RAEE", 2, "missing"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qta(*dialog, c.text, c.n), c.shown) << c.text << c.n;
    EXPECT_EQ(dialog->lv()->count(), RowCount);
}

TEST_F(Sa2Test, ThousandsAreGrouped)
{
    const qint64 rif = card("SezRif");
    ASSERT_TRUE(open());
    // A recursive CTE inserts 1234 kind-2 modules in one statement; they must show as "1.234".
    ASSERT_TRUE(dbClass->quvCnn.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
        "INSERT INTO ModRif (rifID, tipoMod) SELECT ?, 2 FROM n",
        {rif}));
    EXPECT_EQ(qta(*summary(), "Moduli DR-SP"), "1.234");
}

TEST_F(Sa2Test, QueryErrorIsShownOnceAndTheRowsStay)
{
    modules("ModRif", "rifID", card("SezRif"), 1, 2);
    card("SezInt");
    card("SezInt");
    ASSERT_TRUE(open());
    ASSERT_TRUE(dbClass->quvCnn.execute("DROP TABLE ModInt"));
    script.expect(1);
    auto dialog = summary();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].style & 16, 16);
    // After its single error box, the dialog keeps every row and the counts read from the other
    // tables: RT-SP 2 and Schede INT 2.
    EXPECT_EQ(dialog->lv()->count(), RowCount);
    EXPECT_EQ(qta(*dialog, "Moduli RT-SP"), "2");
    EXPECT_EQ(qta(*dialog, "Schede INT"), "2");
}

TEST_F(Sa2Test, OpensModallyThroughTheFormTable)
{
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(saID);
    formAttivo = FormId::SA1;
    bool seen = false;
    // The poller fires while showForm runs. It records the SA2 dialog and closes it with its zbb
    // button, after which the active id must be SA1 again.
    TopLevelPoller poller([&seen](QWidget *w) {
        if (auto *d = qobject_cast<SA2 *>(w)) {
            seen = true;
            click(d->zbb());
        }
    });
    showForm(FormId::Riepilogo);
    EXPECT_TRUE(seen);
    EXPECT_EQ(formAttivo, FormId::SA1);
}

} // namespace

/*
 * Tests the firm registry dialog, opened through modalClass->showDitte: how it lists and sorts
 * firms, preselects the caller's firm, hands a chosen firm back, edits and saves rows in its
 * panel, asks before dropping changes, deletes rows and searches with its find bar. Each test
 * seeds Ditte with firm(), opens the dialog with drive(), and checks the table afterwards with
 * row(). drive() runs the test's checks once, from a top-level poller, while showDitte has not yet
 * returned, and then closes the dialog with "Chiudi" if it is still open. Message boxes are
 * answered from a script whose answers are queued with expect() before the click that raises them.
 */
#include "controls/ListView/ListView.h"
#include "controls/comboCom/comboCom.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScreenFit.h"
#include "registry/Anagrafiche.h"
#include "support/FormTestFixture.h"
#include "support/Wait.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>

namespace {

// Ditte columns in table order.
const QStringList DitteColumns{"codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap", "prefTel", "telefono"};

// Firms are written straight into Ditte, and the dialog reads them when it opens, so seeding must
// come before drive().
struct AnagraficheTest : FormTestFixture
{
    void TearDown() override
    {
        // Every answer queued with script.expect must have been used by a message box; an answer
        // left over fails the test here, before the base teardown runs.
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
    }

    // A firm: tax code, name and the other columns in table order.
    void firm(const QVariantList &values)
    {
        // Values map to DitteColumns by position, so a short list inserts only the leading
        // columns: firm({"111...", "ALFA"}) writes only codFisc and ragSoc and leaves the rest to
        // the table's defaults.
        QVariantMap row;
        for (int i = 0; i < values.size(); ++i)
            row.insert(DitteColumns.at(i), values.at(i));
        db.insert("Ditte", row);
    }
    // Reads back one column at a time, in DitteColumns order, so at(1) is ragSoc, at(2) and at(3)
    // are the province and municipality codes and at(4) is via.
    QVariantList row(const QString &codFisc)
    {
        QVariantList out;
        for (const QString &c : DitteColumns)
            out << db.scalar(QStringLiteral("SELECT %1 FROM Ditte WHERE codFisc = ?").arg(c), {codFisc});
        return out;
    }

    // Opens the registry through the broker with `key`, runs `act` once on the shown
    // and active dialog, then closes it with "Chiudi" when `act` left it open.
    // Returns what showDitte returned.
    bool drive(const QVariant &key, const std::function<void(Anagrafiche &)> &act)
    {
        // The poller can see the same dialog more than once while it stays up; `seen` makes `act`
        // run only on the first sighting.
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            auto *dialog = qobject_cast<Anagrafiche *>(w);
            if (!dialog || seen)
                return;
            seen = true;
            activate(dialog);
            act(*dialog);
            // Seleziona, a double click or Chiudi inside `act` may already have hidden the dialog;
            // only a dialog still open is closed here, so that showDitte can return.
            if (dialog->isVisible())
                click(dialog->tbb(3));
        });
        const bool result = modalClass->showDitte(key);
        // A dialog that never appeared would leave `act` unrun and its checks silently skipped, so
        // this is checked explicitly.
        EXPECT_TRUE(seen) << "the registry was not shown";
        return result;
    }

    static QStringList column(Anagrafiche &d, int col)
    {
        QStringList out;
        for (int i = 0; i < d.lv()->count(); ++i)
            out << ListView::text(d.lv()->item(i), col);
        return out;
    }
    // The row index of the selected item, or -1 when nothing is selected.
    static int current(Anagrafiche &d)
    {
        QTreeWidgetItem *row = d.lv()->selectedItem();
        return row ? d.lv()->indexOf(row) : -1;
    }
    static void selectRow(Anagrafiche &d, int i) { d.lv()->setSelectedItem(d.lv()->item(i)); }
    // The help topic is kept in the dialog's HelpContextID property: 83 while the list is shown
    // and 84 once Modifica opens the panel.
    static int topic(Anagrafiche &d) { return d.property("HelpContextID").toInt(); }
    // The panel and the list take turns in the dialog, so "editing" means the panel is visible and
    // the list is hidden.
    static bool editing(Anagrafiche &d) { return d.zblEdit()->isVisible() && !d.lv()->isVisible(); }
    // Captions of the enabled toolbar buttons tbb(0) to tbb(3), plus "fb" when the find bar is
    // enabled, so a whole button state can be compared as one list.
    static QStringList buttonsEnabled(Anagrafiche &d)
    {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            if (d.tbb(i)->Enabled())
                out << d.tbb(i)->Caption();
        if (d.fb()->Enabled())
            out << "fb";
        return out;
    }
    QStringList texts() const
    {
        // The texts of the message boxes shown so far, in the order they appeared.
        QStringList out;
        for (const ui::MessageRequest &r : script.shown())
            out << r.text;
        return out;
    }
};

TEST_F(AnagraficheTest, ListsTheFirmsByNameWithTheirPlace)
{
    firm({"22222222222", "BETA SRL", 1, 272, "VIA ROMA", "5"});
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO", QVariant()});
    firm({"33333333333", "ALFA SPA", 77, 1, "CORSO FRANCIA", "12/B"}); // codes that match nothing
    firm({"44444444444", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}); // nulls, as the import writes them
    firm({"55555555555", "gamma snc", 4, 999, QVariant(), "3"});  // the municipality is unknown, the province not
    ASSERT_TRUE(open());
    formAttivo = FormId::SA1;
    const bool chosen = drive(QVariant(), [](Anagrafiche &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Anagrafiche"));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_EQ(topic(d), 83);
        EXPECT_FALSE(d.zblEdit()->isVisible());
        const QTreeWidgetItem *head = d.lv()->view()->headerItem();
        EXPECT_EQ(head->text(0) + "|" + head->text(1) + "|" + head->text(2) + "|" + head->text(3) + "|" + head->text(4),
                  QStringLiteral("Codice fiscale|Ragione sociale|Ubicazione|Comune|Prov."));
        // Rows are sorted by name, with the null name first; the two "ALFA SPA" rows keep 111...
        // before 333....
        EXPECT_EQ(column(d, 1), (QStringList{"44444444444", "11111111111", "33333333333", "22222222222", "55555555555"}));
        EXPECT_EQ(column(d, 2), (QStringList{"", "ALFA SPA", "ALFA SPA", "BETA SRL", "gamma snc"}));
        // The place joins street and house number with ", ": a missing number gives just the
        // street, and a missing street still leaves ", 3".
        EXPECT_EQ(column(d, 3), (QStringList{"", "VIA PO", "CORSO FRANCIA, 12/B", "VIA ROMA, 5", ", 3"}));
        // The names come from the province and municipality codes. Codes 77/1 match nothing and
        // give two empty cells; 4/999 gives province CN but no municipality.
        EXPECT_EQ(column(d, 4), (QStringList{"", QStringLiteral("AGLIÈ"), "", "TORINO", ""}));
        EXPECT_EQ(column(d, 5), (QStringList{"", "TO", "", "TO", "CN"}));
        EXPECT_TRUE(d.lv()->item(0)->textAlignment(4) & Qt::AlignHCenter);
        EXPECT_EQ(d.lv()->columnWidth(1), 2700);
        EXPECT_EQ(d.lv()->columnWidth(3), 4620);
        // The first two columns fill the list; the others lie beyond its width.
        const QHeaderView *h = d.lv()->view()->header();
        EXPECT_NEAR(h->sectionPosition(2), d.lv()->view()->viewport()->width(), 2);
        EXPECT_EQ(current(d), 0);
        EXPECT_EQ(buttonsEnabled(d), (QStringList{"Seleziona", "Modifica", "Elimina", "Chiudi", "fb"}));
    });
    // Leaving through Chiudi chooses nothing: showDitte returns false and Status stays false.
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(modalClass->Status);
    EXPECT_EQ(formAttivo, int(FormId::SA1));
}

TEST_F(AnagraficheTest, PreselectsTheCallersFirm)
{
    // Sixty firms, DITTA 00 to DITTA 59, make the list taller than its viewport, so the
    // preselected row has to be scrolled into view.
    for (int i = 0; i < 60; ++i)
        firm({QStringLiteral("%1").arg(10000000000LL + i), QStringLiteral("DITTA %1").arg(i, 2, 10, QLatin1Char('0'))});
    ASSERT_TRUE(open());
    struct Case { QVariant key; int row; };
    const Case cases[] = {
        {"10000000057", 57},       // present: current and scrolled into view
        {"99999999999", 0},        // absent: the first row
        {"", 0},                   // empty
        {QVariant(), 0},           // null counts as empty
    };
    for (const Case &c : cases) {
        int row = -1;
        bool shown = false;
        drive(c.key, [&](Anagrafiche &d) {
            row = current(d);
            const QRect r = d.lv()->view()->visualItemRect(d.lv()->selectedItem());
            // The selected row counts as shown only when its whole rectangle lies vertically
            // inside the viewport.
            shown = r.top() >= 0 && r.bottom() < d.lv()->view()->viewport()->height();
        });
        EXPECT_EQ(row, c.row) << c.key.toString().toStdString();
        EXPECT_TRUE(shown) << c.key.toString().toStdString();
    }
}

TEST_F(AnagraficheTest, ChosenFirmBecomesTheCurrentFirm)
{
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO", "1", "10011", "011", "5551234"});
    // ROSSI MARIO sorts after ALFA SPA, so it is row 1, the row both ways of choosing act on.
    firm({"RSSMRA70A01L219X", "ROSSI MARIO", 1, 272, "VIA ROMA", QVariant(), "10121", QVariant(), QVariant()});
    ASSERT_TRUE(open());
    using Pick = std::function<void(Anagrafiche &)>;
    const Pick seleziona = [](Anagrafiche &d) { click(d.tbb(0)); };
    const Pick doubleClick = [](Anagrafiche &d) {
        QTreeWidget *view = d.lv()->view();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(d.lv()->item(1)).center());
    };
    // Seleziona and a double click on the row must each close the dialog and copy the firm into
    // modalClass.
    for (const Pick &pick : {seleziona, doubleClick}) {
        // Cleared before each pass, so the second pass proves the field is written again rather
        // than left over from the first.
        modalClass->CodiceFiscale = QVariant();
        bool closed = false;
        const bool chosen = drive("", [&](Anagrafiche &d) {
            selectRow(d, 1);
            pick(d);
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(modalClass->Key.toString(), QStringLiteral("RSSMRA70A01L219X"));
        EXPECT_EQ(modalClass->CodiceFiscale.toString(), QStringLiteral("RSSMRA70A01L219X"));
        EXPECT_EQ(modalClass->ragioneSociale.toString(), QStringLiteral("ROSSI MARIO"));
        EXPECT_EQ(modalClass->istatComune.toInt(), 272);
        EXPECT_EQ(modalClass->cap.toString(), QStringLiteral("10121"));
        // A null house number stays an invalid QVariant; it does not become an empty string.
        EXPECT_FALSE(modalClass->civico.isValid());
    }
}

TEST_F(AnagraficheTest, EditPanelSavesEveryColumnButTheKey)
{
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO", "1", "10011", "011", "5551234"});
    firm({"22222222222", "BETA SRL", 1, 272, "VIA ROMA", QVariant(), "10121", QVariant(), QVariant()});
    ASSERT_TRUE(open());
    drive("22222222222", [&](Anagrafiche &d) {
        click(d.tbb(1));
        EXPECT_EQ(topic(d), 84);
        ASSERT_TRUE(editing(d));
        EXPECT_EQ(buttonsEnabled(d), QStringList{"Chiudi"});
        EXPECT_EQ(d.zblEdit()->Caption(), QStringLiteral("Modifica anagrafica ditta"));
        EXPECT_EQ(d.zbt(0)->Text(), QStringLiteral("22222222222"));
        EXPECT_TRUE(d.zbt(0)->Locked());
        EXPECT_EQ(d.zbt(1)->Text(), QStringLiteral("BETA SRL"));
        EXPECT_EQ(d.zbt(2)->Text(), QStringLiteral("VIA ROMA"));
        // The picker's value packs both codes as province * 1000 + municipality: province 1 and
        // municipality 272 give 1272.
        EXPECT_EQ(d.cmbCom()->Value(), 1272);
        EXPECT_EQ(d.zbt(4)->Text(), QStringLiteral("TO"));
        EXPECT_EQ(d.zbt(7)->Text(), QStringLiteral("10121"));
        EXPECT_FALSE(d.zbb(0)->Enabled()); // loading is no change
        EXPECT_SOON(d.zbt(1)->editBox()->hasFocus());

        type(d.zbt(1), "beta nuova srl");
        EXPECT_TRUE(d.zbb(0)->Enabled());
        type(d.zbt(2), "corso re umberto");
        type(d.zbt(3), "12/b");
        d.cmbCom()->SetFocus();
        EXPECT_SOON(d.cmbCom()->cmb()->hasFocus());
        // Selecting the text first makes "cuneo" replace the current name; Tab then commits the
        // pick, and the province box follows it to CN.
        d.cmbCom()->cmb()->lineEdit()->selectAll();
        QTest::keyClicks(d.cmbCom()->cmb(), "cuneo");
        QTest::keyClick(d.cmbCom()->cmb(), Qt::Key_Tab);
        EXPECT_EQ(d.zbt(4)->Text(), QStringLiteral("CN"));
        type(d.zbt(5), "0171");
        type(d.zbt(6), "");
        click(d.zbb(0));
        // After a successful save Salva is disabled again until the next change.
        EXPECT_FALSE(d.zbb(0)->Enabled());
        EXPECT_TRUE(editing(d)); // the panel stays open
        // Only the name column shows the change at once.
        QTreeWidgetItem *row = d.lv()->selectedItem();
        EXPECT_EQ(ListView::text(row, 2), QStringLiteral("BETA NUOVA SRL"));
        EXPECT_EQ(ListView::text(row, 3), QStringLiteral("VIA ROMA"));
        EXPECT_EQ(ListView::text(row, 4), QStringLiteral("TORINO"));
        click(d.zbb(1));
        EXPECT_EQ(topic(d), 83);
        EXPECT_FALSE(editing(d));
        EXPECT_SOON(d.lv()->view()->hasFocus());
        EXPECT_EQ(buttonsEnabled(d), (QStringList{"Seleziona", "Modifica", "Elimina", "Chiudi", "fb"}));
    });
    // The key is unchanged; the name, street and house number are stored upper case, the
    // municipality as province 4 and code 78, and the telephone as null.
    EXPECT_EQ(row("22222222222"), (QVariantList{"22222222222", "BETA NUOVA SRL", 4, 78, "CORSO RE UMBERTO", "12/B",
                                                "10121", "0171", QVariant()}));
    // The other firm is untouched, so the update reaches only the edited key.
    EXPECT_EQ(row("11111111111"), (QVariantList{"11111111111", "ALFA SPA", 1, 3, "VIA PO", "1", "10011", "011", "5551234"}));
    // Opened again, the list shows the new place.
    drive("22222222222", [](Anagrafiche &d) {
        EXPECT_EQ(ListView::text(d.lv()->selectedItem(), 3), QStringLiteral("CORSO RE UMBERTO, 12/B"));
        EXPECT_EQ(ListView::text(d.lv()->selectedItem(), 5), QStringLiteral("CN"));
    });
}

TEST_F(AnagraficheTest, SavingWithoutMunicipalityStoresZeros)
{
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO", "1"});
    firm({"22222222222", "BETA SRL", QVariant(), 5, "VIA ROMA"});
    ASSERT_TRUE(open());
    drive("11111111111", [](Anagrafiche &d) {
        click(d.tbb(1));
        d.cmbCom()->SetFocus();
        EXPECT_SOON(d.cmbCom()->cmb()->hasFocus());
        d.cmbCom()->cmb()->lineEdit()->selectAll();
        // Backspace on the selected text empties the picker; Tab leaves it with no municipality
        // and clears the province box.
        QTest::keyClick(d.cmbCom()->cmb(), Qt::Key_Backspace);
        QTest::keyClick(d.cmbCom()->cmb(), Qt::Key_Tab);
        EXPECT_EQ(d.zbt(4)->Text(), QString());
        click(d.zbb(0));
        // Nothing is left unsaved after Salva, so Annulla closes the panel without asking.
        click(d.zbb(1));
        // A firm with a null code shows no municipality; saving it writes 0 and 0 too.
        selectRow(d, 1);
        click(d.tbb(1));
        EXPECT_EQ(d.cmbCom()->Value(), 0);
        // A change to the house number enables Salva, so the save also writes the empty
        // municipality.
        type(d.zbt(3), "7");
        click(d.zbb(0));
    });
    // mid(2, 2) takes prvIstat and comIstat, which must both be 0 rather than null.
    EXPECT_EQ(row("11111111111").mid(2, 2), (QVariantList{0, 0}));
    EXPECT_EQ(row("22222222222").mid(2, 2), (QVariantList{0, 0}));
}

// What a user can type into the boxes of the panel.
TEST_F(AnagraficheTest, TypedTextIsShapedByTheBox)
{
    firm({"11111111111", "ALFA SPA"});
    ASSERT_TRUE(open());
    struct Case { int box; QString typed; QString shown; };
    const Case cases[] = {
        {1, "alfa & c. s.n.c.", "ALFA & C. S.N.C."}, // lower case becomes upper case, signs pass
        {1, QStringLiteral("caffè"), "CAFF"},         // accented letters are refused
        {2, QStringLiteral("via è 1"), "VIA  1"},
        {3, "3bis", "3BIS"},
        {7, "1o1a0", "1O1A0"},
        {5, "0a1-b", "01-"},                          // no letters in prefix and telephone
        {6, "55x 12/3", "55 12/3"},
        {2, QString(40, 'a'), QString(30, 'A')},      // at most the column's length
    };
    drive("", [&](Anagrafiche &d) {
        click(d.tbb(1));
        for (const Case &c : cases) {
            zebText *box = d.zbt(c.box);
            activate(&d);
            box->SetFocus();
            ASSERT_SOON(box->editBox()->hasFocus());
            box->SelectAll();
            // Keys below 128 go through keyClick; any other character is sent as a key event
            // carrying only its text, with Key_unknown.
            for (const QChar ch : c.typed) {
                if (ch.unicode() < 128)
                    QTest::keyClick(box->editBox(), ch.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, box->editBox(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
            // The edit box shows what the box let through. For example, "0a1-b" in the prefix box
            // keeps only "01-".
            EXPECT_EQ(box->editBox()->toPlainText(), c.shown) << c.box << " " << c.typed.toStdString();
            // The name is required: leaving it empty would warn.
            box->setValue(c.box == 1 ? QVariant("X") : QVariant());
        }
    });
}

TEST_F(AnagraficheTest, ChiudiDropsUnsavedChangesWithoutAsking)
{
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO"});
    ASSERT_TRUE(open());
    const bool chosen = drive("11111111111", [](Anagrafiche &d) {
        click(d.tbb(1));
        type(d.zbt(2), "VIA NUOVA");
        ASSERT_TRUE(d.zbb(0)->Enabled());
        click(d.tbb(3));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(modalClass->Status);
    EXPECT_TRUE(script.shown().isEmpty());
    // Index 4 is via: the typed "VIA NUOVA" was dropped.
    EXPECT_EQ(row("11111111111").at(4), QVariant("VIA PO"));
}

// "Annulla" with unsaved changes asks; each answer, and a name left empty.
TEST_F(AnagraficheTest, AnnullaAsksBeforeDroppingChanges)
{
    struct Case
    {
        const char *name;   // typed into the name box ("" empties it)
        // The reply given to "dati cambiati".
        int answer;
        // Whether the panel is still open after Annulla.
        bool panelStays;
        const char *stored; // the name in the table afterwards
    };
    const Case cases[] = {
        {"ALFA NUOVA", ui::IdYes, false, "ALFA NUOVA"},
        {"ALFA NUOVA", ui::IdNo, false, "ALFA SPA"},
        {"ALFA NUOVA", ui::IdCancel, true, "ALFA SPA"},
        // A refused save keeps the panel as Cancel does, instead of dropping the changes.
        {"", ui::IdYes, true, "ALFA SPA"},
    };
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO"});
    ASSERT_TRUE(open());
    for (const Case &c : cases) {
        script.clear();
        drive("", [&](Anagrafiche &d) {
            click(d.tbb(1));
            // With an empty name, the name box is emptied first and warns as it is left, so an OK
            // is queued for that warning before typing.
            if (QString(c.name).isEmpty()) {
                script.expect(ui::IdOk); // the box's own warning when it is left empty
                type(d.zbt(1), "");
            }
            type(d.zbt(2), "VIA NUOVA");
            // A non-empty name is typed after the street, so both boxes have changed by the time
            // Annulla is clicked.
            if (!QString(c.name).isEmpty())
                type(d.zbt(1), c.name);
            ASSERT_TRUE(d.zbb(0)->Enabled());
            // The reply to the change question; with an empty name, Yes triggers a second warning
            // from the refused save, which needs its own OK.
            script.expect(c.answer);
            if (QString(c.name).isEmpty())
                script.expect(ui::IdOk);
            click(d.zbb(1));
            EXPECT_EQ(editing(d), c.panelStays) << c.name << " " << c.answer;
            if (c.panelStays) {
                EXPECT_TRUE(d.zbb(0)->Enabled());
                EXPECT_EQ(buttonsEnabled(d), QStringList{"Chiudi"});
            }
            if (QString(c.name).isEmpty()) {
                // Two boxes in a row: a real one hands the activation back to the dialog.
                activate(&d);
                EXPECT_TRUE(d.zbt(1)->editBox()->hasFocus());
                EXPECT_EQ(texts().last(), QStringLiteral("Attenzione, campo Ragione sociale richiesto."));
            }
        });
        // Only the change question is compared here, because the empty-name case also shows the
        // required-field warnings.
        const QStringList asked = texts().filter(QStringLiteral("dati cambiati"));
        EXPECT_EQ(asked, QStringList{"Attenzione dati cambiati, vuoi salvarli?"}) << c.name << " " << c.answer;
        EXPECT_EQ(row("11111111111").at(1).toString(), QString::fromLatin1(c.stored)) << c.name << " " << c.answer;
        // The street is saved only when Yes is answered and the name is not empty; *c.name tests
        // the first character.
        const bool saved = c.answer == ui::IdYes && *c.name;
        EXPECT_EQ(row("11111111111").at(4).toString(), QString::fromLatin1(saved ? "VIA NUOVA" : "VIA PO"));
        // Each case edits the same firm, so both changed columns are put back before the next one.
        db.connection().execute("UPDATE Ditte SET ragSoc = 'ALFA SPA', via = 'VIA PO'");
    }
}

// A value still being typed in the panel, on every way out of it. "Annulla" asks, the
// box showing the typed value while the question is open: Yes takes it and saves, No
// drops it, Cancel keeps the panel with the value in its box and the cursor there, so
// that "Annulla" asks again. "Chiudi" and the close box close the dialog at once and
// drop it, without a question or a check. The municipality picker's list keeps a name
// being typed in the picker, and opening it from another box takes that box's value.
// A typed municipality is taken by Yes; one that begins two names drops the list down
// and the panel stays.
TEST_F(AnagraficheTest, AValueBeingTypedInThePanelIsHandledOnEveryWayOut)
{
    // The firm starts at province 1, municipality 3, which the municipality check below encodes as
    // 1003.
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO"});
    // Two names beginning alike.
    db.insert("Comuni", {{"prvIstat", 1}, {"comIstat", 300}, {"comDesc", "TORRE PELLICE"}, {"comCap", "10066"},
                         {"comCCIAA", 1}});
    ASSERT_TRUE(open());
    const QString Asked = QStringLiteral("Attenzione dati cambiati, vuoi salvarli?");
    const QString Street = QStringLiteral("VIA NUOVA");
    const QString Kept = QStringLiteral("VIA PO");
    // The four ways out of the panel that the cases drive.
    enum Way { Annulla, Chiudi, CloseBox, PickerList };
    const struct
    {
        const char *name;
        bool inPicker; // else in the street box
        QString typed;
        Way way;
        int answer; // 0: no question
        bool closes; // the dialog
        bool editing; // the panel stays open
        QString via;
        int municipality; // stored afterwards: province * 1000 + municipality
    } cases[] = {
        {"street, Annulla, Yes", false, Street, Annulla, ui::IdYes, false, false, Street, 1003},
        {"street, Annulla, No", false, Street, Annulla, ui::IdNo, false, false, Kept, 1003},
        {"street, Annulla, Cancel", false, Street, Annulla, ui::IdCancel, false, true, Kept, 1003},
        {"street, Chiudi", false, Street, Chiudi, 0, true, false, Kept, 1003},
        {"street, close box", false, Street, CloseBox, 0, true, false, Kept, 1003},
        {"street, the picker's list, then Annulla, Yes", false, Street, PickerList, ui::IdYes, false, false, Street,
         1003},
        {"municipality, Chiudi", true, QStringLiteral("TOR"), Chiudi, 0, true, false, Kept, 1003},
        {"municipality, close box", true, QStringLiteral("TOR"), CloseBox, 0, true, false, Kept, 1003},
        // Yes stored no municipality at all.
        {"municipality, Annulla, Yes", true, QStringLiteral("CUNEO"), Annulla, ui::IdYes, false, false, Kept, 4078},
        {"municipality, Annulla, No", true, QStringLiteral("CUNEO"), Annulla, ui::IdNo, false, false, Kept, 1003},
        {"municipality, Annulla, Cancel", true, QStringLiteral("CUNEO"), Annulla, ui::IdCancel, false, true, Kept,
         1003},
        {"municipality beginning two names, Annulla, Yes", true, QStringLiteral("TOR"), Annulla, ui::IdYes, false,
         true, Kept, 1003},
        {"municipality, its list, then Annulla, Yes", true, QStringLiteral("CUNEO"), PickerList, ui::IdYes, false,
         false, Kept, 4078},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        QStringList during; // the box's text while the question is open
        bool closed = false;
        drive("", [&](Anagrafiche &d) {
            // The widget that should get focus back after Cancel, and a reader of its current
            // text; both follow the box the case types into.
            QWidget *box = c.inPicker ? static_cast<QWidget *>(d.cmbCom()) : d.zbt(2);
            auto text = [&] { return c.inPicker ? d.cmbCom()->Text() : d.zbt(2)->Text(); };
            script.whileOpen = [&] { during << text(); };
            click(d.tbb(1));
            if (c.inPicker) {
                ASSERT_TRUE(d.cmbCom()->SetFocus());
                ASSERT_SOON(d.cmbCom()->cmb()->hasFocus());
                d.cmbCom()->cmb()->lineEdit()->selectAll();
                QTest::keyClicks(d.cmbCom()->cmb(), c.typed);
            } else {
                // typeOnly leaves the focus in the street box, so the value is still being typed
                // when the way out is taken.
                typeOnly(d.zbt(2), c.typed);
            }
            // Only Annulla cases, including the picker-list route that ends in Annulla, queue an
            // answer; Chiudi and the close box must ask nothing.
            if (c.answer)
                script.expect(c.answer);
            switch (c.way) {
            case Annulla: windowClick(d.zbb(1)); break;
            case Chiudi: windowClick(d.tbb(3)); break;
            // Closing the window handle acts like the title-bar close box.
            case CloseBox: d.windowHandle()->close(); break;
            case PickerList: {
                QComboBox *cmb = d.cmbCom()->cmb();
                // A click near the right edge of the picker, where its arrow is, drops down the
                // list.
                windowClick(cmb, QPoint(cmb->width() - 4, cmb->height() / 2));
                EXPECT_SOON(cmb->view()->isVisible());
                // Opening the list from the street box commits the street and enables Salva;
                // opening it while typing in the picker itself leaves Salva disabled.
                EXPECT_EQ(d.zbb(0)->Enabled(), !c.inPicker); // the street taken
                QTest::keyClick(cmb->view(), Qt::Key_Escape);
                EXPECT_SOON(!cmb->view()->isVisible());
                // Escape closes the list and keeps the picker text as typed.
                EXPECT_EQ(text(), c.typed);
                windowClick(d.zbb(1));
                break;
            }
            }
            settle();
            // Chiudi and the close box hide the dialog; once it is hidden there is no panel left
            // to check.
            closed = !d.isVisible();
            if (closed)
                return;
            EXPECT_EQ(editing(d), c.editing);
            // After Cancel the typed value and the focus stay, and a second Annulla asks again;
            // answering No then drops the value and closes the panel.
            if (c.answer == ui::IdCancel) {
                EXPECT_EQ(text(), c.typed);
                EXPECT_SOON(focused(box));
                script.expect(ui::IdNo);
                windowClick(d.zbb(1));
                settle();
                EXPECT_FALSE(editing(d));
            } else if (c.editing) {
                // Refused: the picker's list drops down over the panel.
                EXPECT_SOON(d.cmbCom()->cmb()->view()->isVisible());
                // The list is closed before drive() clicks Chiudi.
                d.cmbCom()->cmb()->hidePopup();
            }
            script.whileOpen = nullptr;
        });
        EXPECT_EQ(closed, c.closes);
        EXPECT_FALSE(modalClass->Status);
        // Cancel cases ask twice (Cancel, then No), other Annulla cases once, and Chiudi or the
        // close box never ask.
        const int asked = c.answer == ui::IdCancel ? 2 : c.answer ? 1 : 0;
        EXPECT_EQ(texts(), QStringList(asked, Asked));
        EXPECT_EQ(during, QStringList(asked, c.typed));
        EXPECT_EQ(row("11111111111").at(4).toString(), c.via);
        // The two codes are combined as province * 1000 + municipality: CUNEO stored as 4 and 78
        // gives 4078, the untouched firm gives 1003.
        EXPECT_EQ(row("11111111111").at(2).toInt() * 1000 + row("11111111111").at(3).toInt(), c.municipality);
        recorded.expectAllAnswered();
        // Restores the street and municipality for the next case.
        db.connection().execute("UPDATE Ditte SET via = 'VIA PO', prvIstat = 1, comIstat = 3");
    }
}

// On a screen smaller than the dialog the user scrolls "Chiudi" into view; leaving
// the panel by "Annulla", asked or not, leaves the view where the user put it.
TEST_F(AnagraficheTest, LeavingThePanelKeepsTheViewWhereTheUserScrolledIt)
{
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO"});
    ASSERT_TRUE(open());
    const QRect area(0, 0, 640, 480);
    // A 640 x 480 working area is smaller than the dialog, which then shows its content inside the
    // scroll area named "screenFitArea".
    ui::setWorkingArea(area);
    // Puts the working area back when the test ends, even if an ASSERT leaves the test early.
    struct Restore
    {
        ~Restore() { ui::setWorkingArea({}); }
    } restore;
    // 0 leaves the panel with nothing changed, so no question; No and Yes follow a change to the
    // street.
    for (int answer : {0, int(ui::IdNo), int(ui::IdYes)}) {
        SCOPED_TRACE(answer);
        drive("", [&](Anagrafiche &d) {
            auto *view = d.findChild<QScrollArea *>("screenFitArea");
            ASSERT_NE(view, nullptr);
            click(d.tbb(1));
            ASSERT_TRUE(editing(d));
            if (answer) {
                type(d.zbt(2), "VIA NUOVA");
                script.expect(answer);
            }
            QScrollBar *across = view->horizontalScrollBar();
            across->setValue(across->maximum());
            const int scrolled = across->value();
            // A positive maximum proves the dialog really is wider than the area.
            ASSERT_GT(scrolled, 0);
            const QRect shown = QRect(view->viewport()->mapToGlobal(QPoint()), view->viewport()->size());
            ASSERT_TRUE(shown.contains(QRect(d.zbb(1)->mapToGlobal(QPoint()), d.zbb(1)->size())));
            windowClick(d.zbb(1));
            settle();
            EXPECT_FALSE(editing(d));
            // After the panel closes, the horizontal scroll position is the one the user set, and
            // Chiudi is still inside the same visible rectangle.
            EXPECT_EQ(across->value(), scrolled);
            EXPECT_TRUE(shown.contains(QRect(d.tbb(3)->mapToGlobal(QPoint()), d.tbb(3)->size())));
            EXPECT_TRUE(d.lv()->view()->hasFocus());
        });
    }
}

TEST_F(AnagraficheTest, SalvaRefusesAnEmptyName)
{
    firm({"11111111111", "ALFA SPA"});
    ASSERT_TRUE(open());
    drive("", [&](Anagrafiche &d) {
        click(d.tbb(1));
        script.expect(ui::IdOk);
        type(d.zbt(1), "");       // warns once on leaving
        activate(&d);
        EXPECT_TRUE(d.zbt(1)->editBox()->hasFocus());
        type(d.zbt(2), "VIA NUOVA");
        ASSERT_TRUE(d.zbb(0)->Enabled());
        script.expect(ui::IdOk);
        click(d.zbb(0));          // and Salva refuses it
        EXPECT_TRUE(d.zbb(0)->Enabled());
        EXPECT_TRUE(editing(d));
        activate(&d);
        EXPECT_TRUE(d.zbt(1)->editBox()->hasFocus());
    });
    // One warning when the name box is left empty and one more when Salva refuses it.
    EXPECT_EQ(texts(), QStringList(2, "Attenzione, campo Ragione sociale richiesto."));
    EXPECT_EQ(row("11111111111").at(1), QVariant("ALFA SPA"));
}

TEST_F(AnagraficheTest, FailedUpdateKeepsThePanelAndSalva)
{
    firm({"11111111111", "ALFA SPA"});
    // The trigger aborts every UPDATE on Ditte, so Salva fails with the database's message
    // "bloccata".
    ASSERT_TRUE(db.connection().execute("CREATE TRIGGER noUpdate BEFORE UPDATE ON Ditte "
                                        "BEGIN SELECT RAISE(ABORT, 'bloccata'); END"));
    ASSERT_TRUE(open());
    drive("", [&](Anagrafiche &d) {
        click(d.tbb(1));
        type(d.zbt(1), "ALFA NUOVA");
        script.expect(ui::IdOk);
        click(d.zbb(0));
        EXPECT_TRUE(d.zbb(0)->Enabled());
        EXPECT_TRUE(editing(d));
        // The failed update leaves the list's name cell as it was.
        EXPECT_EQ(ListView::text(d.lv()->selectedItem(), 2), QStringLiteral("ALFA SPA"));
    });
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("bloccata"));
    // Masking the style with 0xF0 keeps only its icon part, which must be the error icon.
    EXPECT_EQ(script.shown()[0].style & 0xF0, int(ui::MbIconError));
    EXPECT_EQ(row("11111111111").at(1), QVariant("ALFA SPA"));
}

// F2 opens the same panel as Modifica but, unlike Modifica, keeps topic 83.
TEST_F(AnagraficheTest, F2InTheListOpensThePanelWithoutChangingTheTopic)
{
    firm({"11111111111", "ALFA SPA"});
    ASSERT_TRUE(open());
    drive("", [](Anagrafiche &d) {
        d.lv()->view()->setFocus();
        QTest::keyClick(d.lv()->view(), Qt::Key_F2);
        EXPECT_TRUE(editing(d));
        EXPECT_EQ(topic(d), 83);
        EXPECT_EQ(d.zbt(1)->Text(), QStringLiteral("ALFA SPA"));
        // Escape and Enter have no handler of the dialog.
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
    });
}

TEST_F(AnagraficheTest, NoCurrentRowOrNoRowsMeansNothingToActOn)
{
    firm({"11111111111", "ALFA SPA"});
    ASSERT_TRUE(open());
    // With no row selected, Seleziona, Modifica, Elimina and F2 all do nothing and show no
    // message.
    const bool chosen = drive("", [](Anagrafiche &d) {
        d.lv()->setSelectedItem(nullptr);
        click(d.tbb(0));
        click(d.tbb(1));
        click(d.tbb(2));
        d.lv()->view()->setFocus();
        QTest::keyClick(d.lv()->view(), Qt::Key_F2);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.zblEdit()->isVisible());
    });
    EXPECT_FALSE(chosen);
    // With an empty table only Chiudi is enabled, and a double click on the blank list opens
    // nothing.
    db.connection().execute("DELETE FROM Ditte");
    drive("", [](Anagrafiche &d) {
        EXPECT_EQ(d.lv()->count(), 0);
        EXPECT_EQ(buttonsEnabled(d), QStringList{"Chiudi"});
        d.lv()->view()->setFocus();
        QTest::keyClick(d.lv()->view(), Qt::Key_F2);
        QTest::mouseDClick(d.lv()->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.zblEdit()->isVisible());
    });
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(AnagraficheTest, EliminaDeletesAfterConfirmation)
{
    firm({"11111111111", "ALFA SPA"});
    firm({"22222222222", "BETA SRL"});
    firm({"3333'333333", "GAMMA SNC"}); // a quote in the key
    ASSERT_TRUE(open());
    // Opening with the quoted key preselects GAMMA SNC, so the first deletion targets the key that
    // contains a quote.
    drive("3333'333333", [&](Anagrafiche &d) {
        // The answer No keeps all three rows; the following Yes deletes GAMMA SNC.
        script.expect(ui::IdNo);
        click(d.tbb(2));
        EXPECT_EQ(d.lv()->count(), 3);
        script.expect(ui::IdYes);
        click(d.tbb(2));
        EXPECT_EQ(column(d, 1), (QStringList{"11111111111", "22222222222"}));
        // After a deletion some remaining row is still selected.
        EXPECT_GE(current(d), 0);
        selectRow(d, 0);
        script.expect(ui::IdYes);
        click(d.tbb(2));
        // Deleting row 0 makes the new first row, BETA SRL, the selected one.
        EXPECT_EQ(current(d), 0);
        script.expect(ui::IdYes);
        click(d.tbb(2));
        EXPECT_EQ(d.lv()->count(), 0);
        EXPECT_EQ(buttonsEnabled(d), QStringList{"Chiudi"});
    });
    ASSERT_EQ(script.shown().size(), 4);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Elimino ditta: GAMMA SNC\nsei sicuro?"));
    // The question offers Yes and No with the second button, No, as its default.
    EXPECT_EQ(script.shown()[0].style, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2);
    EXPECT_EQ(script.shown()[2].text, QStringLiteral("Elimino ditta: ALFA SPA\nsei sicuro?"));
    EXPECT_EQ(db.count("Ditte"), 0);
}

TEST_F(AnagraficheTest, RefusedDeletionLeavesListAndTable)
{
    firm({"11111111111", "ALFA SPA"});
    firm({"22222222222", "BETA SRL"});
    ASSERT_TRUE(db.connection().execute("CREATE TRIGGER noDelete BEFORE DELETE ON Ditte "
                                        "BEGIN SELECT RAISE(ABORT, 'ditta in uso'); END"));
    ASSERT_TRUE(open());
    drive("22222222222", [&](Anagrafiche &d) {
        // Yes confirms the deletion, then OK dismisses the error raised by the trigger.
        script.expect(ui::IdYes);
        script.expect(ui::IdOk);
        click(d.tbb(2));
        EXPECT_EQ(column(d, 1), (QStringList{"11111111111", "22222222222"}));
        // The refused deletion keeps both rows and leaves the selection on the row that was
        // chosen.
        EXPECT_EQ(current(d), 1);
    });
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.contains("ditta in uso"));
    EXPECT_EQ(script.shown()[1].style & 0xF0, int(ui::MbIconError));
    EXPECT_EQ(db.count("Ditte"), 2);
}

TEST_F(AnagraficheTest, FindBarSearchesNamesAndKeepsItsText)
{
    firm({"11111111111", "ALFA SPA"});
    firm({"22222222222", "BETA SRL"});
    firm({"33333333333", "BETAMAX SNC"});
    ASSERT_TRUE(open());
    drive("", [](Anagrafiche &d) {
        EXPECT_EQ(d.fb()->Text(), QString());
        d.fb()->setText("eta");
        // FindClick takes its mode by reference. Mode 0 with "eta" lands on BETA SRL at row 1,
        // matching regardless of case; mode 2 then moves on to BETAMAX SNC at row 2.
        int mode = 0;
        emit d.fb()->FindClick(mode);
        EXPECT_EQ(current(d), 1);
        mode = 2;
        emit d.fb()->FindClick(mode);
        EXPECT_EQ(current(d), 2);
        // The tax code column is not searched.
        d.fb()->setText("1111");
        mode = 0;
        // "1111" appears only in a tax code, which is not searched, so the selection stays at row
        // 2.
        emit d.fb()->FindClick(mode);
        EXPECT_EQ(current(d), 2);
        d.fb()->setText("beta");
    });
    // The find bar's text survives closing the dialog and shows again the next time it opens.
    drive("", [](Anagrafiche &d) { EXPECT_EQ(d.fb()->Text(), QStringLiteral("beta")); });
}

} // namespace

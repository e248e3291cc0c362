/*
 * Checks the SezAnag declaration form. The tests cover opening on the current declarant, checks on
 * leaving a box, the save's checks and writes, the navigator, new units, deletion, copies from the
 * previous year's file, the registry and pick lists, and the question on each way out. openForm()
 * sets quvClass's tax code, opens the database and runs an optional step. It then opens the form
 * through menu "sms" item 0 and keeps it in sa1, and the form reads and updates quvClass's
 * CodiceFiscale and Sa1ID. Answers are queued on script before each action and texts() lists the
 * boxes shown, so cases clear script between runs.
 */
#include "app/core/FormWindow.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/Label/Label.h"
#include "controls/ListView/ListView.h"
#include "controls/comboCom/comboCom.h"
#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "registry/Anagrafiche.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "registry/SA2.h"
#include "registry/SezAnag.h"
#include "support/FormTestFixture.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QMdiArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

const QString Firm = QStringLiteral("00743110157"); // well-formed, right check digit
// The question asked when leaving a modified declaration by the navigator, the list or a copy;
// closing asks a different text.
const QString Saved = QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?");

void typeMunicipality(comboCom *picker, const QString &text)
{
    // The main window is activated first so that the focus and key clicks reach the picker. Tab
    // then leaves it, so the typed municipality is taken.
    activate(mainForm);
    picker->SetFocus();
    QTest::keyClicks(picker->cmb(), text);
    QTest::keyClick(picker->cmb(), Qt::Key_Tab);
}

// A click on a control of the main window, once it is active again.
void press(QWidget *w)
{
    activate(mainForm);
    click(w);
}

// The user toggles a check box from the keyboard.
void toggle(CheckBox *box)
{
    activate(mainForm);
    // Fails the test when the check box does not take the focus, since Space would then go
    // elsewhere.
    ASSERT_TRUE(box->SetFocus());
    QTest::keyClick(box->button(), Qt::Key_Space);
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // An unreadable file hashes to an empty array. The copy test compares hashes to prove that the
    // previous year's file is left as it was.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs `act` once on the first shown top-level window of type T while `open` runs;
// returns what `open` returned. `seen` tells whether the window showed.
template <typename T>
bool drive(const std::function<bool()> &open, const std::function<void(T &)> &act, bool *seen = nullptr)
{
    // shown guards act, so it runs once even if the poller reports the dialog again. The poller
    // lives only for this call, and seen is written after open returns.
    bool shown = false;
    TopLevelPoller poller([&](QWidget *w) {
        auto *dialog = qobject_cast<T *>(w);
        if (!dialog || shown)
            return;
        shown = true;
        // The dialog is activated so that act's clicks and keys reach it.
        activate(dialog);
        act(*dialog);
    });
    const bool result = open();
    if (seen)
        *seen = shown;
    return result;
}

// Chooses the row of a pick list whose column `col` reads `text`.
void chooseRow(PickList &list, int col, const QString &text)
{
    // Linear search of the list's rows: the first row whose column col matches is selected, and
    // tbb(0) confirms it.
    ListView *lv = list.frame().lv();
    for (int i = 0; i < lv->count(); ++i) {
        if (ListView::text(lv->item(i), col) == text) {
            lv->setSelectedItem(lv->item(i));
            click(list.frame().tbb(0));
            return;
        }
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    // With no matching row, the failure is recorded and tbb(1) closes the list rather than leaving
    // it up.
    click(list.frame().tbb(1));
}

struct SezAnagTest : FormTestFixture
{
    // Re-read with findChild each time the form is opened again.
    SezAnag *sa1 = nullptr;

    // A declaration of `Firm` in Torino, complete for saving.
    qint64 addFirmDeclaration(const QVariantMap &values = {})
    {
        // codFisc is set first and the caller's values override it; db.addDeclaration returns the
        // new key.
        QVariantMap row{{"codFisc", Firm}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return db.addDeclaration(row);
    }
    // Opens the database and the form through its menu item; `meanwhile` runs
    // between the two.
    void openForm(const QString &codFisc = Firm, const std::function<void()> &meanwhile = {})
    {
        quvClass->CodiceFiscale = codFisc;
        ASSERT_TRUE(open());
        // meanwhile runs once the database is open and before the form opens, so a test can change
        // the file under the program, as the dropped-column and emptied-file tests do.
        if (meanwhile)
            meanwhile();
        quvClass->Utente = QStringLiteral("Studio");
        form->abilitaMenu();
        form->item("sms", 0)->trigger();
        sa1 = form->findChild<SezAnag *>();
        ASSERT_NE(sa1, nullptr);
        ASSERT_TRUE(activate(form.get()));
    }
    // The navigator's counter, such as "Unità locale 2 di 2", or "Nuova dichiarazione" for an
    // unsaved declaration.
    QString navText() const { return sa1->nav()->counter()->Caption(); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : script.shown())
            out << m.text;
        return out;
    }
    QVariant column(qint64 id, const QString &name)
    {
        // name is formatted into the statement, so it can be an expression: "saAnnulla + 0" reads
        // the stored flag as a number.
        return db.scalar(QStringLiteral("SELECT %1 FROM SezAnag WHERE saID = ?").arg(name), {id});
    }
};

TEST_F(SezAnagTest, OpeningShowsTheCurrentDeclarantOrANewDeclaration)
{
    const qint64 first = addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 second = addFirmDeclaration({{"via", "VIA GARIBALDI"}});
    // With no tax code, a new declaration shows. A key among the firm's rows shows that row. A key
    // not among them falls back to the last row, second, which then becomes Sa1ID.
    struct Case
    {
        const char *name;
        QString codFisc;
        int sa1ID;
        qint64 shown;     // 0: a new declaration
        QString nav;
    } cases[] = {
        {"no declarant", QString(), 0, 0, QStringLiteral("Nuova dichiarazione")},
        {"key among the rows", Firm, int(first), first, QStringLiteral("Unità locale 1 di 2")},
        {"key not among them", Firm, 9999, second, QStringLiteral("Unità locale 2 di 2")},
    };
    // One open connection serves all cases; the form is opened again for each one through the
    // menu.
    ASSERT_TRUE(open());
    quvClass->Utente = QStringLiteral("Studio");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quvClass->CodiceFiscale = c.codFisc;
        quvClass->Sa1ID = c.sa1ID;
        form->item("sms", 0)->trigger();
        sa1 = form->findChild<SezAnag *>();
        ASSERT_NE(sa1, nullptr);
        EXPECT_EQ(formAttivo, 1);
        EXPECT_EQ(navText(), c.nav);
        EXPECT_EQ(sa1->currentKey(), c.shown);
        const bool saved = c.shown != 0;
        // tbb(1), tbb(3), tbb(4) and menu item sms 1 are enabled only on a stored declaration, and
        // labCopy shows only on a new one.
        EXPECT_EQ(sa1->tbb(1)->isEnabled(), saved);
        EXPECT_EQ(sa1->tbb(3)->isEnabled(), saved);
        EXPECT_EQ(sa1->tbb(4)->isEnabled(), saved);
        EXPECT_EQ(sa1->labCopy()->isVisibleTo(sa1), !saved);
        // Opening never marks the form modified.
        EXPECT_FALSE(sa1->Salva()->isEnabled());
        // A new declaration leaves the current one as it was.
        EXPECT_EQ(quvClass->Sa1ID, saved ? int(c.shown) : c.sa1ID);
        if (saved) {
            EXPECT_EQ(form->item("sms", 1)->isEnabled(), true);
        }
        // All forms are unloaded and Logo is shown, so the next trigger opens a fresh form.
        unloadAllForms();
        showForm(FormId::Logo);
    }
    EXPECT_EQ(form->findChild<SezAnag *>(), nullptr);
}

// In a window smaller than the form, the form starts at the area's top left corner
// (the toolbar shows) and the area scrolls down to "Salva".
TEST_F(SezAnagTest, InAWindowSmallerThanTheFormTheAreaScrollsToSalva)
{
    addFirmDeclaration();
    // The main window is shrunk before the form opens, so the MDI area is smaller than the form.
    form->resize(640, 480);
    QApplication::processEvents();
    openForm();
    QApplication::processEvents();
    QMdiArea *area = mdiClientArea();
    auto shows = [area](QWidget *w) {
        // True only when the whole widget, mapped into the viewport, lies inside the viewport's
        // rectangle.
        return area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
    };
    EXPECT_EQ(FormWindow::find(sa1)->pos(), QPoint(0, 0));
    EXPECT_TRUE(shows(sa1->tbb(0)));
    EXPECT_FALSE(shows(sa1->Salva()));
    // Moving both scroll bars to their end brings Salva into view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    EXPECT_TRUE(shows(sa1->Salva()));
}

TEST_F(SezAnagTest, TypedTaxCodeLoadsTheDeclarantAndMakesItCurrent)
{
    addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 last = addFirmDeclaration({{"via", "VIA GARIBALDI"}, {"civico", "7"}});
    // Opening with no tax code gives a new declaration. RifID and IntID are set so the test can
    // see that typing a tax code resets them to 0.
    openForm(QString());
    quvClass->RifID = 5;
    quvClass->IntID = 6;
    type(sa1->zbt(0), Firm);
    recorded.expectAllAnswered();
    // Typing the firm's code loads its last unit, 2 of 2, makes it current, and writes the
    // declarant into the main window.
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 2 di 2"));
    EXPECT_EQ(quvClass->Sa1ID, last);
    EXPECT_EQ(quvClass->CodiceFiscale, Firm);
    EXPECT_EQ(quvClass->RifID, 0);
    EXPECT_EQ(quvClass->IntID, 0);
    EXPECT_EQ(form->declarantText(), QStringLiteral("DITTA DI PROVA SRL - U. L.: VIA GARIBALDI 7 TORINO (TO)"));
    EXPECT_TRUE(form->item("sms", 1)->isEnabled());
    EXPECT_FALSE(sa1->Salva()->isEnabled()); // a tax code never marks the declaration modified
}

TEST_F(SezAnagTest, SaveChecksStopAtTheFirstMissingValue)
{
    const qint64 id = addFirmDeclaration();
    // Each case reloads the stored declaration and empties one box, so exactly one check can fail.
    struct Case
    {
        const char *name;
        int box;
        QVariant value;
        QString message;
    } cases[] = {
        {"months 0 (the box says why)", 11, 0, QStringLiteral("Attenzione, mesi di attività errati.")},
        {"employees 0", 10, 0, QStringLiteral("Attenzione, campo numero addetti richiesto.")},
        {"no activity", 9, QVariant(), QStringLiteral("Attenzione codice attività economica richiesto.")},
        {"no tax code", 0, QVariant(), QStringLiteral("Attenzione, Codice fiscale richiesto.")},
    };
    openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        sa1->caricaDichiarante();
        sa1->zbt(c.box)->setValue(c.value);
        // segnaModificato marks the form modified, as an edit by the user would, so the save runs
        // its checks.
        sa1->segnaModificato();
        script.expect(ui::IdOk);
        // salvaScheda returns true when the save was stopped; a successful save returns false, as
        // NewLocalUnitIsSavedLastAndBecomesCurrent shows.
        EXPECT_TRUE(sa1->salvaScheda());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, c.message);
        // 0xF0 keeps the icon part of the style, which must be the information icon.
        EXPECT_EQ(script.shown()[0].style & 0xF0, ui::MbIconInformation);
        EXPECT_TRUE(sa1->Salva()->isEnabled());
    }
    // No case wrote anything: Mesi keeps 12 and there is still one row.
    EXPECT_EQ(column(id, "Mesi").toInt(), 12);
    EXPECT_EQ(db.count("SezAnag"), 1);
}

TEST_F(SezAnagTest, NavigationAsksBeforeLeavingAChange)
{
    const qint64 first = addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 second = addFirmDeclaration({{"via", "VIA GARIBALDI"}});
    openForm();
    ASSERT_EQ(sa1->currentKey(), second);
    // Navigator button 1 leads from second to first. Cancel, or a Yes whose save is refused, keeps
    // second and sets cancel; No drops the change and moves.
    struct Case
    {
        const char *name;
        QVariant employees;
        int answer;
        qint64 shownAfter;
        bool stored;
    } cases[] = {
        {"Cancel keeps the row", 40, ui::IdCancel, second, false},
        {"Yes with a value missing stays", 0, ui::IdYes, second, false},
        {"No drops the change", 40, ui::IdNo, first, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        sa1->zbt(10)->setValue(c.employees);
        sa1->segnaModificato();
        script.expect(c.answer);
        // Yes starts a save that stops at employees 0, so the refusal box needs its own answer.
        if (c.answer == ui::IdYes)
            script.expect(ui::IdOk);
        bool cancel = false;
        int button = 1;
        // The signal is emitted directly, with cancel as an out-parameter that the form sets when
        // it stays.
        emit sa1->nav()->NavClick(cancel, button);
        EXPECT_EQ(script.shown().value(0).text, Saved);
        EXPECT_EQ(sa1->currentKey(), c.shownAfter);
        EXPECT_EQ(cancel, c.shownAfter == second);
        // The stored employees stay 5 in every case, since no save succeeded.
        EXPECT_EQ(column(second, "Addetti").toInt(), 5);
    }
}

TEST_F(SezAnagTest, NewLocalUnitIsSavedLastAndBecomesCurrent)
{
    addFirmDeclaration();
    addFirmDeclaration();
    openForm();
    quvClass->RifID = 3;
    // tbb(1) starts a new local unit of the same declarant, with delete disabled until it is
    // saved.
    click(sa1->tbb(1));
    EXPECT_EQ(navText(), QStringLiteral("Nuova unità locale"));
    EXPECT_FALSE(sa1->tbb(3)->isEnabled());
    // letValue sets the unit's municipality by province and municipality code.
    sa1->cmbCom(0)->letValue(1, 272);
    sa1->zbt(4)->setValue(QStringLiteral("VIA NIZZA"));
    sa1->zbt(9)->setValue(QStringLiteral("381100"));
    sa1->zbt(10)->setValue(2);
    // Success returns false. The new unit is third of three, becomes Sa1ID, resets RifID to 0 and
    // carries the firm's tax code.
    EXPECT_FALSE(sa1->salvaScheda());
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 3 di 3"));
    EXPECT_EQ(quvClass->Sa1ID, sa1->currentKey());
    EXPECT_EQ(quvClass->RifID, 0);
    EXPECT_EQ(column(sa1->currentKey(), "codFisc").toString(), Firm);
}

TEST_F(SezAnagTest, DeletingUnitsWalksToTheNeighbourAndRemovesTheirCards)
{
    const qint64 a = addFirmDeclaration({{"via", "A"}});
    const qint64 b = addFirmDeclaration({{"via", "B"}});
    const qint64 c = addFirmDeclaration({{"via", "C"}});
    // A RIF card with one module under b, both of which must be removed together with b.
    const qint64 card = db.insert("SezRif", {{"saID", b}, {"rifCod", "010101"}});
    db.insert("ModRif", {{"rifID", card}, {"tipoMod", 1}});
    quvClass->CodiceFiscale = Firm;
    quvClass->Sa1ID = int(b);
    openForm();
    // Starting on b, deleting the middle unit moves to c, now 2 of 2. Deleting c, the last, moves
    // back to a. Deleting a, the only one, leaves a new declaration and Sa1ID 0.
    struct Step
    {
        const char *name;
        qint64 shownAfter;
        QString nav;
    } steps[] = {
        {"middle", c, QStringLiteral("Unità locale 2 di 2")},
        {"last", a, QStringLiteral("Unità locale 1 di 1")},
        {"only", 0, QStringLiteral("Nuova dichiarazione")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        script.clear();
        script.expect(ui::IdYes);
        click(sa1->tbb(3));
        EXPECT_EQ(script.shown().value(0).text, QStringLiteral("Elimino dichiarazione corrente\nsei sicuro?"));
        EXPECT_EQ(sa1->currentKey(), s.shownAfter);
        EXPECT_EQ(navText(), s.nav);
        EXPECT_EQ(quvClass->Sa1ID, s.shownAfter);
    }
    // With every unit gone, the declarant text is empty and the tables hold no row, the RIF card
    // and its module included.
    EXPECT_EQ(form->declarantText(), QString());
    EXPECT_EQ(db.count("SezAnag"), 0);
    EXPECT_EQ(db.count("SezRif"), 0);
    EXPECT_EQ(db.count("ModRif"), 0);
}

// After the only declaration is deleted the tax-code box is empty and required;
// it was not changed by the user, so the next menu choice goes through at once.
TEST_F(SezAnagTest, AfterDeletingOneMenuChoiceSuffices)
{
    // Kept by the factory, which outlives the test.
    const auto opened = std::make_shared<QList<int>>();
    // The PrnDich factory records that it was asked for and opens nothing, returning nullptr.
    registerForm(FormId::PrnDich, [opened](QWidget *) {
        *opened << FormId::PrnDich;
        return nullptr;
    });
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"keys",
         [] {
             // Alt+P opens the menu popup, and the test waits for it before pressing D.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
             ASSERT_SOON(QApplication::activePopupWidget());
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
         }},
        {"mouse", [this] { chooseFromMenu(QStringLiteral("mmPrint"), form->item("smp", 0)); }},
    };
    for (const auto &[way, choose] : ways) {
        SCOPED_TRACE(way);
        opened->clear();
        script.clear();
        addFirmDeclaration();
        openForm();
        script.expect(ui::IdYes);
        press(sa1->tbb(3));
        // The empty, required tax-code box has the focus, and the menu choice must go through
        // without that box's check stopping it.
        ASSERT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
        ASSERT_TRUE(focused(sa1->zbt(0)));
        choose();
        // PrnDich is opened exactly once, the only box shown is the delete question, and the form
        // itself has closed.
        EXPECT_SOON(*opened == QList<int>{FormId::PrnDich});
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Elimino dichiarazione corrente\nsei sicuro?")});
        EXPECT_EQ(form->findChild<SezAnag *>(), nullptr);
        recorded.expectAllAnswered();
    }
}

TEST_F(SezAnagTest, ClosingAsksOnlyWhenTheUserCloses)
{
    addFirmDeclaration();
    openForm();
    // Marked modified with employees 40, so Chiudi (tbb(5)) asks.
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    script.expect(ui::IdCancel);
    click(sa1->tbb(5));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")});
    // Cancel keeps the form open.
    ASSERT_NE(form->findChild<SezAnag *>(), nullptr);
    // A menu switch drops the change without asking.
    form->item("sms", 0)->trigger();
    // The menu choice adds no box to the one already shown.
    EXPECT_EQ(script.shown().size(), 1);
    recorded.expectAllAnswered();
}

// A value still being typed when the close box closes the form counts as a change:
// Yes takes it and saves; a value its box refuses keeps the form open with the box's
// message, the focus in the box.
TEST_F(SezAnagTest, AValueBeingTypedIsAskedForAtClosing)
{
    const QString Asked = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    const QString Verify = QStringLiteral("Attenzione, verificare numero addetti.");
    // Case 1 types 100, which the box's own check questions; Yes to that keeps the value out, so
    // the form stays open and unmodified with employees still 5. Case 2 types 40, which passes, so
    // Yes saves it and closes the form.
    const struct
    {
        QString typed;
        QList<int> answers;
        QStringList shown;
        bool closes;
        int stored;
    } cases[] = {
        // Yes to the box's own question keeps the value out.
        {QStringLiteral("100"), {ui::IdYes, ui::IdYes}, {Asked, Verify}, false, 5},
        {QStringLiteral("40"), {ui::IdYes}, {Asked}, true, 40},
    };
    const qint64 id = addFirmDeclaration();
    openForm();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The form is reopened only if the previous case closed it.
        if (!form->findChild<SezAnag *>()) {
            form->item("sms", 0)->trigger();
            sa1 = form->findChild<SezAnag *>();
            ASSERT_TRUE(sa1 && activate(form.get()));
        }
        zebText *employees = sa1->zbt(10);
        ASSERT_TRUE(employees->SetFocus());
        // Selecting all first makes the typed text replace the stored one.
        employees->editBox()->selectAll();
        // keyClicks types without leaving the box, so the value is still being typed when the
        // close box is clicked.
        QTest::keyClicks(employees->editBox(), c.typed);
        for (int answer : c.answers)
            script.expect(answer);
        FormWindow *frame = FormWindow::find(sa1);
        const QPoint at = frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center();
        // The pointer moves over the frame and then onto the close button before the click, as a
        // real mouse would.
        QTest::mouseMove(frame, frame->rect().center());
        QTest::mouseMove(frame, at);
        windowClick(frame, at);
        settle();
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(form->findChild<SezAnag *>() == nullptr, c.closes);
        EXPECT_EQ(column(id, "Addetti").toInt(), c.stored);
        if (!c.closes) {
            ASSERT_TRUE(activate(form.get()));
            EXPECT_TRUE(focused(employees));
            // The refused value leaves the form unmarked and the focus in the employees box.
            EXPECT_FALSE(sa1->modified());
        }
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A value still being typed is not lost on any way out of the declaration: the list
// of declarations, the navigator, "Nuova dic.", "Chiudi", the close box (also once the
// list has been used), a menu chosen with the mouse, from the keys (the menu bar takes
// the focus) or by its accelerator, and closing the program ask, the box showing the
// typed value while the question is open; Yes takes it and saves, No drops it, Cancel
// keeps it in its box with the cursor there, and no other box shows a selection. The
// declaration shown chosen in the list keeps it too, and "Chiudi" asks then.
TEST_F(SezAnagTest, AValueBeingTypedIsKeptOnEveryWayOutOfTheDeclaration)
{
    const QString Closing = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    const QString Leaving = QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?");
    const qint64 first = addFirmDeclaration({{"via", "VIA UNO"}});
    const qint64 second = addFirmDeclaration({{"via", "VIA DUE"}});
    // Each enumerator is one way out of the declaration, performed by the switch below.
    enum Way
    {
        ListOther,
        ListSame,
        Navigate,
        Nuova,
        Chiudi,
        CloseBox,
        ListUsedThenCloseBox,
        MenuSwitch,
        KeysMenuSwitch,
        KeysSubmenu,
        KeysMenuDialog,
        Accelerator,
        ProgramClose,
        KeysProgramClose,
    };
    // Marks a case whose form must be closed afterwards, as distinct from 0, which means a new
    // declaration is shown.
    const qint64 Gone = -1;
    // The box typed in: the number of employees, or the representative's surname.
    struct Field
    {
        int box;
        QString typed;
        const char *column;
        QVariant stored; // before the test types
    };
    // Box 10 maps to Addetti and box 18 to saCognome; stored is what the reset before each case
    // writes.
    const Field Employees{10, QStringLiteral("40"), "Addetti", 5};
    const Field Surname{18, QStringLiteral("VERDI"), "saCognome", QStringLiteral("ROSSI")};
    const struct
    {
        const char *name;
        Way way;
        int answer; // 0: no question
        qint64 shown; // the declaration shown afterwards: 0 a new one
        // A reference to Employees or Surname, both of which outlive the table.
        const Field &field;
    } cases[] = {
        {"list, another declaration, Yes", ListOther, ui::IdYes, first, Employees},
        {"list, another declaration, No", ListOther, ui::IdNo, first, Employees},
        // Cancel threw the typed value away.
        {"list, another declaration, Cancel", ListOther, ui::IdCancel, second, Employees},
        // The declaration shown dropped the typed value without a question.
        {"list, the declaration shown", ListSame, 0, second, Employees},
        {"navigator, Yes", Navigate, ui::IdYes, first, Employees},
        {"Nuova dic., No", Nuova, ui::IdNo, 0, Employees},
        {"Chiudi, Yes", Chiudi, ui::IdYes, Gone, Employees},
        {"close box, Cancel", CloseBox, ui::IdCancel, second, Employees},
        {"list used, then the close box, No", ListUsedThenCloseBox, ui::IdNo, Gone, Employees},
        {"menu switch by the mouse, Yes", MenuSwitch, ui::IdYes, Gone, Employees},
        {"menu switch by the mouse, Cancel", MenuSwitch, ui::IdCancel, second, Surname},
        // From the keys the form closed without a question and the value was lost.
        {"menu switch from the keys, Yes", KeysMenuSwitch, ui::IdYes, Gone, Employees},
        {"menu switch from the keys, No", KeysMenuSwitch, ui::IdNo, Gone, Employees},
        {"menu switch from the keys, Cancel", KeysMenuSwitch, ui::IdCancel, second, Employees},
        {"RIF card from the keys, Yes", KeysSubmenu, ui::IdYes, Gone, Surname},
        {"RIF card from the keys, No", KeysSubmenu, ui::IdNo, Gone, Surname},
        {"RIF card from the keys, Cancel", KeysSubmenu, ui::IdCancel, second, Surname},
        {"print dialog from the keys, Yes", KeysMenuDialog, ui::IdYes, Gone, Surname},
        {"print dialog from the keys, Cancel", KeysMenuDialog, ui::IdCancel, second, Surname},
        {"accelerator, No", Accelerator, ui::IdNo, Gone, Surname},
        {"accelerator, Cancel", Accelerator, ui::IdCancel, second, Surname},
        {"closing the program, Yes", ProgramClose, ui::IdYes, Gone, Surname},
        {"closing the program, Cancel", ProgramClose, ui::IdCancel, second, Surname},
        {"Chiudi of the program from the keys, No", KeysProgramClose, ui::IdNo, Gone, Employees},
        {"Chiudi of the program from the keys, Cancel", KeysProgramClose, ui::IdCancel, second, Employees},
    };
    // Kept by the factories, which outlive the test.
    const auto opened = std::make_shared<QList<int>>();
    // Both factories record their id and open nothing; next, below, says which one a case expects.
    for (int id : {int(FormId::RIF), int(FormId::PrnDich)})
        registerForm(id, [opened, id](QWidget *) {
            *opened << id;
            return nullptr;
        });
    openForm();
    form->menu(QStringLiteral("mmSviluppo"))->menuAction()->setVisible(true);
    QStringList during; // the box's text while each question is open
    zebText *box = nullptr;
    // Runs while each question box is open and records the typed box's text, proving the value is
    // still shown at that moment.
    script.whileOpen = [&] {
        if (sa1 && box)
            during << box->Text();
    };
    // Opens the list with tbb(6). An empty address closes it with tbb(1); any other address picks
    // the row whose column 2 reads it.
    auto chooseDeclaration = [this](const QString &address) {
        bool seen = false;
        drive<PickList>([this] { press(sa1->tbb(6)); return true; },
                        [&address](PickList &list) {
                            if (address.isEmpty())
                                click(list.frame().tbb(1));
                            else
                                chooseRow(list, 2, address);
                        },
                        &seen);
        EXPECT_TRUE(seen);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Yes cases save, so both columns are reset before each case.
        ASSERT_TRUE(
            db.connection().execute(QStringLiteral("UPDATE SezAnag SET Addetti = 5, saCognome = 'ROSSI'")));
        unloadAllForms();
        opened->clear();
        // The main window is shown again because a program close hides it.
        form->show();
        showForm(FormId::Logo);
        quvClass->Sa1ID = int(second);
        form->abilitaMenu();
        form->item("sms", 0)->trigger();
        sa1 = form->findChild<SezAnag *>();
        ASSERT_TRUE(sa1 && activate(form.get()));
        ASSERT_EQ(sa1->currentKey(), second);
        // The list is opened and closed before typing, so the close box is reached after the list
        // was used.
        if (c.way == ListUsedThenCloseBox)
            chooseDeclaration(QString());
        script.clear();
        during.clear();
        box = sa1->zbt(c.field.box);
        // The value is typed without leaving the box.
        typeOnly(box, c.field.typed);
        // ListSame asks no question, so nothing is queued.
        if (c.answer)
            script.expect(c.answer);
        switch (c.way) {
        case ListOther: chooseDeclaration(QStringLiteral("VIA UNO 1")); break;
        case ListSame: chooseDeclaration(QStringLiteral("VIA DUE 1")); break;
        case Navigate: windowClick(sa1->nav()->tbn(0)); break;
        case Nuova: windowClick(sa1->tbb(0)); break;
        case Chiudi: windowClick(sa1->tbb(5)); break;
        case MenuSwitch: chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 1)); break;
        case KeysMenuSwitch: chooseByKeys('S', "A"); break;
        case KeysSubmenu: chooseByKeys('S', "RR"); break;
        case KeysMenuDialog: chooseByKeys('P', "D"); break;
        case Accelerator: QTest::keyClick(box->editBox(), Qt::Key_F3); break;
        case ProgramClose: form->close(); break;
        case KeysProgramClose: chooseByKeys('S', "C"); break;
        // CloseBox and ListUsedThenCloseBox both click the frame's close button.
        default: {
            FormWindow *frame = FormWindow::find(sa1);
            const QPoint at = frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center();
            QTest::mouseMove(frame, frame->rect().center());
            QTest::mouseMove(frame, at);
            windowClick(frame, at);
            break;
        }
        }
        settle();
        // Changing declaration asks the "anagrafica" question; every way that closes the form asks
        // the "scheda" one.
        const bool leaving = c.way == ListOther || c.way == ListSame || c.way == Navigate || c.way == Nuova;
        EXPECT_EQ(texts(), c.answer ? QStringList{leaving ? Leaving : Closing} : QStringList());
        // The box showed the typed value while the question was open.
        EXPECT_EQ(during, c.answer ? QStringList{c.field.typed} : QStringList());
        // Only Yes stores the typed value; No, Cancel and no question keep the reset value.
        EXPECT_EQ(column(second, c.field.column).toString(),
                  c.answer == ui::IdYes ? c.field.typed : c.field.stored.toString());
        sa1 = form->findChild<SezAnag *>();
        ASSERT_EQ(sa1 != nullptr, c.shown != Gone);
        if (sa1) {
            EXPECT_EQ(sa1->currentKey(), c.shown);
        }
        // The main window hides only when the program close went through.
        const bool programClosed = (c.way == ProgramClose || c.way == KeysProgramClose) && c.shown == Gone;
        EXPECT_EQ(form->isVisible(), !programClosed);
        // A menu way that opens RIF or PrnDich must have opened it exactly once when the form
        // closed, and nothing otherwise.
        const int next = c.way == KeysSubmenu || c.way == Accelerator ? int(FormId::RIF)
            : c.way == KeysMenuDialog                                ? int(FormId::PrnDich)
                                                                     : 0;
        // As std::vector: Qt 6.4's QList == hands memcmp a null pointer for an empty list.
        EXPECT_EQ(std::vector<int>(opened->begin(), opened->end()),
                  next && c.shown == Gone ? std::vector<int>{next} : std::vector<int>());
        // When the value stayed in the box, it must still be shown and focused, with no stray
        // selection elsewhere; Chiudi answered Yes must then save it.
        if (c.answer == ui::IdCancel || !c.answer) {
            // Still being typed: "Chiudi" asks, and Yes takes it.
            ASSERT_TRUE(activate(form.get()));
            EXPECT_EQ(box->Text(), c.field.typed);
            EXPECT_SOON(focused(box));
            EXPECT_EQ(unfocusedBoxesShowingASelection(sa1), "");
            script.clear();
            script.expect(ui::IdYes);
            windowClick(sa1->tbb(5));
            settle();
            EXPECT_EQ(texts(), QStringList{Closing});
            EXPECT_FALSE(form->findChild<SezAnag *>());
            EXPECT_EQ(column(second, c.field.column).toString(), c.field.typed);
        }
        recorded.expectAllAnswered();
    }
}

// A value taken and then entered again without typing, by a click or by the Tab key,
// comes back from every question answered Cancel (a menu chosen from the keys or with
// the mouse, the program's close, Chiudi from the keys) in its box with the focus and
// its edit text, never the display text: whole numbers with and without a thousands
// separator shown, a date and upper-case text. After the round trips Tab reads the
// value taken, and Yes saves it.
TEST_F(SezAnagTest, ValuesComeBackWithTheirEditTextFromEveryQuestion)
{
    const QString Closing = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    const QString Employees = QStringLiteral("Attenzione, verificare numero addetti.");
    // typed is what the keys enter, edit is the text while the box has the focus, and display is
    // the text after the box is left. For example, employees 2500 is edited as 2500 and shown as
    // 2.500, and date 15032013 is both edited and shown as 15/03/2013.
    const struct
    {
        const char *name;
        int box;
        QString typed, edit, display;
        const char *column;
        QString stored;
        QString asked; // by the box as it takes the value, answered No
    } boxes[] = {
        // Left after the box's own question it kept showing 2500; the questions gave
        // back 2.500 to edit.
        {"employees, thousands shown", 10, QStringLiteral("2500"), QStringLiteral("2500"), QStringLiteral("2.500"),
         "Addetti", QStringLiteral("2500"), Employees},
        {"REA, no thousands", 2, QStringLiteral("12345678"), QStringLiteral("12345678"), QStringLiteral("12345678"),
         "REA", QStringLiteral("12345678"), QString()},
        {"date", 20, QStringLiteral("15032013"), QStringLiteral("15/03/2013"), QStringLiteral("15/03/2013"),
         "saDataComp", QStringLiteral("2013-03-15"), QString()},
        {"surname", 18, QStringLiteral("verdi"), QStringLiteral("VERDI"), QStringLiteral("VERDI"), "saCognome",
         QStringLiteral("VERDI"), QString()},
    };
    // The four ways out, passed to expectEditTextBackFromEachQuestion.
    const Ways questions = {
        {"menu from the keys", [this] { chooseByKeys('S', "A"); }},
        {"menu with the mouse",
         [this] { chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 1)); }},
        {"closing the program", [this] { form->close(); }},
        {"Chiudi of the program from the keys", [this] { chooseByKeys('S', "C"); }},
    };
    const qint64 id = addFirmDeclaration();
    openForm();
    for (const auto &b : boxes) {
        // Each box is re-entered once by a click and once by the Tab key.
        for (const bool byClick : {true, false}) {
            SCOPED_TRACE(std::string(b.name) + (byClick ? ", by a click" : ", by the Tab key"));
            unloadAllForms();
            form->show();
            showForm(FormId::Logo);
            quvClass->Sa1ID = int(id);
            form->abilitaMenu();
            form->item("sms", 0)->trigger();
            sa1 = form->findChild<SezAnag *>();
            ASSERT_TRUE(sa1 && activate(form.get()));
            zebText *box = sa1->zbt(b.box);
            script.clear();
            // Employees 2500 makes the box ask its own question when the value is taken; the
            // answer No accepts it.
            if (!b.asked.isEmpty())
                script.expect(ui::IdNo);
            // The value is typed without leaving the box. The next step leaves it by Tab when a
            // click will re-enter it, or by Backtab when a later Tab must bring the focus back.
            typeOnly(box, b.typed);
            // Taken by leaving the box: forwards (a date moves on by itself when full),
            // or backwards to enter it again by Tab.
            if (box->editBox()->hasFocus())
                QTest::keyClick(box->editBox(), byClick ? Qt::Key_Tab : Qt::Key_Backtab);
            settle();
            ASSERT_TRUE(activate(form.get()));
            ASSERT_SOON(!box->editBox()->hasFocus());
            EXPECT_EQ(texts(), b.asked.isEmpty() ? QStringList() : QStringList{b.asked});
            EXPECT_EQ(box->Text(), b.display);
            // Re-entered by a click, or by Tab from the box before. A full date has already moved
            // the focus forward by itself, so Backtab re-enters it.
            if (byClick)
                windowClick(box->editBox());
            else
                QTest::keyClick(QApplication::focusWidget(), b.box == 20 ? Qt::Key_Backtab : Qt::Key_Tab);
            ASSERT_SOON(box->editBox()->hasFocus());
            // Inside the box the edit text shows, e.g. 2500 without a separator.
            ASSERT_EQ(box->Text(), b.edit);
            ASSERT_NO_FATAL_FAILURE(expectEditTextBackFromEachQuestion(sa1, box, Closing, b.edit, questions));
            script.clear();
            // Taking the value again asks nothing and restores the display text.
            QTest::keyClick(box->editBox(), Qt::Key_Tab);
            settle();
            ASSERT_TRUE(activate(form.get()));
            EXPECT_SOON(!box->editBox()->hasFocus());
            EXPECT_EQ(texts(), QStringList());
            EXPECT_EQ(box->Text(), b.display);
            script.expect(ui::IdYes);
            // Yes to the closing question saves the value; the date is stored as 2013-03-15 and
            // the surname in upper case.
            chooseByKeys('S', "A");
            settle();
            EXPECT_EQ(texts(), QStringList{Closing});
            EXPECT_FALSE(form->findChild<SezAnag *>());
            EXPECT_EQ(column(id, b.column).toString(), b.stored);
            recorded.expectAllAnswered();
            // Resets the four columns for the next round.
            ASSERT_TRUE(db.connection().execute(QStringLiteral(
                "UPDATE SezAnag SET Addetti = 5, REA = NULL, saDataComp = '2013-03-01', saCognome = 'ROSSI'")));
        }
    }
}

TEST_F(SezAnagTest, AStoreThatFailsLeavesTheDeclarationUnsaved)
{
    const qint64 first = addFirmDeclaration();
    const qint64 second = addFirmDeclaration();
    openForm();
    // The trigger aborts every UPDATE on SezAnag with its own message.
    ASSERT_TRUE(dbClass->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON SezAnag BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")));
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    script.expect(ui::IdOk); // the error box
    // Refused by the database: the call returns true, the error text is shown and Salva stays
    // enabled.
    EXPECT_TRUE(sa1->salvaScheda());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("rifiutato")));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    // A navigation answered Yes stays on the row.
    script.clear();
    script.expect(ui::IdYes);
    // Yes starts a save that fails again, so the error box needs its own answer. cancel comes back
    // true and the form stays on second.
    script.expect(ui::IdOk);
    bool cancel = false;
    int button = 0;
    emit sa1->nav()->NavClick(cancel, button);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(sa1->currentKey(), second);
    EXPECT_EQ(column(second, "Addetti").toInt(), 5);
    (void)first;
}

// A column gone from the file after the start (another program dropped it): the
// save says that the file is damaged or replaced and writes nothing.
TEST_F(SezAnagTest, ASaveWhoseColumnWentMissingWritesNothing)
{
    const qint64 id = addFirmDeclaration({{"saCognome", "ROSSI"}, {"saNome", "ANNA"}});
    // The column is dropped after the database opens and before the form does, so the form works
    // with a column the file no longer has.
    openForm(Firm, [this] { ASSERT_TRUE(db.connection().execute("ALTER TABLE SezAnag DROP COLUMN saCognome")); });
    ASSERT_EQ(sa1->currentKey(), id);
    type(sa1->zbt(18), QStringLiteral("verdi"));
    type(sa1->zbt(19), QStringLiteral("mario"));
    script.expect(ui::IdOk);
    press(sa1->Salva());
    expectReplacedFileBox(QStringLiteral("Salvataggio dichiarazione"));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    // saNome was typed too but keeps its stored value, since the save writes nothing.
    EXPECT_EQ(column(id, "saNome").toString(), QStringLiteral("ANNA"));
}

// Another program changed the declaration's row while the form showed it: the
// save refuses it, the other program's values stay in the file and the user's in
// the form, and so again until the form reads the row anew.
TEST_F(SezAnagTest, ASaveOfARowAnotherProgramChangedIsRefused)
{
    const qint64 id = addFirmDeclaration({{"via", "VIA ROMA"}, {"telefono", "1234567"}, {"saCognome", "ROSSI"}});
    openForm();
    ASSERT_EQ(sa1->currentKey(), id);
    // Another program changes via and telefono of the shown row, while the form still holds the
    // values it read.
    ASSERT_TRUE(writeAsAnotherProgram(
        db.path(), QStringLiteral("UPDATE SezAnag SET via = 'VIA ESTERNA', telefono = '9999999' WHERE saID = %1")
                       .arg(id)));
    type(sa1->zbt(18), QStringLiteral("verdi"));
    // Two attempts show that the refusal repeats until the row is read anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        script.clear();
        script.expect(ui::IdOk);
        press(sa1->Salva());
        expectRowChangedBox(QStringLiteral("Salvataggio dichiarazione"));
        EXPECT_TRUE(sa1->Salva()->isEnabled());
        // The typed surname stays in the form in upper case, while the file keeps the other
        // program's values and the old surname.
        EXPECT_EQ(sa1->zbt(18)->Text(), QStringLiteral("VERDI"));
        EXPECT_EQ(column(id, "via").toString(), QStringLiteral("VIA ESTERNA"));
        EXPECT_EQ(column(id, "telefono").toString(), QStringLiteral("9999999"));
        EXPECT_EQ(column(id, "saCognome").toString(), QStringLiteral("ROSSI"));
    }
}

// Another copy of the database, at the file's change counter and size, put over the
// file in place between two saves: the second save says that the file is damaged or
// replaced and writes nothing into it; the next one finds the row other than read
// and writes nothing either; the form opened again saves into the file as it is.
TEST_F(SezAnagTest, ASaveAfterAnotherCopyWasPutOverTheFileWritesNothingIntoIt)
{
    const qint64 id = addFirmDeclaration({{"saCognome", "ROSSI"}, {"saNome", "ANNA"}});
    openForm(Firm);
    ASSERT_EQ(sa1->currentKey(), id);
    // The lambda's save succeeds without a box, as checked below; sibling holds the bytes put over
    // the file afterwards.
    const QByteArray sibling = sameCounterSibling(db.path(), [this] {
        type(sa1->zbt(18), QStringLiteral("verdi"));
        press(sa1->Salva());
    });
    ASSERT_FALSE(sibling.isEmpty());
    ASSERT_TRUE(script.shown().isEmpty());
    waitForFileClock(db.path());
    ASSERT_TRUE(overwriteInPlace(db.path(), sibling));

    type(sa1->zbt(19), QStringLiteral("mario"));
    script.expect(ui::IdOk);
    press(sa1->Salva());
    expectReplacedFileBox(QStringLiteral("Salvataggio dichiarazione"));
    // The file still holds exactly the copy put over it, and the integrity check passes.
    EXPECT_TRUE(readFileBytes(db.path()) == sibling);
    EXPECT_EQ(integrityCheck(db.path()), "ok");

    script.clear();
    script.expect(ui::IdOk);
    // A third save finds the row different from what was read and also refuses, still writing
    // nothing.
    press(sa1->Salva());
    expectRowChangedBox(QStringLiteral("Salvataggio dichiarazione"));
    EXPECT_TRUE(readFileBytes(db.path()) == sibling);

    // After every form is closed and the form is opened again, the row is read anew and the save
    // goes through.
    closeEveryForm();
    form->item("sms", 0)->trigger();
    sa1 = form->findChild<SezAnag *>();
    ASSERT_NE(sa1, nullptr);
    ASSERT_EQ(sa1->currentKey(), id);
    type(sa1->zbt(19), QStringLiteral("mario"));
    press(sa1->Salva());
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(column(id, "saNome").toString(), "MARIO");
    // ragSoc comes from the copy put over the file, so the save went into the file as it now
    // stands.
    EXPECT_EQ(column(id, "ragSoc").toString(), QStringLiteral("ALTRA %1").arg(id));
    EXPECT_EQ(integrityCheck(db.path()), "ok");
}

// SA1 opened on a file emptied under the program: one box for the one error.
TEST_F(SezAnagTest, OpeningOnAnEmptiedFileShowsOneBox)
{
    addFirmDeclaration();
    openForm(Firm, [this] {
        // The connection is closed and the file cut to zero bytes between opening the database and
        // opening the form. One answer is queued for the single box expected.
        db.close();
        ASSERT_TRUE(QFile::resize(db.path(), 0));
        script.expect(ui::IdOk);
    });
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Apertura dichiarazioni (B)"));
    EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
}

TEST_F(SezAnagTest, RefusedTaxCodesKeepTheFocusAndAreCheckedAgain)
{
    // Differs from Firm only in its last digit, the check digit.
    const QString WrongDigit = QStringLiteral("00743110158");
    const QString Malformed = QStringLiteral("Attenzione, campo codice fiscale formalmente errato!");
    const QString Confirm = QStringLiteral("Attenzione, codice fiscale errato,\nconfermi codice digiato?");
    struct Case
    {
        const char *name;
        QString typed;
        int answer;
        QString message;
        bool loaded;
    } cases[] = {
        {"three letters", QStringLiteral("ABC"), ui::IdOk, Malformed, false},
        {"wrong check digit, No", WrongDigit, ui::IdNo, Confirm, false},
        {"wrong check digit, Yes", WrongDigit, ui::IdYes, Confirm, true},
    };
    openForm(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // The box is emptied so that each case types into an empty box.
        sa1->zbt(0)->setValue(QVariant());
        script.expect(c.answer);
        type(sa1->zbt(0), c.typed);
        EXPECT_EQ(texts(), QStringList{c.message});
        // The focus stays in the box exactly when the code was not taken.
        EXPECT_EQ(focused(sa1->zbt(0)), !c.loaded);
        EXPECT_EQ(sa1->currentTaxCode(), c.loaded ? c.typed : QString());
        if (c.loaded)
            continue;
        // Leaving again with the same text checks it again.
        script.expect(c.answer);
        activate(mainForm);
        QTest::keyClick(sa1->zbt(0)->editBox(), Qt::Key_Tab);
        EXPECT_EQ(texts(), (QStringList{c.message, c.message}));
        EXPECT_TRUE(focused(sa1->zbt(0)));
    }
    recorded.expectAllAnswered();
    // Only codes without rows were typed, so the form still shows a new declaration.
    EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
}

TEST_F(SezAnagTest, TaxCodeTypedOverAModifiedDeclaration)
{
    const QString Other = QStringLiteral("01234567897"); // right check digit
    const QString Changed = QStringLiteral("Attenzione dati cambiati, vuoi salvarli?");
    const qint64 mine = addFirmDeclaration();
    const qint64 other = db.addDeclaration({{"codFisc", Other}, {"ragSoc", "ALTRA SRL"}});
    // Typing another firm's code over a modified declaration asks first. Cancel keeps mine with
    // its edit; Yes with employees 0 stops at the save's check and stays; No drops the edit and
    // loads the other firm.
    struct Case
    {
        const char *name;
        QVariant employees; // 0 leaves a required value missing
        QList<int> answers;
        QStringList messages;
        qint64 shownAfter;
    } cases[] = {
        {"Cancel", 40, {ui::IdCancel}, {Changed}, mine},
        {"Yes with a value missing", 0, {ui::IdYes, ui::IdOk},
         {Changed, QStringLiteral("Attenzione, campo numero addetti richiesto.")}, mine},
        {"No", 40, {ui::IdNo}, {Changed}, other},
    };
    openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // Each case reloads the stored declaration, dropping the previous case's edit.
        sa1->caricaDichiarante();
        sa1->zbt(10)->setValue(c.employees);
        sa1->segnaModificato();
        for (int a : c.answers)
            script.expect(a);
        type(sa1->zbt(0), Other);
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(sa1->currentKey(), c.shownAfter);
        // The typed code stays in the box in every case, even when the declaration shown is still
        // mine.
        EXPECT_EQ(sa1->zbt(0)->Text(), Other);
        if (c.shownAfter == mine) {
            EXPECT_TRUE(focused(sa1->zbt(0)));
            EXPECT_TRUE(sa1->Salva()->isEnabled());
            EXPECT_EQ(sa1->zbt(10)->Value(), c.employees);
        }
        EXPECT_EQ(column(mine, "Addetti").toInt(), 5);
        if (c.answers.first() == ui::IdCancel) {
            // Leaving the box again without a change moves on without loading.
            activate(mainForm);
        QTest::keyClick(sa1->zbt(0)->editBox(), Qt::Key_Tab);
            EXPECT_EQ(script.shown().size(), 1);
            EXPECT_FALSE(focused(sa1->zbt(0)));
            EXPECT_EQ(sa1->currentKey(), mine);
        }
    }
    recorded.expectAllAnswered();
    // mine keeps the firm's code; the typed code is never written into it.
    EXPECT_EQ(column(mine, "codFisc").toString(), Firm);
}

TEST_F(SezAnagTest, FirmOfTheRegistryWithoutDeclarationsIsPrefilled)
{
    // A firm in the Ditte registry with no declaration, in province 1, municipality 3.
    db.insert("Ditte", {{"codFisc", Firm}, {"ragSoc", "NUOVA DITTA SRL"}, {"prvIstat", 1}, {"comIstat", 3},
                        {"via", "VIA PO"}, {"civico", "4"}, {"cap", "10011"}, {"prefTel", "011"},
                        {"telefono", "5550000"}});
    struct Case
    {
        const char *name;
        bool byList; // chosen in the firm registry instead of typed
    } cases[] = {{"typed", false}, {"from the registry", true}};
    openForm(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // tbb(0) starts a new declaration before each case.
        press(sa1->tbb(0));
        if (c.byList) {
            bool seen = false;
            drive<Anagrafiche>([this] { press(sa1->tbb(7)); return true; }, [](Anagrafiche &d) {
                for (int i = 0; i < d.lv()->count(); ++i)
                    if (ListView::text(d.lv()->item(i), 1) == Firm)
                        d.lv()->setSelectedItem(d.lv()->item(i));
                click(d.tbb(0));
            }, &seen);
            EXPECT_TRUE(seen);
            EXPECT_TRUE(focused(sa1->zbt(1)));
        } else {
            type(sa1->zbt(0), Firm);
        }
        EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
        EXPECT_EQ(sa1->currentTaxCode(), Firm);
        EXPECT_EQ(sa1->zbt(0)->Text(), Firm);
        // labCopy shows after the code is typed but not after it is chosen from the registry.
        EXPECT_EQ(sa1->labCopy()->isVisibleTo(sa1), !c.byList);
        EXPECT_EQ(sa1->zbt(1)->Text(), QStringLiteral("NUOVA DITTA SRL"));
        for (int i : {0, 1}) {
            // Both pickers read 1003 for the registry row's province 1, municipality 3.
            EXPECT_EQ(sa1->cmbCom(i)->Value(), 1003);
            EXPECT_EQ(sa1->zbt(i == 0 ? 3 : 12)->Text(), QStringLiteral("TO"));
        }
        // Unit boxes 4 to 8 must equal seat boxes 13 to 17, pair by pair.
        const int unit[] = {4, 5, 6, 7, 8}, seat[] = {13, 14, 15, 16, 17};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(sa1->zbt(unit[i])->Value(), sa1->zbt(seat[i])->Value()) << unit[i];
        EXPECT_EQ(sa1->zbt(4)->Text(), QStringLiteral("VIA PO"));
        EXPECT_EQ(sa1->zbt(8)->Text(), QStringLiteral("5550000"));
        // Defaults of a new declaration: today's date, 12 months, 0 employees and 0 REA.
        EXPECT_EQ(sa1->zbt(20)->Value().toDate(), QDate::currentDate());
        EXPECT_EQ(sa1->zbt(11)->Value().toInt(), 12);
        EXPECT_EQ(sa1->zbt(10)->Value().toInt(), 0);
        EXPECT_EQ(sa1->zbt(2)->Value().toInt(), 0);
        // The save stops at the first value the registry cannot give.
        sa1->zbt(10)->setValue(3);
        sa1->zbt(18)->setValue(QStringLiteral("ROSSI"));
        sa1->zbt(19)->setValue(QStringLiteral("MARIO"));
        script.expect(ui::IdOk);
        // Refused at the activity code, which the registry does not supply; the focus goes to box
        // 9 and nothing is stored.
        EXPECT_TRUE(sa1->salvaScheda());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione codice attività economica richiesto.")});
        EXPECT_TRUE(focused(sa1->zbt(9)));
    }
    recorded.expectAllAnswered();
    EXPECT_EQ(db.count("SezAnag"), 0);
}

TEST_F(SezAnagTest, DeclarationTypedFromScratchIsStoredWithEveryColumn)
{
    openForm(QString());
    // Starting from a new declaration, the firm's code finds no row and the form stays new.
    type(sa1->zbt(0), Firm);
    ASSERT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
    type(sa1->zbt(1), QStringLiteral("ditta nuova srl"));
    type(sa1->zbt(2), QStringLiteral("123456789"));
    typeMunicipality(sa1->cmbCom(0), QStringLiteral("torino"));
    type(sa1->zbt(4), QStringLiteral("via po"));
    type(sa1->zbt(5), QStringLiteral("12b"));
    type(sa1->zbt(7), QStringLiteral("011"));
    type(sa1->zbt(8), QStringLiteral("5551234"));
    type(sa1->zbt(9), QStringLiteral("381100"));
    type(sa1->zbt(10), QStringLiteral("7"));
    type(sa1->zbt(11), QStringLiteral("10"));
    ASSERT_TRUE(sa1->labCopy()->isVisible());
    {
        // labCopy is clicked through its window at its centre, as a user would click it.
        QWidget *top = sa1->window();
        const QPoint at = sa1->labCopy()->mapTo(top, sa1->labCopy()->rect().center());
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    }
    // The click copied the unit's data to the legal seat, municipality included.
    EXPECT_EQ(sa1->cmbCom(1)->Text(), QStringLiteral("TORINO"));
    type(sa1->zbt(18), QStringLiteral("bianchi"));
    type(sa1->zbt(19), QStringLiteral("anna"));
    press(sa1->Salva());
    recorded.expectAllAnswered();
    // The save created the row and made it the only unit of its declarant.
    const qint64 id = sa1->currentKey();
    ASSERT_GT(id, 0);
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 1 di 1"));
    EXPECT_FALSE(sa1->Salva()->isEnabled());
    // Lower-case input is stored in upper case ("12b" as "12B"). The sl* seat columns repeat the
    // unit's values, cap comes with the chosen municipality, today's date is stored in ISO form,
    // and the authorization columns stay NULL.
    const struct
    {
        const char *column;
        QVariant value; // invalid: NULL
    } expected[] = {
        {"codFisc", Firm},         {"saAnno", 2012},         {"ragSoc", "DITTA NUOVA SRL"},
        {"REA", 123456789},        {"prvIstat", 1},          {"comIstat", 272},
        {"via", "VIA PO"},         {"civico", "12B"},        {"cap", "10121"},
        {"prefTel", "011"},        {"telefono", "5551234"},  {"attIstat", "381100"},
        {"Addetti", 7},            {"Mesi", 10},             {"slPrvIstat", 1},
        {"slComIstat", 272},       {"slVia", "VIA PO"},      {"slCivico", "12B"},
        {"slCap", "10121"},        {"slPrefTel", "011"},     {"slTelefono", "5551234"},
        {"saCognome", "BIANCHI"},  {"saNome", "ANNA"},
        {"saDataComp", QDate::currentDate().toString(Qt::ISODate)},
        {"saDataPrec", {}},        {"saAnnulla + 0", 0},         {"ExpID", 0},
        {"saExp + 0", 0},              {"vfuAut208", {}},        {"vfuAut216", {}},
        {"raeeAut208", {}},        {"raeeAut216", {}},       {"emasData", {}},
        {"emasNumb", {}},          {"iso14000", {}},
    };
    // A valid expectation is compared as text; an invalid one requires the read value to be
    // invalid, which is how NULL comes back.
    for (const auto &e : expected) {
        const QVariant stored = column(id, e.column);
        if (e.value.isValid()) {
            EXPECT_EQ(stored.toString(), e.value.toString()) << e.column;
        } else {
            EXPECT_FALSE(stored.isValid()) << e.column << " " << stored.toString().toStdString();
        }
    }
    EXPECT_EQ(quvClass->Sa1ID, id);
}

TEST_F(SezAnagTest, FieldChecksOnLeaving)
{
    const QString Employees = QStringLiteral("Attenzione, campo numero addetti richiesto.");
    const QString Months = QStringLiteral("Attenzione, mesi di attività errati.");
    const QString Verify = QStringLiteral("Attenzione, verificare numero addetti.");
    const QString Cap = QStringLiteral("Attenzione, C.A.P. digitato formalmente errato.");
    const QString Activity = QStringLiteral("Attenzione, codice Istat Attività errato.");
    const QString Date = QStringLiteral("Attenzione, verificare la data della dichiarazione.");
    // NotTried means no second leave. Passes means a second Tab leaves without a box. RefusedAgain
    // means the same box appears again and the focus is kept.
    enum Again { NotTried, Passes, RefusedAgain };
    // Employees ask at 100 but not at 99, and 0 is refused as required. Months 0 and 13 are
    // refused, as are a 4-character postal code and an unknown activity code. Letters in the
    // activity box are dropped (38ab11-00 shows as 38.11.00). A 2012 compilation date asks, and an
    // impossible date beeps without a box.
    struct Case
    {
        const char *name;
        int box;
        QString typed;
        int answer; // 0: no box expected
        QString message;
        bool stays;
        Again again;
        QString atSave; // the save's message after the field was let go
        QString value;  // the box's text afterwards, when it matters
    } cases[] = {
        {"employees 100, Yes keeps the focus", 10, "100", ui::IdYes, Verify, true, NotTried, {}, {}},
        {"employees 100, No accepts", 10, "100", ui::IdNo, Verify, false, NotTried, {}, {}},
        {"employees 99", 10, "99", 0, {}, false, NotTried, {}, {}},
        {"employees 0", 10, "0", ui::IdOk, Employees, true, Passes, Employees, {}},
        // The save used to show an empty box for the months.
        {"months 0", 11, "0", ui::IdOk, Months, true, Passes, Months, {}},
        {"months 13", 11, "13", ui::IdOk, Months, true, RefusedAgain, {}, {}},
        {"postal code of 4 characters", 6, "1012", ui::IdOk, Cap, true, Passes, {}, "1012"},
        {"letters in the activity box", 9, "38ab11-00", 0, {}, false, NotTried, {}, "38.11.00"},
        {"compilation date of 2012, Yes", 20, "01/03/2012", ui::IdYes, Date, true, NotTried, {}, {}},
        {"compilation date of 2012, No", 20, "01/03/2012", ui::IdNo, Date, false, NotTried, {}, {}},
        {"impossible date", 20, "31/02/2013", 0, {}, true, NotTried, {}, {}},
        {"unknown activity code", 9, "999999", ui::IdOk, Activity, true, RefusedAgain, {}, {}},
    };
    addFirmDeclaration();
    openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        // Reloading with the focus on box 1 makes every case start from the stored values.
        sa1->caricaDichiarante();
        sa1->zbt(1)->SetFocus();
        // Beeps counted before typing, so the impossible date must add at least one.
        const int beeps = recorded.beeps;
        if (c.answer)
            script.expect(c.answer);
        zebText *box = sa1->zbt(c.box);
        type(box, c.typed);
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(focused(box), c.stays);
        if (!c.value.isEmpty()) {
            EXPECT_EQ(box->Text(), c.value);
        }
        if (c.box == 20 && !c.answer) {
            EXPECT_GT(recorded.beeps, beeps);
        }
        if (c.again != NotTried) {
            script.clear();
            if (c.again == RefusedAgain)
                script.expect(ui::IdOk);
            activate(mainForm);
            QTest::keyClick(box->editBox(), Qt::Key_Tab);
            EXPECT_EQ(texts(), c.again == RefusedAgain ? QStringList{c.message} : QStringList());
            EXPECT_EQ(focused(box), c.again == RefusedAgain);
        }
        // Values refused on leaving but let go by a second Tab are caught again by the save, which
        // puts the focus back in the box.
        if (!c.atSave.isEmpty()) {
            // A refused value never marks the declaration: another change does.
            sa1->segnaModificato();
            script.clear();
            script.expect(ui::IdOk);
            press(sa1->Salva());
            EXPECT_EQ(texts(), QStringList{c.atSave});
            EXPECT_EQ(script.shown().value(0).style & 0xF0, ui::MbIconInformation);
            EXPECT_TRUE(focused(box));
        }
        recorded.expectAllAnswered();
        if (HasFailure())
            break;
    }
}

TEST_F(SezAnagTest, AnnulmentBoxEnablesTheDateThatTheSaveChecks)
{
    // As an import writes it: annulled without the date of the annulled declaration.
    const qint64 id = addFirmDeclaration({{"saAnnulla", -1}, {"saDataComp", QDate(2013, 3, 1)}});
    openForm();
    // The stored flag -1 shows as a ticked box, which enables date box 21.
    EXPECT_EQ(sa1->chk(1)->Value(), 1);
    EXPECT_TRUE(sa1->zbt(21)->isEnabled());
    // A missing date, or one after the declaration's 01/03/2013, is refused with the focus in box
    // 21; an equal date saves.
    struct Case
    {
        const char *name;
        QString date; // empty: none typed
        QString message;
    } cases[] = {
        {"missing", {}, QStringLiteral("Attenzione, data precedente dichiarazione da annullare richiesta.")},
        {"later", QStringLiteral("02/03/2013"), QStringLiteral("Attenzione, data precedente dichiarazione > data dichiarazione.")},
        {"equal", QStringLiteral("01/03/2013"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        if (!c.date.isEmpty())
            type(sa1->zbt(21), c.date);
        sa1->segnaModificato();
        if (!c.message.isEmpty())
            script.expect(ui::IdOk);
        press(sa1->Salva());
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Salva stays enabled exactly when the save was refused.
        EXPECT_EQ(sa1->Salva()->isEnabled(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(focused(sa1->zbt(21)));
        }
    }
    // The equal date was saved: the flag keeps -1 and the date is stored in ISO form.
    EXPECT_EQ(column(id, "saAnnulla + 0").toInt(), -1);
    EXPECT_EQ(column(id, "saDataPrec").toString(), QStringLiteral("2013-03-01"));

    // Unchecking empties the date; checking again enables it.
    toggle(sa1->chk(1));
    // Unticking clears the date box, disables it and marks the form; the save then stores 0 and
    // NULL.
    EXPECT_EQ(sa1->chk(1)->Value(), 0);
    EXPECT_FALSE(sa1->zbt(21)->Value().isValid());
    EXPECT_FALSE(sa1->zbt(21)->isEnabled());
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    press(sa1->Salva());
    EXPECT_EQ(column(id, "saAnnulla + 0").toInt(), 0);
    EXPECT_FALSE(column(id, "saDataPrec").isValid());
    toggle(sa1->chk(1));
    EXPECT_TRUE(sa1->zbt(21)->isEnabled());
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, ExportedBoxKeepsOrClearsTheExport)
{
    const qint64 never = addFirmDeclaration({{"via", "A"}});
    const qint64 exported = addFirmDeclaration({{"via", "B"}, {"ExpID", 7}});
    // The exported declaration keeps ExpID 7 through a save of another change, while unticking box
    // 0 saves 0.
    struct Case
    {
        const char *name;
        bool untick;
        int expID;
    } cases[] = {{"kept", false, 7}, {"cleared", true, 0}};
    openForm();
    ASSERT_EQ(sa1->currentKey(), exported);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sa1->caricaDichiarante();
        EXPECT_EQ(sa1->chk(0)->Value(), 1);
        EXPECT_TRUE(sa1->chk(0)->isEnabled());
        EXPECT_FALSE(sa1->Salva()->isEnabled());
        if (c.untick) {
            toggle(sa1->chk(0));
            EXPECT_TRUE(sa1->Salva()->isEnabled());
        } else {
            type(sa1->zbt(10), QStringLiteral("6"));
        }
        press(sa1->Salva());
        EXPECT_EQ(column(exported, "ExpID").toInt(), c.expID);
    }
    // A declaration never exported shows the box clear and locked.
    script.expect(ui::IdNo);
    // Button 0 moves to the first unit, never, and No drops the edit.
    sa1->zbt(10)->setValue(9);
    sa1->segnaModificato();
    bool cancel = false;
    int first = 0;
    emit sa1->nav()->NavClick(cancel, first);
    ASSERT_EQ(sa1->currentKey(), never);
    EXPECT_EQ(sa1->chk(0)->Value(), 0);
    EXPECT_FALSE(sa1->chk(0)->isEnabled());
    EXPECT_FALSE(sa1->Salva()->isEnabled()); // showing a row never marks it modified
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, EnterInACheckBoxMovesOn)
{
    addFirmDeclaration({{"ExpID", 3}, {"saAnnulla", -1}});
    openForm();
    struct Case
    {
        // Return in check box 0 moves to the seat municipality picker, and in box 1 to date box
        // 21; neither toggles the box.
        int box;
        QWidget *next;
    } cases[] = {{0, sa1->cmbCom(1)}, {1, sa1->zbt(21)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(sa1->chk(c.box)->SetFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_SOON(focused(c.next));
        EXPECT_EQ(sa1->chk(c.box)->Value(), 1);
    }
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, ListOfDeclarationsLoadsTheChosenOne)
{
    const QString Other = QStringLiteral("01234567890");
    addFirmDeclaration({{"ragSoc", "ALFA SRL"}});
    const qint64 b1 = db.addDeclaration({{"codFisc", Other}, {"ragSoc", "BETA SRL"}, {"via", "VIA UNO"}});
    db.addDeclaration({{"codFisc", Other}, {"ragSoc", "BETA SRL"}, {"via", "VIA DUE"}});
    // Choosing another declarant's unit asks, and No drops the edit. Choosing the unit already
    // shown asks nothing and keeps the edit.
    struct Case
    {
        const char *name;
        QList<int> answers;
        bool stillModified;
    } cases[] = {
        {"another declarant's unit, changes dropped", {ui::IdNo}, false},
        {"the one shown: nothing asked", {}, true},
    };
    openForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        sa1->zbt(10)->setValue(40);
        sa1->segnaModificato();
        for (int a : c.answers)
            script.expect(a);
        bool seen = false;
        drive<PickList>([this] { press(sa1->tbb(6)); return true; },
                        [](PickList &list) { chooseRow(list, 2, QStringLiteral("VIA UNO 1")); }, &seen);
        EXPECT_TRUE(seen);
        EXPECT_EQ(script.shown().size(), c.answers.size());
        EXPECT_EQ(sa1->currentKey(), b1);
        EXPECT_EQ(quvClass->Sa1ID, b1);
        EXPECT_EQ(navText(), QStringLiteral("Unità locale 1 di 2"));
        EXPECT_EQ(sa1->Salva()->isEnabled(), c.stillModified);
        // Either way the focus ends in the tax-code box.
        EXPECT_TRUE(focused(sa1->zbt(0)));
    }
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, FirmRegistryButtonChangesTheDeclarant)
{
    const QString Fresh = QStringLiteral("11111111111");
    db.insert("Ditte", {{"codFisc", Fresh}, {"ragSoc", "FRESCA SNC"}});
    addFirmDeclaration();
    openForm();
    // Opens the registry with tbb(7), selects the row whose column 1 is Fresh, and confirms with
    // tbb(0).
    auto choose = [this, Fresh] {
        bool seen = false;
        drive<Anagrafiche>([this] { press(sa1->tbb(7)); return true; }, [Fresh](Anagrafiche &d) {
            for (int i = 0; i < d.lv()->count(); ++i)
                if (ListView::text(d.lv()->item(i), 1) == Fresh)
                    d.lv()->setSelectedItem(d.lv()->item(i));
            click(d.tbb(0));
        }, &seen);
        EXPECT_TRUE(seen);
    };
    // A firm without declarations: a new declaration from its registry row, no link.
    choose();
    EXPECT_EQ(sa1->currentTaxCode(), Fresh);
    EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
    EXPECT_FALSE(sa1->labCopy()->isVisibleTo(sa1));
    EXPECT_EQ(sa1->zbt(1)->Text(), QStringLiteral("FRESCA SNC"));
    EXPECT_TRUE(focused(sa1->zbt(1)));
    // The firm shown: nothing changes and nothing is asked.
    type(sa1->zbt(1), QStringLiteral("FRESCA E FIGLI SNC"));
    ASSERT_TRUE(sa1->Salva()->isEnabled());
    choose();
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(sa1->zbt(1)->Text(), QStringLiteral("FRESCA E FIGLI SNC"));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    EXPECT_TRUE(focused(sa1->zbt(1)));
}

TEST_F(SezAnagTest, ActivityListSetsTheCode)
{
    // The button is pressed through its Click: clicked through the window, from the empty
    // required tax-code box in another frame, the frame entered makes the click check
    // that box first.
    openForm(QString());
    // No tax code: the list does not open.
    bool seen = false;
    // With no tax code, the list never shows and no box appears.
    drive<PickList>([this] { emit sa1->tbb(8)->Click(); return true; },
                    [](PickList &list) { click(list.frame().tbb(1)); }, &seen);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(script.shown().isEmpty());
    type(sa1->zbt(0), Firm);
    drive<PickList>([this] { emit sa1->tbb(8)->Click(); return true; },
                    [](PickList &list) { chooseRow(list, 1, QStringLiteral("01.11.00")); }, &seen);
    EXPECT_TRUE(seen);
    // Choosing 01.11.00 stores 011100 without dots, marks the form and puts the focus in box 9.
    EXPECT_EQ(sa1->zbt(9)->Value().toString(), QStringLiteral("011100"));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    EXPECT_TRUE(focused(sa1->zbt(9)));
}

TEST_F(SezAnagTest, SummaryShowsTheSavedDeclaration)
{
    const qint64 id = addFirmDeclaration();
    db.insert("SezRif", {{"saID", id}, {"rifCod", "010101"}});
    openForm();
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    QString cards;
    bool seen = false;
    // The active form id stays as SA1 had it, both inside the dialog and after it.
    drive<SA2>([this] { press(sa1->tbb(4)); return true; }, [&](SA2 &d) {
        EXPECT_EQ(formAttivo, 1);
        for (int i = 0; i < d.lv()->count(); ++i)
            if (ListView::text(d.lv()->item(i), 1).trimmed() == QStringLiteral("Schede RIF"))
                cards = ListView::text(d.lv()->item(i), 2);
        click(d.zbb());
    }, &seen);
    EXPECT_TRUE(seen);
    // The dialog counts the stored RIF card: 1.
    EXPECT_EQ(cards, QStringLiteral("1"));
    EXPECT_EQ(formAttivo, 1);
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    // The unsaved employees edit stays in the form; opening the summary does not write it.
    EXPECT_EQ(column(id, "Addetti").toInt(), 5);
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, CopyFromThePreviousYear)
{
    // A malformed tax code with a quote: copied as it is and loaded through bound values.
    const QString OldCode = QStringLiteral("VECCH'A");
    // The previous year's file sits in its own folder, linked below with linkPreviousYear.
    const QString oldFile = dir.file("vecchio/QUV12DAT.MDB");
    QDir().mkpath(dir.file("vecchio"));
    ASSERT_TRUE(testdb::createOldData(
        oldFile, {},
        {{{"SaID", 8}, {"SaCodFisc", OldCode}, {"SaRagSoc", "VECCHIA SRL"}, {"SaREA", 555}, {"prvIstat", 1},
          {"comIstat", 999}, {"SaVia", "VIA PO"}, {"SaCivico", "3"}, {"SaCap", "10100"}, {"SaPref", "011234"},
          {"SaTel", "123"}, {"SaAddetti", 4}, {"SaSlPrv", QVariant()}, {"SaSlCom", 3}, {"SaSlVia", "VIA SEDE"},
          {"SaSlPref", QVariant()}, {"saCognome", "VERDI"}, {"saNome", "LUCA"}}}));
    // Hash taken before the copy, to prove at the end that the file was only read.
    const QByteArray before = fileHash(oldFile);
    addFirmDeclaration();
    linkPreviousYear(dir.file("vecchio"));
    openForm();
    ASSERT_TRUE(sa1->tbb(2)->isEnabled());
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    script.expect(ui::IdNo); // drop the change
    bool seen = false;
    drive<PickList>([this] { press(sa1->tbb(2)); return true; },
                    [](PickList &list) { chooseRow(list, 1, QStringLiteral("VECCHIA SRL")); }, &seen);
    EXPECT_TRUE(seen);
    // Copying over the modified declaration asked the leaving question, answered No.
    EXPECT_EQ(texts(), QStringList{Saved});
    // The copy is a new declaration, key 0, with the old code as the current tax code.
    EXPECT_EQ(sa1->currentKey(), 0);
    EXPECT_EQ(sa1->currentTaxCode(), OldCode);
    EXPECT_EQ(sa1->zbt(0)->Text(), OldCode);
    EXPECT_EQ(sa1->zbt(1)->Text(), QStringLiteral("VECCHIA SRL"));
    EXPECT_EQ(sa1->zbt(2)->Value().toInt(), 555);
    EXPECT_EQ(sa1->cmbCom(0)->Text(), QStringLiteral("TORINO")); // 1/999 converted
    EXPECT_EQ(sa1->zbt(3)->Text(), QStringLiteral("TO"));
    EXPECT_EQ(sa1->zbt(6)->Text(), QStringLiteral("10100"));
    // The six-character prefix 011234 comes back as its first four characters, 0112.
    EXPECT_EQ(sa1->zbt(7)->Text(), QStringLiteral("0112"));
    EXPECT_TRUE(sa1->zbt(9)->isEmpty());
    EXPECT_EQ(sa1->zbt(10)->Value().toInt(), 4);
    EXPECT_EQ(sa1->cmbCom(1)->Value(), 0); // a null code leaves the picker empty
    EXPECT_TRUE(sa1->zbt(12)->isEmpty());
    EXPECT_TRUE(sa1->zbt(16)->isEmpty());
    EXPECT_EQ(sa1->zbt(13)->Text(), QStringLiteral("VIA SEDE"));
    EXPECT_EQ(sa1->zbt(19)->Text(), QStringLiteral("LUCA"));
    // Months absent from the old row default to 12, and both check boxes start unticked.
    EXPECT_EQ(sa1->zbt(11)->Value().toInt(), 12);
    EXPECT_EQ(sa1->chk(0)->Value(), 0);
    EXPECT_EQ(sa1->chk(1)->Value(), 0);
    EXPECT_FALSE(sa1->labCopy()->isVisibleTo(sa1));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    EXPECT_TRUE(focused(sa1->zbt(1)));
    // The list's recordset is closed once the copy is done.
    EXPECT_FALSE(dbClass->listRs.isOpen());

    // Closing right after the copy asks.
    script.expect(ui::IdCancel);
    press(sa1->tbb(5));
    // The second box shown, after the leaving question.
    EXPECT_EQ(script.shown().value(1).text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    // The first save stops at the activity code; the legal seat is chosen, then it saves.
    script.expect(ui::IdOk);
    EXPECT_TRUE(sa1->salvaScheda());
    EXPECT_EQ(script.shown().value(2).text, QStringLiteral("Attenzione codice attività economica richiesto."));
    sa1->zbt(9)->setValue(QStringLiteral("381100"));
    sa1->cmbCom(1)->letValue(1, 3);
    // With activity and seat municipality set, the save succeeds, and the stored municipality is
    // 272, not 999.
    EXPECT_FALSE(sa1->salvaScheda());
    const qint64 id = sa1->currentKey();
    EXPECT_EQ(column(id, "saAnno").toInt(), 2012);
    EXPECT_EQ(column(id, "codFisc").toString(), OldCode);
    EXPECT_EQ(column(id, "comIstat").toInt(), 272);
    // Two rows: the firm's own and the copy, which has its own tax code.
    EXPECT_EQ(db.count("SezAnag"), 2);
    sa1->caricaDichiarante();
    EXPECT_EQ(sa1->currentKey(), id);
    // Reloading shows the copy as the only unit of its code.
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 1 di 1"));
    recorded.expectAllAnswered();
    EXPECT_EQ(fileHash(oldFile), before);
}

TEST_F(SezAnagTest, CopyOfAnotherDeclarantReopensTheFormOnItsRows)
{
    // Declarant A (two units) is shown; B has one unit this year and is copied from last year.
    const QString other = QStringLiteral("01234567890");
    QDir().mkpath(dir.file("vecchio"));
    ASSERT_TRUE(testdb::createOldData(
        dir.file("vecchio/QUV12DAT.MDB"), {},
        {{{"SaID", 8}, {"SaCodFisc", other}, {"SaRagSoc", "SECONDA SRL"}, {"prvIstat", 1}, {"comIstat", 272},
          {"SaVia", "VIA NUOVA"}, {"SaAddetti", 3}, {"SaSlPrv", 1}, {"SaSlCom", 272}, {"SaSlVia", "VIA SEDE"},
          {"saCognome", "VERDI"}, {"saNome", "LUCA"}}}));
    const qint64 a1 = addFirmDeclaration({{"via", "VIA A1"}});
    const qint64 a2 = addFirmDeclaration({{"via", "VIA A2"}});
    const qint64 b1 = db.addDeclaration({{"codFisc", other}, {"ragSoc", "SECONDA SRL"}, {"via", "VIA B1"}});
    linkPreviousYear(dir.file("vecchio"));
    openForm();
    // The form starts on A's last unit.
    ASSERT_EQ(sa1->currentKey(), a2);
    bool seen = false;
    drive<PickList>([this] { press(sa1->tbb(2)); return true; },
                    [](PickList &list) { chooseRow(list, 1, QStringLiteral("SECONDA SRL")); }, &seen);
    ASSERT_TRUE(seen);
    sa1->zbt(9)->setValue(QStringLiteral("381100"));
    // Saving the copy makes B's second unit, now current, with B's tax code.
    EXPECT_FALSE(sa1->salvaScheda());
    const qint64 b2 = sa1->currentKey();
    EXPECT_EQ(column(b2, "codFisc").toString(), other);
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 2 di 2"));
    EXPECT_EQ(quvClass->Sa1ID, b2);
    EXPECT_EQ(quvClass->CodiceFiscale, other);

    // The navigator walks B's rows only, and the edits reach them.
    press(sa1->nav()->tbn(0));
    EXPECT_EQ(sa1->currentKey(), b1);
    EXPECT_EQ(quvClass->Sa1ID, b1);
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 1 di 2"));
    type(sa1->zbt(10), QStringLiteral("7"));
    press(sa1->Salva());
    EXPECT_FALSE(sa1->Salva()->isEnabled());
    // tbn(3) goes to the last of B's units.
    press(sa1->nav()->tbn(3));
    EXPECT_EQ(sa1->currentKey(), b2);
    script.expect(ui::IdYes);
    // Deleting b2 moves to b1, the only unit left.
    press(sa1->tbb(3));
    EXPECT_EQ(sa1->currentKey(), b1);
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 1 di 1"));
    EXPECT_EQ(column(b1, "Addetti").toInt(), 7);
    EXPECT_EQ(db.count("SezAnag"), 3);
    // A's units keep their values.
    for (qint64 a : {a1, a2}) {
        EXPECT_EQ(column(a, "Addetti").toInt(), 5);
        EXPECT_EQ(column(a, "codFisc").toString(), Firm);
    }
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, CopyOfAMissingRowOrFromAnUnreadableFile)
{
    QDir().mkpath(dir.file("vecchio"));
    ASSERT_TRUE(testdb::createOldData(dir.file("vecchio/QUV12DAT.MDB"), {}, {{{"SaID", 8}, {"SaRagSoc", "X"}}}));
    addFirmDeclaration();
    linkPreviousYear(dir.file("vecchio"));
    openForm();
    struct Case
    {
        const char *name;
        QString folder;
        QStringList messages;
    } cases[] = {
        {"no row for the key", dir.file("vecchio"), {}},
        {"unreadable file", dir.file("sparito"), {QStringLiteral("Errore apertura database dichiarazioni anno precedente")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        sa1->caricaDichiarante();
        // The old file's folder is set directly: the existing folder in the first case, a missing
        // one in the second.
        dbClass->oldDbPath = c.folder;
        // A key the old file lacks, since it holds only SaID 8.
        modalClass->Key = 99;
        if (!c.messages.isEmpty())
            script.expect(ui::IdOk);
        sa1->copiaAnnoPrecedente();
        EXPECT_EQ(texts(), c.messages);
        if (!c.messages.isEmpty()) {
            // The icon part of the style must be the error icon.
            EXPECT_EQ(script.shown()[0].style & 0xF0, ui::MbIconError);
        }
        // Either way the form ends on an empty, unmarked new declaration.
        EXPECT_EQ(sa1->currentKey(), 0);
        EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
        EXPECT_TRUE(sa1->zbt(0)->isEmpty());
        EXPECT_TRUE(sa1->zbt(1)->isEmpty());
        EXPECT_FALSE(sa1->Salva()->isEnabled());
        if (c.messages.isEmpty()) {
            EXPECT_TRUE(focused(sa1->zbt(0)));
        }
    }
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, CopiedValueTooLongForItsColumnIsRefusedByTheSave)
{
    QDir().mkpath(dir.file("vecchio"));
    // 61 characters, too long for ragSoc, as the database's refusal below names.
    const QString longName = QString(61, QLatin1Char('N'));
    ASSERT_TRUE(testdb::createOldData(dir.file("vecchio/QUV12DAT.MDB"), {},
                                      {{{"SaID", 5}, {"SaCodFisc", Firm}, {"SaRagSoc", longName}}}));
    linkPreviousYear(dir.file("vecchio"));
    openForm(QString());
    bool seen = false;
    drive<PickList>([this] { press(sa1->tbb(2)); return true; },
                    [&](PickList &list) { chooseRow(list, 1, longName); }, &seen);
    ASSERT_TRUE(seen);
    // Nulls give empty boxes and 0 in number boxes.
    EXPECT_EQ(sa1->zbt(1)->Text(), longName);
    EXPECT_EQ(sa1->zbt(2)->Value().toInt(), 0);
    EXPECT_EQ(sa1->zbt(10)->Value().toInt(), 0);
    EXPECT_EQ(sa1->cmbCom(0)->Value(), 0);
    EXPECT_TRUE(sa1->zbt(4)->isEmpty());
    EXPECT_TRUE(sa1->zbt(7)->isEmpty());
    sa1->cmbCom(0)->letValue(1, 272);
    sa1->cmbCom(1)->letValue(1, 272);
    // Pairs of box index and value that fill what the save requires.
    const QVariant values[][2] = {{4, "VIA PO"}, {9, "381100"}, {10, 2}, {13, "VIA PO"}, {18, "ROSSI"}, {19, "ANNA"}};
    for (const auto &v : values)
        sa1->zbt(v[0].toInt())->setValue(v[1]);
    script.expect(ui::IdOk); // the database's refusal
    EXPECT_TRUE(sa1->salvaScheda());
    ASSERT_EQ(script.shown().size(), 1);
    // The database's message names the ragSoc column; no row is added and the form stays new.
    EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("ragSoc"))) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    EXPECT_EQ(sa1->currentKey(), 0);
    EXPECT_EQ(navText(), QStringLiteral("Nuova dichiarazione"));
    EXPECT_EQ(db.count("SezAnag"), 0);
}

TEST_F(SezAnagTest, RowWrittenByAnImportShowsEmptyValues)
{
    // A municipality unknown to Comuni, and nulls where the form writes numbers and dates.
    addFirmDeclaration({{"comIstat", 555}, {"REA", QVariant()}, {"Addetti", QVariant()}, {"Mesi", QVariant()},
                        {"saDataComp", QVariant()}});
    openForm();
    // Municipality 555 is unknown, so the picker reads 0 and the province box stays empty. NULL
    // numbers show 0, and the NULL date gives an invalid value.
    EXPECT_EQ(sa1->cmbCom(0)->Value(), 0);
    EXPECT_TRUE(sa1->zbt(3)->isEmpty());
    EXPECT_EQ(sa1->zbt(2)->Value().toInt(), 0);
    EXPECT_EQ(sa1->zbt(10)->Value().toInt(), 0);
    EXPECT_EQ(sa1->zbt(11)->Value().toInt(), 0);
    EXPECT_FALSE(sa1->zbt(20)->Value().isValid());
    sa1->segnaModificato();
    script.expect(ui::IdOk);
    EXPECT_TRUE(sa1->salvaScheda());
    // The save stops at the unit's municipality and puts the focus on its picker.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, comune unità locale richiesto.")});
    EXPECT_TRUE(focused(sa1->cmbCom(0)));
}

TEST_F(SezAnagTest, AFailedDeleteLeavesTheRowAndTheNavigator)
{
    addFirmDeclaration();
    const qint64 second = addFirmDeclaration();
    openForm();
    ASSERT_TRUE(dbClass->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON SezAnag BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")));
    script.expect(ui::IdYes);
    script.expect(ui::IdOk); // the error box
    press(sa1->tbb(3));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.contains(QStringLiteral("rifiutato")));
    // After the refused delete, the form, navigator, Sa1ID and row count are unchanged.
    EXPECT_EQ(sa1->currentKey(), second);
    EXPECT_EQ(navText(), QStringLiteral("Unità locale 2 di 2"));
    EXPECT_EQ(quvClass->Sa1ID, second);
    EXPECT_EQ(db.count("SezAnag"), 2);
}

} // namespace

TEST_F(SezAnagTest, ClickOnACheckBoxChecksTheFieldLeft)
{
    addFirmDeclaration();
    openForm();
    zebText *months = sa1->zbt(11);
    activate(mainForm);
    ASSERT_TRUE(months->SetFocus());
    // Months 13 is typed without leaving the box.
    months->editBox()->selectAll();
    QTest::keyClicks(months->editBox(), QStringLiteral("13"));
    const int before = sa1->chk(1)->Value();
    script.expect(ui::IdOk);
    QWidget *top = sa1->window();
    QWidget *box = sa1->chk(1)->button();
    // The click lands on chk(1)'s button, 6 pixels in and at half its height, through the window,
    // so leaving the months box is checked first.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, box->mapTo(top, QPoint(6, box->height() / 2)));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, mesi di attività errati.")});
    EXPECT_TRUE(focused(months));
    // The refused months value keeps the focus, and the check box is not toggled.
    EXPECT_EQ(sa1->chk(1)->Value(), before);
    recorded.expectAllAnswered();
}

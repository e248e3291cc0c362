#include "app/core/FormWindow.h"
#include "controls/Label/Label.h"
#include "controls/comboCom/comboCom.h"
#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"
#include "registry/SezAnag.h"
#include "support/FormTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>

namespace {

const QString Firm = QStringLiteral("00743110157"); // well-formed, right check digit
const QString Saved = QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?");

void type(zebText *box, const QString &text)
{
    box->SetFocus();
    box->SelectAll();
    QTest::keyClicks(box->editBox(), text);
    QTest::keyClick(box->editBox(), Qt::Key_Tab);
}

struct SezAnagTest : FormTestFixture
{
    SezAnag *sa1 = nullptr;

    // A declaration of `Firm` in Torino, complete for saving.
    qint64 addFirmDeclaration(const QVariantMap &values = {})
    {
        QVariantMap row{{"codFisc", Firm}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return db.addDeclaration(row);
    }
    // Opens the database and the form through its menu item.
    void openForm(const QString &codFisc = Firm)
    {
        quvClass->CodiceFiscale = codFisc;
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
        form->abilitaMenu();
        form->item("sms", 0)->trigger();
        sa1 = form->findChild<SezAnag *>();
        ASSERT_NE(sa1, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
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
        return db.scalar(QStringLiteral("SELECT %1 FROM SezAnag WHERE saID = ?").arg(name), {id});
    }
};

TEST_F(SezAnagTest, OpeningShowsTheCurrentDeclarantOrANewDeclaration)
{
    const qint64 first = addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 second = addFirmDeclaration({{"via", "VIA GARIBALDI"}});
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
        EXPECT_EQ(sa1->tbb(1)->isEnabled(), saved);
        EXPECT_EQ(sa1->tbb(3)->isEnabled(), saved);
        EXPECT_EQ(sa1->tbb(4)->isEnabled(), saved);
        EXPECT_EQ(sa1->labCopy()->isVisibleTo(sa1), !saved);
        EXPECT_FALSE(sa1->Salva()->isEnabled());
        // A new declaration leaves the current one as it was.
        EXPECT_EQ(quvClass->Sa1ID, saved ? int(c.shown) : c.sa1ID);
        if (saved)
            EXPECT_EQ(form->item("sms", 1)->isEnabled(), true);
        unloadAllForms();
        showForm(FormId::Logo);
    }
    EXPECT_EQ(form->findChild<SezAnag *>(), nullptr);
}

TEST_F(SezAnagTest, TypedTaxCodeLoadsTheDeclarantAndMakesItCurrent)
{
    addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 last = addFirmDeclaration({{"via", "VIA GARIBALDI"}, {"civico", "7"}});
    openForm(QString());
    quvClass->RifID = 5;
    quvClass->IntID = 6;
    type(sa1->zbt(0), Firm);
    recorded.expectAllAnswered();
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
        sa1->segnaModificato();
        script.expect(ui::IdOk);
        EXPECT_TRUE(sa1->salvaScheda());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, c.message);
        EXPECT_EQ(script.shown()[0].style & 0xF0, ui::MbIconInformation);
        EXPECT_TRUE(sa1->Salva()->isEnabled());
    }
    EXPECT_EQ(column(id, "Mesi").toInt(), 12);
    EXPECT_EQ(db.count("SezAnag"), 1);
}

TEST_F(SezAnagTest, NavigationAsksBeforeLeavingAChange)
{
    const qint64 first = addFirmDeclaration({{"via", "VIA PO"}});
    const qint64 second = addFirmDeclaration({{"via", "VIA GARIBALDI"}});
    openForm();
    ASSERT_EQ(sa1->currentKey(), second);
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
        if (c.answer == ui::IdYes)
            script.expect(ui::IdOk);
        bool cancel = false;
        int button = 1;
        emit sa1->nav()->NavClick(cancel, button);
        EXPECT_EQ(script.shown().value(0).text, Saved);
        EXPECT_EQ(sa1->currentKey(), c.shownAfter);
        EXPECT_EQ(cancel, c.shownAfter == second);
        EXPECT_EQ(column(second, "Addetti").toInt(), 5);
    }
}

TEST_F(SezAnagTest, NewLocalUnitIsSavedLastAndBecomesCurrent)
{
    addFirmDeclaration();
    addFirmDeclaration();
    openForm();
    quvClass->RifID = 3;
    click(sa1->tbb(1));
    EXPECT_EQ(navText(), QStringLiteral("Nuova unità locale"));
    EXPECT_FALSE(sa1->tbb(3)->isEnabled());
    sa1->cmbCom(0)->letValue(1, 272);
    sa1->zbt(4)->setValue(QStringLiteral("VIA NIZZA"));
    sa1->zbt(9)->setValue(QStringLiteral("381100"));
    sa1->zbt(10)->setValue(2);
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
    db.insert("SezRif", {{"saID", b}, {"rifCod", "010101"}});
    quvClass->CodiceFiscale = Firm;
    quvClass->Sa1ID = int(b);
    openForm();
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
    EXPECT_EQ(form->declarantText(), QString());
    EXPECT_EQ(db.count("SezAnag"), 0);
    EXPECT_EQ(db.count("SezRif"), 0);
}

TEST_F(SezAnagTest, ClosingAsksOnlyWhenTheUserCloses)
{
    addFirmDeclaration();
    openForm();
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    script.expect(ui::IdCancel);
    click(sa1->tbb(5));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")});
    ASSERT_NE(form->findChild<SezAnag *>(), nullptr);
    // A menu switch drops the change without asking.
    form->item("sms", 0)->trigger();
    EXPECT_EQ(script.shown().size(), 1);
    recorded.expectAllAnswered();
}

TEST_F(SezAnagTest, AStoreThatFailsLeavesTheDeclarationUnsaved)
{
    const qint64 first = addFirmDeclaration();
    const qint64 second = addFirmDeclaration();
    openForm();
    ASSERT_TRUE(dbClass->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON SezAnag BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")));
    sa1->zbt(10)->setValue(40);
    sa1->segnaModificato();
    script.expect(ui::IdOk); // the error box
    EXPECT_TRUE(sa1->salvaScheda());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("rifiutato")));
    EXPECT_TRUE(sa1->Salva()->isEnabled());
    // A navigation answered Yes stays on the row.
    script.clear();
    script.expect(ui::IdYes);
    script.expect(ui::IdOk);
    bool cancel = false;
    int button = 0;
    emit sa1->nav()->NavClick(cancel, button);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(sa1->currentKey(), second);
    EXPECT_EQ(column(second, "Addetti").toInt(), 5);
    (void)first;
}

} // namespace

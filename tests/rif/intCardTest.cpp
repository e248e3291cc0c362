#include "RifFixture.h"

#include "controls/comboCom/comboCom.h"
#include "controls/zebCombo/zebCombo.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "rif/SK_INT.h"
#include "rif/UO_UD.h"
#include "support/DeclarationBuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>

namespace {

const QString TaxCode = QStringLiteral("33333333335");

// The INT card through its menu item, over the RIF fixture's running program.
struct IntCardTest : RifFixture
{
    QPointer<SK_INT> ic;

    qint64 addInt(const QVariant &code, double quantity = 1, int unit = 1)
    {
        return db.insert(QStringLiteral("SezInt"),
                         {{"saID", saID}, {"rifCod", code}, {"intQta", qty(quantity)}, {"intUmi", unit}});
    }
    qint64 addUnit(qint64 intID, int kind, const QString &name)
    {
        return db.insert(QStringLiteral("ModInt"), {{"intID", intID}, {"tipoMod", kind}, {"codFisc", "01234567897"},
                                                    {"ragSoc", name}, {"prvIstat", 1}, {"comIstat", 272},
                                                    {"via", "VIA ROMA"}, {"cap", "10121"}, {"nazID", 0},
                                                    {"qtaMod", qty(1)}, {"umiMod", 1}});
    }
    void openInt(int intID = 0)
    {
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
        quvClass->Sa1ID = int(saID);
        quvClass->IntID = intID;
        form->abilitaMenu();
        reopenInt();
    }
    void reopenInt()
    {
        form->item(QStringLiteral("smINT"))->trigger();
        ic = form->findChild<SK_INT *>();
        ASSERT_TRUE(ic);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void pressInt(int button)
    {
        click(ic->zbb(button));
        settle();
    }
    QString intNav() const { return ic->nav()->counter()->Caption(); }
    QVariant intColumn(qint64 id, const char *name)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SezInt WHERE intID = ?").arg(QLatin1String(name)), {id});
    }
    UO_UD *units() const { return form->findChild<UO_UD *>(); }
};

TEST_F(IntCardTest, ANewCardIsSavedWithItsQuantityAndAnUpdateKeepsTheCode)
{
    openInt();
    EXPECT_EQ(intNav(), QStringLiteral("Nuova scheda INT"));
    type(ic->zbt(0), QStringLiteral("160104"));
    type(ic->zbt(2), QStringLiteral("1234,5"));
    ic->kgt(0)->setValue(2);
    ASSERT_TRUE(ic->modified());
    pressInt(3);
    const qint64 added = ic->idScheda();
    ASSERT_NE(added, 0);
    EXPECT_EQ(intColumn(added, "saID").toLongLong(), saID);
    EXPECT_EQ(intColumn(added, "rifCod").toString(), QStringLiteral("160104"));
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {added}).toLongLong(), 12345000);
    EXPECT_EQ(intColumn(added, "intUmi").toInt(), 2);
    EXPECT_EQ(quvClass->IntID, added);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 1"));

    ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezInt SET rifCod = '010304' WHERE intID = ?"), {added}));
    type(ic->zbt(2), QStringLiteral("7"));
    pressInt(3);
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {added}).toLongLong(), 70000);
    EXPECT_EQ(intColumn(added, "rifCod").toString(), QStringLiteral("010304"));
    EXPECT_EQ(texts(), QStringList());
}

TEST_F(IntCardTest, AQuantityOfZeroIsRefusedAtSavingWithTheFocusOnIt)
{
    openInt();
    type(ic->zbt(0), QStringLiteral("160104"));
    EXPECT_EQ(texts(), QStringList());
    ic->kgt(0)->SetFocus();
    ic->kgt(0)->setValue(2);
    ic->segnaModificato();
    script.expect(ui::IdOk);
    pressInt(3);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, quantità richiesta.")});
    EXPECT_EQ(ic->idScheda(), 0);
    EXPECT_EQ(db.count("SezInt"), 0);
    EXPECT_TRUE(ic->zbt(2)->isAncestorOf(QApplication::focusWidget()));
}

// Enabled buttons: UO, UD, save, new, delete, by state.
TEST_F(IntCardTest, TheButtonsFollowTheStateOfTheCard)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    struct Case
    {
        const char *state;
        std::function<void()> step;
        bool modules, save, nuova, elimina;
    } cases[] = {
        {"saved, unchanged", [] {}, true, false, true, true},
        {"saved, changed", [this] { type(ic->zbt(2), QStringLiteral("3")); }, true, true, true, true},
        {"new", [this] { pressInt(4); }, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        if (QByteArray(c.state) == "new")
            script.expect(ui::IdNo); // the changed card is not saved
        c.step();
        EXPECT_EQ(ic->zbb(6)->isEnabled(), c.modules);
        EXPECT_EQ(ic->zbb(7)->isEnabled(), c.modules);
        EXPECT_EQ(ic->zbb(3)->isEnabled(), c.save);
        EXPECT_EQ(ic->zbb(4)->isEnabled(), c.nuova);
        EXPECT_EQ(ic->zbb(5)->isEnabled(), c.elimina);
    }
}

TEST_F(IntCardTest, DeletingACardAsksWithItsOwnTextAndTakesItsModulesAlong)
{
    const qint64 first = addInt(QStringLiteral("010101"));
    const qint64 second = addInt(QStringLiteral("160104"));
    addUnit(second, 1, "ORIGINE SRL");
    addUnit(second, 2, "DESTINO SRL");
    openInt(int(second));
    script.expect(ui::IdYes);
    pressInt(5);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Elimino scheda INT e ralitivi moduli\nsei sicuro?")});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SezInt WHERE intID = ?", {second}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModInt WHERE intID = ?", {second}).toInt(), 0);
    EXPECT_EQ(ic->idScheda(), first);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 1"));
}

TEST_F(IntCardTest, TheCardShownBeforeNuovaSchedaComesBackAfterClosing)
{
    const qint64 first = addInt(QStringLiteral("010101"));
    addInt(QStringLiteral("160104"));
    openInt(int(first));
    EXPECT_EQ(quvClass->IntID, first);
    pressInt(4);
    EXPECT_EQ(intNav(), QStringLiteral("Nuova scheda INT"));
    EXPECT_EQ(quvClass->IntID, first);
    pressInt(2);
    EXPECT_FALSE(ic);
    EXPECT_EQ(quvClass->IntID, first);
    reopenInt();
    EXPECT_EQ(ic->idScheda(), first);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 2"));
}

TEST_F(IntCardTest, TheModuleButtonsOpenUoAndUdOnTheCardBelowTheCollapsedCard)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    addUnit(id, 2, "DESTINO SRL");
    openInt(int(id));
    const FormWindow *frame = FormWindow::find(ic);
    EXPECT_EQ(ic->altezzaRidotta(),
              ic->zbl(2)->Top() + (frame->captionHeight() + frame->borderHeight()) * twipsPerPixelY);
    struct Case
    {
        int button, code, kind;
        const char *caption;
        int help, rows;
    } cases[] = {{6, 11, 1, "Modulo UO", 17, 0}, {7, 12, 2, "Modulo UD", 18, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        pressInt(c.button);
        UO_UD *m = units();
        ASSERT_TRUE(m);
        EXPECT_EQ(moduloAperto, c.code);
        EXPECT_EQ(m->descriptor().kind, c.kind);
        EXPECT_EQ(m->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(m->helpTopic(), c.help);
        EXPECT_EQ(m->records().recordCount(), c.rows);
        EXPECT_TRUE(ic->collapsed());
        EXPECT_FALSE(ic->zbl(3)->isVisible());
        EXPECT_FALSE(ic->isEnabled());
        shot(mdiClientArea(), QStringLiteral("int-%1.png").arg(c.code));
        FormWindow::find(m)->unload(0);
        settle();
        EXPECT_FALSE(units());
        EXPECT_FALSE(ic->collapsed());
        EXPECT_TRUE(ic->zbl(3)->isVisible());
        EXPECT_TRUE(ic->isEnabled());
        EXPECT_EQ(moduloAperto, 0);
    }
    shot(mdiClientArea(), QStringLiteral("int-card.png"));
}

// The registry firm's data typed in one kind's new module do not reach the next
// opening of the other kind.
TEST_F(IntCardTest, ANewModuleAfterARegistryFirmShowsNothingOfIt)
{
    db.insert("Ditte", {{"codFisc", TaxCode}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 4}, {"comIstat", 78},
                        {"via", "CORSO NIZZA"}, {"civico", "9"}, {"cap", "12100"}});
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    pressInt(6);
    ASSERT_TRUE(units());
    type(units()->zbt(0), TaxCode);
    EXPECT_TRUE(units()->dittaTrovata());
    EXPECT_EQ(units()->zbt(5)->Value().toString(), QStringLiteral("12100"));
    EXPECT_FALSE(units()->modified());
    click(units()->zbb(units()->descriptor().btnClose));
    settle();
    ASSERT_FALSE(units());
    pressInt(7);
    UO_UD *m = units();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->dittaTrovata());
    EXPECT_EQ(m->idModulo(), 0);
    for (int box : {1, 2, 3, 4, 5})
        EXPECT_TRUE(m->zbt(box)->isEmpty()) << box;
    EXPECT_EQ(m->cmbCom()->Value(), 0);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(IntCardTest, AnItalianUnitIsStoredWithTheMunicipalitysCapAndRegisteredOnce)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    pressInt(6);
    UO_UD *m = units();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->zbt(5)->isEnabled());
    type(m->zbt(0), TaxCode);
    type(m->zbt(1), QStringLiteral("NUOVA 'X' %;"));
    m->cmbCom()->SetFocus();
    m->cmbCom()->cmb()->lineEdit()->clear();
    QTest::keyClicks(m->cmbCom()->cmb(), QStringLiteral("TORINO"));
    QTest::keyClick(m->cmbCom()->cmb(), Qt::Key_Tab);
    type(m->zbt(3), QStringLiteral("VIA PO"));
    type(m->zbt(6), QStringLiteral("1234,5"));
    EXPECT_FALSE(m->zbt(5)->isEnabled());
    click(m->zbb(m->descriptor().btnSave));
    settle();
    const qint64 mi = m->idModulo();
    ASSERT_NE(mi, 0);
    QStringList got;
    for (const char *c : {"intID", "tipoMod", "codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap",
                          "nazID", "CAST(qtaMod AS INTEGER)", "umiMod"})
        got << db.scalar(QStringLiteral("SELECT quote(%1) FROM ModInt WHERE miID = ?").arg(QLatin1String(c)), {mi})
                   .toString();
    EXPECT_EQ(got, (QStringList{QString::number(id), "1", "'33333333335'", "'NUOVA ''X'' %;'", "1", "272",
                                "'VIA PO'", "NULL", "'10121'", "0", "12345000", "1"}));
    EXPECT_EQ(db.count("Ditte"), 1);
    EXPECT_EQ(db.scalar("SELECT cap FROM Ditte").toString(), QStringLiteral("10121"));
    EXPECT_TRUE(db.scalar("SELECT telefono FROM Ditte").isNull());
    EXPECT_TRUE(script.shown().isEmpty());
}

} // namespace

TEST(UoUdKind, TheModuleCodeChoosesTheKindAndItsList)
{
    struct Case
    {
        int code, kind;
        const char *list;
    } cases[] = {{11, 1, "Lista dei moduli UO"}, {12, 2, "Lista dei moduli UD"}, {0, 1, "Lista dei moduli UO"}};
    for (const Case &c : cases) {
        const CounterpartyDescriptor d = UO_UD::descrittore(c.code);
        EXPECT_EQ(d.kind, c.kind) << c.code;
        EXPECT_EQ(d.listCaption, QString::fromUtf8(c.list)) << c.code;
        EXPECT_EQ(d.table, QStringLiteral("ModInt"));
    }
}

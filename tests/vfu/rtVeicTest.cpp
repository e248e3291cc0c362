// Module RT-VEIC over a vehicle card and its twin RT-RAEE over a TRA card: the code
// list, the origins, the modules of a code, saving, deleting and the mends of the
// shared counterparty part.

#include "CounterpartyModuleFixture.h"

#include "registry/Anagrafiche.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "controls/ListView/ListView.h"
#include "controls/tbButton/tbButton.h"

using namespace veic;

namespace {

// The code list shows these three in this order, so pickCode(0), pickCode(1) and pickCode(2) below
// pick them; each entry's key is the code behind a K, as K160104.
const QString Code = QStringLiteral("160104");    // received, with modules
const QString Empty = QStringLiteral("160106");   // received, without modules
const QString Orphan = QStringLiteral("160214");  // modules only

// An AUT card that received 160104 and 160106 and produced 160117, with three RT
// modules of 160104 (Italy, abroad, Italy) and one of 160214.
fx::VfuCard autCard(QList<fx::Module> modules = {})
{
    // An empty list takes the four modules below; any other list replaces all of them, so a test
    // that passes one module finds it at module(0) as the only one.
    if (modules.isEmpty())
        modules = {italian(fx::RT, Code, CodeA, "PRIMA SRL"), abroad(fx::RT, Code, CodeB, "ESTERA SA"),
                   italian(fx::RT, Code, CodeC, "TERZA SPA"), italian(fx::RT, Orphan, CodeA, "ALTROVE SRL")};
    // The rows of position 1 are the received codes and the row of position 2 the produced one;
    // 160117 never enters the RT list, which holds the received codes and the codes that have
    // modules.
    return {fx::AUT, fx::Fields().qty("qtaTerzi", 1),
            {fx::wasteRow(1, Code, 10), fx::wasteRow(1, Empty, 5), fx::wasteRow(2, "160117", 2)}, modules};
}

struct RtVeicTest : CounterpartyModuleFixture
{
    // Writes the card afresh and opens its RT module with the card's button 3; available, in
    // pixels, becomes the module's available height at 15 twips a pixel, as CompactBelow7215Twips
    // checks.
    CounterpartyModule *open(QList<fx::Module> modules = {}, int available = 0)
    {
        cards({autCard(modules)});
        return openModule(3, FormId::AUT, available);
    }
};

// The same cases over the vehicle cards and over the WEEE cards.
struct RtModuleTest : RtVeicTest, testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        // Stored before the base SetUp runs, so whatever that setup reads of raee already holds
        // this run's parameter.
        raee = GetParam();
        RtVeicTest::SetUp();
    }
};

// The empty prefix leaves the suite name bare; each test name ends in Raee or Veicoli after the
// parameter.
INSTANTIATE_TEST_SUITE_P(, RtModuleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Raee" : "Veicoli"; });

} // namespace

TEST_P(RtModuleTest, OpensOnTheFirstReceivedCodeWithItsLastModule)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(m->windowTitle(), raee ? QStringLiteral("Modulo RT-RAEE") : QStringLiteral("Modulo RT-VEIC"));
    // The WEEE cards set none.
    EXPECT_EQ(moduloAperto, raee ? 0 : 21);
    // The two received codes in card row order, then the code known only from its modules.
    EXPECT_EQ(entries(), (QStringList{"160104:20", "160106:0", "160214:21"}));
    // The code of modules only carries this tag: not found, or at zero, in the parent card.
    EXPECT_EQ(m->cmbRif()->tag(2), QStringLiteral("*** Rifiuto non trovato o con quantità a zero nella scheda padre ***"));
    EXPECT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K160104"));
    // The form opens on the last of the code's three modules in stored order, module(2), the
    // Italian TERZA SPA of province TO.
    EXPECT_EQ(navText(), QStringLiteral("Modulo 3 di 3"));
    EXPECT_EQ(m->idModulo(), module(2));
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("TERZA SPA"));
    EXPECT_EQ(m->zbt(2)->Value().toString(), QStringLiteral("TO"));
    EXPECT_FALSE(m->modified());
    EXPECT_TRUE(btn(d().btnNew)->Enabled());
    EXPECT_TRUE(btn(d().btnDelete)->Enabled());
    // A code without modules: a new module, the origin kept as it was.
    click(m->nav()->tbn(1));
    ASSERT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
    pickCode(1);
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    // With no stored module the navigator has nothing to move over: Max is 0 and all four of its
    // buttons are off.
    EXPECT_EQ(m->nav()->Max(), 0);
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE(m->nav()->tbn(b)->isEnabled()) << b;
    EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
    EXPECT_EQ(m->idModulo(), 0);
    // An untouched new module leaves Save, New and Delete all disabled.
    for (int b : {d().btnSave, d().btnNew, d().btnDelete})
        EXPECT_FALSE(btn(b)->Enabled()) << b;
    // A code of modules only works like any other.
    pickCode(2);
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("ALTROVE SRL"));
    // No message box appears in the whole walk.
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_P(RtModuleTest, ACardWithoutReceivedCodesLeavesOnlyChiudi)
{
    // Only a produced row and no modules, so nothing reaches the list.
    cards({{fx::AUT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(2, "160117", 2)}, {}}});
    ASSERT_TRUE(openModule(3));
    EXPECT_EQ(m->cmbRif()->count(), 0);
    EXPECT_EQ(m->descrizione()->Value().toString(), QStringLiteral("Nessun rifiuto trovato."));
    // Every input, the list included, is disabled; Chiudi alone still works.
    for (QWidget *w : QList<QWidget *>{m->cmbRif(), m->zbl(2), m->zbl(3), m->zbl(4), m->zbl(5), m->zbt(7), m->kgt()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (int b : {d().btnSave, d().btnNew, d().btnDelete})
        EXPECT_FALSE(btn(b)->Enabled()) << b;
    click(btn(d().btnClose));
    // m tests false once the form has closed.
    EXPECT_FALSE(m);
}

TEST_F(RtVeicTest, CompactBelow7215Twips)
{
    // 480 pixels are 7200 twips, 481 are 7215.
    for (int pixels : {480, 481}) {
        SCOPED_TRACE(pixels);
        ASSERT_TRUE(open({}, pixels));
        EXPECT_EQ(m->altezzaDisponibile(), pixels * 15);
        const bool compact = pixels == 480;
        // Compact means the Italy and abroad frames share one place and only the frame of the
        // current origin shows.
        EXPECT_EQ(m->compact(), compact);
        zebLabel *italy = m->zbl(4), *abroadFrame = m->zbl(5), *quantity = m->zbl(6);
        EXPECT_TRUE(italy->Visible());
        EXPECT_EQ(abroadFrame->Visible(), !compact);
        click(m->nav()->tbn(1));
        ASSERT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
        EXPECT_EQ(italy->Visible(), !compact);
        EXPECT_TRUE(abroadFrame->Visible());
        if (compact) {
            // In compact form the abroad frame takes the Italy frame's exact place, and the
            // quantity frame sits at 4410 twips from the top.
            EXPECT_EQ(abroadFrame->Top(), italy->Top());
            EXPECT_EQ(abroadFrame->Height(), italy->Height());
            EXPECT_EQ(quantity->Top(), 4410);
        } else {
            // At full size the abroad frame is stacked below the Italy frame.
            EXPECT_GT(abroadFrame->Top(), italy->Top());
        }
        // Every frame and the button bar within the form.
        EXPECT_LE(quantity->geometry().bottom(), m->zbl(7)->geometry().top());
        // Clears the first pass's form and data, so the second open() writes the card again from
        // nothing.
        reset();
    }
}

TEST_P(RtModuleTest, PrivatiShowsTheCodesPrivateModuleOrStartsOne)
{
    const struct
    {
        bool withPrivate;
        QString nav;
    } cases[] = {{true, "Modulo 1 di 4"}, {false, "Nuovo modulo"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.withPrivate);
        // withPrivate adds a private-persons module after the three firm modules, making four; nav
        // is the navigator text once the private origin is chosen.
        QList<fx::Module> list{italian(fx::RT, Code, CodeA, "PRIMA SRL"), abroad(fx::RT, Code, CodeB, "ESTERA SA"),
                               italian(fx::RT, Code, CodeC, "TERZA SPA")};
        if (c.withPrivate)
            list << privati(Code);
        ASSERT_TRUE(open(list));
        EXPECT_EQ(m->privatiPresente(), c.withPrivate);
        // The private-persons module sorts first: the last is a firm.
        EXPECT_EQ(m->idModulo(), module(2));
        // A name typed on module 2 just before choosing private persons is neither saved nor asked
        // about, as the message and ragSoc checks below show.
        type(m->zbt(1), QStringLiteral("PERSO"));
        choose(m->opt(0));
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_EQ(navText(), c.nav);
        // With a stored private module the form moves to it, module(3), shown first of four;
        // without one it starts a new module.
        EXPECT_EQ(m->idModulo(), c.withPrivate ? module(3) : 0);
        EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Privati);
        // The private origin disables the tax code, name and address boxes 0 to 6 and the
        // municipality list; the quantity box alone stays open.
        for (int i = 0; i <= 6; ++i)
            EXPECT_FALSE(m->zbt(i)->Enabled()) << i;
        EXPECT_FALSE(m->cmbCom()->Enabled());
        EXPECT_TRUE(m->zbt(7)->Enabled());
        // Reached by choosing it, the vehicle module can become a firm module; the WEEE
        // module stays of private persons.
        const bool optionsEnabled = !c.withPrivate || !raee;
        EXPECT_EQ(m->opt(1)->Enabled(), optionsEnabled);
        EXPECT_EQ(m->opt(2)->Enabled(), optionsEnabled);
        EXPECT_EQ(col(module(2), "ragSoc").toString(), QStringLiteral("TERZA SPA"));
        if (c.withPrivate) {
            choose(m->opt(2));
            // Choosing abroad on a stored private module turns the vehicle one to Estero; the WEEE
            // one stays Privati.
            EXPECT_EQ(m->origine(), raee ? CounterpartyModule::Origine::Privati : CounterpartyModule::Origine::Estero);
            if (!raee) {
                type(m->zbt(1), QStringLiteral("ESTERA DUE SA"));
                pickCountry(QStringLiteral("fra"));
                // The save updates module(3) in place: its Privati becomes 0, a country is stored
                // and the code still has four modules.
                click(saveBtn());
                EXPECT_TRUE(script.shown().isEmpty());
                EXPECT_EQ(m->idModulo(), module(3));
                EXPECT_EQ(col(module(3), "Privati").toInt(), 0);
                EXPECT_NE(col(module(3), "nazID").toInt(), 0);
                EXPECT_FALSE(m->privatiPresente());
                EXPECT_EQ(modules(fx::RT, Code), 4);
            }
        }
        reset();
    }
}

TEST_P(RtModuleTest, ANewPrivateModuleIsSavedFirstWithNullsAndZeros)
{
    ASSERT_TRUE(open());
    // Code 160106, without modules and so without a picture.
    pickCode(1);
    ASSERT_EQ(m->cmbRif()->picture(1), 0);
    choose(m->opt(0));
    // The quantity is stored as its raw value, ten thousand times the typed one: 3 becomes 30000.
    type(qty(), QStringLiteral("3"));
    click(saveBtn());
    const qint64 id = lastModule();
    EXPECT_EQ(m->idModulo(), id);
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    // row() gives each column as SQL text, strings quoted and NULL for nulls: a private module
    // stores no firm text, zero in the numeric places and the unit 1.
    EXPECT_EQ(row(id, {cardKey(), "tipoMod", "rifCod", "Privati", "codFisc", "ragSoc", "via", "civico", "cap", "regCE",
                       "prvIstat", "comIstat", "nazID", "qtaMod", "umiMod"}),
              (QStringList{QString::number(cardIDs().at(0)), "1", "'160106'", "-1", "NULL", "NULL", "NULL", "NULL",
                           "NULL", "NULL", "0", "0", "0", "30000", "1"}));
    // Once saved, the private module can no longer switch to Italy or abroad.
    EXPECT_FALSE(m->opt(1)->Enabled());
    EXPECT_FALSE(m->opt(2)->Enabled());
    EXPECT_TRUE(focused(qty()));
    // The code's first module marks its entry.
    EXPECT_EQ(m->cmbRif()->picture(1), 20);
    // A private module registers no firm.
    EXPECT_EQ(db.count("Ditte"), 0);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_P(RtModuleTest, TheTaxCodeOfAnotherModuleShowsItOrStartsASecondOne)
{
    const struct
    {
        int answer;
        int idAfter; // -1: a new module
    } cases[] = {{ui::IdNo, 0}, {ui::IdYes, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(open());
        // Cleared so that texts() holds only the question the typing raises.
        script.clear();
        script.expect(c.answer);
        type(m->zbt(0), CodeA);
        EXPECT_EQ(texts(), QStringList{"Esiste già un modulo con questo codice fiscale\na TORINO (TO)\nin VIA ROMA 1\n"
                                       "vuoi inserirne uno di nuovo?"});
        EXPECT_EQ(m->idModulo(), c.idAfter < 0 ? 0 : module(c.idAfter));
        EXPECT_EQ(navText(), c.idAfter < 0 ? QStringLiteral("Nuovo modulo") : QStringLiteral("Modulo 1 di 3"));
        EXPECT_EQ(m->codFiscModulo(), CodeA);
        // Either way the module shown before, module(2), keeps its stored tax code.
        EXPECT_EQ(col(module(2), "codFisc").toString(), CodeC);
        reset();
    }
}

TEST_P(RtModuleTest, ANewTaxCodeOverAStoredModuleStartsAPrefilledOne)
{
    // A firm registered under CodeD and used by no module.
    db.insert("Ditte", {{"codFisc", CodeD}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 4}, {"comIstat", 78},
                        {"via", "CORSO NIZZA"}, {"civico", "9"}, {"cap", "12100"}});
    ASSERT_TRUE(open());
    type(m->zbt(0), CodeD);
    // A tax code new to the code's modules but found in Ditte starts a new module filled from the
    // registry, province and CAP included; the fill alone is not a change.
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->dittaTrovata());
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("DITTA IN ANAGRAFE"));
    EXPECT_EQ(m->cmbCom()->Text(), QStringLiteral("CUNEO"));
    EXPECT_EQ(m->zbt(2)->Value().toString(), QStringLiteral("CN"));
    EXPECT_EQ(m->zbt(5)->Value().toString(), QStringLiteral("12100"));
    EXPECT_FALSE(m->modified());
    // The module shown before is left as stored.
    EXPECT_EQ(row(module(2), {"codFisc", "ragSoc"}), (QStringList{"'22222222220'", "'TERZA SPA'"}));
    type(qty(), QStringLiteral("4"));
    click(saveBtn());
    // The new module is saved as the fourth, and Ditte keeps its single row.
    EXPECT_EQ(navText(), QStringLiteral("Modulo 4 di 4"));
    EXPECT_EQ(db.count("Ditte"), 1);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_P(RtModuleTest, OnlyANewItalianFirmIsRegisteredAndOnce)
{
    enum Origin { Italy, Abroad, Private };
    const struct
    {
        Origin origin;
        int firms;
    } cases[] = {{Italy, 1}, {Abroad, 0}, {Private, 0}};
    // Quotes, a percent sign, a semicolon and SQL words: the stored ragSoc must equal it character
    // for character.
    const QString name = QStringLiteral("NUOVA 'DITTA' %; DROP TABLE DITTE");
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.origin));
        ASSERT_TRUE(open());
        // Each case works on 160106, which has no modules, so exactly one module of it exists
        // after the save.
        pickCode(1);
        if (c.origin == Italy) {
            // CodeB is on a 160104 module, yet no question is expected: the check against other
            // modules stays within the chosen code.
            type(m->zbt(0), CodeB);
            completeItalian(name);
        } else if (c.origin == Abroad) {
            // opt(2) is the abroad origin and opt(0) the private one.
            choose(m->opt(2));
            type(m->zbt(0), QStringLiteral("FR12345"));
            type(m->zbt(1), name);
            pickCountry(QStringLiteral("fra"));
            type(qty(), QStringLiteral("2"));
        } else {
            choose(m->opt(0));
            type(qty(), QStringLiteral("2"));
        }
        click(saveBtn());
        ASSERT_EQ(modules(fx::RT, Empty), 1);
        EXPECT_EQ(db.count("Ditte"), c.firms);
        if (c.origin != Private) {
            // A private module stores no name to compare.
            EXPECT_EQ(col(lastModule(), "ragSoc").toString(), name);
        }
        // Saving again never registers.
        type(qty(), QStringLiteral("7"));
        click(saveBtn());
        EXPECT_EQ(db.count("Ditte"), c.firms);
        if (c.firms) {
            EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte").toString(), name);
        }
        EXPECT_TRUE(script.shown().isEmpty());
        reset();
    }
}

TEST_P(RtModuleTest, DeletingTheLastAMiddleOrTheOnlyModule)
{
    const struct
    {
        int code;       // entry of the list
        int moveBack;   // navigator clicks back before deleting
        int shownAfter; // index of the module shown after, -1 a new one
        QString nav;
    } cases[] = {{0, 0, 1, "Modulo 2 di 2"}, {0, 1, 2, "Modulo 2 di 2"}, {2, 0, -1, "Nuovo modulo"}};
    for (const auto &c : cases) {
        // Traces 0, 1 and 20.
        SCOPED_TRACE(c.code * 10 + c.moveBack);
        ASSERT_TRUE(open());
        pickCode(c.code);
        for (int i = 0; i < c.moveBack; ++i)
            click(m->nav()->tbn(1));
        const qint64 deleted = m->idModulo();
        script.clear();
        // The first Delete is answered No and must keep the row; the second, answered Yes, removes
        // it.
        script.expect(ui::IdNo);
        click(btn(d().btnDelete));
        EXPECT_FALSE(col(deleted, "mvID").isNull());
        script.expect(ui::IdYes);
        click(btn(d().btnDelete));
        EXPECT_EQ(texts(), (QStringList{"Elimino modulo corrente,\nsei sicuro?", "Elimino modulo corrente,\nsei sicuro?"}));
        EXPECT_TRUE(col(deleted, "mvID").isNull());
        EXPECT_EQ(navText(), c.nav);
        EXPECT_EQ(m->idModulo(), c.shownAfter < 0 ? 0 : module(c.shownAfter));
        EXPECT_TRUE(focused(m->zbt(0)));
        if (c.shownAfter < 0) {
            // A new module after a delete starts on the Italy origin.
            EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Italia);
        }
        // The code's last module takes the entry's mark with it.
        EXPECT_EQ(m->cmbRif()->picture(c.code), c.shownAfter < 0 ? 0 : 20);
        EXPECT_TRUE(foreignKeysClean());
        reset();
    }
}

TEST_P(RtModuleTest, RegulationCodeRefusedAtEveryExitCapOnceAndThenAChange)
{
    ASSERT_TRUE(open());
    const QString capWrong = QStringLiteral("Attenzione, C.A.P. digitato formalmente errato.");
    // A four-digit CAP is warned about once, then let through.
    script.expect(ui::IdOk);
    type(m->zbt(5), QStringLiteral("1012"));
    // After typing, the focus is still in the box; leaving it shows the warning and the focus
    // moves on.
    EXPECT_TRUE(focused(m->zbt(5)));
    leave(m->zbt(5));
    EXPECT_FALSE(focused(m->zbt(5)));
    EXPECT_EQ(texts(), QStringList{capWrong});
    // The CAP let through is a change: closing asks before dropping it.
    EXPECT_TRUE(m->modified());
    // Cancel to the close question keeps the form open with the CAP unsaved.
    script.expect(ui::IdCancel);
    click(btn(d().btnClose));
    ASSERT_TRUE(m);
    EXPECT_EQ(texts(), (QStringList{capWrong, Asked}));
    // No to the question raised by stepping back drops the CAP and moves to the abroad module.
    script.expect(ui::IdNo);
    click(m->nav()->tbn(1));
    ASSERT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
    script.clear();
    const QString regWrong = QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato.");
    // The malformed regulation code is refused once on typing and again on leaving, and the focus
    // stays in its box.
    script.expect(ui::IdOk);
    type(m->zbt(6), QStringLiteral("ZZ99"));
    script.expect(ui::IdOk);
    leave(m->zbt(6));
    EXPECT_TRUE(focused(m->zbt(6)));
    EXPECT_EQ(texts(), (QStringList{regWrong, regWrong}));
    // An empty regulation code is accepted and the focus leaves.
    type(m->zbt(6), QString());
    EXPECT_FALSE(focused(m->zbt(6)));
    // Every scripted answer has been used.
    recorded.expectAllAnswered();
}

// Emptying a foreign module's tax code used to leave the stored code in place.
TEST_P(RtModuleTest, AnEmptiedForeignTaxCodeIsSavedAsNull)
{
    ASSERT_TRUE(open());
    // module(1) is the abroad module ESTERA SA.
    click(m->nav()->tbn(1));
    ASSERT_EQ(m->idModulo(), module(1));
    type(m->zbt(0), QString());
    EXPECT_EQ(m->codFiscModulo(), QString());
    EXPECT_TRUE(m->modified());
    click(saveBtn());
    // The emptied code is stored as NULL, neither as an empty string nor as the code it replaced.
    EXPECT_TRUE(col(module(1), "codFisc").isNull());
    // Moving to the last module and back shows the stored state: an empty box and the abroad
    // origin kept.
    click(m->nav()->tbn(3));
    click(m->nav()->tbn(1));
    EXPECT_TRUE(m->zbt(0)->isEmpty());
    EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
    EXPECT_TRUE(script.shown().isEmpty());
}

// A refused insert used to leave its rolled-back key in the form.
TEST_P(RtModuleTest, ARefusedSaveLeavesTheNewModuleNewAndModified)
{
    ASSERT_TRUE(open());
    pickCode(1);
    // Inserts into the module table fail from here until the trigger is dropped below.
    refuseInserts(modTable());
    type(m->zbt(0), CodeB);
    completeItalian(QStringLiteral("RIFIUTATA SRL"));
    script.expect(ui::IdOk);
    click(saveBtn());
    ASSERT_EQ(script.shown().size(), 1);
    // The single message shown carries the error icon.
    EXPECT_EQ(script.shown().at(0).style & ui::MbIconError, ui::MbIconError);
    // The failed insert leaves no trace: no key, still modified, still new, no picture, no module
    // and no firm row.
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_EQ(m->cmbRif()->picture(1), 0);
    EXPECT_EQ(modules(fx::RT, Empty), 0);
    EXPECT_EQ(db.count("Ditte"), 0);
    // Once the database takes it, the same module is saved once.
    ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("DROP TRIGGER refuse_") + modTable()));
    click(saveBtn());
    EXPECT_EQ(modules(fx::RT, Empty), 1);
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(m->cmbRif()->picture(1), 20);
    EXPECT_EQ(db.count("Ditte"), 1);
}

TEST_P(RtModuleTest, ReopenedFromAnotherCardTheCodeShownLastIsChosenAgain)
{
    const QList<fx::Module> none = {};
    // ROT holds 160106 as well; FRA has only 160103.
    fx::VfuCard rot{fx::ROT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, "160103", 1), fx::wasteRow(1, Empty, 2)}, {}};
    fx::VfuCard fra{fx::FRA, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, "160103", 1)}, {}};
    cards({autCard(), rot, fra});
    ASSERT_TRUE(openModule(3, FormId::AUT));
    // 160106 is the code shown last on AUT before it closes.
    pickCode(1);
    click(btn(d().btnClose));
    const struct
    {
        int formId;
        QString selected;
    } cases[] = {{FormId::ROT, "K160106"}, {FormId::FRA, "K160103"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formId);
        ASSERT_TRUE(openModule(3, c.formId));
        EXPECT_EQ(m->cmbRif()->selectedKey(), c.selected);
        // The description box shows the selected entry's tag.
        EXPECT_EQ(m->descrizione()->Value().toString(), m->cmbRif()->selectedTag());
        click(btn(d().btnClose));
    }
}

TEST_P(RtModuleTest, QuantitiesBeyondTheBoxAreWrittenBackUntouched)
{
    // One value larger than the quantity box can hold and one negative.
    const qint64 raws[] = {999999999990000LL, -25000};
    for (qint64 raw : raws) {
        SCOPED_TRACE(raw);
        fx::Module big = italian(fx::RT, Code, CodeA, "GRANDE SRL");
        big.fields.qtyRaw("qtaMod", raw);
        ASSERT_TRUE(open({big}));
        // Only the name changes; the quantity box is never touched.
        type(m->zbt(1), QStringLiteral("ALTRO NOME"));
        click(saveBtn());
        EXPECT_EQ(col(module(0), "ragSoc").toString(), QStringLiteral("ALTRO NOME"));
        // qtaMod keeps the exact raw value that was read.
        EXPECT_EQ(col(module(0), "qtaMod").value<Currency>().raw(), raw);
        reset();
    }
}

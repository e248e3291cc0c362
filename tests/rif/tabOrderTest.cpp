#include "RifModuleFixture.h"

#include "rif/Counterparty.h"
#include "rif/MG_SP.h"
#include "rif/RE_SP.h"
#include "rif/TE_SP.h"
#include "support/TabWalk.h"
#include "support/Wait.h"

namespace {

const QString TaxCode = QStringLiteral("01234567897"); // well-formed, right check digit

// A counterparty in Torino with every field its form checks, so that each box lets
// the focus go unchanged.
QVariantMap italian(QVariantMap values = {})
{
    const QVariantMap firm{{"codFisc", TaxCode}, {"ragSoc", "PRIMA SRL"}, {"prvIstat", 1}, {"comIstat", 272},
                           {"via", "VIA ROMA"},  {"civico", "1"},        {"cap", "10121"}, {"nazID", 0},
                           {"qtaMod", RifFixture::qty(5)}, {"umiMod", 1}};
    for (auto it = firm.cbegin(); it != firm.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

struct TabOrderTest : RifModuleFixture
{
    // A code typed into a new card: the full code moves on by itself to the first
    // quantity, so the quantity typed next lands there.
    void expectTypedCodeMovesOn()
    {
        openCard();
        QWindow *window = card->window()->windowHandle();
        auto *code = card->findChild<zebText *>(QStringLiteral("zbt(0)"));
        ASSERT_TRUE(code);
        ASSERT_TRUE(code->SetFocus());
        EXPECT_SOON(code->editBox()->hasFocus());
        for (char digit : {'0', '1', '0', '1', '0', '1'})
            QTest::keyClick(window, digit);
        EXPECT_SOON(tabwalk::focused() == QStringLiteral("zbt(2)")) << tabwalk::focused().toStdString();
    }
};

TEST_F(TabOrderTest, RifCardGoesFromTheCodeToEachQuantityAndItsUnit)
{
    const qint64 rifID = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1)}});
    openCard(int(rifID));
    // The locked description takes no stop; the disabled "Salva scheda" neither.
    tabwalk::expectWalk(card, "zbt(0)",
                        {"zbt(2)", "kgt(0)", "zbt(3)", "kgt(1)", "zbb(3)", "zbt(4)", "kgt(2)", "zbb(10)",
                         "zbt(5)", "kgt(3)", "zbb(4)", "zbt(6)", "kgt(4)", "zbb(5)", "zbt(7)", "kgt(5)",
                         "zbt(8)", "kgt(6)", "zbb(6)", "zbt(9)", "kgt(7)", "zbb(8)", "zbb(9)", "zbb(2)",
                         "zbb(0)", "zbb(1)", "zbt(0)"});
}

TEST_F(TabOrderTest, RifCardTypedCodeMovesOnToTheFirstQuantity)
{
    expectTypedCodeMovesOn();
}

TEST_F(TabOrderTest, IntCardTypedCodeMovesOnToTheQuantity)
{
    kind = &IntKind;
    expectTypedCodeMovesOn();
}

TEST_F(TabOrderTest, IntCardGoesFromTheCodeToTheQuantity)
{
    kind = &IntKind;
    const qint64 intID = addCard(QStringLiteral("010101"), {{"intQta", qty(1)}});
    openCard(int(intID));
    tabwalk::expectWalk(card, "zbt(0)",
                        {"zbt(2)", "kgt(0)", "zbb(6)", "zbb(7)", "zbb(4)", "zbb(5)", "zbb(2)", "zbb(0)", "zbb(1)",
                         "zbt(0)"});
}

// RT-SP and DR-SP with an Italian counterparty: from the municipality straight to
// the street, the province box being locked.
TEST_F(TabOrderTest, RtSpGoesFromTheMunicipalityToTheStreet)
{
    const qint64 rifID = addCard(QStringLiteral("010101"));
    addModule(rifID, 1, italian({{"Privati", 0}}));
    tabwalk::expectWalk(openModule<Counterparty>(3, rifID), "opt(0)",
                        {"opt(1)", "opt(2)", "zbt(0)", "zbt(1)", "cmbCom", "zbt(3)", "zbt(4)", "zbt(5)", "zbt(7)", "kgt",
                         "zbb(0)", "zbb(1)", "zbb(4)", "zbb(6)", "zbb(5)", "opt(0)"});
}

TEST_F(TabOrderTest, DrSpGoesFromTheMunicipalityToTheStreet)
{
    const qint64 rifID = addCard(QStringLiteral("010101"));
    addModule(rifID, 2, italian({{"Privati", 0}}));
    tabwalk::expectWalk(openModule<Counterparty>(5, rifID), "opt(0)",
                        {"opt(1)", "zbt(0)", "zbt(1)", "cmbCom", "zbt(3)", "zbt(4)", "zbt(5)", "zbt(6)", "kgt(0)",
                         "zbb(0)", "zbb(1)", "zbb(5)", "zbb(2)", "zbb(6)", "opt(0)"});
}

// UO and UD below an INT card: the postcode follows the municipality and is not typed.
TEST_F(TabOrderTest, UoAndUdGoFromTheMunicipalityToTheStreet)
{
    kind = &IntKind;
    const qint64 intID = addCard(QStringLiteral("010101"));
    for (int tipoMod : {1, 2})
        db.insert(QStringLiteral("ModInt"), italian({{"intID", intID}, {"tipoMod", tipoMod}}));
    openCard(int(intID));
    for (int button : {6, 7}) {
        SCOPED_TRACE(button == 6 ? "UO" : "UD");
        press(button);
        auto *module = form->findChild<Counterparty *>();
        tabwalk::expectWalk(module, "opt(0)",
                            {"opt(1)", "zbt(0)", "zbt(1)", "cmbCom", "zbt(3)", "zbt(4)", "zbt(6)", "kgt", "zbb(0)", "zbb(1)",
                             "zbb(4)", "zbb(6)", "zbb(5)", "opt(0)"});
        ASSERT_TRUE(module);
        close(module->zbb(5));
    }
}

TEST_F(TabOrderTest, ListModulesGoFromTheListThroughTheirFields)
{
    const qint64 rifID = addCard(QStringLiteral("010101"));
    // Each opens on its stored module.
    TE_SP::idModulo = int(addModule(rifID, 3, {{"codFisc", TaxCode}, {"ragSoc", "PRIMA SRL"}}));
    RE_SP::idModulo = int(addModule(rifID, 5, {{"prvIstat", 1}, {"comIstat", 272}, {"Privati", 1},
                                               {"qtaMod", qty(2)}, {"umiMod", 1}}));
    {
        SCOPED_TRACE("TE-SP");
        // A stored transporter keeps its tax code and registry button disabled.
        TE_SP *te = openModule<TE_SP>(4, rifID);
        tabwalk::expectWalk(te, "lv", {"zbt(1)", "tappo", "zbb(2)", "zbb(3)", "zbb(4)", "lv"});
        close(te->zbb(4));
    }
    {
        SCOPED_TRACE("RE-SP");
        // The locked province box takes no stop.
        RE_SP *re = openModule<RE_SP>(10, rifID);
        tabwalk::expectWalk(re, "lv", {"cmbComune", "zbt(1)", "kgt", "optAtt(0)", "optAtt(1)", "optAtt(2)",
                                       "zbb(1)", "zbb(2)", "zbb(3)", "lv"});
    }
}

TEST_F(TabOrderTest, MgSpGoesFromTheTabsToTheGridAndTheStrip)
{
    const qint64 rifID = addCard(QStringLiteral("010101"));
    addModule(rifID, 4);
    tabwalk::expectWalk(openModule<MG_SP>(6, rifID), "ts", {"zbg(0)", "zbb(1)", "zbb(2)", "ts"});
}

} // namespace

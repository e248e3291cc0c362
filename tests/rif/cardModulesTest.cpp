#include "RifFixture.h"

#include "rif/Counterparty.h"

namespace {

using CardModulesTest = RifFixture;

// The card's buttons open RT-SP and DR-SP on its own modules; closing gives it back.
TEST_F(CardModulesTest, TheCardOpensItsRtAndDrModules)
{
    const qint64 other = addCard(QStringLiteral("160104"));
    const qint64 shown = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1)}});
    const struct
    {
        int button;
        int kind;
        const char *caption;
    } cases[] = {{3, 1, "Modulo RT-SP"}, {5, 2, "Modulo DR-SP"}};
    for (const auto &c : cases) {
        for (qint64 rif : {other, shown})
            db.insert(QStringLiteral("ModRif"), {{"rifID", rif}, {"tipoMod", c.kind}, {"codFisc", "01234567897"},
                                                 {"ragSoc", rif == shown ? "DEL CARD" : "ALTRA"}, {"prvIstat", 1},
                                                 {"comIstat", 272}, {"via", "VIA ROMA"}, {"nazID", 0}, {"qtaMod", qty(1)}});
    }
    openCard(int(shown));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        press(c.button);
        auto *module = form->findChild<Counterparty *>();
        ASSERT_TRUE(module);
        EXPECT_EQ(module->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(moduloAperto, c.kind);
        EXPECT_EQ(module->nav()->Max(), 1);
        EXPECT_EQ(module->zbt(1)->Value().toString(), QStringLiteral("DEL CARD"));
        EXPECT_FALSE(card->isEnabled());
        click(module->zbb(module->descriptor().btnClose));
        settle();
        EXPECT_FALSE(form->findChild<Counterparty *>());
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_TRUE(card->isEnabled());
        EXPECT_FALSE(card->collapsed());
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

} // namespace

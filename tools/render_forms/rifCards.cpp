// The RIF card with each of its module forms, its code list and waste-code tree, and
// the INT card with its local units.
#include "RifModuleFixture.h"
#include "Render.h"

namespace {

struct RifCards : RifModuleFixture
{
    // Unloads every form, opens the card again and presses its button `button`.
    void pressOnFreshCard(int button)
    {
        unloadAllForms();
        settle();
        formAttivo = 0;
        moduloAperto = 0;
        form->abilitaMenu();
        reopen();
        ASSERT_TRUE(card);
        press(button);
    }
};

TEST_F(RifCards, Render)
{
    addCard(QStringLiteral("160104"), {{"qtaProd", qty(3)}}); // a second card for the list
    const qint64 rif = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1234.5)}});
    for (int tipoMod : {1, 2})
        addModule(rif, tipoMod, {{"codFisc", "01234567897"}, {"ragSoc", "PRIMA SRL"}, {"prvIstat", 1},
                                 {"comIstat", 272}, {"via", "VIA ROMA 1"}, {"nazID", 0}, {"qtaMod", qty(10)}});
    addModule(rif, 3, {{"codFisc", "01234567897"}, {"ragSoc", "TRASPORTI SRL"}});
    addModule(rif, 5, {{"qtaMod", qty(2)}});
    openCard(int(rif));
    render(form.get(), QStringLiteral("rif_card.png"));
    // Module buttons: RT-SP, TE-SP, DR-SP, MG-SP, RE-SP; then the code list and tree.
    const struct
    {
        int button;
        const char *name;
    } shots[] = {{3, "rt_sp"}, {4, "te_sp"}, {5, "dr_sp"}, {6, "mg_sp"}, {10, "re_sp"}, {0, "list"}, {1, "tree"}};
    for (const auto &s : shots) {
        ASSERT_NO_FATAL_FAILURE(pressOnFreshCard(s.button));
        render(form.get(), QStringLiteral("rif_%1.png").arg(QLatin1String(s.name)));
    }
}

struct IntCards : RifCards
{
    void SetUp() override
    {
        RifCards::SetUp();
        kind = &IntKind;
    }
};

TEST_F(IntCards, Render)
{
    const qint64 id = addCard(QStringLiteral("160104"), {{"intQta", qty(1234.5)}});
    db.insert(QStringLiteral("ModInt"), {{"intID", id}, {"tipoMod", 1}, {"codFisc", "01234567897"},
                                         {"ragSoc", "UNITA SRL"}, {"prvIstat", 1}, {"comIstat", 272},
                                         {"via", "VIA ROMA 1"}, {"nazID", 0}});
    db.insert(QStringLiteral("ModInt"), {{"intID", id}, {"tipoMod", 2}, {"codFisc", "CH123"},
                                         {"ragSoc", "ESTERA SA"}, {"nazID", 1}});
    openCard(int(id));
    render(form.get(), QStringLiteral("int_card.png"));
    // UO and UD, abroad and in Italy.
    for (int button : {IntKind.moduleButton, IntKind.otherButton}) {
        ASSERT_NO_FATAL_FAILURE(pressOnFreshCard(button));
        render(form.get(), QStringLiteral("int_%1.png").arg(button == IntKind.moduleButton ? "uo" : "ud"));
    }
}

} // namespace

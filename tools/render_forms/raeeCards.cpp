// The WEEE cards, each tab and with the waste-code tree.
#include "RaeeFixture.h"
#include "Render.h"

#include <utility>

namespace {
using RaeeCards = RaeeFixture;
TEST_F(RaeeCards, Render)
{
    fx::Declaration d;
    // Two entries are declared, fx::TRA with three waste rows and fx::CR with one, so both cards
    // have rows to show.
    d.raee = {{fx::TRA, 3, fx::Fields().qty("srQta", 1234.5).qty("qtaGiac", 2, fx::T).set("srStima", -1),
               {fx::wasteRow(1, "200121", 10), fx::wasteRow(2, "160104", 3.25, fx::T), fx::wasteRow(3, "160601", 1)}, {}},
              {fx::CR, 3, fx::Fields().set("srUL", -1), {fx::wasteRow(2, "160106", 7)}, {}}};
    declaration(d);
    form->resize(1024, 720);
    settle();
    // Every tab of each card is rendered and named by form id and 1-based tab, so tab 0 becomes
    // raee_<id>_1.png.
    for (int id : {FormId::TRA, FormId::CR}) {
        RaeeCard *card = openRaee(id);
        ASSERT_TRUE(card);
        for (int tab = 0; tab < card->ts()->tabCount(); ++tab) {
            showTab(card, tab);
            render(form.get(), QStringLiteral("raee_%1_%2.png").arg(id).arg(tab + 1));
        }
        showTab(card, 0);
        // Focus goes to the first grid, on the entry row of waste row 1 and in column 1, before
        // Insert is pressed; the picture taken after it is the tree one.
        activate(mainForm);
        card->zbg(0)->SetFocus();
        card->zbg(0)->setRow(entryRow(card->zbg(0), 1));
        card->zbg(0)->setCol(1);
        key(Qt::Key_Insert);
        settle();
        render(form.get(), QStringLiteral("raee_%1_tree.png").arg(id));
        moduloAperto = 0;
    }
    // The transporters' and the operations' modules of the TRA card.
    for (const auto &[code, name] : {std::pair{33, "te"}, std::pair{34, "mg"}}) {
        unloadAllForms();
        settle();
        showForm(FormId::Logo);
        RaeeCard *card = openRaee(FormId::TRA);
        ASSERT_TRUE(card);
        showTab(card, card->kind().grids);
        // The module code picks its button as an offset from primoCodice, so code 34 presses the
        // button right after code 33's.
        click(card->zbb(card->kind().primoModulo + code - card->kind().primoCodice));
        settle();
        render(form.get(), QStringLiteral("raee_8_%1.png").arg(QLatin1String(name)));
    }
}
}

// The first-module picture of the WEEE module forms.

#include "RaeeFixture.h"

#include "vfu/ModuleFamily.h"

namespace {

using RaeeRecordsTest = RaeeFixture;

// The first row is the first by Posizione, then by key, not the first one stored.
TEST_F(RaeeRecordsTest, TheFirstRowByPosizioneSetsTheFirstModulePicture)
{
    fx::Declaration d;
    d.raee = {{fx::TRA, 1, {},
               {fx::wasteRow(2, "160104", 5), fx::wasteRow(1, "160104", 0), fx::wasteRow(3, "160106", 0),
                fx::wasteRow(3, "160106", 2), fx::wasteRow(2, "200121", 0), fx::wasteRow(1, "200121", 4)},
               {}},
              {fx::TRA, 2, {}, {fx::wasteRow(1, "999999", 1)}, {}}};
    declaration(d);
    const qint64 card = written.srIDs.value(0);
    struct Case { const char *code; int picture; };
    const Case cases[] = {{"160104", 21}, {"160106", 21}, {"200121", 20}, {"999999", 21}, {"200123", 21}};
    for (const Case &c : cases)
        EXPECT_EQ(immagineCodice(Comunicazione::Raee, card, QString::fromLatin1(c.code)), c.picture) << c.code;
    EXPECT_EQ(immagineCodice(Comunicazione::Raee, written.srIDs.value(1), QStringLiteral("999999")), 20);
}

// Enter in the category list, the estimate box and the option buttons moves on.
TEST_F(RaeeRecordsTest, EnterMovesOnFromTheCardsOwnChoices)
{
    declaration();
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    showTab(card, 1);
    for (Control *c : QList<Control *>{card->cmbCat(), card->chkStima(), card->optAtt(0)}) {
        activate(mainForm);
        ASSERT_TRUE(c->SetFocus());
        settle();
        key(Qt::Key_Return, QStringLiteral("\r"));
        settle();
        EXPECT_FALSE(c->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == c)
            << c->objectName().toStdString();
    }
    EXPECT_FALSE(card->zbb(0)->Enabled());
}

} // namespace

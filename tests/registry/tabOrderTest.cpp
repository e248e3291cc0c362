#include "controls/tbButton/tbButton.h"
#include "registry/Anagrafiche.h"
#include "registry/SA_AUT.h"
#include "registry/SezAnag.h"
#include "support/FormTestFixture.h"
#include "support/TabWalk.h"
#include "support/Wait.h"

#include <QAction>
#include <QDate>

namespace {

struct TabOrderTest : FormTestFixture
{
    // Opens the database with `saID` as the current declaration.
    void start(qint64 saID)
    {
        ASSERT_TRUE(open());
        quvClass->CodiceFiscale =
            db.scalar(QStringLiteral("SELECT codFisc FROM SezAnag WHERE saID = ?"), {saID}).toString();
        quvClass->Sa1ID = int(saID);
        quvClass->Utente = QStringLiteral("STUDIO");
        form->abilitaMenu();
    }
    // The form that the SA1 menu item `index` opens, with the main window active.
    template<class T> T *openFromMenu(int index)
    {
        form->item("sms", index)->trigger();
        T *opened = form->findChild<T *>();
        if (opened)
            activate(form.get());
        return opened;
    }
};

// The fields in the order of the form's table, then the list buttons and the tool
// strip; "Esportata:" and the date of the annulled declaration take a stop only while
// they are enabled, and no locked province box takes one.
TEST_F(TabOrderTest, Sa1GoesThroughTheDeclarationFromTheMunicipalityToTheStreet)
{
    const QStringList unit{"zbt(1)", "zbt(2)", "cmbCom(0)", "zbt(4)", "zbt(5)", "zbt(6)", "zbt(7)",
                           "zbt(8)", "zbt(9)", "zbt(10)", "zbt(11)"};
    const QStringList seat{"cmbCom(1)", "zbt(13)", "zbt(14)", "zbt(15)", "zbt(16)", "zbt(17)",
                           "zbt(18)", "zbt(19)", "zbt(20)", "chk(1)"};
    // The navigator over the two local units: two of its buttons are enabled.
    const QStringList buttons{"tbb(6)", "tbb(7)", "nav", "nav", "tbb(8)", "tbb(0)",
                              "tbb(1)", "tbb(3)", "tbb(4)", "tbb(5)", "zbt(0)"};
    const qint64 plain = db.addDeclaration();
    const qint64 annulling = db.addDeclaration({{"ExpID", 3}, {"saAnnulla", -1}, {"saDataPrec", QDate(2013, 2, 1)}});
    struct Case
    {
        const char *name;
        qint64 saID;
        QStringList expected;
    } cases[] = {
        {"never exported", plain, unit + seat + buttons},
        {"exported, annulling an earlier one", annulling,
         unit + QStringList{"chk(0)"} + seat + QStringList{"zbt(21)"} + buttons},
    };
    start(plain);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        formAttivo = 0;
        quvClass->Sa1ID = int(c.saID);
        tabwalk::expectWalk(openFromMenu<SezAnag>(0), "zbt(0)", c.expected);
    }
}

TEST_F(TabOrderTest, SaAutGoesDownEachFrame)
{
    start(db.addDeclaration());
    tabwalk::expectWalk(openFromMenu<SA_AUT>(1), "zbt(0)",
                        {"zbt(1)", "zbt(2)", "zbt(3)", "zbt(4)", "zbt(5)", "zbt(6)", "zbb(1)", "zbt(0)"});
}

// The edit panel over the list: the key and the province are locked, "Salva" waits
// for a change; "Chiudi" of the tool strip is the one button left enabled.
TEST_F(TabOrderTest, AnagraficheEditPanelGoesFromTheMunicipalityToThePostcode)
{
    db.insert("Ditte", {{"codFisc", "22222222222"}, {"ragSoc", "BETA SRL"}, {"prvIstat", 1}, {"comIstat", 272},
                        {"via", "VIA ROMA"}, {"cap", "10121"}});
    ASSERT_TRUE(open());
    bool seen = false;
    TopLevelPoller poller([&](QWidget *w) {
        auto *d = qobject_cast<Anagrafiche *>(w);
        if (!d || seen)
            return;
        seen = true;
        click(d->tbb(1));
        tabwalk::expectWalk(d, "zbt(1)",
                            {"zbt(2)", "zbt(3)", "cmbCom", "zbt(7)", "zbt(5)", "zbt(6)", "zbb(1)", "tbb(3)", "zbt(1)"});
        click(d->tbb(3));
    });
    modalClass->showDitte(QStringLiteral("22222222222"));
    EXPECT_TRUE(seen) << "the registry was not shown";
}

} // namespace

#include "app/shell/Registra.h"
#include "platform/db/Connection.h"
#include "support/FormTestFixture.h"
#include "support/TabWalk.h"

#include <QDir>

namespace {

struct TabOrderTest : FormTestFixture
{
};

// The locked province takes no stop; the hidden box after the e-mail does, so that
// the e-mail is checked on its way out. The check box, shown only at the first run
// with last year's registry, takes its stop where it stands, before the buttons.
TEST_F(TabOrderTest, RegistraGoesFromTheMunicipalityToTheStreet)
{
    QDir(dir.path()).mkpath("old");
    ASSERT_TRUE(testdb::createOldData(dir.file("old/QUV12DAT.MDB"),
                                      {{"SuCodFisc", "00743110157"}, {"SuRagSoc", "STUDIO VERDI"}, {"SuVia", "VIA PO"},
                                       {"prvIstat", 1}, {"comIstat", 272}}));
    ASSERT_TRUE(testdb::createOldRegistry(dir.file("old/QUV12ANA.MDB")));
    linkPreviousYear(dir.file("old"));
    ASSERT_TRUE(open());
    const QStringList fields{"zbt(1)", "cmbCom", "zbt(3)", "zbt(4)", "zbt(5)", "zbt(6)", "zbt(7)", "zbt(8)"};
    struct Case
    {
        const char *name;
        const char *user; // the registered user, if any
        QStringList expected;
    } cases[] = {
        {"first run, last year's user proposed", nullptr, fields + QStringList{"chkImport", "zbt(9)", "zbb(0)", "zbb(1)", "zbt(0)"}},
        {"user registered",
         "INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat, via) VALUES ('00743110157', 'STUDIO', 1, 272, 'VIA PO')",
         fields + QStringList{"zbt(9)", "zbb(1)", "zbt(0)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.user) {
            ASSERT_TRUE(dbClass->quvCnn.execute(QString::fromLatin1(c.user)));
        }
        Registra dialog(form.get());
        dialog.show();
        tabwalk::expectWalk(&dialog, "zbt(0)", c.expected);
        dialog.hide();
    }
}

} // namespace

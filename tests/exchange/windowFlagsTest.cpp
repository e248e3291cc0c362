// The frames of the fixed dialogs: neither minimise nor maximise box, a close box only
// where the dialog has one.
#include "app/shell/Connetti.h"
#include "app/shell/InfoForm.h"
#include "app/shell/Registra.h"
#include "exchange/ExportForms.h"
#include "exchange/Importa.h"
#include "exchange/expForm.h"
#include "print/PrintForms.h"
#include "print/PrnDich.h"
#include "print/PrnList.h"
#include "registry/Anagrafiche.h"
#include "registry/SA2.h"
#include "registry/importAnag.h"
#include "registry/listDic.h"
#include "support/FormTestFixture.h"
#include "verify/Verifica.h"

#include <functional>
#include <memory>

namespace {

using FixedDialogFrames = FormTestFixture;

TEST_F(FixedDialogFrames, HaveNoMinimiseOrMaximiseBoxAndACloseBoxOnlyWhereGiven)
{
    // Each library's form definitions, as the program registers them.
    registerExportForms();
    registerImportForms();
    registerVerifyForms();
    registerPrintForms();
    // The fixture must open before any dialog is built.
    ASSERT_TRUE(open());
    // Each dialog: its name, a factory taking the parent, and whether a close box is expected.
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        bool closeBox;
    } cases[] = {
        {"Connetti", [](QWidget *p) { return new Connetti(p); }, true},
        {"Registra", [](QWidget *p) { return new Registra(p); }, true},
        {"infoForm", [](QWidget *p) { return new InfoForm(p); }, true},
        {"Anagrafiche", [](QWidget *p) { return new Anagrafiche(p); }, true},
        {"SA2", [](QWidget *p) { return new SA2(p); }, true},
        {"listDic", [](QWidget *p) { return new listDic(p); }, true},
        {"importAnag", [](QWidget *p) { return new importAnag(p); }, false},
        {"Verifica", [](QWidget *p) { return new Verifica(p); }, false},
        {"expForm", [](QWidget *p) { return new expForm(p); }, false},
        {"Importa", [](QWidget *p) { return new Importa(p); }, true},
        {"prnDich", [](QWidget *p) { return new PrnDich(p); }, true},
        {"prnList", [](QWidget *p) { return new PrnList(p); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is a child of the fixture's form; the unique_ptr deletes it at the end of
        // each round, which also takes it off the form's children.
        std::unique_ptr<QWidget> dialog(c.make(form.get()));
        const Qt::WindowFlags flags = dialog->windowFlags();
        // infoForm alone is a tool window; every other dialog is a plain dialog.
        EXPECT_EQ(dialog->windowType(), qstrcmp(c.name, "infoForm") == 0 ? Qt::Tool : Qt::Dialog);
        // Without it Qt adds the buttons it thinks a window of the type should have.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        // The title bar stays, so the dialog can still be moved.
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
        // The close box and the system menu are expected together: both set, or both clear.
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.closeBox);
    }
    recorded.expectAllAnswered();
}

} // namespace

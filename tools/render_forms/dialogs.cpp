// The dialogs of the verification, the export and the import, and the list of exports,
// as they open.
#include "Render.h"

#include "exchange/ExportForms.h"
#include "exchange/Importa.h"
#include "exchange/expForm.h"
#include "exchange/expList.h"
#include "support/FormTestFixture.h"
#include "verify/Verifica.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

struct Dialogs : FormTestFixture
{
    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerExportForms();
        ASSERT_TRUE(open());
    }
    void TearDown() override
    {
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
    }
    // Shows the dialog, waits for it and renders it.
    static void renderShown(QWidget *dialog, const QString &name)
    {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        render(dialog, name);
    }
};

TEST_F(Dialogs, Render)
{
    modalClass->checkMode = -1;
    Verifica verifica(form.get());
    renderShown(&verifica, QStringLiteral("verifica.png"));
    expForm esportazione(form.get());
    renderShown(&esportazione, QStringLiteral("expdlg-page1.png"));
    Importa importa(form.get());
    renderShown(&importa, QStringLiteral("importa.png"));

    form->item(QStringLiteral("sme"), 0)->trigger();
    ASSERT_TRUE(mdiClientArea()->activeSubWindow());
    render(form.get(), QStringLiteral("explist.png"));
}

} // namespace

// The dialogs of the verification, the export and the import, the list of exports, as
// they open, and the file dialog on a folder of the program's files.
#include "Render.h"

#include "app/core/FormWindow.h"
#include "exchange/ExportForms.h"
#include "exchange/Importa.h"
#include "exchange/expForm.h"
#include "exchange/expList.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/FormTestFixture.h"
#include "verify/Verifica.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <memory>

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

TEST_F(Dialogs, RenderFileDialog)
{
    QFile big(dir.file(QStringLiteral("Dichiarazioni QUV anno corrente della ditta.000")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(983040, 'x'));
    big.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Archivi")));
    std::unique_ptr<QFileDialog> dialog(ui::fileDialog(
        form.get(), {ui::FileRequest::OpenFile, QStringLiteral("Apri"), dir.path(), {QStringLiteral("Tutti i file (*)")}, {}}));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const int opened = dialog->width();
    // The columns widen once the folder has been read (unless they fit already).
    static_cast<void>(QTest::qWaitFor([&] { return dialog->width() != opened; }, 2000));
    render(dialog.get(), QStringLiteral("filedialog.png"));
}

// The help's missing-file message as the platform's box shows it.
TEST_F(Dialogs, RenderHelpMessage)
{
    ui::setMessageAnswerer(nullptr);
    bool seen = false;
    TopLevelPoller poller([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || seen)
            return;
        seen = true;
        render(box, QStringLiteral("help_missing.png"));
        box->done(0);
    });
    form->item(QStringLiteral("smh"), 0)->trigger();
    ui::setMessageAnswerer(&recorded.script);
    EXPECT_TRUE(seen);
}

} // namespace

// SA1 and SA-AUT as the menu opens them, and every dialog of the registry, the shell
// and the printing: the pick lists, the summary, registration, linking, the import of
// last year's registry, the print dialogs and the information box.
#include "Render.h"

#include "exchange/Importa.h"
#include "platform/db/Recordset.h"
#include "print/PrintForms.h"
#include "support/FormTestFixture.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>

#include <functional>

namespace {

// Fixture with the print and import forms registered, two companies and two declarations, and
// quvClass pointed at the first declaration once the form is open.
struct RegistryForms : FormTestFixture
{
    // Id of the first declaration: SetUp copies it into quvClass, and the listdic dialog is opened
    // for it.
    qint64 saID = 0;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerPrintForms();
        registerImportForms();
        db.insert("Ditte", {{"codFisc", "22222222222"}, {"ragSoc", "BETA SRL"}, {"prvIstat", 1}, {"comIstat", 272},
                            {"via", "VIA ROMA"}, {"cap", "10121"}});
        db.insert("Ditte", {{"codFisc", "33333333333"}, {"ragSoc", "GAMMA SPA"}});
        saID = db.addDeclaration();
        db.addDeclaration({{"ExpID", 3}});
        form->resize(1024, 720);
        ASSERT_TRUE(open());
        // The tax code is read back from SezAnag by saID, so quvClass holds whatever the database
        // has for that declaration.
        quvClass->CodiceFiscale =
            db.scalar(QStringLiteral("SELECT codFisc FROM SezAnag WHERE saID = ?"), {saID}).toString();
        quvClass->Sa1ID = int(saID);
        quvClass->Utente = QStringLiteral("STUDIO");
        form->abilitaMenu();
    }
    // Runs `open`, which shows a modal dialog, renders the dialog as `name` and closes it.
    static void renderModal(const QString &name, const std::function<void()> &open)
    {
        // open() blocks in the dialog's modal loop while the poller sees each top-level widget.
        // The first QDialog is rendered and ended with done(Rejected), which lets open() return.
        // seen stops later polls from rendering or closing it again. If no dialog ever appeared,
        // seen stays false and the check below fails with the file name.
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || seen)
                return;
            seen = true;
            render(dialog, name);
            dialog->done(QDialog::Rejected);
        });
        open();
        EXPECT_TRUE(seen) << name.toStdString();
    }
};

TEST_F(RegistryForms, Render)
{
    // Item 0 gives sa1.png and item 1 gives sa_aut.png; processEvents lets the events posted by
    // the trigger run before the grab.
    for (int item : {0, 1}) {
        form->item("sms", item)->trigger();
        QApplication::processEvents();
        render(form.get(), QStringLiteral("sa%1.png").arg(item == 0 ? "1" : "_aut"));
    }
    unloadAllForms();
    renderModal(QStringLiteral("sa2.png"), [] { showForm(FormId::Riepilogo); });
    renderModal(QStringLiteral("anagrafiche.png"), [] { modalClass->showDitte(QStringLiteral("22222222222")); });
    renderModal(QStringLiteral("listdic.png"),
                [this] { modalClass->showDichiarazioni(int(saID), quvClass->CodiceFiscale); });
    renderModal(QStringLiteral("listregce.png"), [] { modalClass->showRegCE(QString()); });
    renderModal(QStringLiteral("listatt.png"), [] { modalClass->showAttEco(QString()); });
    // A read-only recordset of both companies, ordered by codFisc, feeds the module list; the
    // lambda captures it by reference, and it lives until the end of the test.
    auto modules = dbClass->quvRs(QStringLiteral("SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc"),
                                  db::LockType::ReadOnly);
    ASSERT_TRUE(modules && modules->isOpen());
    renderModal(QStringLiteral("listmod.png"),
                [&] { modalClass->showModuli(QStringLiteral("Lista dei moduli RT-SP"), *modules); });
    renderModal(QStringLiteral("registra.png"), [] { modalClass->showRegistra(); });
    renderModal(QStringLiteral("connetti.png"), [] { modalClass->showConnect(); });
    // The init-capture copies id into each lambda, since a structured binding cannot be captured
    // directly before C++20.
    for (const auto &[id, name] : {std::pair{int(FormId::ImportAnag), "importanag.png"},
                                   std::pair{int(FormId::PrnDich), "prndich.png"},
                                   std::pair{int(FormId::PrnList), "prnlist.png"},
                                   std::pair{int(FormId::InfoForm), "infoform.png"}})
        renderModal(QString::fromLatin1(name), [id = id] { showForm(id); });
}

} // namespace

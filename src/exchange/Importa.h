#pragma once

#include "controls/form/FixedDialog.h"
#include "controls/form/FormHost.h"

#include <memory>

class ImportRun;
class Label;
class ProgressBar;
class zebButton;
class zebLabel;
class zebText;

// "Importazione dati": the user picks a submission file, the dialog checks it whole
// and, when it passes, lets the import start. Loaded -> checked (refused or
// accepted) -> running ("Annulla" stops it) -> finished. While a file is checked or
// imported, the close box and Escape do nothing.
class Importa : public FixedDialog
{
    Q_OBJECT
public:
    explicit Importa(QWidget *parent = nullptr);
    ~Importa() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    zebLabel *Frame1(int i) const;
    Label *labVer() const;
    Label *lbl(int i) const;
    ProgressBar *pb() const;

    // The Open dialog; true when a file was chosen (then in zbt(0)'s next check).
    bool scegliFileImport();
    void verificaFileImport();
    void eseguiImportazione();

    bool running() const { return m_running; }
    // How often a check or an import pumps the event queue, in ms (0: after every line).
    int pumpEveryMs;
    // The longest time imported declarations wait for their commit, in ms.
    int commitEveryMs;
    QString cartellaEsportazioni() const { return m_folder; }

    void done(int result) override;

protected:
    bool escapeCloses() const override { return !m_busy; }
    void closeEvent(QCloseEvent *e) override;

private:
    void zbbClick(int index);
    void esitoVerifica(int faultLine);
    void interrotta();

    FormHost m_host{this};
    std::unique_ptr<ImportRun> m_run;
    QString m_folder;
    QString m_fileName; // the Open dialog's file name: empty until the first time
    QString m_chosen;
    bool m_busy = false;    // a check or an import is going on
    bool m_running = false; // an import is going on
    bool m_cancel = false;
};

// Registers the dialog under FormId::Importa.
void registerImportForms();

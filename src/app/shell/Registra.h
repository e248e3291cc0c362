#pragma once

#include "controls/form/FormHost.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class comboCom;
class zebButton;
class zebText;
namespace db {
class Recordset;
}

// "Registrazione dati utente": the program's user, the one row of table Setup.
class Registra : public QDialog
{
    Q_OBJECT
public:
    explicit Registra(QWidget *parent = nullptr);
    ~Registra() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    comboCom *cmbCom() const;
    QCheckBox *chkImport() const { return m_chkImport; }

    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPlainControls();
    void loadUser();
    void zbtValidate(int index, bool &cancel);
    void cmbComValidate(bool &cancel);
    void segnaModificato();
    bool controllaObbligatori();
    // True when nothing was saved.
    bool salvaUtente();
    // The save question when the dialog closes; false keeps it open.
    bool queryUnload(int unloadMode);

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    QCheckBox *m_chkImport = nullptr;
    bool m_wasBusy = false;
    bool m_asked = false;
};

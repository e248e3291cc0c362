#pragma once

#include "controls/form/FixedDialog.h"
#include "controls/form/FormHost.h"
#include "exchange/EsportazioneRun.h"

class Label;
class OptionButton;
class ProgressBar;
class zebButton;
class zebLabel;
class zebText;

// "Estrazione delle dichiarazioni": page 1 chooses one declaration or a chamber of
// commerce and has the verification mark what may go; page 2 writes the marked
// declarations into a submission file through the export run. Only its "Chiudi"
// buttons close it (Escape and a close request do nothing).
//
// Controls: pag(0) and pag(1) the two pages; zbt(0) the declarant's name, zbt(1)
// the sigla, zbt(2) the chamber province's name; zbb(0) "Lista", zbb(1) "Procedi",
// zbb(2) "Chiudi" of page 1; zbb(3) "Torna a selezione", zbb(4) "Estrai", zbb(5)
// "Chiudi"/"Annulla" of page 2.
class expForm : public FixedDialog
{
    Q_OBJECT
public:
    explicit expForm(QWidget *parent = nullptr);
    ~expForm() override;

    zebLabel *pag(int i) const;
    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    OptionButton *optExp(int i) const;
    OptionButton *optInc(int i) const;
    Label *labDic(int i) const;
    Label *labStatus() const;
    ProgressBar *pb() const;
    EsportazioneRun &run() { return m_run; }

    // The folder of the submission files: the program folder's "Esportazioni".
    static QString cartellaEsportazioni();

private:
    void optExpClick(int index);
    void zbbClick(int index);
    void siglaValidate(bool &cancel);
    void verificaPerEsportazione();
    bool scegliFileEsportazione();
    void eseguiEsportazione();
    QString esitoText(EsportazioneRun::Esito esito) const;

    FormHost m_host{this};
    EsportazioneRun m_run;
    qint64 m_saID = 0;
    QString m_codFisc;
    int m_cciaa = 0;
    QString m_path;
    QString m_marcatura; // why the last verification could not mark every declaration
    QString m_siglaAlFocus;
};

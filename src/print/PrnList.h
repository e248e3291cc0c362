#pragma once

#include "controls/form/FormHost.h"

#include <QDialog>

class zebButton;
class zebCombo;

// "Stampa elenco delle dichiarazioni": the list of the declarations of the chamber
// of commerce of a chosen province, or of all of them.
class PrnList : public QDialog
{
    Q_OBJECT
public:
    explicit PrnList(QWidget *parent = nullptr);
    ~PrnList() override;

    zebCombo *zbc() const;
    zebButton *zbb(int i) const;

    // Checks the chosen province against its chamber and prints the list.
    void avviaStampaElenco();

private:
    FormHost m_host{this};
};

#pragma once

#include "controls/form/FormHost.h"

#include <QWidget>

#include <memory>

class MgPanel;
class zebButton;
class zebLabel;
namespace db {
class Recordset;
}

// Module MG-SP: the waste management done in the local unit for the code of one RIF
// card, at most one ModRif row (tipoMod 4) with its RecRif operation rows, on the
// shared MG panel. The save button's Enabled state is the modified flag.
class MG_SP : public QWidget
{
    Q_OBJECT
public:
    explicit MG_SP(QWidget *parent = nullptr);
    ~MG_SP() override;

    MgPanel &panel() const { return *m_panel; }
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;
    // mrID of the module shown; 0 while none is stored.
    qint64 idModulo() const { return m_idModulo; }

    // True when nothing was saved (the database refused it, shown).
    bool salvaModulo();
    void eliminaModulo();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void disponi();
    void segnaModificato();
    bool controllaModulo() const { return true; }

    FormHost m_host{this};
    std::unique_ptr<MgPanel> m_panel;
    std::unique_ptr<db::Recordset> m_rs;
    qint64 m_idModulo = 0;
};

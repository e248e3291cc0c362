#pragma once

#include "rif/ListModule.h"
#include "rif/Trasportatori.h"

class zebText;

// Module TE-SP: the card's transporters, one ModRif row each (tipoMod 3), by tax
// code and name (Trasportatori).
class TE_SP : public ListModule
{
    Q_OBJECT
public:
    explicit TE_SP(QWidget *parent = nullptr);

    zebText *zbt(int i) const { return m_trasportatori->zbt(i); }
    zebText *tappo() const { return m_trasportatori->tappo(); }
    bool dittaTrovata() const { return m_trasportatori->dittaTrovata(); }
    // The registry button's job.
    void listaDitte() { m_trasportatori->listaDitte(); }

    // The module shown last, for the program's run.
    static int idModulo;

private:
    Trasportatori *m_trasportatori;
};

#pragma once

#include "rif/Counterparty.h"

// Modules UO and UD of the INT card: the local units its waste came from (UO,
// tipoMod 1) or went to (UD, tipoMod 2). The kind comes from moduloAperto at load.
class UO_UD : public Counterparty
{
    Q_OBJECT
public:
    explicit UO_UD(QWidget *parent = nullptr);

    // 12 gives UD, any other code UO.
    static CounterpartyDescriptor descrittore(int codiceModulo);
    int helpTopic() const;

protected:
    void compactOpen() override;
    void compactShow(Origine origine) override;

private:
    void testiDelTipo();
};

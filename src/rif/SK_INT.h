#pragma once

#include "rif/CardBase.h"

// The INT card: one waste code of the current declaration traded or brokered
// without holding it, with its quantity; the parent of the modules UO and UD, which
// read its key from quvClass.IntID.
class SK_INT : public CardBase
{
    Q_OBJECT
public:
    explicit SK_INT(QWidget *parent = nullptr);

    static const CardDescriptor &descrittore();

protected:
    void consegnaScheda() override;
};

#pragma once

#include "rif/CardBase.h"

// The RIF card: one waste code of the current declaration with its eight quantities,
// the parent of the modules RT, DR, TE, MG and RE, which read its key from
// quvClass.RifID.
class SezRif : public CardBase
{
    Q_OBJECT
public:
    explicit SezRif(QWidget *parent = nullptr);
    // Leaves the card shown in quvClass.RifID (0 for a new card).
    ~SezRif() override;

    static const CardDescriptor &descrittore();

protected:
    void consegnaScheda() override;
};

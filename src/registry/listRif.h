#pragma once

#include "controls/form/FormHost.h"

#include <QVariantList>
#include <QWidget>

class PickFrame;
class QTreeWidgetItem;

// The list of the cards entered for the current declaration, docked below the card
// that opened it, on the pick-list frame. The choice goes back in modalClass: Status
// (true only for a card other than the caller's), Key (the card's key),
// codiceRifiuto and descRifiuto.
class listRif : public QWidget
{
    Q_OBJECT
public:
    // Loads the list docked below the form loaded just before it.
    explicit listRif(QWidget *parent = nullptr);

    // Shows the list with caption `pCaption`, filled by `pSql` (bound to `params`):
    // its first column the card's key, and the columns rifDesc, rifCod, rifClass.
    // The row whose key is `pKey` is the caller's own card.
    void Visualizza(const QString &pCaption, int pKey, const QString &pSql, const QVariantList &params = {});

    PickFrame &frame() const { return *m_frame; }
    // The caller's card among the rows, 1-based; 0 when it is not listed.
    int rigaScheda() const { return m_rigaScheda; }

private:
    void layOut();
    void fill(int pKey, const QString &pSql, const QVariantList &params);
    void select(QTreeWidgetItem *row);
    void unloadList();

    FormHost m_host{this};
    PickFrame *m_frame;
    int m_rigaScheda = 0;
};

#pragma once

#include "platform/text/Currency.h"

#include <QObject>
#include <QVariant>

class zebText;

// A stored quantity shown in a box that may not hold it (imported values reach
// 99,999,999,999 and go below 0): until the user changes the box's text (typing,
// pasting, dropping), the stored value is the one written back, and leaving the box
// puts back what it showed.
class StoredQuantity : public QObject
{
    Q_OBJECT
public:
    explicit StoredQuantity(zebText *box, QObject *parent = nullptr);

    // Shows `stored` (null shows and keeps 0).
    void mostra(const QVariant &stored);
    // True while the user has not changed the box since it was shown or saved.
    bool intatta() const { return !m_toccata; }
    // The box as it was shown; for its check when left untouched.
    void ripristina() const;
    // The stored value while untouched, else the box's.
    Currency valore() const;
    // What was written counts as stored and shown.
    void salvata();

private:
    zebText *m_box;
    Currency m_letta;
    QVariant m_mostrata;
    bool m_toccata = false;
};

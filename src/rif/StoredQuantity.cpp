/*
 * Keeps a stored quantity exact until the user types in its box. mostra records the stored value
 * and what the box shows, valore returns the stored value unless editedByUser has fired, and
 * salvata makes the current value the stored one.
 */
#include "rif/StoredQuantity.h"

#include "app/core/NullValues.h"
#include "controls/zebText/zebText.h"

StoredQuantity::StoredQuantity(zebText *box, QObject *parent) : QObject(parent), m_box(box)
{
    connect(box, &zebText::editedByUser, this, [this] { m_toccata = true; });
}

void StoredQuantity::mostra(const QVariant &stored)
{
    m_letta = nullToCur(stored);
    m_box->setValue(m_letta.toDouble());
    // The box's value is read back rather than kept from the input, because the box may not show
    // the stored amount exactly.
    m_mostrata = m_box->Value();
    m_toccata = false;
}

void StoredQuantity::ripristina() const
{
    m_box->setValue(m_mostrata);
}

Currency StoredQuantity::valore() const
{
    return m_toccata ? Currency::fromDouble(m_box->Value().toDouble()) : m_letta;
}

void StoredQuantity::salvata()
{
    m_letta = valore();
    m_mostrata = m_box->Value();
    m_toccata = false;
}

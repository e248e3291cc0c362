#include "rif/StoredQuantity.h"

#include "app/core/NullValues.h"
#include "controls/zebText/zebText.h"

StoredQuantity::StoredQuantity(zebText *box, QObject *parent) : QObject(parent), m_box(box)
{
    onEditingKey(box, this, [this] { m_toccata = true; });
}

void StoredQuantity::onEditingKey(zebText *box, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(box, &zebText::KeyPress, context, [edited](int &key) {
        if (key != 9 && key != 13)
            edited();
    });
    QObject::connect(box, &zebText::KeyDown, context, [edited](int &keyCode, int &) {
        if (keyCode == 46) // the Delete key
            edited();
    });
}

void StoredQuantity::mostra(const QVariant &stored)
{
    m_letta = nullToCur(stored);
    m_box->setValue(m_letta.toDouble());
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

#pragma once

#include "exchange/RecordLayout.h"
#include "platform/db/Cursor.h"
#include "platform/text/Currency.h"

#include <QVarLengthArray>
#include <QVariant>

#include <iterator>
#include <utility>

// The values of one line for the writer: fields set by name, then the slot tables
// of a block, then the database fields of a row.
class FieldValues
{
public:
    explicit FieldValues(const db::Cursor *row = nullptr) : m_row(row) {}

    FieldValues &set(const char *name, const QVariant &value)
    {
        m_set.append({QLatin1String(name), value});
        m_lengths |= lengthBit(m_set.last().first.size());
        return *this;
    }
    // Slot tables indexed by the field's slot number.
    FieldValues &slotTables(const Currency *qta, const QVariant *umi, const QVariant *letter = nullptr)
    {
        m_slotQta = qta;
        m_slotUmi = umi;
        m_slotLetter = letter;
        return *this;
    }
    // The vehicle card type: pairs of other types are written as zero.
    FieldValues &cardType(int tipo)
    {
        m_cardType = tipo;
        return *this;
    }

    // A quantity of the slot tables, read with slotQuantity() rather than as a value.
    static constexpr int SlotQuantity = -2;

    // Where the field's value is: the row's column; else -1 with `value` pointing at
    // it (kept by this object or by the slot tables), or SlotQuantity.
    int find(const layout::Field &f, const QVariant *&value) const
    {
        // Most fields are set by no entry: their name's length tells.
        if (m_lengths & lengthBit(f.name.size())) {
            for (const auto &p : m_set) {
                if (sameName(f.name, p.first)) {
                    value = &p.second;
                    return -1;
                }
            }
        }
        if (f.slot > 0 && m_slotQta) {
            switch (f.enc) {
            case layout::Enc::Q: return SlotQuantity;
            case layout::Enc::U: value = &m_slotUmi[f.slot]; return -1;
            case layout::Enc::T: value = m_slotLetter ? &m_slotLetter[f.slot] : &s_none; return -1;
            default: break;
            }
        }
        const int at = (f.cardTypes != 0 && !(f.cardTypes & (1 << m_cardType))) || !m_row || f.dbField.isEmpty()
                           ? -1
                           : column(f);
        if (at < 0)
            value = &s_none;
        return at;
    }

    QVariant operator()(const layout::Field &f) const
    {
        const QVariant *value = nullptr;
        const int column = find(f, value);
        if (column == SlotQuantity)
            return QVariant::fromValue(slotQuantity(f));
        return column >= 0 ? m_row->value(column) : *value;
    }

    Currency slotQuantity(const layout::Field &f) const { return m_slotQta[f.slot]; }

    const db::Cursor *row() const { return m_row; }

private:
    static quint64 lengthBit(qsizetype length) { return quint64(1) << (length & 63); }

    static bool sameName(const QString &name, QLatin1String set)
    {
        if (name.size() != set.size())
            return false;
        const QChar *c = name.constData();
        for (qsizetype i = 0; i < set.size(); ++i)
            if (c[i].unicode() != uchar(set[i].toLatin1()))
                return false;
        return true;
    }

    // The row's column of the field's database field, found by name once for the
    // columns of a query (each record's lines are read from the same selection).
    int column(const layout::Field &f) const
    {
        // Fields lie side by side in their records: one entry each, but for a rare clash.
        struct Found
        {
            const layout::Field *field = nullptr;
            quint64 columns = 0;
            int column = -1;
        };
        thread_local Found found[2048];
        Found &entry = found[(quintptr(&f) / sizeof(layout::Field)) % std::size(found)];
        if (entry.field != &f || entry.columns != m_row->columnsSerial())
            entry = {&f, m_row->columnsSerial(), m_row->fieldIndex(f.dbField)};
        return entry.column;
    }

    static inline const QVariant s_none; // the value of a field nothing sets

    const db::Cursor *m_row;
    QVarLengthArray<std::pair<QLatin1String, QVariant>, 10> m_set;
    quint64 m_lengths = 0; // a bit for each length of the names set
    const Currency *m_slotQta = nullptr;
    const QVariant *m_slotUmi = nullptr;
    const QVariant *m_slotLetter = nullptr;
    int m_cardType = 0;
};

#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace db {

// A value as SQLite stored it: its storage class and its bytes, before any
// conversion. Two are equal only when both are the same to the byte (a text that
// differs in case alone differs).
struct StoredValue
{
    enum Class { Null, Integer, Real, Text, Blob };

    Class storage = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // text in UTF-8, or a blob

    friend bool operator==(const StoredValue &a, const StoredValue &b)
    {
        if (a.storage != b.storage)
            return false;
        switch (a.storage) {
        case Null: return true;
        case Integer: return a.integer == b.integer;
        case Real: return a.real == b.real;
        default: return a.bytes == b.bytes;
        }
    }
    friend bool operator!=(const StoredValue &a, const StoredValue &b) { return !(a == b); }
};

} // namespace db

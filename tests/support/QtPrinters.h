#pragma once

#include <QString>
#include <QVariant>

#include <ostream>

// Failures show texts and values as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isNull() ? std::string("Null") : v.toString().toStdString());
}

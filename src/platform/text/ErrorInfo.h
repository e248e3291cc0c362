#pragma once

#include <QString>

// The last error of a failed operation, as the error box shows it.
struct ErrorInfo
{
    qint64 number = 0;
    QString description;
    QString source;

    bool isError() const { return number != 0 || !description.isEmpty(); }
};

#pragma once

#include "platform/text/ErrorInfo.h"
#include "verify/Kg.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class Connection;
class Recordset;
} // namespace db

class VerificaReport;

// A query of a check that failed: the run ends, the declaration being checked is
// neither counted nor marked.
struct CheckFailure
{
    ErrorInfo error;
};

// What the checks of one declaration work on: the current database and the report,
// whose current declaration they check.
struct CheckContext
{
    db::Connection &cnn;
    VerificaReport &report;

    qint64 saID() const;
    // A static read-only recordset of the check's own; throws CheckFailure on error.
    std::unique_ptr<db::Recordset> open(const QString &sql, const QVariantList &params = {}) const;
};

// Field values of the recordset's current row.
Kg kgOf(const db::Recordset &rs, const QString &quantityField, const QString &unitField);
QString textOf(const db::Recordset &rs, const QString &field);
// A whole number field; `missing` when null.
qint64 intOf(const db::Recordset &rs, const QString &field, qint64 missing = 0);
bool isNullField(const db::Recordset &rs, const QString &field);

// An entry's continuation lines, each through scriviRiga.
void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines);

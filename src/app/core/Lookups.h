#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>

namespace db {
class Connection;
class Recordset;
}

// Look-ups of typed codes in the reference tables.

// Asks whether to enter a new module when one with the same tax code exists;
// `rs` stands on that module. True when the user wants the existing one.
bool usaModuloEsistente(db::Recordset &rs);
bool esisteAttivita(const QString &code);
bool esisteCodRegCE(const QString &code);
// The code of the chamber of commerce competent for a province abbreviation, 0 when
// the abbreviation is unknown; tells the user when the chamber lies elsewhere.
int cciaaDaSigla(const QVariant &sigla, QString &compSigla, QString &compDesc);
// The current province and municipality codes of an old pair; (0, 0) for a null.
std::pair<int, int> convertiComune(const QVariant &prvOld, const QVariant &comOld);

// The table of municipality code changes (ComConv), read once: converts pair after
// pair without a query each, as convertiComune does one.
class ConversioneComuni
{
public:
    explicit ConversioneComuni(db::Connection &connection);
    std::pair<int, int> converti(const QVariant &prvOld, const QVariant &comOld) const;

private:
    QHash<std::pair<int, int>, std::pair<int, int>> m_nuovi;
};

#include "verify/RawSums.h"

#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

void CodeSums::add(const CheckRows &rs, int codeColumn, int quantityColumn)
{
    // Added here rather than by SQL's sum(), which stops at 64 bits.
    add(!isNullField(rs, codeColumn), textOf(rs, codeColumn), rs.raw(quantityColumn));
}

namespace {

// A module kind of a code, as SELECT DISTINCT rifCod, tipoMod ... ORDER BY rifCod
// COLLATE BINARY, tipoMod gives them: one of the codes that differ only in the case
// of ASCII letters (the column's collation), the first read; no code first, then by
// the code's UTF-8 bytes.
struct CodeKind
{
    bool hasCode = false;
    QByteArray bytes;
    QString code;
    int tipo = 0;

    auto key() const { return std::tie(hasCode, bytes, tipo); }
    bool operator<(const CodeKind &o) const { return key() < o.key(); }
    QByteArray folded() const
    {
        QByteArray f = bytes;
        for (char &c : f)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return f;
    }
};

} // namespace

bool RawSums::moduliSenzaOrigine(VerificaReport &r, const std::function<QString(const QString &)> &codeHeading,
                                 const QString &origineZero, const QString &conTrasporto) const
{
    // Sorted here: a card has few modules.
    QList<CodeKind> kinds;
    std::set<std::tuple<bool, QByteArray, int>> seen;
    for (const ModuloScheda &m : moduli.moduli) {
        if (m.tipo != 2 && m.tipo != 3 && m.tipo != 4)
            continue;
        CodeKind k;
        k.hasCode = m.hasCode;
        k.code = m.code;
        k.bytes = k.code.toUtf8();
        k.tipo = int(m.tipo);
        if (seen.insert({k.hasCode, k.folded(), k.tipo}).second)
            kinds.append(std::move(k));
    }
    if (kinds.isEmpty())
        return false;
    std::sort(kinds.begin(), kinds.end());

    bool trasporto = false;
    for (const CodeKind &k : kinds) {
        if (k.tipo == 4 || !cardRows.of(k.code).isZero())
            continue;
        const bool dr = k.tipo == 2;
        r.segnalaAvviso(codeHeading(k.code));
        r.scriviRiga(origineZero);
        r.scriviRiga(dr ? QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.") : conTrasporto);
        r.scriviRiga(QString());
        trasporto = trasporto || !dr;
    }

    // The MG modules' operation rows, summed only for a code without origin.
    std::optional<CodeSums> operations;
    for (const CodeKind &k : kinds) {
        if (k.tipo != 4 || !cardRows.of(k.code).isZero())
            continue;
        if (!operations) {
            operations.emplace();
            for (const ModuloScheda &m : moduli.moduli) {
                if (m.tipo != 4)
                    continue;
                for (const OperazioneModulo &o : moduli.operazioniDi(m))
                    operations->add(m.hasCode, m.code, o.raw);
            }
        }
        if (!operations->of(k.code).isPositive())
            continue;
        r.segnalaAvviso(codeHeading(k.code));
        scriviRighe(r, {"la quantità in origine (ricevuto + prodotto) è ZERO",
                        "mentre la somma delle attività di recupero o smaltimento",
                        "svolte nell'unità locale è DIVERSA DA ZERO.", ""});
    }
    return trasporto;
}

/*
 * Builds a read-only summary list for the declaration in quvClass->Sa1ID. The constructor loads
 * the form, adds the two columns and calls riepilogo under the hourglass, and riepilogo walks the
 * registry, waste, vehicle and WEEE sections in a fixed order. Each section gets its card ids from
 * ids, sums module counts per kind into a Counters array through contaModuli, and writes heading
 * and quantity rows with aggiungiRiga. All module counts go through the shared dbClass->listRs,
 * and the first query failure is shown once per dialog through reportError.
 */
#include "registry/SA2.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/QuvClass.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "platform/db/Recordset.h"
#include "platform/text/ItalianFormat.h"

#include <QTreeWidget>

namespace {

const QString Context = QStringLiteral("Scheda riepilogativa");

// A value counts as given when it is valid, not null and has non-empty text; a numeric 0 therefore
// counts, since its text is "0".
bool isGiven(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}

} // namespace

SA2::SA2(QWidget *parent)
    : FixedDialog(parent, true)
{
    m_host.load(QStringLiteral(":/forms/SA2.form"));
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Scheda riepilogativa"));
    lv()->addColumn(QStringLiteral("Scheda / modulo"), 3000);
    lv()->addColumn(QStringLiteral("Qta"), 900, 2);
    // The single button only closes the dialog; nothing here is edited.
    connect(zbb(), &zebButton::Click, this, &QDialog::reject);
    // The earlier hourglass state is restored afterwards, so a caller that was already busy stays
    // busy.
    const bool wasBusy = setHourglass(true);
    riepilogo();
    setHourglass(wasBusy);
}

SA2::~SA2() = default;

ListView *SA2::lv() const
{
    return m_host.control<ListView>(QStringLiteral("lv"));
}

zebButton *SA2::zbb() const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"));
}

void SA2::aggiungiRiga(int level, const QString &text, qint64 quantity)
{
    // Headings get a blank quantity instead of a number, so a real count of 0 still shows as "0".
    const QString qta = quantity < 0 ? QStringLiteral(" ") : italian::formatInteger(quantity);
    // Each row key is "K" followed by the number of rows already present, so keys stay unique in
    // insertion order; the text is indented two spaces per level, so a level 2 row gets four.
    QTreeWidgetItem *row = lv()->addRow({QStringLiteral("K%1").arg(lv()->count()), QString(level * 2, QLatin1Char(' ')) + text, {qta}, QString()});
    if (quantity < 0) {
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
    }
    if (level == 0)
        row->setForeground(0, QColor(192, 64, 0));
}

bool SA2::contaModuli(const QString &query, const QVariant &id, Counters &counters, bool reset)
{
    if (reset)
        counters.fill(0);
    // The shared listRs is reused by every call, so the previous query on it must be finished
    // before this one opens.
    db::Recordset &rs = dbClass->listRs;
    dbClass->listRsOpen(query, {id});
    if (!rs.isOpen()) {
        reportError(rs.lastError());
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant kind = rs.value(0);
        // Kinds written outside 1 to 5 (null, 0, others) are no module of this list.
        if (kind.isNull() || !kind.isValid())
            continue;
        const qint64 k = kind.toLongLong();
        // Only kinds 1 to 5 are summed, into counters[1] to counters[5]; counters[0] is left to
        // callers that use it as a card count. Example: rows (2, 3) and (7, 1) add 3 to
        // counters[2] and ignore the second row.
        if (k >= 1 && k <= 5)
            counters[size_t(k)] += rs.value(1).toLongLong();
    }
    rs.close();
    // Returning false makes every later call in a caller's loop keep the sums: the first card
    // clears the counters and the rest add to them.
    return false;
}

QVariantList SA2::ids(const QString &query, const QVariantList &params)
{
    QVariantList out;
    // Only the first column is read, so extra selected columns, as in the WEEE query, are ignored.
    auto rs = dbClass->quvRs(query, db::LockType::ReadOnly, params);
    if (!rs->isOpen()) {
        reportError(rs->lastError());
        return out;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << rs->value(0);
    return out;
}

void SA2::reportError(const ErrorInfo &error)
{
    // Later failures are dropped, so a broken connection gives one message instead of one per
    // query.
    if (m_errorShown)
        return;
    m_errorShown = true;
    showError(Context, error);
}

void SA2::riepilogo()
{
    const QVariant S = quvClass->Sa1ID;
    sezioneAnagrafica(S);
    aggiungiRiga(0, QStringLiteral("SEZIONE RIFIUTI"), -1);
    schedeRif(S);
    schedeInt(S);
    schedeVfu(S);
    schedeRaee(S);
    // Closes the shared recordset once every section has used it.
    dbClass->listRs.close();
    // Runs last, after all 41 rows are in the list.
    adattaColonna(lv()->view(), 1, 0, false, 0);
}

void SA2::sezioneAnagrafica(const QVariant &S)
{
    int marker = 0;

    db::Recordset &rs = dbClass->listRs;
    // These are the seven columns that the SA-AUT card edits.
    dbClass->listRsOpen(QStringLiteral("SELECT vfuAut208, vfuAut216, raeeAut208, raeeAut216, emasData, emasNumb, "
                                       "iso14000 FROM SezAnag WHERE (saID = ?)"),
                        {S});
    if (!rs.isOpen()) {
        reportError(rs.lastError());
    } else if (!rs.eof()) {
        // The scan stops at the first given column; with no row or a failed query, marker stays 0
        // and the SA-AUT row shows 0.
        for (int i = 0; i < 7 && marker == 0; ++i) {
            const QVariant v = rs.value(i);
            // A registration number of 0 is none.
            const bool zeroNumber = i == 5 && isGiven(v) && v.toString().trimmed() == QLatin1String("0");
            // Example: when only emasNumb is set and holds "0", marker stays 0; when emasData is
            // set, marker becomes 1.
            if (isGiven(v) && !zeroNumber)
                marker = 1;
        }
    }
    rs.close();

    aggiungiRiga(0, QStringLiteral("SEZIONE ANAGRAFICA"), -1);
    // SA1 is always reported as one card.
    aggiungiRiga(1, QStringLiteral("Scheda SA1"), 1);
    aggiungiRiga(1, QStringLiteral("Scheda SA-AUT"), marker);
}

void SA2::schedeRif(const QVariant &S)
{
    aggiungiRiga(1, QStringLiteral("Rifiuti speciali"), -1);
    // Zero-initialised so the five module rows show 0 when the declaration has no RIF card and
    // contaModuli never runs.
    Counters counters{};
    const QVariantList rif = ids(QStringLiteral("SELECT rifID FROM SezRif WHERE (saID = ?)"), {S});
    aggiungiRiga(2, QStringLiteral("Schede RIF"), rif.size());
    bool reset = true;
    for (const QVariant &id : rif)
        reset = contaModuli(QStringLiteral("SELECT tipoMod, COUNT(mrID) AS Moduli FROM ModRif WHERE (RifID = ?) "
                                           "GROUP BY tipoMod"),
                            id, counters, reset);
    // Index k - 1 maps kind k to its label, so kind 1 is "Moduli RT-SP".
    const char *const rifModules[] = {"Moduli RT-SP", "Moduli DR-SP", "Moduli TE-SP", "Moduli MG-SP", "Moduli RE-SP"};
    for (int k = 1; k <= 5; ++k)
        aggiungiRiga(3, QString::fromLatin1(rifModules[k - 1]), counters[size_t(k)]);
}

void SA2::schedeInt(const QVariant &S)
{
    aggiungiRiga(1, QStringLiteral("Intermediazione"), -1);
    const QVariantList intCards = ids(QStringLiteral("SELECT intID FROM SezInt WHERE (saID = ?)"), {S});
    aggiungiRiga(2, QStringLiteral("Schede INT"), intCards.size());
    Counters counters{};
    bool reset = true;
    for (const QVariant &id : intCards)
        reset = contaModuli(QStringLiteral("SELECT tipoMod, COUNT(miID) AS Moduli FROM ModInt WHERE (intID = ?) "
                                           "GROUP BY tipoMod"),
                            id, counters, reset);
    // Only kinds 1 and 2 are listed for intermediation; sums for kinds 3 to 5 are kept but not
    // shown.
    aggiungiRiga(3, QStringLiteral("Moduli UO"), counters[1]);
    aggiungiRiga(3, QStringLiteral("Moduli UD"), counters[2]);
}

// Each type counts its own cards.
void SA2::schedeVfu(const QVariant &S)
{
    aggiungiRiga(0, QStringLiteral("VEICOLI FUORI USO"), -1);
    // Not initialised here; fill(0) at the start of each type clears it, including the card count
    // in counters[0].
    Counters counters;
    const char *const vfuTypes[] = {"AUT", "ROT", "FRA"};
    const char *const vfuModules[] = {"Moduli RT-VEIC", "Moduli DR-VEIC", "Moduli TE-VEIC", "Moduli MG-VEIC"};
    // Type t is the vfuTipo value and vfuTypes[t - 1] is its label, so type 2 is "ROT".
    for (int t = 1; t <= 3; ++t) {
        counters.fill(0);
        const QVariantList cards =
            ids(QStringLiteral("SELECT vfuID FROM SezVfu WHERE (saID = ? AND vfuTipo = ?) ORDER BY vfuID"), {S, t});
        for (const QVariant &id : cards) {
            // counters[0] counts cards apart from module kinds; contaModuli runs with reset false,
            // so neither this count nor the sums of earlier cards are cleared.
            ++counters[0];
            contaModuli(QStringLiteral("SELECT tipoMod, COUNT(mvID) AS Moduli FROM ModVfu WHERE (vfuID = ?) "
                                       "GROUP BY tipoMod"),
                        id, counters, false);
        }
        aggiungiRiga(2, QStringLiteral("Scheda ") + QLatin1String(vfuTypes[t - 1]), counters[0]);
        // Only kinds 1 to 4 are listed for vehicles.
        for (int k = 1; k <= 4; ++k)
            aggiungiRiga(3, QString::fromLatin1(vfuModules[k - 1]), counters[size_t(k)]);
    }
}

void SA2::schedeRaee(const QVariant &S)
{
    aggiungiRiga(0, QStringLiteral("COMUNICAZIONE RAEE"), -1);
    Counters counters;
    for (int t = 1; t <= 2; ++t) {
        counters.fill(0);
        const QVariantList cards =
            ids(QStringLiteral("SELECT srID, srTipo FROM SezRaee WHERE (saID = ? AND srTipo = ?)"), {S, t});
        for (const QVariant &id : cards) {
            ++counters[0];
            contaModuli(QStringLiteral("SELECT tipoMod, COUNT(msrID) AS Moduli FROM ModRaee WHERE (srID = ?) "
                                       "GROUP BY tipoMod"),
                        id, counters, false);
        }
        // Type 1 is TRA-RAEE and gets an RT row; type 2 is CR-RAEE and gets only DR, TE and MG, so
        // it has one row fewer.
        aggiungiRiga(2, t == 1 ? QStringLiteral("Scheda TRA-RAEE") : QStringLiteral("Scheda CR-RAEE"), counters[0]);
        if (t == 1)
            aggiungiRiga(3, QStringLiteral("Moduli RT-RAEE"), counters[1]);
        aggiungiRiga(3, QStringLiteral("Moduli DR-RAEE"), counters[2]);
        aggiungiRiga(3, QStringLiteral("Moduli TE-RAEE"), counters[3]);
        aggiungiRiga(3, QStringLiteral("Moduli MG-RAEE"), counters[4]);
    }
}

#include "verify/VerificaRun.h"

#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/core/Notices.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RaeeChecks.h"
#include "verify/RegistryChecks.h"
#include "verify/RifChecks.h"
#include "verify/VfuChecks.h"

#include <QCoreApplication>

#include <optional>

// A well-formed personal tax code with its check letter.
const QString VerificaRun::CodiceFiscaleSviluppo = QStringLiteral("SVLPRV80A01L219J");

namespace {

Dichiarazione declarationOf(const db::Recordset &rs)
{
    const auto text = [&rs](const char *field) {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    };
    Dichiarazione d;
    d.saID = rs.value(QStringLiteral("saID")).toLongLong();
    d.CodFisc = text("CodFisc");
    d.RagSoc = text("RagSoc");
    d.REA = rs.value(QStringLiteral("REA"));
    d.via = rs.value(QStringLiteral("via"));
    d.civico = rs.value(QStringLiteral("civico"));
    d.comDesc = text("comDesc");
    d.prvDesc = text("prvDesc");
    d.vfuAut208 = rs.value(QStringLiteral("vfuAut208"));
    d.vfuAut216 = rs.value(QStringLiteral("vfuAut216"));
    d.raeeAut208 = rs.value(QStringLiteral("raeeAut208"));
    d.raeeAut216 = rs.value(QStringLiteral("raeeAut216"));
    return d;
}

} // namespace

VerificaRun::VerificaRun(QObject *parent)
    : QObject(parent)
{
    // Once per run; the run goes on, since levels, counts and marks do not need the file.
    m_report.setFailureHandler([](const QString &path, const QString &reason) {
        notice::message(QStringLiteral("Attenzione, impossibile scrivere il file degli errori\n%1\n(%2).").arg(path, reason),
                        48);
    });
}

QString VerificaRun::selectionSql(int mode, bool includeExported)
{
    QString sql = QStringLiteral(
        "SELECT SezAnag.saID, SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.REA, SezAnag.via, SezAnag.civico, "
        "SezAnag.prvIstat, SezAnag.comIstat, SezAnag.vfuAut208, SezAnag.vfuAut216, SezAnag.raeeAut208, "
        "SezAnag.raeeAut216, Comuni.comDesc, Comuni.comCCIAA, Province.prvDesc "
        "FROM (SezAnag INNER JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) "
        "AND (SezAnag.prvIstat = Comuni.prvIstat)) "
        "INNER JOIN Province ON SezAnag.prvIstat = Province.prvIstat");
    QStringList where;
    // A chamber's declarations by their municipality among the chamber's, a list made
    // once, not by a look-up of Comuni for each declaration of the database: over 32,000
    // declarations 66 million instructions where the look-ups took 155 million.
    if (mode == 1)
        where << QStringLiteral("((SezAnag.prvIstat, SezAnag.comIstat) IN "
                                "(SELECT prvIstat, comIstat FROM Comuni WHERE comCCIAA = ?))");
    else if (mode != 0)
        where << QStringLiteral("(SezAnag.saID = ?)");
    if (!includeExported)
        where << QStringLiteral("(SezAnag.ExpID = 0)");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.saID");
}

void VerificaRun::preparaVerifica()
{
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_cancel = false;
    m_running = true;
    m_report.reset();
}

bool VerificaRun::checkDeclaration(const ModuliLetti *moduli, CheckStatements &statements)
{
    // Within the run's transaction (verificaDichiarazioni).
    const CheckContext ctx{dbClass->quvCnn, m_report, moduli, &statements};
    controllaRif(ctx);
    controllaInt(ctx);
    const bool haVfu = controllaVfu(ctx);
    const bool haRaee = controllaRaee(ctx);
    controllaAnagrafica(m_report, haVfu, haRaee);
    return true;
}

VerificaRun::Esito VerificaRun::fail(const ErrorInfo &error)
{
    m_report.close();
    m_running = false;
    avvisa(error);
    return Esito::Errore;
}

void VerificaRun::avvisa(const ErrorInfo &error)
{
    if (m_avvisato)
        return;
    m_avvisato = true;
    notice::error(QString(), error);
}

VerificaRun::Esito VerificaRun::verificaDichiarazioni(int mode, int code, bool includeExported, bool marking)
{
    m_running = true;
    // The boxes of the run's transaction (a refused mark, a report that cannot be
    // written) wait for its end: even a reader keeps another program from committing.
    notice::Hold held;
    // The whole run in one transaction: the file is locked once for its reads, not once
    // for each declaration, and a marking run's marks are written without a commit per
    // declaration waiting for the disk. Every way out commits.
    std::optional<db::Transaction> transaction;
    m_marcate = 0;
    m_erroreMarcatura = ErrorInfo();
    m_avvisato = false;
    // After a failed mark (its message shown once the transaction has ended) no
    // other is written; the run goes on. When the failure ended the transaction
    // itself (a full disk, a trigger's ROLLBACK), the clearing and the marks before
    // went with it: none is counted, and the run reads on in a new transaction.
    const auto marca = [this, &transaction](const QString &sql, const QVariantList &params) {
        if (m_erroreMarcatura.isError())
            return false;
        if (dbClass->quvCnn.execute(sql, params))
            return true;
        m_erroreMarcatura = dbClass->quvCnn.lastError();
        avvisa(m_erroreMarcatura);
        if (transaction && transaction->isActive() && !dbClass->quvCnn.inTransaction()
            && !db::isReplacedFileError(m_erroreMarcatura)) {
            m_marcate = 0;
            transaction.emplace(dbClass->quvCnn); // the lost one ended first
        }
        return false;
    };
    transaction.emplace(dbClass->quvCnn);
    // Ends the transaction, then shows what it held. A refused commit is kept, not
    // shown: it is shown at the end of a run that met no error of its own.
    const auto commitTransaction = [this, &transaction, &held, marking] {
        const bool committed = !transaction || !transaction->isActive() || transaction->commit();
        held.release();
        if (!marking || committed)
            return;
        if (!m_erroreMarcatura.isError())
            m_erroreMarcatura = dbClass->quvCnn.lastError();
        m_marcate = 0; // the clearing rolled back with the marks
    };
    db::Recordset &list = dbClass->listRs;
    const auto stop = [this, &list, &commitTransaction](const ErrorInfo &error) {
        list.close();
        commitTransaction();
        return fail(error);
    };
    // Counted as written, not from the database: after a refused clearing its marks
    // are an earlier run's, none of them to be exported now.
    // A mark refused because the file was written from outside ends the run: what it
    // reads is no longer the file it marks.
    const auto fileReplaced = [this] { return db::isReplacedFileError(m_erroreMarcatura); };
    if (marking && !marca(QStringLiteral("UPDATE SezAnag SET saExp = 0 WHERE (saExp <> 0)"), {}) && fileReplaced())
        return stop(m_erroreMarcatura);
    QVariantList params;
    if (mode != 0)
        params << code;
    if (!dbClass->listRsOpen(selectionSql(mode, includeExported), params) && !list.isOpen())
        return stop(list.lastError());

    const int selected = list.isOpen() ? list.recordCount() : 0;
    // The modules of every card of the database read at once, where that costs less
    // than the queries of each card checked. By callgrind on the benchmark workload of
    // 2,000 declarations, the queries cost 0.66 million instructions a declaration
    // checked, the whole read 0.42 million a declaration of the database (and some
    // 5 KB of memory) plus 0.19 million a declaration checked: they meet at 89% of the
    // declarations.
    std::optional<ModuliLetti> moduli;
    if (selected > 0) {
        const QVariant all = dbClass->quvCnn.scalar(QStringLiteral("SELECT count(*) FROM SezAnag"));
        try {
            if (all.isValid() && qint64(selected) * 10 >= all.toLongLong() * 9)
                moduli.emplace(dbClass->quvCnn);
        } catch (const CheckFailure &failure) {
            return stop(failure.error);
        }
    }
    emit selezionate(selected);
    // The checks' queries prepared once for the run, not once for each card.
    CheckStatements statements(dbClass->quvCnn);
    for (; list.isOpen() && !list.eof(); list.moveNext()) {
        ++m_counts[3];
        emit dichiarazioneIniziata(m_counts[3]);
        m_report.beginDeclaration(declarationOf(list));
        try {
            checkDeclaration(moduli ? &*moduli : nullptr, statements);
        } catch (const CheckFailure &failure) {
            return stop(failure.error);
        }
        m_report.flush();
        if (modoSviluppo && m_report.current().CodFisc.compare(CodiceFiscaleSviluppo, Qt::CaseInsensitive) == 0)
            m_report.setLevel(0);
        const int level = m_report.level();
        if (marking && level < 2) {
            if (marca(QStringLiteral("UPDATE SezAnag SET saExp = -1 WHERE (saID = ?)"), {m_report.current().saID}))
                ++m_marcate;
            else if (fileReplaced())
                return stop(m_erroreMarcatura);
        }
        ++m_counts[level];
        emit dichiarazioneContata(level);
        QCoreApplication::processEvents();
        if (m_cancel)
            break;
    }

    list.close();
    commitTransaction();
    if (fileReplaced())
        return fail(m_erroreMarcatura);
    if (m_erroreMarcatura.isError())
        avvisa(m_erroreMarcatura);
    if (m_report.isOpen()) {
        QCoreApplication::processEvents();
        m_report.close();
    }
    m_running = false;
    return m_cancel ? Esito::Annullata : Esito::Terminata;
}

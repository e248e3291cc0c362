#pragma once

#include "platform/text/ErrorInfo.h"
#include "verify/VerificaReport.h"

#include <QObject>
#include <QString>

class CheckStatements;
class ModuliLetti;

// One verification run over the selected declarations: selection in the shared
// look-up recordset, the checks of each declaration, counting by level, marking
// for the export, the event pump after each declaration and the cancel request.
// The dialog drives it and shows its progress; tests and the benchmark use it alone.
class VerificaRun : public QObject
{
    Q_OBJECT
public:
    enum class Esito { Terminata, Annullata, Errore };

    // The development test declarant: counted as correct in development mode.
    static const QString CodiceFiscaleSviluppo;

    // The selection of a run: mode 0 all, 1 the chamber `code`, any other value the
    // declaration `code`; exported declarations (ExpID other than 0) only when asked.
    static QString selectionSql(int mode, bool includeExported);

    explicit VerificaRun(QObject *parent = nullptr);

    // Start of a run: counters 0, no cancel request, running, report reset.
    void preparaVerifica();
    // The run itself (needs dbClass); afterwards the report is closed and listRs too.
    Esito verificaDichiarazioni(int mode, int code, bool includeExported, bool marking);
    // Honoured after the declaration being checked.
    void richiediAnnullamento() { m_cancel = true; }
    bool running() const { return m_running; }
    bool cancelRequested() const { return m_cancel; }

    int elaborate() const { return m_counts[3]; }
    int corrette() const { return m_counts[0]; }
    int daControllare() const { return m_counts[1]; }
    int errate() const { return m_counts[2]; }
    // After a run with marking: the declarations marked for the export, and why a
    // mark could not be written (none when every mark was). After a failed mark no
    // other is written; a refused clearing or commit, or a failed mark that rolled
    // back the run's transaction, leaves none of this run's, and the count is 0
    // although the database may hold an earlier run's marks.
    int marcate() const { return m_marcate; }
    const ErrorInfo &erroreMarcatura() const { return m_erroreMarcatura; }

    VerificaReport &report() { return m_report; }

signals:
    // The number of declarations selected (0 for none), before the first is checked.
    void selezionate(int count);
    // Declaration number `processed` (1-based) is being checked.
    void dichiarazioneIniziata(int processed);
    // The declaration just checked counted under `level`.
    void dichiarazioneContata(int level);

private:
    // The end of a run stopped by `error`, after its transaction ended: the report
    // closed and the error shown.
    Esito fail(const ErrorInfo &error);
    // Shows the run's first database error, once the run's transaction has ended;
    // one met after it adds no box.
    void avvisa(const ErrorInfo &error);
    bool checkDeclaration(const ModuliLetti *moduli, CheckStatements &statements);

    VerificaReport m_report;
    int m_counts[4] = {0, 0, 0, 0};
    int m_marcate = 0;
    ErrorInfo m_erroreMarcatura;
    bool m_cancel = false;
    bool m_running = false;
    bool m_avvisato = false;
};

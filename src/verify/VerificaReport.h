#pragma once

#include "verify/Kg.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The declaration being checked, as the run's declaration list holds it.
struct Dichiarazione
{
    qint64 saID = 0;
    QString CodFisc{};
    QString RagSoc{};
    QVariant REA{};
    QVariant via{};
    QVariant civico{};
    QString comDesc{};
    QString prvDesc{};
    QVariant vfuAut208{}, vfuAut216{}, raeeAut208{}, raeeAut216{};
};

// The verification state of one run and the report file it writes: the current
// declaration's level (0 correct, 1 to check, 2 wrong), the only-registry flag,
// the report file (opened by the run's first entry, emptied then) and the key of
// the declaration whose heading block was written last.
//
// The file is Windows-1252 text, every line ending in CR LF:
//   ******************* ATTENZIONE *******************      banner, once per run
//   (heading block, once per declaration with entries)
//   **ERRORE** Se non corretto, impedisce l'esportazione della dichiarazione!
//   ---------> entry text
//              continuation line
//              Label: 1.234,500 Kg - Label: 1.000 Kg             compared values
class VerificaReport
{
public:
    // The report's folder for every run: the executable's folder unless a test
    // points it elsewhere (empty: back to the executable's folder).
    static void setFolder(const QString &folder);
    // The report's path: folder, "Quv", the processing year, "Err.txt".
    static QString fileErrori();

    VerificaReport();
    ~VerificaReport();

    // Start of a run: file not open, no heading written, no write failure.
    void reset();
    // Start of a declaration: level 0, only-registry set.
    void beginDeclaration(const Dichiarazione &d);
    const Dichiarazione &current() const { return m_current; }

    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    bool soloAnagrafica() const { return m_soloAnagrafica; }
    void clearSoloAnagrafica() { m_soloAnagrafica = false; }

    void segnalaErrore(const QString &text);
    void segnalaAvviso(const QString &text);
    void scriviRiga(const QString &text);
    // Compared values in kilograms; the third pair is optional.
    void scriviConfronto(const QString &label1, Kg value1, const QString &label2, Kg value2,
                         const std::optional<std::pair<QString, Kg>> &third = std::nullopt);
    void scriviIntestazione();

    bool isOpen() const { return m_file.isOpen(); }
    // Writes out what is buffered; false (once reported) on a write failure.
    bool flush();
    // End of the run: flushes and closes the file.
    void close();
    // True when creating or writing the file failed during this run.
    bool failed() const { return m_failed; }

    // Told once per run of the first failure: the path and the system's reason.
    void setFailureHandler(std::function<void(const QString &path, const QString &reason)> handler)
    {
        m_onFailure = std::move(handler);
    }

private:
    void entry(const QString &kind, const QString &text);
    void line(const QString &text);
    void fail(int error);

    Dichiarazione m_current;
    int m_level = 0;
    bool m_soloAnagrafica = true;
    qint64 m_lastHeading = 0;
    QFile m_file;
    QByteArray m_pending; // lines not yet written: written at each flush()
    bool m_failed = false;
    std::function<void(const QString &, const QString &)> m_onFailure;
};

// The text of the compared-values line (without its leading blanks and line end).
QString confrontoText(const QString &label1, Kg value1, const QString &label2, Kg value2,
                      const std::optional<std::pair<QString, Kg>> &third = std::nullopt);

// The system's reason for an errno value, in Italian.
QString motivoErrore(int error);

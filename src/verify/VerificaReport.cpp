/*
 * Writes the check report file and tracks each declaration's verification level. Entries are
 * encoded as Windows-1252 into a pending buffer that flush() writes out. The file is opened and
 * truncated by the first entry of a run, and a heading block is written whenever the declaration
 * changes. The first write or open failure of a run is recorded once and passed to the failure
 * handler, and lines written after a failed open are dropped. confrontoText formats compared
 * quantities, switching from kilograms to tonnes when every value is a whole number of tonnes.
 */
#include "verify/VerificaReport.h"

#include "app/core/QuvClass.h"
#include "platform/text/Cp1252.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

// Shared by every report; empty means the executable's folder.
QString reportFolder;

const char *const crlf = "\r\n";

QString text(const QVariant &v)
{
    // Invalid and null variants both print as empty text.
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// A value text without the decimal part when it is a whole number of kilograms.
bool dropDecimals(QString &value)
{
    // Only values ending in three zero decimals lose their decimal part: "1.234,000" becomes
    // "1.234", while "1.234,500" stays as it is.
    if (!value.endsWith(QLatin1String("000")))
        return false;
    value.chop(4);
    return true;
}

} // namespace

void VerificaReport::setFolder(const QString &folder)
{
    reportFolder = folder;
}

QString VerificaReport::fileErrori()
{
    QString folder = reportFolder.isEmpty() ? QCoreApplication::applicationDirPath() : reportFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const int year = quvClass ? quvClass->AnnoElaborazione() : 2013;
    return folder + QStringLiteral("Quv%1Err.txt").arg(year);
}

VerificaReport::VerificaReport() = default;

VerificaReport::~VerificaReport()
{
    close();
}

void VerificaReport::reset()
{
    if (m_file.isOpen()) {
        // Pending lines are written without error checking before the file is closed, so nothing
        // buffered is lost across runs.
        m_file.write(m_pending);
        m_file.close();
    }
    m_pending.clear();
    m_lastHeading = 0;
    m_failed = false;
    m_level = 0;
    m_soloAnagrafica = true;
}

void VerificaReport::beginDeclaration(const Dichiarazione &d)
{
    m_current = d;
    m_level = 0;
    m_soloAnagrafica = true;
}

void VerificaReport::fail(int error)
{
    // Only the first failure of a run reaches the handler.
    if (m_failed)
        return;
    m_failed = true;
    if (m_onFailure)
        m_onFailure(m_file.fileName().isEmpty() ? fileErrori() : m_file.fileName(), motivoErrore(error));
}

void VerificaReport::line(const QString &text)
{
    // With the file not open, for example after a failed open, lines are discarded.
    if (!m_file.isOpen())
        return;
    cp1252::encodeTo(m_pending, text);
    m_pending += crlf;
}

bool VerificaReport::flush()
{
    if (!m_file.isOpen())
        return !m_failed;
    // errno is cleared first so that a failure reports the cause from this write and not an
    // earlier one.
    errno = 0;
    if (!m_pending.isEmpty()) {
        if (m_file.write(m_pending) != m_pending.size())
            fail(errno);
        m_pending.truncate(0); // keeps its room for the next declaration
    }
    if (!m_file.flush())
        fail(errno);
    return !m_failed;
}

void VerificaReport::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    m_file.close();
}

void VerificaReport::scriviIntestazione()
{
    // Several entries for the same declaration share one heading block; reset() sets the last key
    // back to 0.
    if (m_current.saID == m_lastHeading)
        return;
    // A failed open is not retried within the same run.
    if (!m_file.isOpen() && !m_failed) {
        m_file.setFileName(fileErrori());
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(errno);
        } else {
            line(QStringLiteral("******************* ATTENZIONE *******************"));
            line(QStringLiteral("Si ricorda che il programma non segnala errori se"));
            line(QStringLiteral("il controllo evidenzia differenze inferiori al 5%."));
            line(QStringLiteral("**************************************************"));
            line(QString());
        }
    }
    m_lastHeading = m_current.saID;
    line(QString());
    line(QStringLiteral("------------ CONTROLLO DI CONGRUENZA ------------"));
    line(QStringLiteral("Nome o Ragione sociale: ") + m_current.RagSoc);
    line(QStringLiteral("Codice fiscale: ") + m_current.CodFisc);
    line(QStringLiteral("Unità locale sita in:"));
    line(QStringLiteral("Comune: ") + m_current.comDesc);
    line(QStringLiteral("Provincia: ") + m_current.prvDesc);
    line(QStringLiteral("Via: ") + text(m_current.via) + QStringLiteral(" Civico: ") + text(m_current.civico));
    line(QStringLiteral("REA: ") + text(m_current.REA));
    line(QStringLiteral("------------ ELENCO ERRORI RILEVATI ------------"));
    line(QString());
}

void VerificaReport::entry(const QString &kind, const QString &text)
{
    scriviIntestazione();
    line(kind);
    line(QStringLiteral("---------> ") + text);
}

void VerificaReport::segnalaErrore(const QString &text)
{
    // An error always sets level 2.
    m_level = 2;
    entry(QStringLiteral("**ERRORE** Se non corretto, impedisce l'esportazione della dichiarazione!"), text);
}

void VerificaReport::segnalaAvviso(const QString &text)
{
    // A warning raises level 0 to 1 but never lowers an error.
    if (m_level == 0)
        m_level = 1;
    entry(QStringLiteral("ATTENZIONE Il dato va verificato al fine di essere sicuri della sua correttezza!"), text);
}

void VerificaReport::scriviRiga(const QString &text)
{
    line(QStringLiteral("           ") + text);
}

void VerificaReport::scriviConfronto(const QString &label1, Kg value1, const QString &label2, Kg value2,
                                     const std::optional<std::pair<QString, Kg>> &third)
{
    line(QStringLiteral("           ") + confrontoText(label1, value1, label2, value2, third));
    line(QString());
}

QString confrontoText(const QString &label1, Kg value1, const QString &label2, Kg value2,
                      const std::optional<std::pair<QString, Kg>> &third)
{
    QString v1 = value1.format(), v2 = value2.format();
    QString v3 = third ? third->second.format() : QStringLiteral("0");
    const bool whole1 = dropDecimals(v1), whole2 = dropDecimals(v2);
    // Without a third value, the third check always passes and never blocks the switch to tonnes.
    const bool whole3 = third ? dropDecimals(v3) : true;
    // A whole-kilogram value counts as tonnes when it is "0" or ends in "000". For example,
    // "2.000,000" and "5.000,000" print as "2 t" and "5 t", but if either value were "1.500,000"
    // both would stay in Kg.
    const auto tonnes = [](const QString &v) { return v == QLatin1String("0") || v.endsWith(QLatin1String("000")); };
    QString unit = QStringLiteral(" Kg");
    if (whole1 && whole2 && whole3 && tonnes(v1) && tonnes(v2) && tonnes(v3)) {
        for (QString *v : {&v1, &v2, &v3}) {
            // "0" has nothing to chop and is printed as "0 t".
            if (*v != QLatin1String("0"))
                v->chop(4);
        }
        unit = QStringLiteral(" t");
    }
    QString out = label1 + QStringLiteral(": ") + v1 + unit + QStringLiteral(" - ") + label2 + QStringLiteral(": ") + v2
        + unit;
    if (third)
        out += QStringLiteral(" - ") + third->first + QStringLiteral(": ") + v3 + unit;
    return out;
}

QString motivoErrore(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case ENOENT:
        return QStringLiteral("cartella o file inesistente");
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    case EROFS:
        return QStringLiteral("disco in sola lettura");
    case EISDIR:
        return QStringLiteral("il nome indica una cartella");
    case ENOTDIR:
        return QStringLiteral("il percorso non indica una cartella");
    case EDQUOT:
        return QStringLiteral("quota disco superata");
    case EIO:
        return QStringLiteral("errore di input/output");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENAMETOOLONG:
        return QStringLiteral("nome del file troppo lungo");
    default:
        // An errno value without a known reason is given with its number.
        return QStringLiteral("errore di sistema n. %1").arg(error);
    }
}

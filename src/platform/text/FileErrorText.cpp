/*
 * Builds Italian messages for failed file operations. cause turns an errno value into a short
 * phrase: it is empty for 0, and a numbered phrase covers any value it does not list.
 * fileErrorDescription puts that phrase into a sentence that names the absolute path with native
 * separators, and the Replace step gets its own wording. fileErrorReason gives the phrase alone as
 * a capitalised sentence.
 */
#include "platform/text/FileErrorText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace italian {

namespace {

QString cause(FileStep step, int err)
{
    switch (err) {
    case 0: return QString();
    // Only Open reports the file itself as missing; for the other steps ENOENT means the folder is
    // missing.
    case ENOENT: return step == FileStep::Open ? QStringLiteral("il file non esiste") : QStringLiteral("la cartella non esiste");
    case ENOTDIR: return QStringLiteral("un elemento del percorso non è una cartella");
    case EISDIR: return QStringLiteral("esiste una cartella con lo stesso nome");
    case EACCES:
    case EPERM: return QStringLiteral("accesso negato");
    case EROFS: return QStringLiteral("il disco è di sola lettura");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disco pieno");
    case EFBIG: return QStringLiteral("il file è troppo grande");
    case EIO: return QStringLiteral("errore di lettura o scrittura del disco");
    case ENAMETOOLONG: return QStringLiteral("il nome è troppo lungo");
    case ELOOP: return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("il file è in uso da un altro programma");
    case EMFILE:
    case ENFILE: return QStringLiteral("troppi file aperti");
    default: return QStringLiteral("errore di sistema n. %1").arg(err);
    }
}

} // namespace

QString fileErrorDescription(FileStep step, int err, const QString &path)
{
    // A relative path is shown resolved against the current directory.
    const QString file = QLatin1Char('"') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QLatin1Char('"');
    // The reason is appended in parentheses only when one is known.
    if (step == FileStep::Replace) {
        const QString reason = cause(step, err);
        return QStringLiteral("Impossibile salvare il file %1: nella sua cartella non si può creare il file temporaneo "
                              "per il salvataggio%2. Il file resta com'è.")
            .arg(file, reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
    // Write is the fallback for any step other than Open and Create, since Replace has already
    // returned.
    const QString what = step == FileStep::Open     ? QStringLiteral("Impossibile aprire il file %1").arg(file)
                       : step == FileStep::Create ? QStringLiteral("Impossibile creare il file %1").arg(file)
                                                  : QStringLiteral("Impossibile scrivere il file %1").arg(file);
    const QString reason = cause(step, err);
    return reason.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + reason + QLatin1Char('.');
}

QString fileErrorReason(int err)
{
    const QString reason = cause(FileStep::Create, err);
    // Passing Create makes ENOENT read as a missing folder.
    return reason.isEmpty() ? reason : reason.front().toUpper() + reason.mid(1) + QLatin1Char('.');
}

} // namespace italian

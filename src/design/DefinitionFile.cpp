/*
 * Reads and writes form definition files with Italian error text, turns the settings a FormHost
 * dropped or clamped while loading into report lines and a warning, and drives the command-line
 * rewrite. rewrite chains readFile, FormHost::loadXml, droppedLines and writeFile, and stops at
 * the first failure, so a file whose load would lose settings is never written. rewriteAll runs
 * rewrite on each path, prints every problem after its path and folds the results into an exit
 * status. writeFile checks the read-only marks on the file and its folder before it hands the
 * bytes to disk::ReplacingFile.
 */
#include "design/DefinitionFile.h"

#include "controls/form/FormHost.h"
#include "platform/disk/ReplacingFile.h"
#include "platform/text/FileErrorText.h"
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>

#include <cerrno>

namespace design {

namespace {

// errno of the failed open; when it left none, what the path itself shows.
int failure(const QString &path)
{
    // errno is read right after the failed open, and readFile clears it first, so a value left by
    // an earlier call is not reported.
    if (const int err = errno; err != 0)
        return err;
    // An open can fail on a folder without setting errno; EISDIR then names that case, and 0 means
    // no cause is known.
    return QFileInfo(path).isDir() ? EISDIR : 0;
}

} // namespace

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    // Cleared so that failure() sees only what this open sets.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = italian::fileErrorDescription(italian::FileStep::Open, failure(path), path);
        return false;
    }
    *data = file.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    // Checked on the bits, which bind even the administrator. A save makes a new file
    // in the folder even when the definition is there already.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The file's own mark is skipped when the path names a folder, so that case is left to the
    // folder check and the replacing write.
    if (!info.isDir() && ui::isMarkedReadOnly(path)) {
        *error = QStringLiteral("Il file \"%1\" è di sola lettura: impossibile salvare la definizione.")
                     .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        return false;
    }
    // Checked only when the folder exists; a missing folder is left for the replacing write to
    // report.
    if (QFileInfo(folder).isDir() && ui::isMarkedReadOnly(folder)) {
        *error = QStringLiteral("La cartella \"%1\" è di sola lettura: impossibile salvare la definizione.")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    disk::ReplacingFile file(path);
    // The checks short-circuit, so commit runs only after open and write both succeed; the reason
    // for any failure comes from the file object.
    if (!file.open() || !file.write(data) || !file.commit()) {
        *error = file.errorText();
        return false;
    }
    return true;
}

QStringList droppedLines(const FormHost &host)
{
    QStringList out;
    for (const FormHost::DroppedProperty &p : host.droppedProperties()) {
        const QString where = QStringLiteral("riga %1, %2: ").arg(p.line).arg(p.control);
        switch (p.problem) {
        case FormHost::DroppedProperty::Unknown:
            out << where + QStringLiteral("proprietà \"%1\" sconosciuta").arg(p.property);
            break;
        case FormHost::DroppedProperty::Unreadable:
            out << where + QStringLiteral("valore \"%1\" della proprietà \"%2\" non valido").arg(p.value, p.property);
            break;
        case FormHost::DroppedProperty::OutOfRange:
            out << where + QStringLiteral("valore \"%1\" della proprietà \"%2\" fuori dall'intervallo (%3)")
                               .arg(p.value, p.property, p.range);
            break;
        case FormHost::DroppedProperty::Clamped:
            out << where + QStringLiteral("valore \"%1\" della proprietà \"%2\" oltre i limiti (%3): letto come %4")
                               .arg(p.value, p.property, p.range).arg(p.taken);
            break;
        }
    }
    return out;
}

QString droppedWarning(const FormHost &host, const QString &path)
{
    QStringList lines = droppedLines(host);
    if (lines.isEmpty())
        return QString();
    constexpr qsizetype kShown = 10;
    // Example: with 13 lines, the first 10 are kept and "e altre 3" is added.
    if (lines.size() > kShown) {
        const qsizetype more = lines.size() - kShown;
        lines.resize(kShown);
        lines << QStringLiteral("e altre %1").arg(more);
    }
    bool lost = false, kept = false, clamped = false;
    // Scans the full list, not the cut one, so a note still appears when its kind occurs only
    // after the tenth line; Unknown and Unreadable both set lost.
    for (const FormHost::DroppedProperty &p : host.droppedProperties())
        (p.problem == FormHost::DroppedProperty::OutOfRange ? kept
         : p.problem == FormHost::DroppedProperty::Clamped  ? clamped
                                                            : lost) = true;
    QString text = QStringLiteral("Attenzione, \"%1\" contiene impostazioni non valide:\n%2")
                       .arg(QFileInfo(path).fileName(), lines.join(QLatin1Char('\n')));
    if (lost)
        text += QStringLiteral("\nSalvando il form, le proprietà sconosciute e i valori non validi andranno persi.");
    if (kept)
        text += QStringLiteral("\nI valori fuori dall'intervallo restano come sono finché non vengono corretti.");
    if (clamped)
        text += QStringLiteral("\nI valori oltre i limiti sono letti e salvati come il limite più vicino.");
    return text;
}

bool rewrite(const QString &path, QStringList *problems)
{
    QByteArray xml;
    QString error;
    // A widget that is never shown hosts the form for the load, so no window opens during a
    // rewrite.
    QWidget form;
    FormHost host(&form, false);
    if (!readFile(path, &xml, &error)) {
        *problems << error;
        return false;
    }
    if (!host.loadXml(xml)) {
        *problems << host.error();
        return false;
    }
    // Any dropped or clamped setting stops the rewrite before writing, and the caller gets those
    // lines followed by "il file resta invariato".
    if (const QStringList dropped = droppedLines(host); !dropped.isEmpty()) {
        *problems << dropped << QStringLiteral("il file resta invariato");
        return false;
    }
    if (!writeFile(path, host.saveXml(), &error)) {
        *problems << error;
        return false;
    }
    return true;
}

int rewriteAll(const QStringList &paths, QTextStream &err)
{
    // With no path named, the usage is printed and the status is 2.
    if (paths.isEmpty()) {
        err << "Uso: quv-design [FILE.form]\n"
               "     quv-design --riscrivi FILE.form...\n"
               "Con --riscrivi ogni file è riscritto nel testo canonico, senza aprire la finestra;\n"
               "un file con impostazioni non valide resta com'è.\n";
        err.flush();
        return 2;
    }
    bool ok = true;
    for (const QString &path : paths) {
        QStringList problems;
        // rewrite comes before ok, so every file is still tried after a failure; with ok first, &&
        // would skip the remaining files.
        ok = rewrite(path, &problems) && ok;
        for (const QString &p : problems)
            err << path << ": " << p << "\n";
    }
    err.flush();
    return ok ? 0 : 1;
}

} // namespace design

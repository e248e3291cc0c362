/*
 * Links the program's databases for the linking dialog. collega checks and opens the current
 * database file when it has changed, resets the current declarant and writes the new path to the
 * settings. It then always goes on to collegaAnnoPrecedente for the previous year's folder. That
 * step looks for the two previous-year files and asks whether to go on when some are missing. It
 * opens what it found and records the folder only when at least one file linked; otherwise
 * scollegaAnnoPrecedente forgets it. A false result keeps the dialog open.
 */
#include "app/shell/Linker.h"

#include "app/core/DbClass.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString currentKey()
{
    // Settings key of the current database path, e.g. "Quv2012" when the declaration year is 2012.
    return QStringLiteral("Quv%1").arg(quvClass->AnnoDichiarazione());
}

QString previousKey()
{
    // One year earlier, e.g. "Quv2011", for the previous year's folder.
    return QStringLiteral("Quv%1").arg(quvClass->AnnoDichiarazione() - 1);
}

int askOld(const QString &text)
{
    // MbDefButton2 makes No the default answer, so pressing Enter does not go on.
    return ui::messageBox(text, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2,
                          QStringLiteral("Collega archivi anno precedente"));
}

void tellOld(const QString &text)
{
    ui::messageBox(text, ui::MbOk | ui::MbIconInformation, QStringLiteral("Collega archivi anno precedente"));
}

} // namespace

bool Linker::esisteFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool Linker::openChosenFile(const QString &path, bool &readOnly, ErrorInfo &error, bool &quvDatabase)
{
    // A test replacement, when set, takes the place of the real check entirely.
    if (openForCheck)
        return openForCheck(path, readOnly, error, quvDatabase);
    db::Connection check;
    // Opened for writing so the connection can report whether the file can actually be written.
    if (!check.open(path, db::Access::ReadWrite)) {
        error = check.lastError();
        return false;
    }
    readOnly = check.isReadOnly();
    quvDatabase = DbClass::isQuvDatabase(check);
    return true;
}

bool Linker::verificaDatabase(const QString &path)
{
    bool readOnly = false;
    ErrorInfo error;
    bool quvDatabase = false;
    // isFree runs first and the open is skipped when it fails, so error describes whichever step
    // failed.
    if (!dbClass->isFree(path, error) || !openChosenFile(path, readOnly, error, quvDatabase))
        return showError(QStringLiteral("Connessione database QUV"), error);
    if (!quvDatabase) {
        ui::messageBox(QStringLiteral("Attenzione, il file selezionato non è un database QUV"),
                       ui::MbOk | ui::MbIconError, QStringLiteral("Connessione database QUV"));
        return false;
    }
    // The declarations are written to this file: one that can only be read is refused.
    if (readOnly) {
        ui::messageBox(QStringLiteral("Attenzione, il file selezionato è di sola lettura"),
                       ui::MbOk | ui::MbIconError, QStringLiteral("Connessione database QUV"));
        return false;
    }
    return true;
}

bool Linker::collega(const QString &currentFile, const QString &oldFolder)
{
    // Names are compared ignoring case. A file that is already open is not checked or reopened
    // again, and only the previous-year step runs.
    if (currentFile.compare(dbClass->quvDbFilename, Qt::CaseInsensitive) != 0 || !dbClass->quvDbOpened()) {
        if (!verificaDatabase(currentFile))
            return false;
        // The declarant belongs to the old file, so the declarant and its saved Sa1ID are cleared
        // before the new file is opened.
        dbClass->quvDbFilename = currentFile;
        quvClass->Utente.clear();
        quvClass->CodiceFiscale.clear();
        quvClass->Sa1ID = 0;
        quvClass->RifID = 0;
        quvClass->IntID = 0;
        quvClass->writeIniFile(QStringLiteral("Path"), currentKey(), currentFile);
        quvClass->writeIniFile(QStringLiteral("Quv"), QStringLiteral("Sa1ID"), QStringLiteral("0"));
        if (mainForm)
            mainForm->setDeclarantText(QString());
        const bool opened = dbClass->openQuvDb();
        // Status records whether the new file opened; the previous-year folder is handled either
        // way.
        if (modalClass)
            modalClass->Status = opened;
    }
    return collegaAnnoPrecedente(oldFolder);
}

bool Linker::collegaAnnoPrecedente(const QString &oldFolder)
{
    if (oldFolder.isEmpty()) {
        // An empty folder unlinks the previous year only when one was linked, and it is never
        // refused.
        if (!dbClass->oldDbPath.isEmpty())
            scollegaAnnoPrecedente();
        return true;
    }
    const QString base = QDir(oldFolder).absolutePath();
    bool anag = esisteFile(base + QStringLiteral("/QUV12ANA.MDB"));
    bool data = esisteFile(base + QStringLiteral("/QUV12DAT.MDB"));
    // The files are found without regard to the case of their names.
    const QString previous = dbClass->oldDbPath;
    // oldFileName searches in oldDbPath, so the new folder is set before the search. It is put
    // back when neither file is found.
    dbClass->oldDbPath = oldFolder;
    anag = anag || !dbClass->oldFileName(1).isEmpty();
    data = data || !dbClass->oldFileName(2).isEmpty();
    if (!anag && !data) {
        dbClass->oldDbPath = previous;
        // Answering No returns false and keeps the dialog open; answering Yes forgets the previous
        // year.
        if (askOld(QStringLiteral("Attenzione,\ndatabase QUV12ANA.MDB e QUV12DAT.MDB non trovati nel percorso selezionato.\n"
                                  "Le operazioni di importazione delle anagrafiche e delle dichiarazioni dell'anno "
                                  "precedente verranno disabilitate.\n\nProcedo lo stesso?"))
            != ui::IdYes)
            return false;
        scollegaAnnoPrecedente();
        return true;
    }
    if (!anag) {
        if (askOld(QStringLiteral("Attenzione,\ndatabase QUV12ANA.MDB non trovato nel percorso selezionato.\n"
                                  "L'operazione di importazione delle anagrafiche dell'anno precedente verrà "
                                  "disabilitata.\n\nProcedo lo stesso?"))
            != ui::IdYes)
            return false;
        dbClass->oldAnagLinked = false;
    }
    if (!data) {
        if (askOld(QStringLiteral("Attenzione,\ndatabase QUV12DAT.MDB non trovato nel percorso selezionato.\n"
                                  "Il tasto SA1 anno precedente verrà disabilitato.\n\nProcedo lo stesso?"))
            != ui::IdYes)
            return false;
        dbClass->oldDataLinked = false;
    }
    // A file that was found but does not open is reported and counted as missing, without asking.
    if (anag) {
        dbClass->oldAnagLinked = dbClass->openOldConnection(1);
        if (!dbClass->oldAnagLinked) {
            tellOld(QStringLiteral("Attenzione,\nerrore in collegamento con il database QUV12ANA.MDB.\n"
                                   "L'operazione di importazione delle anagrafiche dell'anno precedente verrà "
                                   "disabilitata."));
            anag = false;
        }
    }
    if (data) {
        dbClass->oldDataLinked = dbClass->openOldConnection(2);
        if (!dbClass->oldDataLinked) {
            tellOld(QStringLiteral("Attenzione,\nerrore in collegamento con il database QUV12DAT.MDB.\n"
                                   "Il tasto SA1 anno precedente verrà disabilitato."));
            data = false;
        }
    }
    // The folder is saved only when at least one file linked. With neither, the previous year is
    // forgotten as if no folder had been given.
    if (anag || data)
        quvClass->writeIniFile(QStringLiteral("PATH"), previousKey(), oldFolder);
    else
        scollegaAnnoPrecedente();
    return true;
}

void Linker::scollegaAnnoPrecedente()
{
    dbClass->oldDbPath.clear();
    dbClass->oldAnagLinked = false;
    dbClass->oldDataLinked = false;
    // An empty value under the previous-year key clears the saved folder.
    quvClass->writeIniFile(QStringLiteral("PATH"), previousKey(), QString());
}

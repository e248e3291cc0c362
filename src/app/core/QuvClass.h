#pragma once

#include <QString>

// The application state: the fixed facts of this release, the program folder, the
// message-box title, the registered user, the current declarant, declaration and
// cards, and the settings file "quv2013.ini" in the program folder.
class QuvClass
{
public:
    // `programFolder` is where the settings file lives; a trailing "/" is added
    // unless it already ends in one.
    explicit QuvClass(const QString &programFolder);
    // Writes "Sa1ID", "RifID" and "IntID" of section "Quv", when a current database
    // was opened in this run.
    ~QuvClass();

    QuvClass(const QuvClass &) = delete;
    QuvClass &operator=(const QuvClass &) = delete;

    // The program folder: the executable's folder, or "Quv2013/" in the home folder
    // in development mode.
    static QString programFolder(bool modoSviluppo, const QString &executableFolder,
                                 const QString &homeFolder);

    int quvType = 0;
    QString Utente;
    QString CodiceFiscale;
    int Sa1ID = 0;
    int RifID = 0;
    int IntID = 0;
    // A current database was opened: the three keys are this copy's to write. A copy
    // that never opened one (another copy held it) leaves them as the file has them.
    bool databaseOpened = false;

    int AnnoElaborazione() const { return m_annoElaborazione; }
    int AnnoDichiarazione() const { return m_annoElaborazione - 1; }
    QString DataRilascio() const { return m_dataRilascio; }
    QString Path() const { return m_path; }
    QString Caption() const { return m_caption; }
    QString HelpFile() const { return m_helpFile; }
    QString iniFileName() const;

    QString getIniFile(const QString &sezione, const QString &chiave, const QString &defValue) const;
    int getIniInt(const QString &sezione, const QString &chiave) const;
    // A write that fails is said once, naming the file.
    void writeIniFile(const QString &sezione, const QString &chiave, const QString &valore) const;

private:
    int m_annoElaborazione = 2013;
    QString m_dataRilascio;
    QString m_path;
    QString m_caption;
    QString m_helpFile;
    mutable bool m_iniFailureShown = false;
};

// The one application-state object, from start-up to shutdown.
extern QuvClass *quvClass;

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

struct ErrorInfo;

namespace db {
class Connection;
class DatabaseLock;
class Recordset;
class OldDatabaseSource;
enum class LockType;
} // namespace db

// The database object: the connection to the current database file through which
// every form reads and writes, the shared look-up recordset, and a second
// connection that reads the previous year's two files.
//
// SQL takes its values as a list bound to the "?" marks of the text.
class DbClass
{
public:
    // Reads the current file and the previous year's folder from the settings file
    // of `quvClass`; opens nothing.
    DbClass();
    // Closes the look-up recordset, the second connection and the current one.
    ~DbClass();
    DbClass(const DbClass &) = delete;
    DbClass &operator=(const DbClass &) = delete;

private:
    std::unique_ptr<db::Connection> m_quvCnn;
    std::unique_ptr<db::Recordset> m_listRs;

public:
    // The connection to the current database file.
    db::Connection &quvCnn;
    // The shared look-up recordset: every use reopens it.
    db::Recordset &listRs;

    // Config.CnfDbVer of the file last opened ("" when null); nothing reads it.
    QString quvDbVersion;
    // Full name of the current database file.
    QString quvDbFilename;
    // Folder of the previous year's files; empty when none is linked.
    QString oldDbPath;
    // The previous year's data and registry files opened when last tried.
    bool oldDataLinked = false;
    bool oldAnagLinked = false;

    bool quvDbOpened() const;
    // Opens the file named by quvDbFilename (an empty name fails without a message;
    // an open failure shows "Connessione database QUV"), reads Config, creates the
    // program's indexes a writable program database lacks, then links the previous
    // year's files when their folder is set, forgetting the folder (here and in the
    // settings file) when neither opens. While open, the file is held by
    // its lock file (db::DatabaseLock): a file another copy of the program holds is
    // not opened and is reported as a database in use.
    bool openQuvDb();
    // False, with the error of a database in use, when another copy of the program
    // holds `databaseFile`. The file this object holds, under any name, is free to
    // it: that is found by device and inode before anything is opened, as closing a
    // descriptor of the open file would drop SQLite's locks on it.
    bool isFree(const QString &databaseFile, ErrorInfo &error) const;
    // Checks the open current file as the linking dialog checks a chosen one. When
    // it is no program database (isQuvDatabase) it is closed again with a message
    // (so it counts as a file that does not open) and the result is false; a file
    // that can only be read is reported and stays open.
    //
    // While the open file lacks a table or column of the program, a statement
    // refused for a missing table or column, and a save that sets a field its
    // recordset lacks, are reported as a file damaged or replaced, naming the file.
    bool verificaQuvDb();
    // True when `tables` hold the ten tables of a program database, names compared
    // without regard to case.
    static bool hasQuvTables(const QStringList &tables);
    // True when the file of `cnn` holds the ten tables as tables and every other table
    // of the program as a table or a view that compiles, each with all its columns
    // (programSchema::missing). Refused: a file lacking any of them, one of the ten
    // held by a view, a program table's name held by a view that no longer compiles,
    // a file whose list of tables cannot be read. Tables, views and columns of the
    // file's own are not read and do not matter, broken or not.
    static bool isQuvDatabase(db::Connection &cnn);
    // Makes the second connection hold the registry file (1) or the data file (any
    // other value) of oldDbPath; true only when queries on that file can run. File
    // names are matched without regard to case.
    bool openOldConnection(int oldDatabase);
    // The second connection as openOldConnection left it; null when it holds no file.
    db::Connection *oldConnection() const { return m_oldCnn.get(); }
    // Runs an action statement on the current file; an error is shown by showError
    // without context (notice::error: inside a transaction its owner holds the box
    // with a notice::Hold until the transaction has ended) and gives false.
    bool Execute(const QString &pSql, const QVariantList &params = {});
    // A new recordset on the current file, owned by the caller: open, or closed with
    // the reason in its lastError().
    std::unique_ptr<db::Recordset> quvRs(const QString &sqlString, db::LockType openMode,
                                         const QVariantList &params = {});
    // Reopens listRs, read-only, on the current file; true when it holds a row.
    // On error false, with the reason in listRs.lastError().
    bool listRsOpen(const QString &sqlString, const QVariantList &params = {});
    // Reopens listRs on the previous year's registry file (anagDb) or data file; true
    // when the query ran, also without rows. No message.
    bool oldRsOpen(const QString &sqlString, bool anagDb, const QVariantList &params = {});
    // Name, postcode, province name and province abbreviation of a municipality
    // (nulls as ""); nothing when the municipality or its province is not found.
    std::optional<QStringList> comuneDaIstat(qint64 istatProv, qint64 istatCom);

    // Another reader of the previous year's files (Access files, for instance).
    void setOldDatabaseSource(std::unique_ptr<db::OldDatabaseSource> source);
    // The full name of a previous year's file in oldDbPath, found without regard to
    // case; empty when there is none.
    QString oldFileName(int oldDatabase) const;

private:
    void closeOldConnection();
    void closeQuvDb();

    std::unique_ptr<db::DatabaseLock> m_quvLock;
    std::unique_ptr<db::OldDatabaseSource> m_oldSource;
    std::unique_ptr<db::Connection> m_oldCnn;
    int m_oldHeld = 0;
    QString m_oldHeldPath;
};

// The one database object, from start-up to shutdown.
extern DbClass *dbClass;

/*
 * Keeps the program's single connection to its database file, held under a file lock, beside at
 * most one connection to a previous year's file. The constructor reads both paths from the ini
 * file through quvClass. openQuvDb then locks and opens the file, reads Config, adds missing
 * indexes and links the old files, and verificaQuvDb afterwards rejects a file lacking the
 * program's tables. listRs is one shared recordset for lists, open on either connection, so it is
 * closed whenever its connection goes. The error review turns any failed statement into a
 * replaced-file error when the file no longer has the program's schema.
 */
#include "app/core/DbClass.h"

#include "app/core/Notices.h"
#include "app/core/ProgramSchema.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseLock.h"
#include "platform/db/ErrorText.h"
#include "platform/db/OldDatabase.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageStyle.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

DbClass *dbClass = nullptr;

namespace {

const QString PathSection = QStringLiteral("PATH");

int declarationYear()
{
    // Without quvClass the year is 2012, so the keys become "Quv2012" and "Quv2011".
    return quvClass ? quvClass->AnnoDichiarazione() : 2012;
}

// "Quv2012": the key of the current file; "Quv2011": the previous year's folder.
QString currentFileKey()
{
    return QStringLiteral("Quv%1").arg(declarationYear());
}

QString oldFolderKey()
{
    return QStringLiteral("Quv%1").arg(declarationYear() - 1);
}

// A lock file written on another computer: the user says whether that copy is gone.
bool askTakeOver(const QString &question)
{
    return notice::box(question, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2,
                       QStringLiteral("Connessione database QUV"))
        == ui::IdYes;
}

// Lower-case names, matched case-insensitively by hasQuvTables against the file's table names.
const char *const RequiredTables[] = {"attivita", "codici", "comuni", "config", "ditte",
                                      "sezanag", "sezint", "sezraee", "sezrif", "sezvfu"};

} // namespace

DbClass::DbClass()
    : m_quvCnn(std::make_unique<db::Connection>())
    , m_listRs(std::make_unique<db::Recordset>())
    , quvCnn(*m_quvCnn)
    , listRs(*m_listRs)
    , m_quvLock(std::make_unique<db::DatabaseLock>(askTakeOver))
    , m_oldSource(std::make_unique<db::SqliteOldDatabaseSource>())
{
    // A statement the open file cannot run because a table or column of the program
    // is gone: the file was emptied or another database took its place.
    quvCnn.setErrorReview([this](ErrorInfo &error) {
        // No open file means there is no schema to compare, so the error stays as it is.
        if (quvCnn.path().isEmpty())
            return;
        // nullopt means the schema could not be read; only a non-empty list of missing items
        // replaces the error.
        const std::optional<QStringList> lacking = programSchema::missing(quvCnn);
        if (lacking && !lacking->isEmpty())
            error = db::replacedFileError(quvCnn.path());
    });
    // Without quvClass both paths stay empty, so openQuvDb returns false until a file name is set.
    if (quvClass) {
        quvDbFilename = quvClass->getIniFile(PathSection, currentFileKey(), QString());
        oldDbPath = quvClass->getIniFile(PathSection, oldFolderKey(), QString());
    }
}

DbClass::~DbClass()
{
    // The old connection goes first: listRs may stand on it, and closeOldConnection closes it
    // there.
    closeOldConnection();
    closeQuvDb();
}

void DbClass::closeQuvDb()
{
    // The recordset is closed before the connection it reads from.
    listRs.close();
    quvCnn.close();
    m_quvLock->unlock();
}

bool DbClass::isFree(const QString &databaseFile, ErrorInfo &error) const
{
    // A file this object already locks counts as free; otherwise a separate lock is tried on it.
    if (m_quvLock->holds(databaseFile))
        return true;
    db::DatabaseLock probe(askTakeOver);
    if (probe.lock(databaseFile))
        return true;
    error = probe.lastError();
    return false;
}

bool DbClass::quvDbOpened() const
{
    return quvCnn.isOpen();
}

bool DbClass::openQuvDb()
{
    // No file name: false with no message.
    if (quvDbFilename.isEmpty())
        return false;
    // Any previous file is closed and unlocked before the new one is locked.
    closeQuvDb();
    const QString context = QStringLiteral("Connessione database QUV");
    if (!m_quvLock->lock(quvDbFilename))
        return notice::error(context, m_quvLock->lastError());
    if (!quvCnn.open(quvDbFilename)) {
        // The lock is released when the open fails, so a failed open holds nothing.
        m_quvLock->unlock();
        return notice::error(context, quvCnn.lastError());
    }

    if (quvClass)
        quvClass->databaseOpened = true;

    // Any database that opens is accepted: Config is read when it is there.
    db::Recordset config;
    // A missing or empty Config leaves quvDbVersion and quvType unchanged.
    if (config.open(quvCnn, QStringLiteral("SELECT * FROM Config")) && !config.eof()) {
        const QVariant version = config.value(QStringLiteral("CnfDbVer"));
        // A null CnfDbVer gives an empty version string.
        quvDbVersion = version.isValid() ? version.toString() : QString();
        if (quvClass)
            quvClass->quvType = config.value(QStringLiteral("CnfType")).toInt();
    }
    // A file made before one of the program's indexes gets it; one the program would
    // refuse is left as it is.
    if (!quvCnn.isReadOnly() && isQuvDatabase(quvCnn)) {
        programSchema::createMissingIndexes(quvCnn);
        // Cleared so that a failing index creation is not read later as the open's error.
        quvCnn.clearError();
    }

    if (!oldDbPath.isEmpty()) {
        // Only one old file is held at a time, so the second call replaces the first one's
        // connection; the flags record only whether each file could be opened.
        oldAnagLinked = openOldConnection(1);
        oldDataLinked = openOldConnection(2);
        // When neither file opens, the folder is forgotten in memory and in the ini file, so later
        // opens do not try it again.
        if (!oldAnagLinked && !oldDataLinked) {
            oldDbPath.clear();
            if (quvClass)
                quvClass->writeIniFile(PathSection, oldFolderKey(), QString());
        }
    }
    return true;
}

bool DbClass::hasQuvTables(const QStringList &tables)
{
    // Every required table must be present; one missing name rejects the file.
    for (const char *name : RequiredTables) {
        if (!tables.contains(QLatin1String(name), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool DbClass::isQuvDatabase(db::Connection &cnn)
{
    if (!hasQuvTables(cnn.tableNames()))
        return false;
    // A schema that cannot be read (nullopt) also rejects the file.
    const std::optional<QStringList> lacking = programSchema::missing(cnn);
    return lacking && lacking->isEmpty();
}

bool DbClass::verificaQuvDb()
{
    if (!quvDbOpened())
        return false;
    const QString file = QDir::toNativeSeparators(quvDbFilename);
    const QString title = QStringLiteral("Connessione database QUV");
    if (!isQuvDatabase(quvCnn)) {
        // A rejected file is closed and unlocked, and databaseOpened goes back to false.
        closeQuvDb();
        if (quvClass)
            quvClass->databaseOpened = false;
        notice::box(QStringLiteral("Attenzione, il file\n%1\nnon è un database QUV.").arg(file),
                    ui::MbOk | ui::MbIconError, title);
        return false;
    }
    if (quvCnn.isReadOnly())
        notice::box(QStringLiteral("Attenzione, il database\n%1\n"
                                   "è di sola lettura: le modifiche non potranno essere salvate.")
                        .arg(file),
                    ui::MbOk | ui::MbIconWarning, title);
    return true;
}

QString DbClass::oldFileName(int oldDatabase) const
{
    if (oldDbPath.isEmpty())
        return QString();
    // For year 2012, oldDatabase 1 gives "Quv12Ana.mdb"; any other number gives "Quv12Dat.mdb".
    // The exact name is tried first, then the first file in name order (hidden ones included) that
    // matches it ignoring case.
    const QString wanted = QStringLiteral("Quv%1%2.mdb")
                               .arg(declarationYear() % 100, 2, 10, QLatin1Char('0'))
                               .arg(oldDatabase == 1 ? QStringLiteral("Ana") : QStringLiteral("Dat"));
    const QDir dir(oldDbPath);
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.absoluteFilePath(wanted);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : files) {
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(f);
    }
    return QString();
}

void DbClass::closeOldConnection()
{
    // listRs may stand on the connection that goes.
    if (m_oldCnn && listRs.connection() == m_oldCnn.get())
        listRs.close();
    m_oldCnn.reset();
    m_oldHeld = 0;
    m_oldHeldPath.clear();
}

bool DbClass::openOldConnection(int oldDatabase)
{
    // Any number other than 1 is taken as 2.
    const int wanted = oldDatabase == 1 ? 1 : 2;
    const QString path = oldFileName(wanted);
    // The held file answers only when it is the very file asked for: same number
    // and same folder.
    if (m_oldCnn && m_oldHeld == wanted && !path.isEmpty() && path == m_oldHeldPath)
        return true;
    // Reached also for an empty path, so a failed request leaves no old connection open.
    closeOldConnection();
    if (path.isEmpty())
        return false;
    ErrorInfo error;
    m_oldCnn = m_oldSource->open(path, error);
    if (!m_oldCnn)
        return false;
    m_oldHeld = wanted;
    m_oldHeldPath = path;
    return true;
}

bool DbClass::Execute(const QString &pSql, const QVariantList &params)
{
    if (quvCnn.execute(pSql, params))
        return true;
    return notice::error(QString(), quvCnn.lastError());
}

std::unique_ptr<db::Recordset> DbClass::quvRs(const QString &sqlString, db::LockType openMode,
                                              const QVariantList &params)
{
    // The recordset is returned even when open fails; the caller must check it.
    auto rs = std::make_unique<db::Recordset>();
    rs->open(quvCnn, sqlString, params, openMode);
    return rs;
}

bool DbClass::listRsOpen(const QString &sqlString, const QVariantList &params)
{
    listRs.close();
    // True only when the query opened and returned at least one row.
    return listRs.open(quvCnn, sqlString, params, db::LockType::ReadOnly) && !listRs.eof();
}

bool DbClass::oldRsOpen(const QString &sqlString, bool anagDb, const QVariantList &params)
{
    // listRs is closed even when the old file cannot be opened; unlike listRsOpen, an empty result
    // still returns true.
    listRs.close();
    if (!openOldConnection(anagDb ? 1 : 2))
        return false;
    return listRs.open(*m_oldCnn, sqlString, params, db::LockType::ReadOnly);
}

std::optional<QStringList> DbClass::comuneDaIstat(qint64 istatProv, qint64 istatCom)
{
    // Only the first matching row is read: town name, postcode, province name, province code, in
    // that order; nullopt when the query fails or nothing matches.
    db::Recordset rs;
    if (!rs.open(quvCnn,
                 QStringLiteral("SELECT Comuni.comDesc, Comuni.comCap, Province.prvDesc, Province.prvSigla "
                                "FROM Comuni INNER JOIN Province ON Comuni.prvIstat = Province.prvIstat "
                                "WHERE Comuni.prvIstat = ? AND Comuni.comIstat = ?"),
                 {istatProv, istatCom})
        || rs.eof())
        return std::nullopt;
    QStringList result;
    for (int i = 0; i < 4; ++i)
        result << rs.value(i).toString();
    return result;
}

void DbClass::setOldDatabaseSource(std::unique_ptr<db::OldDatabaseSource> source)
{
    // The connection from the previous source is dropped, so the next openOldConnection opens
    // through the new one.
    closeOldConnection();
    m_oldSource = std::move(source);
}

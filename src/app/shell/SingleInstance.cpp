/*
 * Keeps one running copy per program folder. keyFor hashes the folder path into a name. claim
 * takes a lock file named after it in the temporary folder and, on success, listens on a local
 * socket of that name. A later copy whose claim fails calls activateRunning, which sends "raise".
 * The first copy then emits activationRequested and answers "ok".
 */
#include "app/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_key(keyFor(programFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyFor(const QString &programFolder)
{
    const QString canonical = QFileInfo(programFolder).absoluteFilePath();
    // The first 24 hex digits of SHA-1 give a fixed-length name for any path. The key always has
    // 32 characters, so copies in different folders can run side by side.
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("quv2013-") + QString::fromLatin1(hash);
}

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    // A zero timeout: the result is known at once, with no waiting.
    if (!m_lock->tryLock(0)) {
        // A lock that cannot be made (a temporary folder that cannot be written)
        // says nothing of a running copy: this one goes on, the database's own lock
        // still keeps two copies off one file.
        return m_lock->error() != QLockFile::LockFailedError;
    }
    m_server = new QLocalServer(this);
    // Clears a socket left by an earlier run before listening; holding the lock makes that socket
    // stale.
    QLocalServer::removeServer(m_key);
    // Only the same user can connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Any message starting with "raise" raises this copy; every message gets "ok".
                if (s->readAll().startsWith("raise"))
                    emit activationRequested();
                s->write("ok");
                s->flush();
                s->disconnectFromServer();
            });
            // Each socket deletes itself once the client disconnects.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    m_server->listen(m_key);
    return true;
}

bool SingleInstance::activateRunning()
{
    QLocalSocket s;
    s.connectToServer(m_key);
    // Two-second limits. false means no running copy answered in time.
    if (!s.waitForConnected(2000))
        return false;
    s.write("raise");
    s.flush();
    if (!s.waitForReadyRead(2000))
        return false;
    // Only the exact reply "ok" counts.
    return s.readAll() == "ok";
}

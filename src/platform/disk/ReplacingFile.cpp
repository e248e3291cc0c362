#include "platform/disk/ReplacingFile.h"

#include "platform/text/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace disk {

namespace {

// The file a save really replaces: the end of a chain of symbolic links.
QString resolved(const QString &target)
{
    const QFileInfo info(target);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString end = info.canonicalFilePath();
    return end.isEmpty() ? info.absoluteFilePath() : end;
}

// "." and six random letters.
QByteArray randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray out(7, '.');
    for (qsizetype i = 1; i < out.size(); ++i)
        out[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return out;
}

// The start of the new file's name, so that the suffix after it fits the folder's
// limit on a name's length: the target's own name, cut where a character begins.
QByteArray temporaryStem(const QByteArray &target, qsizetype suffixLength)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const long limit = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    const qsizetype nameLength = target.size() - folder.size();
    if (limit < 0 || nameLength + suffixLength <= limit)
        return target;
    qsizetype keep = std::max<qsizetype>(0, limit - suffixLength);
    while (keep > 0 && (uchar(target[folder.size() + keep]) & 0xC0) == 0x80)
        --keep; // a UTF-8 continuation byte
    return target.left(folder.size() + keep);
}

int closeChecked(int fd)
{
    // Linux releases the descriptor even when close() reports an error: never retried.
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(resolved(target)) {}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::open()
{
    discard();
    m_failure = Failure::None;
    m_errno = 0;
    m_end = 0;
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(Failure::Create, errno);
    if (exists && S_ISDIR(old.st_mode))
        return fail(Failure::Create, EISDIR);

    // A new file is made with the permissions the system gives one; a replacement
    // takes the old file's below.
    const mode_t mode = exists ? S_IRUSR | S_IWUSR : 0666;
    const QByteArray stem = temporaryStem(target, randomSuffix().size());
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = stem + randomSuffix();
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && (errno != EEXIST || attempt == 100)) {
            const int err = errno;
            m_temporary.clear();
            // No file beside an existing one: the old one is never written in place.
            return fail(exists ? Failure::Folder : Failure::Create, err);
        }
    }
    if (exists) {
        struct stat made {};
        if (::fstat(m_fd, &made) != 0)
            return fail(Failure::Write, errno);
        // Only root can give a file away. Anyone else may give it a group of their own;
        // where they may not, the replacement keeps their group, unsaid.
        const bool root = ::geteuid() == 0;
        if (root && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            && ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
            return fail(Failure::Write, errno);
        if (!root && made.st_gid != old.st_gid)
            (void)::fchown(m_fd, uid_t(-1), old.st_gid); // refused: not one of this user's groups
        // Asked only when it differs: a file system without permissions refuses it.
        if ((made.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(m_fd, old.st_mode & 07777) != 0)
            return fail(Failure::Write, errno);
    }
    return true;
}

bool ReplacingFile::write(const QByteArray &bytes)
{
    return writeAt(m_end, bytes);
}

bool ReplacingFile::overwrite(qint64 offset, const QByteArray &bytes)
{
    return writeAt(offset, bytes);
}

bool ReplacingFile::writeAt(qint64 offset, const QByteArray &bytes)
{
    if (m_fd < 0)
        return fail(Failure::Write, EBADF);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    qint64 at = offset;
    // A short write is followed by another for the rest, which gives the reason it stopped.
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, data, size_t(left), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(Failure::Write, n < 0 ? errno : EIO);
        data += n;
        left -= n;
        at += n;
    }
    m_end = std::max(m_end, at);
    return true;
}

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return fail(Failure::Write, EBADF);
    if (::fsync(m_fd) != 0)
        return fail(Failure::Write, errno);
    const int closed = closeChecked(m_fd);
    m_fd = -1;
    if (closed != 0)
        return fail(Failure::Write, closed);
    const QByteArray to = QFile::encodeName(m_target);
    if (::rename(m_temporary.constData(), to.constData()) != 0)
        return fail(Failure::Write, errno);
    m_temporary.clear();

    // The rename lasts through a crash once the folder is synced. A folder that cannot
    // be opened for reading, or a file system that does not sync folders, has nothing
    // more to give.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno == EACCES || fail(Failure::Write, errno);
    const int synced = ::fsync(dir) == 0 ? 0 : errno;
    const int closedDir = closeChecked(dir);
    if (synced != 0 && synced != EINVAL)
        return fail(Failure::Write, synced);
    return closedDir == 0 || fail(Failure::Write, closedDir);
}

void ReplacingFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

bool ReplacingFile::fail(Failure what, int err)
{
    m_failure = what;
    m_errno = err;
    discard();
    return false;
}

QString ReplacingFile::errorText() const
{
    switch (m_failure) {
    case Failure::None: return QString();
    case Failure::Create: return italian::fileErrorDescription(italian::FileStep::Create, m_errno, m_target);
    case Failure::Folder: return italian::fileErrorDescription(italian::FileStep::Replace, m_errno, m_target);
    case Failure::Write: return italian::fileErrorDescription(italian::FileStep::Write, m_errno, m_target);
    }
    return QString();
}

} // namespace disk

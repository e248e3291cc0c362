/*
 * Runs a test body in a forked child and collects, through a pipe, the bytes the body returns.
 * When the process is root, the child first drops to the plain user. The parent gives the bytes
 * only when the child exits with status 0. ClosedFolder builds a 0555 folder inside a TempDir
 * holding one 0666 file, and gives the folder back its write bit on destruction so that the
 * TempDir can delete it.
 */
#include "support/PlainUser.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<QByteArray> asPlainUser(const std::function<QByteArray()> &body, const std::vector<gid_t> &otherGroups)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(out[0]);
        // Supplementary groups and the gid are set before setuid, because once the uid is no
        // longer root the process can change neither of them.
        if (::geteuid() == 0
            && (::setgroups(otherGroups.size(), otherGroups.data()) != 0 || ::setgid(PlainUserGroup) != 0
                || ::setuid(PlainUserId) != 0))
            ::_exit(1);
        const QByteArray said = body();
        // A short write counts as failure, so the parent never accepts partial output as the whole
        // answer.
        const bool sent = ::write(out[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    // The loop reads until end of file, which comes only when every write end is closed; the
    // parent closed its own copy just before, otherwise read would block forever. EINTR is
    // retried, and any other error ends the loop early.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    // A failed identity change, a failed write or an abnormal exit of the child all give nullopt,
    // even when some bytes were read.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

namespace {

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

ClosedFolder::ClosedFolder(const TempDir &dir, const QString &name, const QByteArray &bytes)
    : m_path(dir.file(QStringLiteral("chiusa/"))), m_name(name)
{
    if (!QDir(dir.path()).mkdir(QStringLiteral("chiusa")))
        return;
    dir.write(QStringLiteral("chiusa/") + name, bytes);
    // The file stays 0666 and the parent folder gets 0755, so the plain user can reach and rewrite
    // the file while the 0555 folder stops it from creating any new name.
    m_ready = QFile::exists(file()) && setMode(file(), 0666) && setMode(m_path, 0555) && setMode(dir.path(), 0755);
}

ClosedFolder::~ClosedFolder()
{
    setMode(m_path, 0755);
}

QStringList ClosedFolder::entries() const
{
    return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

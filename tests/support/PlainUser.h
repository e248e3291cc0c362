#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

class TempDir;

// The user a root process becomes in asPlainUser(), and its own group.
constexpr uid_t PlainUserId = 65534;
constexpr gid_t PlainUserGroup = 65534;

// Runs `body` in a child process, as a user without privileges when this one is
// root (whom permission bits do not stop), and returns what it wrote; nothing when
// the child could not run or be made such a user. That user is PlainUserId in
// PlainUserGroup and, beside it, in `otherGroups`.
std::optional<QByteArray> asPlainUser(const std::function<QByteArray()> &body,
                                      const std::vector<gid_t> &otherGroups = {});

// A folder "chiusa" made in `dir`, where the plain user can make no file, holding
// `name` with `bytes`, which anyone may write; `dir` is opened for anyone to pass.
// The folder is writable again when this goes, so that it can be removed.
class ClosedFolder
{
public:
    ClosedFolder(const TempDir &dir, const QString &name, const QByteArray &bytes);
    ~ClosedFolder();
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;

    // False when it could not be set up: a test then proves nothing.
    bool isReady() const { return m_ready; }
    // The file in the folder.
    QString file() const { return m_path + m_name; }
    // The names in the folder, hidden ones included.
    QStringList entries() const;

private:
    QString m_path; // ending in "/"
    QString m_name;
    bool m_ready = false;
};

#pragma once

#include <QByteArray>
#include <QString>

namespace disk {

// A file written anew that takes the place of `target` only when commit() succeeds.
// The bytes go into a new file beside the target, made with the target's permissions
// and its owner and group as far as this user may give them; commit() syncs it and renames it over the target, then syncs the
// folder. On any failure the target stays as it was, the new file is removed, and
// error() and errorText() give the system's reason. Dropped unfinished, it discards.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Makes the new file in the target's folder. A folder where no file can be made
    // fails: the target is never written in place.
    bool open();
    // Appends `bytes` after the furthest byte written: all of them, or false.
    bool write(const QByteArray &bytes);
    // Writes `bytes` over those from `offset`, as far as they reach.
    bool overwrite(qint64 offset, const QByteArray &bytes);
    // Puts the finished file in the target's place. A failure of the folder's sync,
    // the last step, leaves the new file in place; every earlier one leaves the old.
    bool commit();
    // Removes the new file; the target stays as it was.
    void discard();

    bool isOpen() const { return m_fd >= 0; }
    // The system's error number of the last failure (errno); 0 when none is known.
    int error() const { return m_errno; }
    // The last failure in Italian, naming the target: "Impossibile scrivere il file
    // "…": disco pieno.", or the folder's own message when no new file could be made
    // beside an existing target.
    QString errorText() const;

private:
    enum class Failure { None, Create, Folder, Write };
    bool fail(Failure what, int err);
    bool writeAt(qint64 offset, const QByteArray &bytes);

    QString m_target; // the file to replace, symbolic links followed
    QByteArray m_temporary; // the new file's name, as the system takes it
    int m_fd = -1;
    qint64 m_end = 0;
    Failure m_failure = Failure::None;
    int m_errno = 0;
};

} // namespace disk

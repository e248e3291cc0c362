#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A fresh folder for one test, removed afterwards.
class TempDir
{
public:
    TempDir();
    bool isValid() const { return m_dir.isValid(); }
    // The folder, ending in "/".
    QString path() const;
    QString file(const QString &name) const { return path() + name; }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    // The names in the folder, hidden ones included, sorted.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
};

// Reads a whole file; an empty array when it is missing.
QByteArray readFileBytes(const QString &path);
// Whether the database `path` has a rollback journal that SQLite would play back:
// there, not empty, its first byte set.
bool hotJournal(const QString &path);
// Writes `bytes` over the whole file in place: the same file (its inode), as another
// program writing into it would; false when that fails.
bool overwriteInPlace(const QString &path, const QByteArray &bytes);

// Returns once the file clock has moved past the modification time of `path`, so
// that a write from now on gives the file another time; ticks are seen on a
// scratch file beside it.
void waitForFileClock(const QString &path);
// The program's database `path` and a copy of it taken now, each written once
// from now on: the copy by another SQLite connection (every declaration renamed
// "ALTRA <key>"), the file by `commitOnce`. Both then have the same change counter
// and size, and so the same header bytes SQLite compares; returns the copy's bytes
// (empty when they differ).
QByteArray sameCounterSibling(const QString &path, const std::function<void()> &commitOnce);
// Runs `sql` on the file through a plain SQLite connection of its own, as another
// program would; false when SQLite refused it.
bool writeAsAnotherProgram(const QString &path, const QString &sql);
// SQLite's integrity_check of the file, read through a connection of its own; with
// `asWriter`, a read-write connection through SQLite's plain files, as another
// program's would be, which plays back a journal it finds hot.
QString integrityCheck(const QString &path, bool asWriter = false);

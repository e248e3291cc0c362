#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

private:
    QTemporaryDir m_dir;
};

// Reads a whole file; an empty array when it is missing.
QByteArray readFileBytes(const QString &path);
// Writes `bytes` over the whole file in place: the same file (its inode), as another
// program writing into it would; false when that fails.
bool overwriteInPlace(const QString &path, const QByteArray &bytes);

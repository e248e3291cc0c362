#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The file a submission file is written into. It is written beside the chosen name
// and takes that name only when commit() succeeds, so a cancelled or failed export
// leaves an earlier file of that name as it was.
class ExportFile
{
public:
    virtual ~ExportFile() = default;

    // Starts the file that is to become `path`; false when the folder cannot be written.
    virtual bool open(const QString &path) = 0;
    // Appends at the end.
    virtual bool append(const QByteArray &bytes) = 0;
    // Writes over bytes already written, from `offset`.
    virtual bool overwrite(qint64 offset, const QByteArray &bytes) = 0;
    // Puts the finished file in place of `path`.
    virtual bool commit() = 0;
    // Removes what was written; the file at `path` stays as it was.
    virtual void discard() = 0;
    // The last failure in Italian, naming the file; empty when there is no such text.
    virtual QString errorString() const = 0;
    // The system's error number of the last failure (errno); 0 when unknown.
    virtual int systemError() const { return 0; }
};

// The file on disk.
std::unique_ptr<ExportFile> makeDiskExportFile();

/*
 * Implements ExportFile on disk. DiskExportFile passes each call to a disk::ReplacingFile, which
 * open() creates for the given path. Of the calls, only discard(), errorString() and systemError()
 * check whether open() has made that file yet.
 */
#include "exchange/ExportFile.h"

#include "platform/disk/ReplacingFile.h"

#include <optional>

namespace {

class DiskExportFile final : public ExportFile
{
public:
    bool open(const QString &path) override
    {
        // Replaces any file left from an earlier open().
        m_file.emplace(path);
        return m_file->open();
    }
    bool append(const QByteArray &bytes) override { return m_file->write(bytes); }
    bool overwrite(qint64 offset, const QByteArray &bytes) override { return m_file->overwrite(offset, bytes); }
    bool commit() override { return m_file->commit(); }
    void discard() override
    {
        if (m_file)
            m_file->discard();
    }
    QString errorString() const override { return m_file ? m_file->errorText() : QString(); }
    int systemError() const override { return m_file ? m_file->error() : 0; }

private:
    std::optional<disk::ReplacingFile> m_file;
};
} // namespace

std::unique_ptr<ExportFile> makeDiskExportFile()
{
    return std::make_unique<DiskExportFile>();
}

#include "exchange/ExportFile.h"

#include <QSaveFile>

#include <cerrno>

namespace {

class DiskExportFile final : public ExportFile
{
public:
    bool open(const QString &path) override
    {
        m_file.setFileName(path);
        m_file.setDirectWriteFallback(false);
        errno = 0;
        return m_file.open(QIODevice::WriteOnly) || failed();
    }
    bool append(const QByteArray &bytes) override
    {
        errno = 0;
        if (m_file.pos() != m_end && !m_file.seek(m_end))
            return failed();
        if (m_file.write(bytes) != bytes.size())
            return failed();
        m_end += bytes.size();
        return true;
    }
    bool overwrite(qint64 offset, const QByteArray &bytes) override
    {
        errno = 0;
        return (m_file.seek(offset) && m_file.write(bytes) == bytes.size()) || failed();
    }
    bool commit() override
    {
        // Flushed first: the reason of a failure is lost once the file is closed.
        errno = 0;
        if (!m_file.flush())
            return failed();
        errno = 0;
        return m_file.commit() || failed();
    }
    void discard() override
    {
        if (!m_file.isOpen())
            return;
        m_file.cancelWriting();
        m_file.commit(); // refused after cancelWriting: removes the unfinished file
    }
    QString errorString() const override { return m_file.errorString(); }
    int systemError() const override { return m_errno; }

private:
    // Keeps the system's reason of the failure just seen.
    bool failed()
    {
        m_errno = errno;
        return false;
    }

    QSaveFile m_file;
    qint64 m_end = 0;
    int m_errno = 0;
};
} // namespace

std::unique_ptr<ExportFile> makeDiskExportFile()
{
    return std::make_unique<DiskExportFile>();
}

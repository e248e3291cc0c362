#include "exchange/ExportFile.h"

#include <QSaveFile>

namespace {

class DiskExportFile final : public ExportFile
{
public:
    bool open(const QString &path) override
    {
        m_file.setFileName(path);
        m_file.setDirectWriteFallback(false);
        return m_file.open(QIODevice::WriteOnly);
    }
    bool append(const QByteArray &bytes) override
    {
        if (m_file.pos() != m_end && !m_file.seek(m_end))
            return false;
        if (m_file.write(bytes) != bytes.size())
            return false;
        m_end += bytes.size();
        return true;
    }
    bool overwrite(qint64 offset, const QByteArray &bytes) override
    {
        return m_file.seek(offset) && m_file.write(bytes) == bytes.size();
    }
    bool commit() override { return m_file.commit(); }
    void discard() override
    {
        if (!m_file.isOpen())
            return;
        m_file.cancelWriting();
        m_file.commit(); // refused after cancelWriting: removes the unfinished file
    }
    QString errorString() const override { return m_file.errorString(); }

private:
    QSaveFile m_file;
    qint64 m_end = 0;
};

} // namespace

std::unique_ptr<ExportFile> makeDiskExportFile()
{
    return std::make_unique<DiskExportFile>();
}

/*
 * Writes one output file through a buffer of about 64 KiB, to a QFile over a descriptor opened
 * with open(2), or to the wrapper's device when it supplies one. The byte count keeps rising after
 * a failure, so offsets worked out from it still match the bytes handed over. The first error
 * sticks, and later flushes are skipped. close() flushes, then release() closes the wrapper's
 * device, the QFile and the descriptor in that order. It removes the file when asked to or when
 * closing fails, but only if the path still names the regular file that was opened.
 */
#include "pdf/PdfOutput.h"

#include "platform/text/FileErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The buffer is flushed once it holds at least this many bytes, so one flush can pass on more than
// 64 KiB when a large write lands on it.
constexpr qsizetype FlushSize = 1 << 16;
constexpr qint64 ErrFileNotOpen = 52;  // "Bad file name or number"
constexpr qint64 ErrDeviceIO = 57;     // "Device I/O error"
constexpr qint64 ErrPathAccess = 75;   // "Path/File access error"

} // namespace

PdfOutput::PdfOutput(PdfDeviceWrapper wrapper)
    : m_wrapper(std::move(wrapper))
{
}

PdfOutput::~PdfOutput()
{
    discard();
}

void PdfOutput::fail(qint64 number, const QString &description)
{
    // Only the first error is kept, so a later failure never hides its cause.
    if (!m_error.isError())
        m_error = ErrorInfo{number, description, QString()};
}

void PdfOutput::failWriting(int err)
{
    fail(ErrDeviceIO, italian::fileErrorDescription(italian::FileStep::Write, err, m_path));
}

bool PdfOutput::open(const QString &path)
{
    discard();
    // open() starts again from a clean state: no error, pos 0, an empty buffer.
    m_error = {};
    m_pos = 0;
    m_buffer.clear();
    m_path = path;
    // Opened here rather than by QFile, for the system's own reason of a failure.
    const int fd = path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(),
                                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        // For an empty path no call was made, so the reason passed is 0 rather than a stale errno.
        fail(ErrPathAccess, italian::fileErrorDescription(italian::FileStep::Create, path.isEmpty() ? 0 : errno, path));
        return false;
    }
    struct stat opened {};
    // Removal is allowed only when fstat succeeded and showed a regular file; the device and inode
    // are the identity that removeOpened() checks.
    m_regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    m_dev = opened.st_dev;
    m_ino = opened.st_ino;
    auto file = std::make_unique<QFile>(path);
    // QFile is told not to close the descriptor, so release() closes m_fd itself and sees any
    // error from close(2).
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        file.reset();
        ::close(fd);
        removeOpened();
        fail(ErrPathAccess, italian::fileErrorDescription(italian::FileStep::Create, 0, path));
        return false;
    }
    m_fd = fd;
    m_file = std::move(file);
    m_sink = m_file.get();
    if (m_wrapper) {
        // A wrapper that returns null leaves writes going straight to the file.
        m_device = m_wrapper(m_file.get());
        if (m_device)
            m_sink = m_device.get();
    }
    m_buffer.reserve(FlushSize + 4096);
    return true;
}

void PdfOutput::write(const QByteArray &bytes)
{
    write(bytes.constData(), bytes.size());
}

void PdfOutput::write(const char *bytes, qsizetype size)
{
    if (!m_file) {
        fail(ErrFileNotOpen, QStringLiteral("Il file non è aperto."));
        return;
    }
    // The count is raised before the failure check, so callers still get growing offsets while
    // nothing more is written.
    m_pos += size;
    if (failed())
        return;
    m_buffer.append(bytes, size);
    if (m_buffer.size() >= FlushSize)
        flush();
}

void PdfOutput::flush()
{
    if (m_buffer.isEmpty() || failed())
        return;
    // errno is cleared so that a short write with no system error is reported with reason 0.
    errno = 0;
    const qint64 written = m_sink->write(m_buffer);
    // A short write counts as a failure. The buffer is cleared either way.
    if (written != m_buffer.size())
        failWriting(errno);
    m_buffer.clear();
}

bool PdfOutput::close()
{
    if (!m_file) {
        fail(ErrFileNotOpen, QStringLiteral("Il file non è aperto."));
        return false;
    }
    flush();
    errno = 0;
    if (!failed() && !m_file->flush())
        failWriting(errno);
    const bool ok = !failed();
    // A failure, now or earlier, closes with removal.
    release(!ok);
    return ok;
}

void PdfOutput::discard()
{
    release(true);
}

void PdfOutput::release(bool remove)
{
    if (!m_file)
        return;
    // The wrapper's device was given m_file, so it is destroyed before the file is closed.
    m_device.reset();
    m_sink = nullptr;
    errno = 0;
    m_file->close();
    if (m_file->error() != QFileDevice::NoError && !failed()) {
        failWriting(errno);
        remove = true;
    }
    m_file.reset();
    errno = 0;
    // The descriptor is closed after the QFile, which was told not to close it. A close error also
    // makes the file be removed.
    if (::close(m_fd) != 0 && !failed()) {
        failWriting(errno);
        remove = true;
    }
    m_fd = -1;
    m_buffer.clear();
    if (remove)
        removeOpened();
}

// Only the regular file opened: not a link, device or file put in its place since.
void PdfOutput::removeOpened()
{
    if (!m_regular)
        return;
    struct stat now {};
    const QByteArray native = QFile::encodeName(m_path);
    // lstat does not follow a link, so a link put at the path fails S_ISREG. A matching device and
    // inode show it is the same file.
    if (lstat(native.constData(), &now) == 0 && S_ISREG(now.st_mode)
        && quint64(now.st_dev) == m_dev && quint64(now.st_ino) == m_ino)
        QFile::remove(m_path);
}

#pragma once

#include "platform/text/ErrorInfo.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QIODevice;

// Wraps the open file for tests: writes then go through the returned device.
using PdfDeviceWrapper = std::function<std::unique_ptr<QIODevice>(QIODevice *file)>;

// The output file of one PDF document: buffered, counting every byte handed to it, and
// holding the first error met. A document that is discarded, or whose writing failed,
// removes the file it created, only when that path is still the regular file it opened.
class PdfOutput
{
public:
    explicit PdfOutput(PdfDeviceWrapper wrapper = {});
    ~PdfOutput();

    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    // Creates or truncates `path`; false, with the error kept, when it cannot.
    bool open(const QString &path);
    bool isOpen() const { return m_file != nullptr; }

    void write(const QByteArray &bytes);
    void write(const char *bytes, qsizetype size);
    // Bytes handed over since open.
    qint64 pos() const { return m_pos; }

    // Flushes and closes; on any error (now or earlier) removes the file and returns false.
    bool close();
    // Closes and removes the file, whatever was written.
    void discard();

    bool failed() const { return m_error.isError(); }
    const ErrorInfo &error() const { return m_error; }
    // Keeps `error` unless an earlier one is already kept.
    void fail(qint64 number, const QString &description);

private:
    void failWriting(int err);
    void flush();
    void release(bool remove);
    void removeOpened();

    PdfDeviceWrapper m_wrapper;
    std::unique_ptr<QFile> m_file;
    int m_fd = -1; // the descriptor under m_file, closed by release()
    std::unique_ptr<QIODevice> m_device; // the wrapper's device, when there is one
    QIODevice *m_sink = nullptr;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    ErrorInfo m_error;
    QString m_path;
    // Identity of the regular file created, for the removal check.
    quint64 m_dev = 0;
    quint64 m_ino = 0;
    bool m_regular = false;
};

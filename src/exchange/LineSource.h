#pragma once

#include <QByteArray>

#include <memory>

class QIODevice;

// The lines of a submission file, one at a time. A line ends at CR LF, at CR or at
// LF alone, or at the end of the file; its length is counted in bytes without its
// end. At most MaxKept bytes of a line are kept: a longer line is reported as too
// long without being read further.
class LineSource
{
public:
    // The longest record (469) plus one.
    static constexpr int MaxKept = 470;

    explicit LineSource(QIODevice *device);
    ~LineSource();

    enum class Result { Line, TooLong, End, Error };
    Result next(QByteArray &line);

private:
    bool fill();

    QIODevice *m_device;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_error = false;
    bool m_skipLf = false; // the last line ended at CR: an LF right after it belongs to it
};

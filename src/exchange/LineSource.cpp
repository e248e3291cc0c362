/*
 * Cuts a device into lines, reading 64 KiB chunks and scanning them with memchr; a line that spans
 * chunks is appended piece by piece. m_skipLf carries a CR that ended one call over to the next,
 * so a CR LF split across chunks is one end. End and read error stay once met.
 */
#include "exchange/LineSource.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 Chunk = 64 * 1024;
}

LineSource::LineSource(QIODevice *device) : m_device(device) {}

LineSource::~LineSource() = default;

bool LineSource::fill()
{
    if (m_eof)
        return false;
    m_buf.resize(Chunk);
    const qint64 n = m_device->read(m_buf.data(), Chunk);
    m_pos = 0;
    if (n <= 0) {
        m_buf.clear();
        m_eof = true;
        m_error = n < 0;
        return false;
    }
    m_buf.truncate(n);
    return true;
}

LineSource::Result LineSource::next(QByteArray &line)
{
    line.resize(0); // keeps the buffer for the next line
    bool any = false;
    for (;;) {
        if (m_pos >= m_buf.size() && !fill()) {
            if (m_error)
                return Result::Error;
            return any ? Result::Line : Result::End;
        }
        if (m_skipLf) {
            m_skipLf = false;
            if (m_buf[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        // The first CR or LF from m_pos, else where the line has become too long or
        // the buffer ends.
        const char *data = m_buf.constData();
        const char *from = data + m_pos;
        // Scans at most one byte past what MaxKept still allows: with nothing kept, that is 471
        // bytes, and no end among them gives TooLong.
        const qsizetype stop = std::min(m_buf.size(), m_pos + (MaxKept - line.size() + 1));
        const void *lf = std::memchr(from, '\n', size_t(stop - m_pos));
        qsizetype end = lf ? static_cast<const char *>(lf) - data : stop;
        // The CR is sought only before the LF, so whichever comes first ends the line.
        if (const void *cr = std::memchr(from, '\r', size_t(end - m_pos)))
            end = static_cast<const char *>(cr) - data;
        any = true;
        if (line.size() + (end - m_pos) > MaxKept)
            return Result::TooLong;
        line.append(data + m_pos, end - m_pos);
        m_pos = end;
        if (end < m_buf.size()) {
            m_skipLf = data[end] == '\r';
            ++m_pos;
            return Result::Line;
        }
    }
}

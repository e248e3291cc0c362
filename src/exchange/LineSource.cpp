#include "exchange/LineSource.h"

#include <QIODevice>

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
    line.clear();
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
        const char *data = m_buf.constData();
        qsizetype end = m_pos;
        while (end < m_buf.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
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

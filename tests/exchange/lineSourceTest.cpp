// The line reader: lines end at CR LF, CR or LF wherever the reader's 64 KiB reads
// of the file end, and a line longer than MaxKept bytes is too long.
#include "exchange/LineSource.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>

TEST(LineSource, LinesAcrossTheEdgeOfARead)
{
    constexpr int Read = 64 * 1024;
    const QByteArray ends[] = {"\r\n", "\n", "\r"};
    const int lengths[] = {1, LineSource::MaxKept - 1, LineSource::MaxKept, LineSource::MaxKept + 1};
    for (const QByteArray &end : ends) {
        for (const int length : lengths) {
            // The line under test starts before, across and at the edge of the first read.
            for (const int start : {Read - length - 2, Read - length - 1, Read - length, Read - length / 2,
                                    Read - 1, Read}) {
                SCOPED_TRACE(testing::Message() << "end " << end.toHex().constData() << ", length " << length
                                                << ", start " << start);
                QByteArray file;
                int fillers = 0;
                while (file.size() < start) {
                    const int n = std::min(int(start - file.size()), 401);
                    file += QByteArray(n - 1, 'x') + '\n';
                    ++fillers;
                }
                file += QByteArray(length, 'A') + end + "FINE" + end;
                QBuffer buffer(&file);
                ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
                LineSource source(&buffer);
                QByteArray line;
                for (int i = 0; i < fillers; ++i)
                    ASSERT_EQ(source.next(line), LineSource::Result::Line);
                if (length > LineSource::MaxKept) {
                    EXPECT_EQ(source.next(line), LineSource::Result::TooLong);
                    continue;
                }
                ASSERT_EQ(source.next(line), LineSource::Result::Line);
                EXPECT_EQ(line, QByteArray(length, 'A'));
                ASSERT_EQ(source.next(line), LineSource::Result::Line);
                EXPECT_EQ(line, "FINE");
                EXPECT_EQ(source.next(line), LineSource::Result::End);
            }
        }
    }
}

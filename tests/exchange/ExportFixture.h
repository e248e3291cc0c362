#pragma once

#include <cerrno>

#include "exchange/ExpClass.h"
#include "exchange/ExportFile.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"
#include "platform/text/Currency.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>

#include <memory>

// Reaches into the writer: single lines through its field procedures, its counters.
struct ExpClassProbe
{
    ExpClass &e;
    // Writes one line of `r` with the values given, prefix included.
    QByteArray line(const layout::Record &r, const FieldValues &values)
    {
        e.m_buf.clear();
        e.m_pos = 0;
        e.m_refused = false;
        e.m_prefix = ";2012;" + QByteArray("RSSMRA80A01L219X") + ";007130208101530;";
        e.putRecordStart(r.type, r.index);
        e.putFields(r, values);
        return e.m_buf;
    }
    bool refused() const { return e.m_refused; }
    int &counter(int index) { return e.m_contatori[size_t(index)]; }
    ExpClass::Refusal refusal() const { return e.m_refusal; }
};

// A current database in the test's folder, a writer on it with a fixed clock
// (8 February 2013, 10:15:30) and the lines of the file it wrote.
struct ExportFixture : ::testing::Test
{
    TempDir dir;
    std::unique_ptr<testdb::CurrentDb> db;
    std::unique_ptr<ExpClass> exp;
    QDateTime now{QDate(2013, 2, 8), QTime(10, 15, 30)};

    void SetUp() override
    {
        db = std::make_unique<testdb::CurrentDb>(dir.file("Quv2013.mdb"));
        ASSERT_TRUE(db->isValid());
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
    }

    static QVariant cur(double v) { return QVariant::fromValue(Currency::fromDouble(v)); }

    QString path() const { return dir.file("Quv2012.000"); }

    // Starts, writes the declarations and ends; returns the lines of the file
    // (checked to end in CR LF, the last too).
    QList<QByteArray> exportLines(const QList<qint64> &ids)
    {
        EXPECT_TRUE(exp->startExport(path())) << exp->lastError.toStdString();
        for (qint64 id : ids)
            EXPECT_EQ(exp->addDichiarazione(id), ExpClass::Outcome::Written) << id;
        EXPECT_TRUE(exp->endExport(false)) << exp->lastError.toStdString();
        return splitLines(readFileBytes(path()));
    }

    static QList<QByteArray> splitLines(const QByteArray &bytes)
    {
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        for (QByteArray &l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }

    // The lines of a type.
    static QList<QByteArray> ofType(const QList<QByteArray> &lines, const char *type)
    {
        QList<QByteArray> out;
        for (const QByteArray &l : lines)
            if (l.startsWith(type))
                out << l;
        return out;
    }

    // The types of the lines after the header, in order.
    static QList<QByteArray> types(const QList<QByteArray> &lines)
    {
        QList<QByteArray> out;
        for (int i = 1; i < lines.size(); ++i)
            out << lines[i].left(2);
        return out;
    }

    // Files in the test folder other than the database.
    QStringList strayFiles() const
    {
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.removeAll("Quv2013.mdb");
        files.removeAll("Quv2013.mdb-journal");
        return files;
    }
};

// A disk file that fails once `limit` bytes have been appended, as a full disk does.
class FailingExportFile : public ExportFile
{
public:
    explicit FailingExportFile(qint64 limit) : m_inner(makeDiskExportFile()), m_limit(limit) {}
    bool open(const QString &path) override { return m_inner->open(path); }
    bool append(const QByteArray &bytes) override
    {
        m_written += bytes.size();
        if (m_written > m_limit) {
            m_failed = true;
            return false;
        }
        return m_inner->append(bytes);
    }
    bool overwrite(qint64 offset, const QByteArray &bytes) override
    {
        return m_inner->overwrite(offset, bytes);
    }
    bool commit() override { return m_inner->commit(); }
    void discard() override { m_inner->discard(); }
    QString errorString() const override { return m_failed ? QString() : m_inner->errorString(); }
    int systemError() const override { return m_failed ? ENOSPC : m_inner->systemError(); }

private:
    std::unique_ptr<ExportFile> m_inner;
    qint64 m_limit;
    qint64 m_written = 0;
    bool m_failed = false;
};

// An expected line, field by field.
struct Line
{
    QByteArray s;
    Line(const char *type, const QByteArray &prefix) : s(QByteArray(type) + prefix) {}
    Line &t(const QByteArray &v, int n) { s += v.leftJustified(n, ' ', true) + ';'; return *this; }
    Line &n(qint64 v, int n) { s += QByteArray::number(v).rightJustified(n, '0') + ';'; return *this; }
    Line &f(bool v) { s += v ? "1;" : "0;"; return *this; }
    Line &q(double v)
    {
        const qint64 m = qint64(v * 1000 + 0.5);
        s += QByteArray::number(m / 1000).rightJustified(7, '0') + ',' +
             QByteArray::number(m % 1000).rightJustified(3, '0') + ';';
        return *this;
    }
    Line &u(int unit) { s += QByteArray::number(unit) + ';'; return *this; }
    Line &qu(double v, int unit) { return q(v).u(v == 0 ? 0 : unit); }
    Line &zeroPairs(int count) { for (int i = 0; i < count; ++i) s += "0000000,000;0;"; return *this; }
    Line &raw(const QByteArray &v) { s += v; return *this; }
    std::string str() const { return s.toStdString(); }
};

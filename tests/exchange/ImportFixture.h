/*
 * Builds on the export fixture to test import: a second current database, Target.mdb, is set up in
 * the same folder as the first, and both receive identical reference codes and an identical Setup
 * row. Helpers write declarations to bytes from either database, check bytes with verificaFile,
 * and import bytes through an ImportRun into the target or into another database. Both check and
 * importBytes read the bytes through a read-only QBuffer over a copy, so the caller's array is
 * never touched. The rows, split and join helpers let a test compare table contents or edit lines
 * before importing again.
 */
#pragma once

#include "ExportFixture.h"

#include "exchange/ImportCheck.h"
#include "exchange/ImportRun.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Recordset.h"
#include "support/DeclarationBuilder.h"

#include <QBuffer>
#include <QStringList>

// An exported file and a second database to import it into, with the same
// reference rows and the same Setup row.
struct ImportFixture : ExportFixture
{
    std::unique_ptr<testdb::CurrentDb> target;

    void SetUp() override
    {
        ExportFixture::SetUp();
        target = std::make_unique<testdb::CurrentDb>(dir.file("Target.mdb"));
        ASSERT_TRUE(target->isValid());
        for (testdb::CurrentDb *d : {db.get(), target.get()}) {
            QString error;
            // Both databases get the same list of shipped codes, so references written from one
            // resolve in the other.
            ASSERT_TRUE(fx::loadShippedCodici(d->connection(), {4, 5, 6, 21, 22}, &error)) << error.toStdString();
            d->insert("Setup", {{"codFisc", "SETUP0000000000A"}, {"ragSoc", "UTENTE DI PROVA"}});
        }
    }

    // Writes the declarations to the file and returns its bytes.
    QByteArray exportBytes(const QList<qint64> &ids)
    {
        // exportLines has already checked the CR LF endings; the file is read again here so the
        // raw bytes can be returned.
        exportLines(ids);
        return readFileBytes(path());
    }
    QByteArray exportAll(testdb::CurrentDb &from)
    {
        // This writer is separate from the fixture's but uses the same clock, so its header
        // matches one written by exp; it writes to again.000 and leaves the file at path() as it
        // was.
        ExpClass e(from.connection(), 2012);
        e.setClock([this] { return now; });
        const QString out = dir.file("again.000");
        EXPECT_TRUE(e.startExport(out));
        db::Recordset rs;
        // Declarations are taken in saID order, so two databases with the same rows export in the
        // same order.
        EXPECT_TRUE(rs.open(from.connection(), "SELECT saID FROM SezAnag ORDER BY saID"));
        for (; !rs.eof(); rs.moveNext())
            EXPECT_EQ(e.addDichiarazione(rs.value(0).toLongLong()), ExpClass::Outcome::Written);
        EXPECT_TRUE(e.endExport(false)) << e.lastError.toStdString();
        return readFileBytes(out);
    }

    static CheckResult check(const QByteArray &bytes)
    {
        // QBuffer needs a non-const array, hence the copy of the const input.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return verificaFile(&buffer, 2012);
    }

    ImportRun::Result importBytes(const QByteArray &bytes, testdb::CurrentDb *into = nullptr,
                                  std::function<bool(int)> onLine = {})
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // The import goes into the target unless another database is given; onLine is passed on as
        // given and is empty by default.
        ImportRun run((into ? into : target.get())->connection(), 2012);
        run.onLine = std::move(onLine);
        return run.run(&buffer);
    }

    // Every row of a table, its key column left out, sorted.
    static QStringList rows(testdb::CurrentDb &d, const QString &table)
    {
        db::Recordset rs;
        EXPECT_TRUE(rs.open(d.connection(), "SELECT * FROM " + table));
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            // Column 0 is skipped, and NULL is written as the word NULL so it stays distinct from
            // an empty string.
            for (int i = 1; i < rs.fieldCount(); ++i)
                cells << (rs.value(i).isValid() ? rs.value(i).toString() : QStringLiteral("NULL"));
            out << cells.join('|');
        }
        // Sorting makes two tables with the same rows compare equal whatever order their rows were
        // inserted in.
        out.sort();
        return out;
    }

    static QList<QByteArray> split(const QByteArray &bytes) { return splitLines(bytes); }
    static QByteArray join(const QList<QByteArray> &lines)
    {
        QByteArray out;
        for (const QByteArray &l : lines)
            out += l + "\r\n";
        return out;
    }
};

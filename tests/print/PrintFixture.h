#pragma once

#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "print/PrintMod.h"
#include "platform/ui/Desktop.h"
#include "support/PdfTools.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

// A print run's surroundings for one test: the application state and database over
// a fixture database, the print environment with a fixed clock (8/2/2013 15:30:12,
// random digit 7) and an output folder "out/" of the test's own, and a recording
// document opener that checks the document with qpdf the moment it is opened.
struct PrintFixture
{
    TempDir dir;
    testdb::CurrentDb db;
    RecordedUi ui;
    QString out;
    QStringList opened;      // paths handed to the viewer, in order
    QList<bool> openedValid; // qpdf accepted each when it was opened
    QDateTime now{QDate(2013, 2, 8), QTime(15, 30, 12)};
    int digit = 7;

    explicit PrintFixture(bool withReference = true)
        : db(dir.file(QStringLiteral("Quv2013.mdb")), withReference)
        , out(dir.path() + QStringLiteral("out/"))
    {
        EXPECT_TRUE(db.isValid());
        QDir().mkpath(out);
        quvClass = new QuvClass(dir.path());
        dbClass = new DbClass;
        dbClass->quvDbFilename = db.path();
        PrintMod::PrintEnvironment env;
        env.pdf.now = [this] { return now; };
        env.pdf.randomDigit = [this] { return digit; };
        env.pdf.outputFolder = out;
        PrintMod::setPrintEnvironment(env);
        ::ui::setDocumentOpenRecorder([this](const QString &path) {
            opened << path;
            openedValid << bool(qpdfAccepts(path));
        });
    }
    ~PrintFixture()
    {
        ::ui::setDocumentOpenRecorder({});
        PrintMod::setPrintEnvironment({});
        PrintMod::prnPdf.reset();
        delete dbClass;
        dbClass = nullptr;
        delete quvClass;
        quvClass = nullptr;
    }
    // Opens the database for the run, after the fixture rows are in.
    bool open()
    {
        db.close();
        return dbClass->openQuvDb();
    }
    // The documents in the output folder.
    QStringList documents() const
    {
        return QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    // The one document handed to the viewer; fails the test otherwise.
    QString shown() const
    {
        EXPECT_EQ(opened.size(), 1);
        return opened.value(0);
    }
};

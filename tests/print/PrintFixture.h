#pragma once

#include "platform/ui/Desktop.h"
#include "print/PrintMod.h"
#include "support/DbGlobals.h"
#include "support/PdfTools.h"
#include "support/RecordedUi.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

// What a print run writes and shows, for one test: the print environment with a
// clock and random digit of the test's (8/2/2013 15:30:12 and 7 at start), the
// output folder `out`, and a recording document opener that checks each document
// with qpdf the moment it is opened.
struct PrintOutput
{
    QString out;
    QStringList opened;      // paths handed to the viewer, in order
    QList<bool> openedValid; // qpdf accepted each when it was opened
    bool openerWorks = true; // false: no application opens the documents
    bool openerWaits = false; // true: the opener runs until endOpener()
    std::function<void(bool)> runningOpener; // the opener's end, while one runs
    QDateTime now{QDate(2013, 2, 8), QTime(15, 30, 12)};
    int digit = 7;

    PrintOutput()
    {
        PrintMod::PrintEnvironment env;
        env.pdf.now = [this] { return now; };
        env.pdf.randomDigit = [this] { return digit; };
        PrintMod::setPrintEnvironment(env);
        ::ui::setDocumentOpener([this](const QString &path, std::function<void(bool)> done) {
            opened << path;
            openedValid << bool(qpdfAccepts(path));
            if (openerWaits)
                runningOpener = std::move(done);
            else
                done(openerWorks);
        });
    }
    // Ends the running opener with `openerWorks`.
    void endOpener()
    {
        ASSERT_TRUE(runningOpener);
        std::exchange(runningOpener, {})(openerWorks);
    }
    // Makes `folder` the output folder.
    void setFolder(const QString &folder)
    {
        out = folder;
        QDir().mkpath(out);
        PrintMod::PrintEnvironment env = PrintMod::printEnvironment();
        env.pdf.outputFolder = out;
        PrintMod::setPrintEnvironment(env);
    }
    ~PrintOutput()
    {
        if (runningOpener) // left running by a failed test: the busy pointer goes with it
            std::exchange(runningOpener, {})(true);
        ::ui::setDocumentOpener({});
        PrintMod::setPrintEnvironment({});
        PrintMod::prnPdf.reset();
    }
    PrintOutput(const PrintOutput &) = delete;
    PrintOutput &operator=(const PrintOutput &) = delete;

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

// A print run's surroundings: the application state and database over a fixture
// database, message boxes answered from `ui.script`, and the print output in "out/"
// of the test's own folder.
struct PrintFixture : PrintOutput, DbGlobals<>
{
    RecordedUi ui;

    explicit PrintFixture(bool withReference = true)
        : DbGlobals(withReference)
    {
        setFolder(dir.path() + QStringLiteral("out/"));
    }

    // The run met the file without a table of the program: one box naming the file,
    // then nothing written or shown.
    void expectGivenUpOnAReplacedFile()
    {
        ASSERT_EQ(ui.script.shown().size(), 1);
        EXPECT_TRUE(ui.script.shown()[0].title.startsWith("Stampa"));
        EXPECT_TRUE(ui.script.shown()[0].text.startsWith(
            QStringLiteral("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(db.path())))
            << ui.script.shown()[0].text.toStdString();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(documents().isEmpty());
        ui.expectAllAnswered();
    }
};

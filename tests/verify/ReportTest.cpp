// The report file: layout, code page, line ends, when it is written and replaced,
// and what happens when it cannot be written.

#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "verify/VerificaReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The report folder is static state shared by every VerificaReport. SetUp points it at a fresh
// temporary folder and TearDown clears it, so no test writes into a folder left over from another.
class Report : public ::testing::Test
{
protected:
    TempDir dir;
    void SetUp() override { VerificaReport::setFolder(dir.path()); }
    void TearDown() override { VerificaReport::setFolder(QString()); }
    QByteArray written() const { return readFileBytes(VerificaReport::fileErrori()); }
};

TEST_F(Report, FileIsNamedAfterTheProcessingYearInTheReportFolder)
{
    // The file name is appended straight after the temporary path, while a folder given without a
    // trailing separator gets one added.
    EXPECT_EQ(VerificaReport::fileErrori(), dir.path() + "Quv2013Err.txt");
    VerificaReport::setFolder(dir.path() + "sub");
    EXPECT_EQ(VerificaReport::fileErrori(), dir.path() + "sub/Quv2013Err.txt");
}

TEST_F(Report, TwoDeclarationsOfOneDeclarantMatchTheHandWrittenFile)
{
    VerificaReport r;
    r.reset();
    Dichiarazione first;
    first.saID = 1;
    first.CodFisc = "RSSMRA80A01H501U";
    first.RagSoc = QStringLiteral("CAFFÈ ŁÓDŹ S.R.L.");  // Ł and Ź are outside the code page
    first.comDesc = QStringLiteral("AGLIÈ");
    first.prvDesc = "TORINO";
    r.beginDeclaration(first);
    r.segnalaErrore("Scheda RIF codice: 010101");
    r.scriviRiga(QStringLiteral("la quantità ricevuta da terzi dev'essere uguale"));
    r.scriviConfronto("Ricevuta da terzi", Kg::fromDouble(2000), "Somma RT-SP", Kg::fromDouble(3000));
    r.segnalaAvviso("Scheda RIF codice: 010101");
    r.scriviRiga(QStringLiteral("temporaneo e l’attività"));
    r.scriviRiga(QString());
    // After an error and a warning the level is 2, the higher of the two.
    EXPECT_EQ(r.level(), 2);

    Dichiarazione second = first;
    second.saID = 2;
    second.RagSoc = "ROSSI MARIO";
    second.comDesc = "TORINO";
    second.via = "VIA PO";
    second.civico = "3/B";
    second.REA = 123456;
    r.beginDeclaration(second);
    r.segnalaAvviso("Scheda INT codice: 150101");
    r.scriviRiga(QStringLiteral("alla somma delle quantità riportate nei moduli UO e"));
    r.scriviConfronto("q.ta commerc.", Kg::fromDouble(10000), "Somma UO", Kg::fromDouble(10000),
                      std::make_pair(QStringLiteral("Somma UD"), Kg::fromDouble(1500.25)));
    // The second declaration holds only a warning and gives 1, so beginDeclaration starts the
    // level anew.
    EXPECT_EQ(r.level(), 1);
    r.close();

    // A byte comparison with the stored file covers the heading layout, the code page for accented
    // and unmappable characters, and the CR LF line ends all at once.
    const QByteArray expected = readFileBytes(testdb::sourcePath("tests/verify/expected/TwoDeclarations.txt"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written().toStdString(), expected.toStdString());
}

TEST_F(Report, RunWithoutEntriesLeavesTheEarlierReportAndTheNextReplacesIt)
{
    dir.write("Quv2013Err.txt", "earlier report\r\n");
    VerificaReport r;
    r.reset();
    r.beginDeclaration({.saID = 7, .CodFisc = "01234567890", .RagSoc = "DITTA"});
    // A declaration without entries never opens the file, so the earlier report stays untouched
    // and isOpen() is false.
    r.close();
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(written(), "earlier report\r\n");

    r.reset();
    r.beginDeclaration({.saID = 7, .CodFisc = "01234567890", .RagSoc = "DITTA"});
    // The first entry of a run opens the file anew and replaces the earlier content.
    r.segnalaErrore("x");
    r.close();
    EXPECT_TRUE(written().startsWith("******************* ATTENZIONE"));
    EXPECT_FALSE(written().contains("earlier"));
}

TEST_F(Report, AHeadingBlockPerDeclarationWithEntriesOnly)
{
    VerificaReport r;
    r.reset();
    // There are three declarations, the second without entries. The result is two heading blocks,
    // one banner for the whole file, and the last entry ending the file with CR LF.
    for (qint64 saID : {1, 2, 3}) {
        r.beginDeclaration({.saID = saID, .CodFisc = "01234567890", .RagSoc = "DITTA"});
        if (saID != 2) {
            r.segnalaAvviso("a");
            r.segnalaErrore("b");
        }
    }
    r.close();
    EXPECT_EQ(written().count("CONTROLLO DI CONGRUENZA"), 2);
    EXPECT_EQ(written().count("ATTENZIONE *****"), 1);
    EXPECT_TRUE(written().endsWith("---------> b\r\n"));
    // Every line ends with CR LF.
    EXPECT_EQ(written().count("\n"), written().count("\r\n"));
}

TEST_F(Report, FailuresAreToldOnceWithPathAndReason)
{
    struct Case
    {
        const char *name;
        std::function<void(const TempDir &)> prepare;
        const char *reason;
    };
    const Case cases[] = {
        {"folder missing", [](const TempDir &d) { VerificaReport::setFolder(d.path() + "missing"); },
         "cartella o file inesistente"},
        {"disk full", [](const TempDir &d) { QFile::link("/dev/full", d.file("Quv2013Err.txt")); },
         "spazio esaurito sul disco"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        VerificaReport::setFolder(d.path());
        c.prepare(d);
        QStringList told;
        VerificaReport r;
        r.setFailureHandler([&told](const QString &path, const QString &reason) { told << path + " | " + reason; });
        r.reset();
        // Two declarations, each flushed, make the writes fail repeatedly. The handler must still
        // be called only once, with the report path and the reason text.
        for (qint64 saID : {1, 2}) {
            r.beginDeclaration({.saID = saID, .CodFisc = "01234567890", .RagSoc = "DITTA"});
            r.segnalaErrore("x");
            r.scriviRiga("y");
            r.flush();
        }
        r.close();
        EXPECT_EQ(told, QStringList({VerificaReport::fileErrori() + " | " + c.reason}));
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.level(), 2);  // levels do not depend on the report
    }
}

} // namespace

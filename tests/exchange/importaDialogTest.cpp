// The import dialog, offscreen, with the scripted Open dialog and message boxes.
#include "controls/Label/Label.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "exchange/ExpClass.h"
#include "exchange/Importa.h"
#include "platform/db/Connection.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "support/DeclarationBuilder.h"
#include "support/FormTestFixture.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

const OleColor Red{0x000000FF};
const OleColor DarkBlue{0x00400000};

struct ImportaTest : FormTestFixture
{
    ui::ScriptedFileDialog files;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerImportForms();
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {21, 22}));
    }
    void TearDown() override
    {
        recorded.expectAllAnswered();
        EXPECT_EQ(files.pending(), 0);
        FormTestFixture::TearDown();
    }

    // A submission file of `count` declarations, each with a RIF card and two
    // modules, written from a database of its own.
    QString submission(int count, const QString &name = "Quv2012.000")
    {
        testdb::CurrentDb from(dir.file("from" + name + ".mdb"));
        QList<qint64> ids;
        for (int i = 0; i < count; ++i) {
            fx::Declaration d;
            d.fields = fx::Fields().set("codFisc", QString("0000000000%1").arg(i)).set("ragSoc", "DITTA");
            d.rif = {{"160104", fx::Fields().qty("qtaProd", 10),
                      {{fx::RT, fx::Fields().set("codFisc", "01111111111").set("ragSoc", "FORNITORE")
                                    .set("prvIstat", 1).set("comIstat", 272).qty("qtaMod", 3)},
                       {fx::TE, fx::Fields().set("codFisc", "02222222222").set("ragSoc", "TRASPORTI")}}}};
            fx::Written w;
            EXPECT_TRUE(fx::addDeclaration(from.connection(), d, &w));
            ids << w.saID;
        }
        ExpClass writer(from.connection(), 2012);
        const QString path = dir.file(name);
        EXPECT_TRUE(writer.startExport(path));
        for (const qint64 id : std::as_const(ids))
            EXPECT_EQ(writer.addDichiarazione(id), ExpClass::Outcome::Written);
        EXPECT_TRUE(writer.endExport(false)) << writer.lastError.toStdString();
        return path;
    }

    std::unique_ptr<Importa> dialog()
    {
        auto d = std::make_unique<Importa>(form.get());
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    // Chooses `path` through the browse button: the check runs.
    static void choose(Importa &d, ui::ScriptedFileDialog &files, const QString &path)
    {
        files.expect(path);
        click(d.zbb(0));
    }

    qint64 count(const char *table) { return dbClass->quvCnn.scalar(QString("SELECT COUNT(*) FROM ") + table).toLongLong(); }

    // Runs `act` once from within a run, in the events pumped once the bar shows
    // `lines` lines read after the header, or more: the run waits there for it.
    // With pumpEveryMs 0 the run pumps after every line.
    static void atBar(Importa &d, int lines, const std::function<void()> &act)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(d.pb()->bar(), &QProgressBar::valueChanged, &d, [&d, lines, act, done] {
            if (*done || d.pb()->Value() < lines)
                return;
            *done = true;
            QTimer::singleShot(0, &d, act);
        });
    }
};

} // namespace

TEST_F(ImportaTest, LoadsWithItsTextsFolderAndOpenDialog)
{
    ASSERT_TRUE(open());
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), "Importazione dati");
    EXPECT_EQ(d->Frame1(0)->Caption(), "Selezione del file da importare (Quv2012.000)");
    EXPECT_EQ(d->Frame1(3)->Caption(), "Verifica del file selezionato");
    EXPECT_EQ(d->Frame1(1)->Caption(), "Elaborazione");
    EXPECT_EQ(d->zbb(0)->ToolTipText(), "Sfoglia");
    EXPECT_FALSE(d->zbb(0)->picture().isNull());
    EXPECT_EQ(d->zbb(1)->Caption(), "Avvia importazione");
    EXPECT_FALSE(d->zbb(1)->Enabled());
    EXPECT_EQ(d->zbb(2)->Caption(), "Chiudi");
    EXPECT_TRUE(d->labVer()->Caption().isEmpty());
    EXPECT_TRUE(d->zbt(0)->Locked());
    EXPECT_TRUE(QDir(quvClass->Path() + "Esportazioni").exists());
    EXPECT_EQ(d->size(), QSize(8955 / 15, 4860 / 15));

    // The first time the default name in the exports folder; a cancel changes nothing.
    files.expectCancel();
    click(d->zbb(0));
    ASSERT_EQ(files.shown().size(), 1);
    const ui::FileRequest &first = files.shown().at(0);
    EXPECT_EQ(first.kind, ui::FileRequest::OpenFile);
    EXPECT_EQ(first.title, "Apri file dichiarazioni Quv esportate");
    EXPECT_EQ(first.startPath, quvClass->Path() + "Esportazioni/Quv2012.000");
    EXPECT_EQ(first.filters, QStringList({"Esportazione QUV (Quv2012.000)", "Tutti i files .000 (*.000)",
                                          "Tutti i files (*.*)"}));
    EXPECT_TRUE(d->zbt(0)->Text().isEmpty());
    EXPECT_TRUE(d->labVer()->Caption().isEmpty());

    // Afterwards the dialog starts on the file chosen last.
    const QString path = submission(1, "altro.000");
    choose(*d, files, path);
    files.expectCancel();
    click(d->zbb(0));
    EXPECT_EQ(files.shown().at(2).startPath, path);
    EXPECT_EQ(d->zbt(0)->Text(), path);
}

// Each row: a file chosen and what the check shows.
TEST_F(ImportaTest, TheCheckShowsItsOutcomeAndEnablesTheImport)
{
    ASSERT_TRUE(open());
    const QString sound = submission(2);
    QByteArray bytes = dir.read("Quv2012.000");
    QFile bad(dir.file("bad.000"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(bytes.left(bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2)); // the last line missing
    bad.close();
    const int lines = int(bytes.count('\n'));
    struct Case
    {
        QString path;
        QString text;
        OleColor colour;
        bool enabled;
        int declarations;
    };
    const Case cases[] = {
        {sound, "Il file selezionato è un'esportazione QUV", DarkBlue, true, 2},
        {dir.file("bad.000"), QString("Il file selezionato NON è un'esportazione QUV (riga n. %1)").arg(lines - 1), Red,
         false, 2},
        {dir.file("missing.000"), "Errore apertura file.", Red, false, 0},
        {sound, "Il file selezionato è un'esportazione QUV", DarkBlue, true, 2},
    };
    auto d = dialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        choose(*d, files, c.path);
        EXPECT_EQ(d->zbt(0)->Text(), c.path);
        EXPECT_EQ(d->labVer()->Caption(), c.text);
        EXPECT_EQ(d->labVer()->ForeColor().value, c.colour.value);
        EXPECT_EQ(d->zbb(1)->Enabled(), c.enabled);
        EXPECT_EQ(d->zbt(1)->Value().toInt(), c.declarations);
        EXPECT_EQ(d->pb()->Value(), 0);
        EXPECT_FALSE(ui::busyPointer());
    }
}

// A run shows its counters; the same file chosen again passes every declaration over.
TEST_F(ImportaTest, ARunCountsAndASecondRunPassesEverythingOver)
{
    ASSERT_TRUE(open());
    const QString path = submission(3);
    QFile::setPermissions(path, QFileDevice::ReadOwner); // read-only media
    auto d = dialog();
    choose(*d, files, path);
    ASSERT_TRUE(d->zbb(1)->Enabled());
    click(d->zbb(1));
    EXPECT_EQ(d->zbt(2)->Value().toInt(), 3);
    EXPECT_EQ(d->zbt(3)->Value().toInt(), 0);
    EXPECT_FALSE(d->zbb(1)->Enabled());
    EXPECT_EQ(d->zbb(2)->Caption(), "Chiudi");
    EXPECT_EQ(count("SezAnag"), 3);
    EXPECT_EQ(count("ModRif"), 6);
    EXPECT_EQ(count("Ditte"), 2);

    choose(*d, files, path);
    click(d->zbb(1));
    EXPECT_EQ(d->zbt(2)->Value().toInt(), 0);
    EXPECT_EQ(d->zbt(3)->Value().toInt(), 3);
    EXPECT_EQ(count("SezAnag"), 3);

    click(d->zbb(2));
    EXPECT_FALSE(d->isVisible());
}

// During a run Escape and the close box do nothing; "Annulla" stops it, and the
// declaration being read leaves nothing behind.
TEST_F(ImportaTest, OnlyAnnullaStopsARun)
{
    ASSERT_TRUE(open());
    const QString path = submission(3);
    auto d = dialog();
    // Events after every line, so that the click lands on the line chosen.
    d->pumpEveryMs = 0;
    choose(*d, files, path);
    // Line 9 is the second card line of the second declaration (5 lines each).
    const int stopAt = 8;
    QString captionDuringRun;
    bool visibleAfterClose = false;
    atBar(*d, stopAt, [&] {
        captionDuringRun = d->zbb(2)->Caption();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d.get(), &esc);
        d->close();
        visibleAfterClose = d->isVisible();
        click(d->zbb(2));
    });
    click(d->zbb(1));
    EXPECT_EQ(captionDuringRun, "Annulla");
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->zbt(2)->Value().toInt(), 1);
    EXPECT_EQ(count("SezAnag"), 1);
    EXPECT_EQ(count("SezRif"), 1);
    EXPECT_EQ(d->zbb(2)->Caption(), "Chiudi");

    // Once the run has ended Escape closes the dialog.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

// The import menu item (and Ctrl+F1 of the development menu) opens the dialog.
TEST_F(ImportaTest, TheMenuOpensTheDialog)
{
    ASSERT_TRUE(open());
    QString seen;
    TopLevelPoller poller([&](QWidget *w) {
        if (auto *d = qobject_cast<Importa *>(w)) {
            seen = d->windowTitle();
            click(d->zbb(2));
        }
    });
    form->item("smI", 0)->trigger();
    EXPECT_EQ(seen, "Importazione dati");
}

// A run that stops on its own: a file changed after its check names the changed
// line; a database error is shown once, as the database's errors are, also when
// the firm registry met it, and only once the run has ended its transaction: while
// the box is open another connection writes. The declaration being read leaves nothing.
TEST_F(ImportaTest, ARunThatStopsSaysWhyOnce)
{
    ASSERT_TRUE(open());
    db::Connection &other = db.connection();
    ASSERT_TRUE(other.execute("CREATE TABLE Scritta (x)"));
    struct Case
    {
        const char *name;
        const char *arm; // after the check
        const char *disarm;
        bool changeFile;
        QString labVer;
        const char *text; // of the one box; none without a box
        int imported;
    };
    const QString refused = "Il file selezionato NON è un'esportazione QUV (riga n. 8)";
    const QString stopped = "Importazione interrotta per errore";
    const Case cases[] = {
        {"file changed", nullptr, nullptr, true, refused, nullptr, 1},
        {"module refused", "CREATE TRIGGER f BEFORE INSERT ON ModRif BEGIN SELECT RAISE(ABORT, 'disco pieno'); END",
         "DROP TRIGGER f", false, stopped, "disco pieno", 0},
        {"firm refused", "CREATE TRIGGER f BEFORE INSERT ON Ditte BEGIN SELECT RAISE(ABORT, 'disco pieno'); END",
         "DROP TRIGGER f", false, stopped, "disco pieno", 0},
        {"firm look-up refused",
         "ALTER TABLE Ditte RENAME TO DitteData; "
         "CREATE VIEW Ditte AS SELECT CAST(abs(-9223372036854775807 - 1) AS TEXT) AS codFisc",
         "DROP VIEW Ditte; ALTER TABLE DitteData RENAME TO Ditte", false, stopped, "overflow", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbClass->quvCnn.execute("DELETE FROM SezAnag"));
        ASSERT_TRUE(dbClass->quvCnn.execute("DELETE FROM Ditte"));
        const QString path = submission(2, QString("case%1.000").arg(&c - cases));
        auto d = dialog();
        choose(*d, files, path);
        ASSERT_TRUE(d->zbb(1)->Enabled());
        if (c.changeFile) {
            // The second declaration's "AB" line (line 8) no longer follows its "AA".
            QList<QByteArray> lines = dir.read(QFileInfo(path).fileName()).split('\n');
            ASSERT_GE(lines.size(), 8);
            lines[7].replace(8, 5, "XXXXX");
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(lines.join('\n'));
        }
        if (c.arm) {
            ASSERT_TRUE(dbClass->quvCnn.executeScript(c.arm));
        }
        bool wrote = false;
        if (c.text)
            script.expect(ui::IdOk);
        script.whileOpen = [&] { wrote = other.execute("INSERT INTO Scritta VALUES (1)"); };
        const qsizetype shownBefore = script.shown().size();
        click(d->zbb(1));
        script.whileOpen = nullptr;
        if (c.disarm) {
            ASSERT_TRUE(dbClass->quvCnn.executeScript(c.disarm));
        }
        EXPECT_EQ(d->labVer()->Caption(), c.labVer);
        EXPECT_EQ(d->labVer()->ForeColor().value, Red.value);
        EXPECT_EQ(script.shown().size() - shownBefore, c.text ? 1 : 0);
        if (c.text) {
            EXPECT_TRUE(wrote) << other.lastError().description.toStdString();
            EXPECT_TRUE(script.shown().last().title.startsWith("Errore codice: "));
            EXPECT_TRUE(script.shown().last().text.contains(c.text)) << script.shown().last().text.toStdString();
        }
        EXPECT_EQ(d->zbt(2)->Value().toInt(), c.imported);
        EXPECT_EQ(count("SezAnag"), c.imported);
        EXPECT_EQ(count("SezRif"), c.imported);
        EXPECT_EQ(d->zbb(2)->Caption(), "Chiudi");
        EXPECT_FALSE(d->zbb(1)->Enabled());
    }
}

namespace {

// A change made to the database file by another program while a run reads line
// `atLine` of a file of 12 declarations (5 lines each after the header); returns
// what the file holds then. The run commits in its own batches, or each declaration
// at once (commitEveryMs 0: the change then comes between two commits).
struct FileChange
{
    const char *what;
    int atLine;
    QByteArray (*change)(const QString &path, const QByteArray &other);
    int commitEveryMs = -1;
};

void PrintTo(const FileChange &c, std::ostream *os)
{
    *os << c.what;
}

constexpr int ChangedRunDeclarations = 12;
constexpr int ChangedRunLastLine = 1 + 5 * ChangedRunDeclarations;

QByteArray emptyFile(const QString &path, const QByteArray &)
{
    EXPECT_TRUE(QFile::resize(path, 0));
    return {};
}

QByteArray cutFile(const QString &path, const QByteArray &)
{
    const QByteArray half = readFileBytes(path).left(QFileInfo(path).size() / 2);
    EXPECT_TRUE(QFile::resize(path, half.size()));
    return half;
}

// In place: the same file, another database's bytes.
QByteArray overwriteFile(const QString &path, const QByteArray &other)
{
    EXPECT_TRUE(overwriteInPlace(path, other));
    return other;
}

// In place: the file's own bytes with a town's name changed in a page, the header
// and the size kept, so that SQLite's look at the header finds it as it left it.
QByteArray sameHeaderCopy(const QString &path, const QByteArray &)
{
    QByteArray bytes = readFileBytes(path);
    const qsizetype at = bytes.indexOf("TORINO", 100);
    EXPECT_GT(at, 0);
    bytes[at + 5] = 'A';
    waitForFileClock(path);
    EXPECT_TRUE(overwriteInPlace(path, bytes));
    return bytes;
}

const FileChange fileChanges[] = {
    {"EmptiedEarly", 7, emptyFile},
    {"EmptiedMidRun", ChangedRunLastLine / 2, emptyFile},
    {"EmptiedOnTheLastLine", ChangedRunLastLine, emptyFile},
    {"CutMidRun", ChangedRunLastLine / 2, cutFile},
    {"OverwrittenMidRun", ChangedRunLastLine / 2, overwriteFile},
    {"EmptiedMidRunEachDeclarationCommitted", ChangedRunLastLine / 2, emptyFile, 0},
    {"SameHeaderMidRunEachDeclarationCommitted", ChangedRunLastLine / 2, sameHeaderCopy, 0},
    {"SameHeaderMidRun", ChangedRunLastLine / 2, sameHeaderCopy},
};

struct ImportaFileChanged : ImportaTest, ::testing::WithParamInterface<FileChange>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Changes, ImportaFileChanged, ::testing::ValuesIn(fileChanges),
                         [](const auto &info) { return std::string(info.param.what); });

// The database changed from outside under a run: the file is named as damaged or
// replaced, once, and the dialog says the run stopped, without counting every
// declaration as imported; nothing of the run goes into the changed file.
TEST_P(ImportaFileChanged, TheRunStopsAndSaysSoWritingNothingIntoTheFile)
{
    const FileChange &c = GetParam();
    {
        testdb::CurrentDb other(dir.file("Altro.mdb"));
        other.addDeclaration();
        other.addDeclaration();
    }
    const QByteArray other = dir.read("Altro.mdb");
    ASSERT_TRUE(open());
    const QString path = submission(ChangedRunDeclarations);
    auto d = dialog();
    d->pumpEveryMs = 0;
    if (c.commitEveryMs >= 0)
        d->commitEveryMs = c.commitEveryMs;
    choose(*d, files, path);
    ASSERT_TRUE(d->zbb(1)->Enabled());
    std::optional<QByteArray> left;
    atBar(*d, c.atLine - 1, [&] { left = c.change(db.path(), other); });
    script.expect(ui::IdOk);
    click(d->zbb(1));
    ASSERT_TRUE(left.has_value());
    ASSERT_EQ(script.shown().size(), 1);
    const QString text = script.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QString("Il database \"%1\" è danneggiato").arg(db.path()))) << text.toStdString();
    EXPECT_EQ(d->labVer()->Caption(), "Importazione interrotta per errore");
    EXPECT_EQ(d->labVer()->ForeColor().value, Red.value);
    EXPECT_LT(d->zbt(2)->Value().toInt(), ChangedRunDeclarations);
    EXPECT_EQ(d->zbb(2)->Caption(), "Chiudi");
    EXPECT_FALSE(d->zbb(1)->Enabled());
    EXPECT_TRUE(readFileBytes(db.path()) == *left);
}

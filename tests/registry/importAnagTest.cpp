#include "app/shell/Logo.h"
#include "app/shell/Registra.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"
#include "registry/importAnag.h"
#include "support/FaultVfs.h"
#include "support/FormTestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <limits>
#include <memory>
#include <optional>

namespace {

const QStringList DitteColumns{"codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap", "prefTel", "telefono"};
const QString OpenError = QStringLiteral("Errore apertura database anagrafiche anno precedente");

// A stand-in working form: stores its id when it loads, as working forms do.
class WorkingForm : public QWidget
{
public:
    explicit WorkingForm(QWidget *parent) : QWidget(parent) { formAttivo = FormId::SA1; }
};

// Another program writing the file: its own connection, on a thread of its own, with
// its own busy wait. It takes the write lock and adds a row, then commits after
// `holdMs`, or once let go when that is negative.
class OtherProgram
{
public:
    static constexpr const char *Row = "99999999999";

    explicit OtherProgram(const QString &path) : m_path(path.toUtf8()) {}
    ~OtherProgram()
    {
        letGo();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Returns once the lock is held (true) or could not be taken.
    bool take(int holdMs)
    {
        std::promise<bool> held;
        std::future<bool> taken = held.get_future();
        m_thread = std::thread([this, holdMs, held = std::move(held)]() mutable {
            sqlite3 *db = nullptr;
            const QByteArray insert =
                QByteArray("BEGIN IMMEDIATE; INSERT INTO Ditte (codFisc, ragSoc) VALUES ('") + Row + "', 'ALTRO')";
            const bool ok = sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_busy_timeout(db, 10000) == SQLITE_OK
                && sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            held.set_value(ok);
            if (ok) {
                std::unique_lock lock(m_mutex);
                const auto released = [this] { return m_letGo; };
                if (holdMs >= 0)
                    m_changed.wait_for(lock, std::chrono::milliseconds(holdMs), released);
                else
                    m_changed.wait(lock, released);
                lock.unlock();
                m_committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            sqlite3_close(db);
        });
        return taken.get();
    }
    void letGo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_letGo = true;
        }
        m_changed.notify_all();
    }
    bool committed()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_committed;
    }

private:
    QByteArray m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_letGo = false;
    bool m_committed = false;
};

struct ImportAnagTest : FormTestFixture
{
    QString oldFolder;
    FaultVfs faults;
    std::optional<FaultVfsAsBase> faulty;

    void TearDown() override
    {
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
        if (faulty) { // the files closed before the layer goes back to its own
            state.renewDb(db.path());
            db.close();
            faulty.reset();
        }
    }
    // Every file the database layer opens from here on is one of `faults`.
    void withFaults()
    {
        db.close();
        faulty.emplace(faults);
    }

    // The previous year's registry file with `firms`; `columns` as createOldRegistry.
    // Each file in a folder of its own (`folder`): the second connection keeps the
    // file it last read open.
    void source(const QList<QVariantList> &firms, const QStringList &columns = {}, const QString &folder = "old")
    {
        oldFolder = dir.file(folder);
        QDir().mkpath(oldFolder);
        ASSERT_TRUE(testdb::createOldRegistry(oldFolder + "/QUV12ANA.MDB", firms, columns));
    }
    QByteArray sourceBytes() const { return dir.read("old/QUV12ANA.MDB"); }
    void linkFolder(const QString &folder)
    {
        oldFolder = dir.file(folder);
        QDir().mkpath(oldFolder);
    }
    bool openLinked()
    {
        const bool opened = open();
        linkPreviousYear(oldFolder);
        return opened;
    }

    void firm(const QVariantList &values)
    {
        QVariantMap row;
        for (int i = 0; i < values.size(); ++i)
            row.insert(DitteColumns.at(i), values.at(i));
        db.insert("Ditte", row);
    }
    QVariantList row(const QString &codFisc)
    {
        QVariantList out;
        for (const QString &c : DitteColumns)
            out << dbClass->quvCnn.scalar(QStringLiteral("SELECT %1 FROM Ditte WHERE codFisc = ?").arg(c), {codFisc});
        return out;
    }
    QString types(const QString &codFisc)
    {
        return dbClass->quvCnn
            .scalar("SELECT typeof(prvIstat) || ' ' || typeof(comIstat) FROM Ditte WHERE codFisc = ?", {codFisc})
            .toString();
    }

    // Opens the dialog through `open` and runs `act` once on it when it shows; then
    // closes it with its second button unless `act` did.
    void drive(const std::function<void()> &open, const std::function<void(importAnag &)> &act)
    {
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            auto *d = qobject_cast<importAnag *>(w);
            if (!d || seen)
                return;
            seen = true;
            EXPECT_EQ(formAttivo, int(FormId::ImportAnag));
            act(*d);
            if (d->isVisible())
                click(d->zbb(1));
        });
        open();
        EXPECT_TRUE(seen) << "the import was not shown";
    }
    void drive(const std::function<void(importAnag &)> &act)
    {
        drive([] { showForm(FormId::ImportAnag); }, act);
    }

    // The three counts and the button's caption after a run.
    struct Outcome
    {
        int read = -1, copied = -1, discarded = -1;
        QString caption;
        bool importa = true;
        double value = -1, max = -1;
    };
    static Outcome outcome(importAnag &d)
    {
        return {d.zbt(0)->Value().toInt(), d.zbt(1)->Value().toInt(), d.zbt(2)->Value().toInt(),
                d.zbb(1)->Caption(), d.zbb(0)->Enabled(), d.pb()->Value(), d.pb()->Max()};
    }
    Outcome runOnce()
    {
        Outcome out;
        drive([&](importAnag &d) {
            click(d.zbb(0));
            out = outcome(d);
        });
        return out;
    }
    // Runs `act` once, at the run's pause after its `firms`-th firm: the run pauses
    // after every firm while `d` lives, and the count it shows tells where it is.
    static void atFirm(importAnag &d, int firms, const std::function<void()> &act)
    {
        if (!d.property("pausesAtEveryFirm").toBool()) {
            d.setProperty("pausesAtEveryFirm", true);
            const int interval = importAnag::setPauseEveryMs(0);
            QObject::connect(&d, &QObject::destroyed, [interval] { importAnag::setPauseEveryMs(interval); });
        }
        auto done = std::make_shared<bool>(false);
        QObject::connect(d.zbt(0)->editBox(), &QPlainTextEdit::textChanged, &d, [&d, firms, act, done] {
            if (*done || d.zbt(0)->Value().toInt() != firms)
                return;
            *done = true;
            QTimer::singleShot(0, &d, act);
        });
    }
    QStringList texts() const
    {
        QStringList out;
        for (const ui::MessageRequest &r : script.shown())
            out << r.text;
        return out;
    }
};

TEST_F(ImportAnagTest, CopiesTheMissingFirmsWithUpToDateCodes)
{
    const QVariant null;
    source({
        {"11111111111", "ALFA NUOVA", 4, 78, "VIA NUOVA"},             // present: untouched
        {"rssmra70a01l219x", "ROSSI", 1, 272},                         // present but for the case
        {"", "SENZA CODICE", 1, 272},                                  // empty tax code: skipped
        {null, "CODICE NULLO", 1, 272},
        {"22222222222", "BETA SRL", null, 78, "VIA PO", "1", "10100", "011", "123456"},
        {"33333333333", "GAMMA SNC", 1, 999, "VIA ROMA", null, null, null, null}, // a code changed since
        {"44444444444", "DELTA SPA", 4, 78},                           // codes kept
        {"5555'555555", "EPSILON", 104, 17},                           // a quote in the key
        {"66666666666", "ZETA", "TO", 5},                              // codes that are not numbers
        {"77777777777", "ETA", 1, "3a"},
    });
    firm({"11111111111", "ALFA SPA", 1, 3, "VIA PO"});
    firm({"RSSMRA70A01L219X", "ROSSI MARIO"});
    ASSERT_TRUE(openLinked());
    const QByteArray before = sourceBytes();
    bool ready = false;
    Outcome after;
    drive([&](importAnag &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Importazione anagrafiche anno precedente"));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        const QString state = d.zbb(1)->Caption() + (d.zbb(0)->Enabled() ? " on " : " off ") + d.zbt(0)->Text() + " "
                              + d.zbt(1)->Text() + " " + d.zbt(2)->Text();
        ready = state == "Annulla on 0 0 0";
        EXPECT_TRUE(ready) << state.toStdString();
        click(d.zbb(0));
        after = outcome(d);
        click(d.zbb(0)); // "Importa" stays disabled: no second run
        EXPECT_EQ(outcome(d).read, 10);
    });
    EXPECT_TRUE(ready);
    EXPECT_EQ(after.read, 10);
    EXPECT_EQ(after.copied, 6);
    EXPECT_EQ(after.discarded, 4);
    EXPECT_EQ(after.caption, QStringLiteral("Chiudi"));
    EXPECT_FALSE(after.importa);
    EXPECT_EQ(after.max, 10);
    EXPECT_EQ(after.value, 10);
    EXPECT_EQ(formAttivo, int(FormId::Logo));
    EXPECT_TRUE(script.shown().isEmpty());

    EXPECT_EQ(row("11111111111"), (QVariantList{"11111111111", "ALFA SPA", 1, 3, "VIA PO", null, null, null, null}));
    EXPECT_EQ(row("RSSMRA70A01L219X").at(1), QVariant("ROSSI MARIO"));
    EXPECT_EQ(db.count("Ditte"), 8);
    EXPECT_EQ(row("22222222222"), (QVariantList{"22222222222", "BETA SRL", 0, 0, "VIA PO", "1", "10100", "011", "123456"}));
    EXPECT_EQ(row("33333333333"), (QVariantList{"33333333333", "GAMMA SNC", 1, 272, "VIA ROMA", null, null, null, null}));
    EXPECT_EQ(row("44444444444").mid(2, 2), (QVariantList{4, 78}));
    EXPECT_EQ(row("5555'555555").mid(1, 3), (QVariantList{"EPSILON", 104, 17}));
    for (const char *code : {"66666666666", "77777777777"}) {
        EXPECT_EQ(row(code).mid(2, 2), (QVariantList{0, 0})) << code;
        EXPECT_EQ(types(code), QStringLiteral("integer integer")) << code;
    }
    EXPECT_EQ(sourceBytes(), before);
}

TEST_F(ImportAnagTest, EmptySourceShowsAFullBarAndZeros)
{
    source({});
    ASSERT_TRUE(openLinked());
    const Outcome o = runOnce();
    EXPECT_EQ(o.max, 10);
    EXPECT_EQ(o.value, 10);
    EXPECT_EQ((QList<int>{o.read, o.copied, o.discarded}), (QList<int>{0, 0, 0}));
    EXPECT_EQ(o.caption, QStringLiteral("Chiudi"));
    EXPECT_TRUE(script.shown().isEmpty());
}

// Files that cannot be copied from: the message, nothing copied, the dialog finished.
TEST_F(ImportAnagTest, UnusableSourceIsReportedAndCopiesNothing)
{
    const QStringList eight{"AnCodFisc", "AnRagSoc", "AnPrvIstat", "AnComIstat", "AnVia", "AnCivico", "AnCap", "AnPrefTel"};
    const QStringList noKey{"CodFisc", "AnRagSoc", "AnPrvIstat", "AnComIstat", "AnVia", "AnCivico", "AnCap", "AnPrefTel",
                            "AnTelefono"};
    struct Case { const char *name; std::function<void(const QString &)> make; };
    const Case cases[] = {
        {"no file", [&](const QString &f) { linkFolder(f); }},
        {"not a database", [&](const QString &f) {
             linkFolder(f);
             dir.write(f + "/QUV12ANA.MDB", QByteArray(5000, 'x'));
         }},
        {"no Ditte", [&](const QString &f) {
             linkFolder(f);
             testdb::createOldData(oldFolder + "/QUV12ANA.MDB");
         }},
        {"no AnCodFisc", [&](const QString &f) { source({{"11111111111", "ALFA"}}, noKey, f); }},
        // Copying by position would read a ninth column that is not there.
        {"fewer columns", [&](const QString &f) {
             source({{"11111111111", "ALFA", 1, 272, "VIA PO", "1", "10100", "011"}}, eight, f);
         }},
    };
    ASSERT_TRUE(open());
    int n = 0;
    for (const Case &c : cases) {
        script.clear();
        c.make(QStringLiteral("old%1").arg(++n));
        linkPreviousYear(oldFolder);
        script.expect(ui::IdOk);
        const Outcome o = runOnce();
        EXPECT_EQ(texts(), QStringList{OpenError}) << c.name;
        if (!script.shown().isEmpty()) {
            EXPECT_EQ(script.shown()[0].style, ui::MbOk | ui::MbIconError) << c.name;
        }
        EXPECT_EQ((QList<int>{o.read, o.copied, o.discarded}), (QList<int>{0, 0, 0})) << c.name;
        EXPECT_EQ(o.caption, QStringLiteral("Chiudi")) << c.name;
        EXPECT_FALSE(o.importa) << c.name;
        EXPECT_EQ(db.count("Ditte"), 0) << c.name;
    }
}

TEST_F(ImportAnagTest, ExtraSourceColumnsAreIgnored)
{
    source({{"11111111111", "ALFA", 1, 272, "VIA PO", "1", "10121", "011", "123", "ALFA@EXAMPLE.IT", 42}},
           {"AnCodFisc", "AnRagSoc", "AnPrvIstat", "AnComIstat", "AnVia", "AnCivico", "AnCap", "AnPrefTel",
            "AnTelefono", "AnEmail", "AnAddetti"});
    ASSERT_TRUE(openLinked());
    const Outcome o = runOnce();
    EXPECT_EQ(o.copied, 1);
    EXPECT_EQ(row("11111111111"), (QVariantList{"11111111111", "ALFA", 1, 272, "VIA PO", "1", "10121", "011", "123"}));
}

// A click on "Interrompi" while the run goes on, and what else the user tries then.
TEST_F(ImportAnagTest, InterrompiAsksBeforeStopping)
{
    struct Case
    {
        const char *name;
        int answer;      // to the question; 0: no question (the click is not "Interrompi")
        bool escapeAndClose;
        int read;
    };
    const Case cases[] = {
        {"No goes on", ui::IdNo, false, 3},
        {"Yes stops after the current firm", ui::IdYes, false, 1},
        {"Escape and the close request are ignored", 0, true, 3},
    };
    for (const Case &c : cases) {
        script.clear();
        recorded.beeps = 0;
        source({{"11111111111", "A"}, {"22222222222", "B"}, {"33333333333", "C"}}, {}, c.name);
        if (!dbClass->quvCnn.isOpen()) {
            ASSERT_TRUE(open());
        }
        linkPreviousYear(oldFolder);
        dbClass->quvCnn.execute("DELETE FROM Ditte");
        bool running = false;
        Outcome o;
        drive([&](importAnag &d) {
            // Acts at the run's pause after the first firm.
            atFirm(d, 1, [&] {
                running = d.zbb(1)->Caption() == "Interrompi";
                if (c.escapeAndClose) {
                    QTest::keyClick(&d, Qt::Key_Escape);
                    d.close();
                } else {
                    click(d.zbb(1));
                }
            });
            if (c.answer)
                script.expect(c.answer);
            click(d.zbb(0));
            EXPECT_TRUE(d.isVisible()) << c.name;
            o = outcome(d);
        });
        EXPECT_TRUE(running) << c.name;
        EXPECT_EQ(o.read, c.read) << c.name;
        EXPECT_EQ(o.copied, c.read) << c.name;
        EXPECT_EQ(o.caption, QStringLiteral("Chiudi")) << c.name;
        EXPECT_EQ(db.count("Ditte"), c.read) << c.name; // what was copied stays
        if (c.answer) {
            ASSERT_EQ(script.shown().size(), 1) << c.name;
            EXPECT_EQ(script.shown()[0].text, QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"));
            EXPECT_EQ(script.shown()[0].style, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2);
            EXPECT_EQ(recorded.beeps, 1) << c.name;
        }
    }
}

TEST_F(ImportAnagTest, OnlyTheSecondButtonClosesTheDialog)
{
    source({});
    ASSERT_TRUE(openLinked());
    drive([](importAnag &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(formAttivo, int(FormId::ImportAnag));
        click(d.zbb(1)); // "Annulla" before a run
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(formAttivo, int(FormId::Logo));
}

// A firm the current table refuses is skipped; the run goes on and says which.
TEST_F(ImportAnagTest, RefusedFirmsAreSkippedAndNamed)
{
    QList<QVariantList> firms{{"11111111111", "ALFA"}, {"22222222222", "BETA"}, {"33333333333", QString(61, 'X')}};
    for (int i = 0; i < 10; ++i)
        firms << QVariantList{QStringLiteral("9%1").arg(i, 10, 10, QLatin1Char('0')), "TROPPO", 1, 272, QString(31, 'V')};
    source(firms);
    ASSERT_TRUE(db.connection().execute("CREATE TRIGGER noBeta BEFORE INSERT ON Ditte WHEN NEW.codFisc = '22222222222' "
                                        "BEGIN SELECT RAISE(ABORT, 'ditta non ammessa'); END"));
    ASSERT_TRUE(openLinked());
    script.expect(ui::IdOk);
    const Outcome o = runOnce();
    EXPECT_EQ(o.read, 13);
    EXPECT_EQ(o.copied, 1);
    EXPECT_EQ(o.discarded, 12);
    EXPECT_EQ(db.count("Ditte"), 1);
    ASSERT_EQ(script.shown().size(), 1);
    const QStringList lines = script.shown()[0].text.split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Attenzione, 12 ditte non importate:"));
    EXPECT_TRUE(lines[1].startsWith("22222222222: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("ditta non ammessa")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("33333333333: ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("90000000000: ")) << lines[3].toStdString();
    EXPECT_EQ(lines[11], QStringLiteral("..."));
}

// A long run shows its counts at most every 50 ms, and the exact counts at its end.
TEST_F(ImportAnagTest, LongRunShowsItsCountsNowAndThen)
{
    constexpr int Firms = 2000;
    QList<QVariantList> firms;
    for (int i = 0; i < Firms; ++i)
        firms << QVariantList{QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), "DITTA", 1, 272};
    source(firms);
    ASSERT_TRUE(openLinked());
    QStringList shown;
    qint64 tookMs = 0;
    Outcome o;
    drive([&](importAnag &d) {
        QObject::connect(d.zbt(0)->editBox(), &QPlainTextEdit::textChanged, &d, [&] {
            if (shown.isEmpty() || shown.last() != d.zbt(0)->Text())
                shown << d.zbt(0)->Text();
        });
        QElapsedTimer t;
        t.start();
        click(d.zbb(0));
        tookMs = t.elapsed();
        o = outcome(d);
    });
    EXPECT_EQ((QList<int>{o.read, o.copied, o.discarded}), (QList<int>{Firms, Firms, 0}));
    EXPECT_EQ(o.value, Firms);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().remove(QLatin1Char('.')), QString::number(Firms));
    EXPECT_LE(shown.size(), tookMs / 50 + 1) << shown.size() << " counts shown in " << tookMs << " ms";
}

// Stopped part way, a run shows the exact counts of the firms it read, keeps the
// ones it copied, and a second run copies the rest.
TEST_F(ImportAnagTest, StoppedInTheMiddleKeepsWhatItCopied)
{
    QList<QVariantList> firms;
    for (int i = 0; i < 10; ++i)
        firms << QVariantList{QStringLiteral("1000000000%1").arg(i), "DITTA", 1, 272};
    source(firms);
    firm({"10000000001", "GIA' PRESENTE"});
    firm({"10000000003", "GIA' PRESENTE"});
    ASSERT_TRUE(openLinked());
    Outcome stopped;
    int rowsThen = -1;
    script.expect(ui::IdYes);
    drive([&](importAnag &d) {
        atFirm(d, 6, [&] { click(d.zbb(1)); });
        click(d.zbb(0));
        stopped = outcome(d);
        rowsThen = db.count("Ditte");
    });
    EXPECT_EQ((QList<int>{stopped.read, stopped.copied, stopped.discarded}), (QList<int>{6, 4, 2}));
    EXPECT_EQ(stopped.value, 6);
    EXPECT_EQ(stopped.max, 10);
    EXPECT_EQ(stopped.caption, QStringLiteral("Chiudi"));
    EXPECT_FALSE(stopped.importa);
    EXPECT_EQ(rowsThen, 6);
    EXPECT_EQ(texts(), QStringList{"Annullo importazione delle anagrafiche, sei sicuro?"});

    const Outcome rest = runOnce();
    EXPECT_EQ((QList<int>{rest.read, rest.copied, rest.discarded}), (QList<int>{10, 4, 6}));
    EXPECT_EQ(db.count("Ditte"), 10);
}

// The question whether to stop waits with no transaction open: another connection
// writes the file meanwhile, and sees the firms copied before it. After "No" the run
// copies the rest; a commit that fails before the question is shown and stops the run.
TEST_F(ImportAnagTest, TheQuestionWaitsWithTheCopiedFirmsCommitted)
{
    const QString question = QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?");
    struct Case
    {
        const char *name;
        int answer;         // to the one box shown
        bool readerHolds;   // another connection keeps reading the file: the commit fails
        int read, rows;
    };
    const Case cases[] = {
        {"Yes keeps the firms copied", ui::IdYes, false, 2, 2},
        {"No copies the rest", ui::IdNo, false, 3, 3},
        {"a failed commit stops the run", ui::IdOk, true, 2, 0},
    };
    ASSERT_TRUE(open());
    db::Connection &other = db.connection();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        source({{"11111111111", "A"}, {"22222222222", "B"}, {"33333333333", "C"}}, {}, c.name);
        linkPreviousYear(oldFolder);
        ASSERT_TRUE(other.execute("DELETE FROM Ditte"));
        bool wrote = false;
        script.expect(c.answer);
        if (!c.readerHolds)
            script.whileOpen = [&] { wrote = other.execute("UPDATE Ditte SET ragSoc = 'ALTRA' WHERE codFisc = '22222222222'"); };
        Outcome o;
        drive([&](importAnag &d) {
            atFirm(d, 2, [&] {
                if (c.readerHolds) {
                    ASSERT_TRUE(other.execute("BEGIN"));
                    ASSERT_TRUE(other.scalar("SELECT count(*) FROM Ditte").isValid());
                }
                click(d.zbb(1));
            });
            click(d.zbb(0));
            o = outcome(d);
        });
        script.whileOpen = nullptr;
        if (c.readerHolds) {
            ASSERT_TRUE(other.execute("ROLLBACK"));
        }
        EXPECT_EQ(o.read, c.read);
        EXPECT_EQ(o.copied, c.rows);
        EXPECT_EQ(o.caption, QStringLiteral("Chiudi"));
        EXPECT_EQ(db.count("Ditte"), c.rows);
        ASSERT_EQ(script.shown().size(), 1);
        if (c.readerHolds) {
            EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("è in uso da un altro programma")))
                << script.shown()[0].text.toStdString();
        } else {
            EXPECT_EQ(script.shown()[0].text, question);
            EXPECT_TRUE(wrote) << other.lastError().description.toStdString();
            EXPECT_EQ(row("22222222222").at(1).toString().toStdString(), "ALTRA");
        }
    }
}

// Another program takes the write lock while the question is up, and the run takes
// up again after "No": it waits for that program's short write and copies every
// firm, with no other box; a write that outlasts the wait ends the run with its box,
// the counts what the file holds.
TEST_F(ImportAnagTest, TheRunWaitsForAnotherProgramsShortWrite)
{
    struct Case
    {
        const char *name;
        int holdMs; // -1: until the run's box shows
        int read, copied;
    };
    const Case cases[] = {
        {"half a second", 500, 5, 5},
        {"longer than the wait", -1, 2, 2},
    };
    ASSERT_TRUE(open());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        QList<QVariantList> firms;
        for (int i = 1; i <= 5; ++i)
            firms << QVariantList{QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), "DITTA"};
        source(firms, {}, c.name);
        linkPreviousYear(oldFolder);
        ASSERT_TRUE(db.connection().execute("DELETE FROM Ditte"));
        OtherProgram other(db.path());
        bool took = false;
        script.expect(ui::IdNo);
        if (c.holdMs < 0)
            script.expect(ui::IdOk);
        script.whileOpen = [&] {
            if (script.shown().size() == 1)
                took = other.take(c.holdMs);
            else
                other.letGo();
        };
        Outcome o;
        drive([&](importAnag &d) {
            atFirm(d, 2, [&] { click(d.zbb(1)); });
            click(d.zbb(0));
            o = outcome(d);
        });
        script.whileOpen = nullptr;
        EXPECT_TRUE(took);
        EXPECT_TRUE(other.committed());
        QStringList expected{"Annullo importazione delle anagrafiche, sei sicuro?"};
        if (c.holdMs < 0)
            expected << db::errorDescription(SQLITE_BUSY, QString(), db.path());
        const QStringList shown = texts();
        ASSERT_EQ(shown.size(), expected.size()) << shown.join(" | ").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(expected[i])) << shown[i].toStdString();
        EXPECT_EQ((QList<int>{o.read, o.copied, o.discarded}), (QList<int>{c.read, c.copied, c.read - c.copied}));
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Ditte WHERE codFisc <> ?", {OtherProgram::Row}).toInt(), c.copied);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Ditte WHERE codFisc = ?", {OtherProgram::Row}).toInt(), 1);
    }
}

// After "No" the run copies in a transaction of its own: a commit that fails later (at
// the next "Interrompi" or at the end) takes out every firm copied since "No", and the
// counts no longer count them; those committed before the question stay.
TEST_F(ImportAnagTest, AFailedCommitAfterNoTakesOutAndUncountsTheFirmsSinceNo)
{
    struct Case
    {
        const char *name;
        int stopAgainAt; // 0: the run goes to its end
        int read;
    };
    const Case cases[] = {
        {"at the end", 0, 6},
        {"at Interrompi", 4, 4},
    };
    withFaults();
    ASSERT_TRUE(open());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        QList<QVariantList> firms;
        for (int i = 1; i <= 6; ++i)
            firms << QVariantList{QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), "DITTA"};
        source(firms, {}, c.name);
        linkPreviousYear(oldFolder);
        ASSERT_TRUE(db.connection().execute("DELETE FROM Ditte"));
        // The first sync after "No" fails: the commit of what was copied since.
        script.expect(ui::IdNo);
        script.expect(ui::IdOk);
        script.whileOpen = [&] {
            if (script.shown().size() == 1)
                faults.arm(FaultVfs::Kind::Sync, 1);
        };
        Outcome o;
        drive([&](importAnag &d) {
            atFirm(d, 2, [&] { click(d.zbb(1)); });
            if (c.stopAgainAt)
                atFirm(d, c.stopAgainAt, [&] { click(d.zbb(1)); });
            click(d.zbb(0));
            o = outcome(d);
        });
        script.whileOpen = nullptr;
        faults.disarm();
        EXPECT_TRUE(faults.fired());
        EXPECT_EQ(texts().join(" | ").toStdString(),
                  QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro? | "
                                 "Errore di lettura o scrittura del database \"%1\".\nSQLite")
                      .arg(db.path())
                      .toStdString());
        EXPECT_EQ((QList<int>{o.read, o.copied, o.discarded}), (QList<int>{c.read, 2, c.read - 2}));
        EXPECT_EQ(o.caption, QStringLiteral("Chiudi"));
        EXPECT_EQ(db.count("Ditte"), 2);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Ditte WHERE codFisc IN ('00000000001', '00000000002')").toInt(), 2);
    }
}

// A failure that is no firm's own (the disk full as pages spill from a small cache,
// which ends SQLite's transaction) ends the run with one box, in Italian; the firms
// committed at the run's pauses before it stay, and the copied count is what the
// file holds. A second run copies the rest.
TEST_F(ImportAnagTest, ADiskFailureEndsTheRunKeepingWhatWasCommitted)
{
    constexpr int Firms = 400;
    constexpr int CommittedUpTo = 40; // committed at every pause until then
    QList<QVariantList> firms;
    for (int i = 1; i <= Firms; ++i)
        firms << QVariantList{QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), QString(60, 'D'), 1, 272,
                              QString(30, 'V')};
    source(firms);
    withFaults();
    ASSERT_TRUE(openLinked());
    ASSERT_TRUE(dbClass->quvCnn.execute("PRAGMA cache_size = 10"));
    const int commitEvery = importAnag::setCommitEveryMs(0);
    const auto restore = qScopeGuard([commitEvery] { importAnag::setCommitEveryMs(commitEvery); });
    script.expect(ui::IdOk);
    Outcome o;
    drive([&](importAnag &d) {
        atFirm(d, CommittedUpTo + 1, [&] {
            importAnag::setCommitEveryMs(std::numeric_limits<int>::max());
            faults.arm(FaultVfs::Kind::WriteFull, 1, FaultVfs::Files::Database);
        });
        click(d.zbb(0));
        o = outcome(d);
    });
    faults.disarm();
    ASSERT_TRUE(faults.fired());
    EXPECT_EQ(texts().join(" | ").toStdString(),
              QStringLiteral("Disco pieno: impossibile scrivere nel database \"%1\".\nSQLite").arg(db.path()).toStdString());
    EXPECT_GT(o.read, CommittedUpTo + 1);
    EXPECT_LT(o.read, Firms) << "the run went on after the failure";
    EXPECT_EQ(o.copied, CommittedUpTo);
    EXPECT_EQ(o.discarded, o.read - o.copied);
    EXPECT_EQ(o.caption, QStringLiteral("Chiudi"));
    EXPECT_EQ(db.count("Ditte"), CommittedUpTo);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Ditte WHERE codFisc <= ?", {firms[CommittedUpTo - 1][0]}).toInt(),
              CommittedUpTo);
    EXPECT_EQ(integrityCheck(db.path()), "ok");

    script.clear();
    const Outcome rest = runOnce();
    EXPECT_TRUE(script.shown().isEmpty()) << texts().join(" | ").toStdString();
    EXPECT_EQ((QList<int>{rest.read, rest.copied}), (QList<int>{Firms, Firms - CommittedUpTo}));
    EXPECT_EQ(db.count("Ditte"), Firms);
}

TEST_F(ImportAnagTest, SecondOpeningCopiesNothingNew)
{
    source({{"11111111111", "ALFA"}, {"22222222222", "BETA"}});
    ASSERT_TRUE(openLinked());
    const Outcome first = runOnce();
    const Outcome second = runOnce();
    EXPECT_EQ((QList<int>{first.read, first.copied, first.discarded}), (QList<int>{2, 2, 0}));
    EXPECT_EQ((QList<int>{second.read, second.copied, second.discarded}), (QList<int>{2, 0, 2}));
    EXPECT_EQ(db.count("Ditte"), 2);
}

TEST_F(ImportAnagTest, MenuItemClosesTheWorkingFormFirst)
{
    registerForm(FormId::SA1, [](QWidget *parent) { return new WorkingForm(parent); });
    source({{"11111111111", "ALFA"}});
    ASSERT_TRUE(openLinked());
    dbClass->oldAnagLinked = true;
    quvClass->Utente = QStringLiteral("STUDIO ROSSI");
    form->abilitaMenu();
    QPointer<QWidget> working = showForm(FormId::SA1);
    ASSERT_TRUE(working);
    ASSERT_EQ(formAttivo, int(FormId::SA1));
    QAction *item = form->item("smI", 10);
    ASSERT_TRUE(item->isEnabled());
    bool logoShown = false;
    drive([&] { item->trigger(); }, [&](importAnag &d) {
        logoShown = currentLogo() != nullptr && currentLogo()->isVisible();
        EXPECT_TRUE(working.isNull());
        click(d.zbb(0));
    });
    EXPECT_TRUE(logoShown);
    EXPECT_EQ(formAttivo, int(FormId::Logo));
    EXPECT_EQ(db.count("Ditte"), 1);
}

TEST_F(ImportAnagTest, RegistrationHandsOverToTheImport)
{
    source({{"11111111111", "ALFA"}});
    ASSERT_TRUE(testdb::createOldData(oldFolder + "/QUV12DAT.MDB",
                                      {{"SuCodFisc", "00743110157"}, {"SuRagSoc", "STUDIO VERDI"}, {"prvIstat", 1},
                                       {"comIstat", 272}}));
    dbClass->oldDbPath = oldFolder;
    ASSERT_TRUE(open());
    ASSERT_TRUE(dbClass->oldAnagLinked);
    int step = 0;
    TopLevelPoller poller([&](QWidget *w) {
        if (auto *r = qobject_cast<Registra *>(w); r && step == 0 && r->isActiveWindow()) {
            step = 1;
            r->chkImport()->setChecked(true);
            click(r->zbb(0));
            click(r->zbb(1));
        } else if (auto *d = qobject_cast<importAnag *>(w); d && step == 1) {
            step = 2;
            EXPECT_EQ(formAttivo, int(FormId::ImportAnag));
            click(d->zbb(0));
            click(d->zbb(1));
        }
    });
    modalClass->showRegistra();
    EXPECT_EQ(step, 2);
    EXPECT_EQ(quvClass->Utente, QStringLiteral("STUDIO VERDI"));
    EXPECT_EQ(db.count("Ditte"), 1);
}

} // namespace

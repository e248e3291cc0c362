// The import of submission files: the whole-file check, the run with its
// savepoint per declaration and batched commits, and round trips through the writer.
#include "ImportFixture.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"
#include "support/Workload.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using fx::Fields;
using fx::Module;

const QString Accents = QStringLiteral("Caffè à ’ € ; fine");

Fields without(Fields f, const QString &field)
{
    f.remove(field);
    return f;
}

// Every record type and branch, with values as the forms store them.
fx::Declaration roundTrip(const QString &codFisc)
{
    fx::Declaration d;
    d.fields = Fields().set("codFisc", codFisc).set("ragSoc", Accents).set("REA", 123456789)
                   .set("via", "VIA PO; 3").set("civico", "3/A").set("cap", "10121").set("attIstat", "381100")
                   .set("Addetti", 12).set("saDataComp", QDate(2013, 2, 28)).set("Mesi", 12)
                   .set("vfuAut208", QDate(2011, 3, 4)).set("emasNumb", 42).set("iso14000", QDate(2010, 10, 10))
                   .set("slPrvIstat", 4).set("slComIstat", 78).set("slVia", "CORSO NIZZA").set("saNome", "Nicolò");
    const Fields firm = Fields().set("codFisc", "01111111111").set("ragSoc", "DITTA € ’ à").set("prvIstat", 1)
                            .set("comIstat", 272).set("via", "VIA PO; 3").set("civico", "7").set("cap", "10121");
    const Fields abroad = Fields().set("codFisc", "FR123").set("ragSoc", "SOCIÉTÉ").set("prvIstat", 0)
                              .set("comIstat", 0).set("via", "RUE DE LA PAIX").set("nazID", 1).set("regCE", "B1010");
    const Fields carrier = Fields().set("codFisc", "02222222222").set("ragSoc", "TRASPORTI SRL");
    const Module mg{fx::MG, Fields().qty("qtaMod", 2, fx::T).qty("qtaDep", 1.5, fx::T).set("discDep", 1)
                                .qty("qta191", 0.25, fx::T).set("disc191", 3),
                    {fx::operationRow(1, "R3", 4), fx::operationRow(1, "R0", 1, fx::T),
                     fx::operationRow(2, "D10", 5, fx::T), fx::operationRow(3, "D13", 6)}};
    d.rif = {{"160104", Fields().qty("qtaProd", 1234.5).qty("qtaCons", 10, fx::T).qty("qtaSmalt", 2),
              {{fx::RT, Fields().set("Privati", -1).qty("qtaMod", 1)},
               {fx::RT, Fields(firm).qty("qtaMod", 3).set("Privati", 0)},
               {fx::RT, Fields(abroad).qty("qtaMod", 2).set("Privati", 0)},
               {fx::DR, Fields(abroad).qty("qtaMod", 2).qty("qtaSmalt", 1).qty("qtaDep", 0.5, fx::T)
                            .qty("qta191", 0.25)},
               {fx::TE, carrier},
               {fx::RE, Fields().set("prvIstat", 4).set("comIstat", 78).set("Privati", 2).qty("qtaMod", 7)},
               mg}},
             {"010101", {}, {}}};
    d.intCards = {{"160106", Fields().qty("intQta", 9, fx::T),
                   {{fx::UO, Fields(firm).set("cap", QVariant()).qty("qtaMod", 4)},
                    {fx::UD, without(Fields(abroad).set("nazID", 2).qty("qtaMod", 5), "regCE")}}}};
    const Module drWithBoth{fx::DR, Fields(firm).qty("qtaMod", 8),
                            {fx::operationRow(1, "R4", 1), fx::operationRow(2, "D4", 2),
                             fx::operationRow(2, "D14", 3, fx::T), fx::operationRow(2, "D15", 3)}};
    d.raee = {{fx::TRA, 1, Fields().qty("srQta", 3, fx::T).set("srStima", -1).qty("qtaGiac", 1),
               {fx::wasteRow(1, "200121", 5), fx::wasteRow(2, "200121", 6), fx::wasteRow(3, "160216", 7)},
               {{fx::RT, Fields(firm).set("rifCod", "200121").qty("qtaMod", 1).set("Privati", -1)},
                {drWithBoth.tipoMod, Fields(drWithBoth.fields).set("rifCod", "200121"), drWithBoth.rows},
                {fx::TE, Fields(carrier).set("rifCod", "160215")},
                {fx::MG, Fields(mg.fields).set("rifCod", "160216"), mg.rows}}},
              {fx::CR, 4, Fields().set("srUL", -1), {}, {}}};
    d.vfu = {{fx::AUT, Fields().qty("qtaTerzi", 2, fx::T).qty("qtaPre80", 1).qty("qtaPost80", 2).qty("qta104", 3)
                           .qty("qtaProprio", 4).qty("qtaSmalt", 5),
              {fx::wasteRow(1, "160104", 10), fx::wasteRow(2, "160117", 11)},
              {{fx::RT, Fields(firm).set("rifCod", "160104").set("Privati", -1).qty("qtaMod", 1)},
               {drWithBoth.tipoMod, Fields(drWithBoth.fields).set("rifCod", "160104"), drWithBoth.rows},
               {fx::TE, Fields(carrier).set("rifCod", "160103")},
               {fx::MG, Fields(mg.fields).set("rifCod", "160117"), mg.rows}}},
             {fx::ROT, Fields().qty("qtaProprio", 6), {}, {}},
             {fx::FRA, Fields().qty("qtaProprio", 3, fx::T).qty("qtaPost80", 1).qty("qtaPre80", 2).qty("qta104", 4),
              {}, {}}};
    return d;
}

fx::Declaration withoutCards(const QString &codFisc)
{
    fx::Declaration d;
    d.fields = Fields().set("codFisc", codFisc).set("ragSoc", "SENZA SCHEDE").set("via", "VIA ROMA");
    return d;
}

} // namespace

struct Import : ImportFixture
{
    // A file of the round-trip declaration and one without cards.
    QByteArray sample()
    {
        QString error;
        fx::Written a, b;
        EXPECT_TRUE(fx::addDeclaration(db->connection(), roundTrip("01234567890"), &a, &error)) << error.toStdString();
        EXPECT_TRUE(fx::addDeclaration(db->connection(), withoutCards("RSSMRA80A01L219X"), &b, &error))
            << error.toStdString();
        return exportBytes({a.saID, b.saID});
    }
};

// Export, import into an empty database, export again: the same bytes but for the
// header's date and time.
TEST_F(Import, ARoundTripGivesTheSameFile)
{
    const QByteArray first = sample();
    ASSERT_EQ(check(first).faultLine, 0);
    const ImportRun::Result r = importBytes(first);
    ASSERT_EQ(r.outcome, ImportRun::Outcome::Completed) << r.faultLine << r.error.description.toStdString();
    EXPECT_EQ(r.imported, 2);
    const QByteArray second = exportAll(*target);
    const QList<QByteArray> a = split(first), b = split(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0].left(14) + a[0].mid(29), b[0].left(14) + b[0].mid(29));
    for (int i = 1; i < a.size(); ++i)
        EXPECT_EQ(a[i].toStdString(), b[i].toStdString()) << "line " << i + 1;
}

namespace {

// The header's counters and total made to match the lines.
void recount(QList<QByteArray> &lines)
{
    int counts[21] = {};
    for (int i = 1; i < lines.size(); ++i)
        if (const layout::Record *r = layout::recordOf(QString::fromLatin1(lines[i].left(2))))
            ++counts[r->index];
    int total = 0;
    for (int k = 0; k < 21; ++k) {
        lines[0].replace(39 + 6 * k, 5, QByteArray::number(counts[k]).rightJustified(5, '0'));
        total += counts[k];
    }
    lines[0].replace(30, 8, QByteArray::number(total).rightJustified(8, '0'));
}

int indexOf(const QList<QByteArray> &lines, const char *type, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(type))
            return i;
    return -1;
}

// A module line of `type` (its first one in the file) moved under the card line
// `cardType`: it takes the card's columns 42-52, so its key matches.
QList<QByteArray> moduleAfterCard(QList<QByteArray> lines, const char *type, const char *cardType)
{
    const int card = indexOf(lines, cardType);
    QByteArray module = lines[indexOf(lines, type)];
    module.replace(41, 11, lines[card].mid(41, 11));
    lines.insert(card + 1, module);
    recount(lines);
    return lines;
}

} // namespace

// Each row: a change of a sound file and the line the check names (0: it passes).
TEST_F(Import, TheCheckNamesTheFirstLineAtFault)
{
    const QList<QByteArray> sound = split(sample());
    const int n = int(sound.size());
    const int aa2 = indexOf(sound, "AA", 2);
    ASSERT_GT(aa2, 2);
    struct Case
    {
        const char *name;
        std::function<QByteArray()> file;
        int fault;
        int declarations;
    };
    auto with = [&](std::function<void(QList<QByteArray> &)> change) {
        return [=] {
            QList<QByteArray> l = sound;
            change(l);
            return join(l);
        };
    };
    const Case cases[] = {
        {"sound", with([](auto &) {}), 0, 2},
        {"LF line ends", [&] { return join(sound).replace("\r\n", "\n"); }, 0, 2},
        {"CR line ends", [&] { return join(sound).replace("\r\n", "\r"); }, 0, 2},
        {"no line end after the last line", [&] { return join(sound).chopped(2); }, 0, 2},
        {"header alone", [&] {
             QList<QByteArray> l{sound[0]};
             recount(l);
             return join(l);
         }, 0, 0},
        {"empty file", [] { return QByteArray(); }, 1, 0},
        {"binary", [] { return QByteArray("\x00\x01\xff\xfe PK\x03\x04", 10).repeated(100); }, 1, 0},
        {"byte-order mark", [&] { return "\xEF\xBB\xBF" + join(sound); }, 1, 0},
        {"header of 439", with([](auto &l) { l[0].chop(1); }), 1, 0},
        {"header of 441", with([](auto &l) { l[0] += ' '; }), 1, 0},
        {"another format tag", with([](auto &l) { l[0][10] = '3'; }), 1, 0},
        // One line more than the total: the first line beyond it.
        {"one line more", with([](auto &l) { l << l.last(); }), n + 1, 2},
        {"last line missing", with([](auto &l) { l.removeLast(); }), n - 1, 2},
        {"AA of 2011", with([&](auto &l) { l[aa2].replace(3, 4, "2011"); }), aa2 + 1, 1},
        {"BB of another card number", with([&](auto &l) {
             l[indexOf(l, "BB")].replace(41, 4, "0009");
         }), indexOf(sound, "BB") + 1, 1},
        {"unknown type", with([](auto &l) { l[3][0] = 'Z'; }), 4, 1},
        {"a line one byte short", with([](auto &l) { l[3].chop(1); }), 4, 1},
        {"a counter one more", with([](auto &l) {
             l[0].replace(39 + 6 * layout::BA, 5, "00009");
         }), n, 2},
        {"the total one less", with([](auto &l) {
             const int total = l[0].mid(30, 8).toInt() - 1;
             l[0].replace(30, 8, QByteArray::number(total).rightJustified(8, '0'));
         }), n, 2},
        // Order: "AB" only after "AA", "AA" always followed by "AB".
        {"AB twice", with([](auto &l) {
             l.insert(3, l[2]);
             recount(l);
         }), 4, 1},
        {"AA without AB", with([](auto &l) {
             l.removeAt(2);
             recount(l);
         }), 3, 1},
        {"AA without AB at the end", with([](auto &l) {
             l.removeLast();
             recount(l);
         }), n - 1, 2},
        // A module line under a card of another kind that shares its columns 42-52.
        {"BB after DA", [&] { return join(moduleAfterCard(sound, "BB", "DA")); },
         indexOf(sound, "DA") + 2, 1},
        {"DB after BA", [&] { return join(moduleAfterCard(sound, "DB", "BA")); },
         indexOf(sound, "BA") + 2, 1},
        {"RC after BA", [&] { return join(moduleAfterCard(sound, "RC", "BA")); },
         indexOf(sound, "BA") + 2, 1},
        {"VE after RA", [&] { return join(moduleAfterCard(sound, "VE", "RA")); },
         indexOf(sound, "RA") + 2, 1},
        {"a line of 10 MB", with([](auto &l) { l.insert(3, QByteArray(10 * 1024 * 1024, 'A')); }), 4, 1},
        {"an empty line inside", with([](auto &l) { l.insert(3, QByteArray()); }), 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckResult r = check(c.file());
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.faultLine, c.fault);
        EXPECT_EQ(r.declarations, c.declarations);
    }
}

namespace {

const QStringList DataTables = {"SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt", "SezRaee",
                                "RecRaee", "ModRaee", "RecModRaee", "SezVfu", "RecVfu", "ModVfu",
                                "RecModVfu", "Ditte"};

QMap<QString, QStringList> snapshot(testdb::CurrentDb &d)
{
    QMap<QString, QStringList> out;
    for (const QString &t : DataTables)
        out[t] = ImportFixture::rows(d, t);
    return out;
}

} // namespace

// Cancelled after some card lines, or stopped by a database failure at a module
// line: the declaration being read leaves nothing, and the next import brings it
// in whole.
TEST_F(Import, AStoppedDeclarationLeavesNothingAndComesInWholeNextTime)
{
    const QByteArray file = sample();
    const QList<QByteArray> lines = split(file);
    ASSERT_EQ(importBytes(file, db.get()).skipped, 2); // both already in their own database
    const auto whole = snapshot(*db);

    struct Case
    {
        const char *name;
        std::function<void(testdb::CurrentDb &)> arm, disarm;
        std::function<bool(int)> onLine;
        ImportRun::Outcome outcome;
    };
    const int firstRD = indexOf(lines, "RD") + 1;
    const Case cases[] = {
        {"cancel after card lines", [](auto &) {}, [](auto &) {},
         [firstRD](int line) { return line < firstRD; }, ImportRun::Outcome::Cancelled},
        {"database failure at a module line",
         [](testdb::CurrentDb &d) {
             ASSERT_TRUE(d.connection().execute("CREATE TRIGGER fail BEFORE INSERT ON ModRaee WHEN NEW.tipoMod = 2 "
                                                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
         },
         [](testdb::CurrentDb &d) { ASSERT_TRUE(d.connection().execute("DROP TRIGGER fail")); }, {},
         ImportRun::Outcome::DbError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::CurrentDb fresh(dir.file(QString("fresh%1.mdb").arg(&c - cases)));
        ASSERT_TRUE(fx::loadShippedCodici(fresh.connection(), {21, 22}));
        const auto before = snapshot(fresh);
        c.arm(fresh);
        const ImportRun::Result stopped = importBytes(file, &fresh, c.onLine);
        EXPECT_EQ(stopped.outcome, c.outcome);
        EXPECT_EQ(stopped.imported, 0);
        EXPECT_EQ(snapshot(fresh), before);
        c.disarm(fresh);
        const ImportRun::Result again = importBytes(file, &fresh);
        EXPECT_EQ(again.outcome, ImportRun::Outcome::Completed);
        EXPECT_EQ(again.imported, 2);
        EXPECT_EQ(again.skipped, 0);
        EXPECT_EQ(snapshot(fresh)["SezAnag"].size(), 2);
        for (const QString &t : DataTables)
            if (t != "Ditte") {
                EXPECT_EQ(snapshot(fresh)[t].size(), whole[t].size()) << t.toStdString();
            }
    }
}

// An import killed part way (SIGKILL to a child process running it) leaves a sound
// database of whole declarations, and importing the file again brings in the rest:
// killed at any moment while each declaration commits at once, killed with
// declarations waiting for the batch's commit, killed under the default batches.
TEST_F(Import, AKilledImportLeavesWholeDeclarationsAndTheNextOneTheRest)
{
    constexpr int Declarations = 24;
    QString error;
    ASSERT_TRUE(fx::generateWorkload(db->connection(), Declarations, 2, &error)) << error.toStdString();
    const QByteArray file = exportAll(*db);
    const QList<QByteArray> lines = split(file);
    ASSERT_EQ(importBytes(file).imported, Declarations);
    const auto whole = snapshot(*target);
    // A module line of the middle declaration, and the file's last line.
    int middle = 0;
    for (int i = 0, aa = 0; i < lines.size() && !middle; ++i) {
        aa += lines[i].startsWith("AA");
        if (aa == Declarations / 2 && lines[i].startsWith("BB"))
            middle = i + 1;
    }
    ASSERT_GT(middle, 0);
    const int last = int(lines.size());

    struct Case
    {
        const char *name;
        int commitEveryMs;
        int stopLine;        // the child stops there and waits to be killed
        int committedBefore; // killed once the database shows this many; 0: when stopped
    };
    const Case cases[] = {
        {"each declaration committed at once", 0, last, 3},
        {"declarations released, none committed", std::numeric_limits<int>::max(), middle, 0},
        {"the default batches", ImportRun(target->connection(), 2012).commitEveryMs, middle, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString("killed%1.mdb").arg(&c - cases));
        testdb::CurrentDb killed(path);
        ASSERT_TRUE(fx::loadShippedCodici(killed.connection(), {21, 22}));
        killed.close(); // no connection of the parent's open across the fork
        int stopped[2];
        ASSERT_EQ(::pipe(stopped), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(stopped[0]);
            db::Connection cnn;
            QByteArray bytes = file;
            QBuffer buffer(&bytes);
            if (!cnn.open(path) || !buffer.open(QIODevice::ReadOnly))
                ::_exit(2);
            ImportRun run(cnn, 2012);
            run.commitEveryMs = c.commitEveryMs;
            run.onLine = [&](int line) {
                if (line == c.stopLine) {
                    [[maybe_unused]] const auto n = ::write(stopped[1], "s", 1);
                    for (;;)
                        ::pause();
                }
                return true;
            };
            run.run(&buffer);
            ::_exit(3); // never reached: the run stops before its end
        }
        ::close(stopped[1]);
        if (c.committedBefore > 0) {
            db::Connection watch;
            EXPECT_TRUE(watch.open(path, db::Access::ReadOnly));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return watch.scalar("SELECT count(*) FROM SezAnag").toInt() >= c.committedBefore; }, 60000));
        } else {
            char byte = 0;
            EXPECT_EQ(::read(stopped[0], &byte, 1), 1);
        }
        ::close(stopped[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);

        EXPECT_EQ(killed.scalar("PRAGMA integrity_check").toString(), "ok");
        const int kept = int(killed.count("SezAnag"));
        EXPECT_GE(kept, c.committedBefore);
        EXPECT_LT(kept, Declarations);
        if (c.commitEveryMs == std::numeric_limits<int>::max()) {
            EXPECT_EQ(kept, 0);
        }
        const ImportRun::Result again = importBytes(file, &killed);
        EXPECT_EQ(again.outcome, ImportRun::Outcome::Completed);
        EXPECT_EQ(again.skipped, kept);
        EXPECT_EQ(again.imported, Declarations - kept);
        // A declaration cut short would be passed over and its rows missing.
        const auto after = snapshot(killed);
        for (const QString &t : DataTables)
            EXPECT_EQ(after[t].size(), whole[t].size()) << t.toStdString();
    }
}

namespace {

// A line as a round trip must give it back: the header without its date, time and
// counts; a line without the declaration key; a transporter's without its address
// and quantity.
QByteArray comparable(QByteArray line)
{
    const layout::Record *r = layout::recordOf(QString::fromLatin1(line.left(2)));
    if (!r || r->index < 0)
        return line.replace(14, 151, QByteArray(151, '#'));
    line.replace(25, 15, QByteArray(15, '#'));
    const int kind = r->find(QStringLiteral("tipoModulo"));
    if (kind >= 0 && line.mid(r->fields[kind].col - 1, 2) == "TE") {
        for (const layout::Field &f : r->fields) {
            const bool kept = f.name == QLatin1String("codFisc") || f.name == QLatin1String("ragSoc");
            if (f.block == layout::Block::Soggetto && !kept)
                line.replace(f.col - 1, f.size, QByteArray(f.size, '#'));
        }
    }
    return line;
}

// An article-191 line of an MG module with no quantity in it: its rows have no slot,
// and the import has nothing to read back.
bool emptyArticle191(const QByteArray &line)
{
    const layout::Record *r = layout::recordOf(QString::fromLatin1(line.left(2)));
    const int flag = r ? r->find(QStringLiteral("art191")) : -1;
    if (flag < 0 || line.at(r->fields[flag].col - 1) != '1')
        return false;
    for (const layout::Field &f : r->fields)
        if (f.enc == layout::Enc::Q && line.mid(f.col - 1, f.size) != "0000000,000")
            return false;
    return true;
}

} // namespace

// The benchmark workload, stored as the forms store it, comes back from an export,
// import and export as it was, but for what the file does not carry back.
TEST_F(Import, TheWorkloadComesBackFromARoundTrip)
{
    QString error;
    ASSERT_TRUE(fx::generateWorkload(db->connection(), 12, 2, &error)) << error.toStdString();
    QList<QByteArray> a = split(exportAll(*db));
    ASSERT_EQ(importBytes(join(a)).imported, 12);
    const QList<QByteArray> b = split(exportAll(*target));
    EXPECT_EQ(b[0].mid(30, 8).toInt(), b.size() - 1);
    a.removeIf(emptyArticle191);
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(comparable(a[i]).toStdString(), comparable(b[i]).toStdString()) << "line " << i + 1;
}

// The run applies the check's rules again: a file changed after its check stops at
// the changed line, keeping the declarations read before it whole.
TEST_F(Import, AFileChangedAfterItsCheckStopsAtTheChangedLine)
{
    QList<QByteArray> lines = split(sample());
    ASSERT_EQ(check(join(lines)).faultLine, 0);
    // The second declaration's "AB" line becomes one of another declaration.
    const int ab2 = int(lines.size()) - 1;
    lines[ab2].replace(8, 5, "XXXXX");
    const ImportRun::Result r = importBytes(join(lines));
    EXPECT_EQ(r.outcome, ImportRun::Outcome::FileFault);
    EXPECT_EQ(r.faultLine, ab2 + 1);
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(target->count("SezAnag"), 1);

    // A module under another card kind never reaches the database.
    testdb::CurrentDb other(dir.file("other.mdb"));
    const ImportRun::Result crafted = importBytes(join(moduleAfterCard(split(sample()), "BB", "DA")), &other);
    EXPECT_EQ(crafted.outcome, ImportRun::Outcome::FileFault);
    EXPECT_EQ(other.count("SezAnag"), 0);
    EXPECT_EQ(other.count("ModRif"), 0);
}

// Changes to the database file that no commit's own check sees: the file emptied on
// the last line of a run that passes over every declaration (it commits nothing),
// or by another program in the middle of the run's commit, after that check; or a
// page that the commit does not write overwritten then (header and size as the
// commit leaves them). The run ends on a database error naming the file, not as done.
TEST_F(Import, AFileChangedWhereNoCommitLooksEndsOnADatabaseError)
{
    const QByteArray file = sample();
    const int lastLine = int(split(file).size());
    auto emptyFile = [](const QString &path, qint64, qint64) { return QFile::resize(path, 0); };
    auto zeroPage = [](const QString &path, qint64 pageSize, qint64 page) {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize)
               && f.write(QByteArray(int(pageSize), '\0')) == pageSize;
    };
    struct Case
    {
        const char *name;
        bool passedOver; // else the change comes while the run commits
        std::function<bool(const QString &path, qint64 pageSize, qint64 page)> change;
    };
    const Case cases[] = {
        {"every declaration passed over, the file emptied on the last line", true, emptyFile},
        {"the file emptied while the run commits", false, emptyFile},
        {"a page of the reference rows zeroed while the run commits", false, zeroPage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::CurrentDb fresh(dir.file(QString("changed%1.mdb").arg(&c - cases)));
        ASSERT_TRUE(fx::loadShippedCodici(fresh.connection(), {21, 22}));
        if (c.passedOver) {
            ASSERT_EQ(importBytes(file, &fresh).imported, 2);
        }
        const QString path = fresh.path();
        const qint64 pageSize = fresh.scalar("PRAGMA page_size").toLongLong();
        const qint64 page = fresh.scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'Comuni'").toLongLong();
        bool changed = false;
        std::function<void()> change = [&] {
            if (!changed)
                changed = c.change(path, pageSize, page);
        };
        sqlite3 *handle = fresh.connection().handle();
        if (!c.passedOver)
            sqlite3_commit_hook(handle, [](void *f) { return (*static_cast<std::function<void()> *>(f))(), 0; },
                                &change);
        const ImportRun::Result r = importBytes(file, &fresh, [&](int line) {
            if (c.passedOver && line == lastLine)
                change();
            return true;
        });
        sqlite3_commit_hook(handle, nullptr, nullptr);
        ASSERT_TRUE(changed);
        EXPECT_EQ(r.outcome, ImportRun::Outcome::DbError);
        EXPECT_EQ(r.error.description,
                  QString("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(path));
    }
}

// The disk full part way through a batch (its rollback journal cannot grow): SQLite
// ends the transaction, and the run ends with the disk's own message. The
// declarations committed before the batch stay and are counted, none of those the
// rollback took; the same run on the same connection then brings in the rest.
TEST_F(Import, ADiskFullInTheMiddleOfABatchKeepsTheDeclarationsCommittedBefore)
{
    constexpr int Declarations = 24, Kept = 8;
    QString error;
    ASSERT_TRUE(fx::generateWorkload(db->connection(), Declarations, 2, &error)) << error.toStdString();
    QByteArray file = exportAll(*db);
    const QList<QByteArray> lines = split(file);
    // The "AA" lines of the batch's first and second declarations.
    QList<int> aa;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("AA"))
            aa << i + 1;
    ASSERT_EQ(aa.size(), Declarations);
    const int batchStart = aa[Kept], secondInBatch = aa[Kept + 1];
    db->close();
    target->close();

    FaultVfs faults;
    const FaultVfsAsBase asBase(faults);
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Each declaration committed at once until the batch, which waits for the end;
    // `atLine` runs at each of the batch's lines.
    auto importInto = [&](testdb::CurrentDb &into, ImportRun &run, const std::function<void(int line)> &atLine) {
        EXPECT_TRUE(fx::loadShippedCodici(into.connection(), {4, 5, 6, 21, 22}));
        into.insert("Setup", {{"codFisc", "SETUP0000000000A"}, {"ragSoc", "UTENTE DI PROVA"}});
        run.commitEveryMs = 0;
        run.onLine = [&](int line) {
            if (line == batchStart)
                run.commitEveryMs = std::numeric_limits<int>::max();
            if (line >= batchStart)
                atLine(line);
            return true;
        };
        buffer.seek(0);
        return run.run(&buffer);
    };

    // A first run counts the writes: the fault comes at the first after the batch's
    // first declaration was released, before the batch's commit.
    QHash<int, int> writes;
    {
        testdb::CurrentDb counted(dir.file("Contato.mdb"));
        ImportRun run(counted.connection(), 2012);
        importInto(counted, run, [&](int line) {
            if (line == batchStart)
                faults.arm(FaultVfs::Kind::WriteFull, 0, FaultVfs::Files::DatabaseAndJournal);
            writes[line] = faults.count(FaultVfs::Kind::WriteFull);
        });
        counted.close();
    }
    const int fault = writes[secondInBatch] + 1;
    ASSERT_LT(writes[secondInBatch], writes[int(lines.size())]) << "no write in the batch after its first declaration";

    testdb::CurrentDb into(dir.file("Pieno.mdb"));
    ImportRun run(into.connection(), 2012);
    int lastLine = 0, mostCounted = 0;
    run.onCounters = [&](int imported, int) { mostCounted = std::max(mostCounted, imported); };
    const ImportRun::Result r = importInto(into, run, [&](int line) {
        lastLine = line;
        if (line == batchStart)
            faults.arm(FaultVfs::Kind::WriteFull, fault, FaultVfs::Files::DatabaseAndJournal);
    });
    faults.disarm();
    ASSERT_TRUE(faults.fired());
    EXPECT_LT(lastLine, lines.size()) << "the run went on after the failure";
    EXPECT_GT(mostCounted, Kept) << "no declaration released in the batch";
    EXPECT_EQ(r.outcome, ImportRun::Outcome::DbError);
    EXPECT_EQ(r.error.description,
              QStringLiteral("Disco pieno: impossibile scrivere nel database \"%1\".").arg(into.path()));
    EXPECT_EQ(r.imported, Kept);
    EXPECT_EQ(into.count("SezAnag"), Kept);
    EXPECT_EQ(integrityCheck(into.path()), "ok");

    run.onLine = nullptr;
    buffer.seek(0);
    const ImportRun::Result rest = run.run(&buffer);
    EXPECT_EQ(rest.outcome, ImportRun::Outcome::Completed) << rest.error.description.toStdString();
    EXPECT_EQ(rest.skipped, Kept);
    EXPECT_EQ(rest.imported, Declarations - Kept);
    EXPECT_EQ(into.count("SezAnag"), Declarations);
    into.close();
}

// A run whose changes outgrow the page cache keeps them in memory until its commit,
// as a page written before would look like another program's change; the setting
// comes back after the run.
TEST_F(Import, ARunLargerThanThePageCacheEndsWell)
{
    QString error;
    ASSERT_TRUE(fx::generateWorkload(db->connection(), 12, 2, &error)) << error.toStdString();
    const QByteArray file = exportAll(*db);
    ASSERT_TRUE(target->connection().execute("PRAGMA cache_size = 10"));
    const ImportRun::Result r = importBytes(file);
    EXPECT_EQ(r.outcome, ImportRun::Outcome::Completed) << r.error.description.toStdString();
    EXPECT_EQ(r.imported, 12);
    EXPECT_NE(target->scalar("PRAGMA cache_spill").toInt(), 0);
}

// A declaration already there is passed over: the declarant's local unit, texts
// without regard to case, a missing name, street or number equal to an empty one.
TEST_F(Import, TheDuplicateRule)
{
    struct Case
    {
        const char *name;
        QVariantMap inDatabase; // over the file's declaration
        int skipped;
    };
    const QVariantMap file{{"codFisc", "01234567890"}, {"ragSoc", QVariant()}, {"via", QVariant()},
                           {"civico", QVariant()}};
    const Case cases[] = {
        {"the same, name and street missing", {}, 1},
        {"name and street empty", {{"ragSoc", ""}, {"via", ""}}, 1},
        {"tax code in small letters", {{"codFisc", "01234567890"}}, 1},
        {"a street number there", {{"civico", "5"}}, 0},
        {"another municipality", {{"comIstat", 3}}, 0},
        {"another name", {{"ragSoc", "ALTRA"}}, 0},
    };
    const qint64 id = db->addDeclaration(file);
    const QByteArray bytes = exportBytes({id});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testdb::CurrentDb d(dir.file(QString("dup%1.mdb").arg(&c - cases)));
        QVariantMap row = file;
        for (auto it = c.inDatabase.begin(); it != c.inDatabase.end(); ++it)
            row[it.key()] = it.value();
        d.addDeclaration(row);
        const ImportRun::Result r = importBytes(bytes, &d);
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_EQ(r.imported, 1 - c.skipped);
    }
}

// The same declarant's same local unit twice in one file: the first comes in, the
// second is passed over with its cards.
TEST_F(Import, TheSameLocalUnitTwiceInOneFile)
{
    QList<QByteArray> lines = split(sample());
    const int second = indexOf(lines, "AA", 2);
    lines << lines.mid(1, second - 1);
    recount(lines);
    ASSERT_EQ(check(join(lines)).faultLine, 0);
    const ImportRun::Result r = importBytes(join(lines));
    EXPECT_EQ(r.outcome, ImportRun::Outcome::Completed);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(target->count("SezAnag"), 2);
    EXPECT_EQ(target->count("SezRif"), 2);
}

// A declaration passed over as a copy of one the same batch brought in, and the
// batch then rolled back (the disk full at its commit): the counts say what the file
// holds, the declaration that was there before alone passed over.
TEST_F(Import, ACopyPassedOverInABatchRolledBackIsNotCounted)
{
    QList<QByteArray> lines = split(sample());
    const int second = indexOf(lines, "AA", 2);
    ASSERT_GT(second, 1);
    QList<QByteArray> first = lines.mid(0, second);
    recount(first);
    lines << lines.mid(second); // the second declaration twice
    recount(lines);
    ASSERT_EQ(check(join(lines)).faultLine, 0);
    db->close();
    target->close();

    FaultVfs faults;
    const FaultVfsAsBase asBase(faults);
    testdb::CurrentDb into(dir.file("Pieno.mdb"));
    ASSERT_TRUE(fx::loadShippedCodici(into.connection(), {4, 5, 6, 21, 22}));
    into.insert("Setup", {{"codFisc", "SETUP0000000000A"}, {"ragSoc", "UTENTE DI PROVA"}});
    ASSERT_EQ(importBytes(join(first), &into).imported, 1);

    QByteArray file = join(lines);
    QBuffer buffer(&file);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ImportRun run(into.connection(), 2012);
    run.commitEveryMs = std::numeric_limits<int>::max();
    int mostSkipped = 0;
    run.onCounters = [&](int, int skipped) { mostSkipped = std::max(mostSkipped, skipped); };
    run.onLine = [&](int line) {
        if (line == int(lines.size()))
            faults.arm(FaultVfs::Kind::WriteFull, 1, FaultVfs::Files::DatabaseAndJournal);
        return true;
    };
    const ImportRun::Result r = run.run(&buffer);
    faults.disarm();
    ASSERT_TRUE(faults.fired());
    EXPECT_EQ(mostSkipped, 2) << "the copy was not passed over";
    EXPECT_EQ(r.outcome, ImportRun::Outcome::DbError);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(into.count("SezAnag"), 1);
    EXPECT_EQ(integrityCheck(into.path()), "ok");
    into.close();
}

// Counterparties reach the firm registry: carriers by tax code and name, others
// only with an Italian address; a firm there already is left as it was.
TEST_F(Import, CounterpartiesReachTheFirmRegistry)
{
    fx::Declaration d;
    const Fields abroad = Fields().set("codFisc", "FR1").set("ragSoc", "ESTERA").set("prvIstat", 0)
                              .set("comIstat", 0).set("via", "RUE");
    d.rif = {{"160104", {},
              {{fx::TE, Fields(abroad).set("codFisc", "FR2")},
               {fx::RT, abroad},
               {fx::RT, Fields().set("codFisc", "IT1").set("ragSoc", "ITALIANA").set("prvIstat", 1)
                            .set("comIstat", 272).set("via", "VIA PO").set("cap", "10121")},
               {fx::RT, Fields().set("codFisc", "OLD").set("ragSoc", "NUOVO NOME").set("prvIstat", 1)
                            .set("comIstat", 272)},
               {fx::RT, Fields().set("codFisc", "NONAME").set("prvIstat", 1).set("comIstat", 272)}}}};
    fx::Written w;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), d, &w));
    target->insert("Ditte", {{"codFisc", "OLD"}, {"ragSoc", "VECCHIO NOME"}});
    ASSERT_EQ(importBytes(exportBytes({w.saID})).imported, 1);
    EXPECT_EQ(rows(*target, "Ditte"),
              QStringList({"ESTERA|NULL|NULL|NULL|NULL|NULL|NULL|NULL", "ITALIANA|1|272|VIA PO|NULL|10121|NULL|NULL",
                           "VECCHIO NOME|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(target->scalar("SELECT codFisc FROM Ditte WHERE ragSoc = 'ESTERA'").toString(), "FR2");
}

// The EMAS number: a whole number as a number, other text as read, blank missing.
TEST_F(Import, TheEmasNumberKeepsWhatWasWritten)
{
    struct Case { QVariant stored; QVariant read; };
    const Case cases[] = {{42, qint64(42)}, {"IT-000123", "IT-000123"}, {QVariant(), QVariant()}};
    for (const Case &c : cases) {
        testdb::CurrentDb from(dir.file(QString("emas%1.mdb").arg(&c - cases)));
        const qint64 id = from.addDeclaration({{"emasNumb", c.stored}});
        ExpClass e(from.connection(), 2012);
        ASSERT_TRUE(e.startExport(dir.file("emas.000")));
        ASSERT_EQ(e.addDichiarazione(id), ExpClass::Outcome::Written);
        ASSERT_TRUE(e.endExport(false));
        testdb::CurrentDb to(dir.file(QString("emasTo%1.mdb").arg(&c - cases)));
        ASSERT_EQ(importBytes(readFileBytes(dir.file("emas.000")), &to).imported, 1);
        const QVariant got = to.scalar("SELECT emasNumb FROM SezAnag");
        EXPECT_EQ(got.isValid(), c.read.isValid());
        EXPECT_EQ(got.toString(), c.read.toString());
        EXPECT_EQ(to.scalar("SELECT typeof(emasNumb) FROM SezAnag").toString(),
                  !c.read.isValid() ? "null" : c.read.typeId() == QMetaType::QString ? "text" : "integer");
    }
}

// The import never writes its file: one that can only be read imports.
TEST_F(Import, AReadOnlyFileImports)
{
    const QByteArray bytes = sample();
    QFile file(path());
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ImportRun run(target->connection(), 2012);
    EXPECT_EQ(run.run(&file).imported, 2);
    EXPECT_EQ(bytes, readFileBytes(path()));
}

// Field contents the writer never makes, read by the import's rules: one field of
// one line changed, the database value that results.
TEST_F(Import, FieldsAreReadByTheirRules)
{
    const QList<QByteArray> sound = split(sample());
    struct Case
    {
        const char *type;
        int occurrence; // among the lines of that type
        const char *field;
        QByteArray text;
        const char *sql;
        QString expected;
    };
    const Case cases[] = {
        {"AA", 0, "REA", "12345678X", "SELECT REA FROM SezAnag WHERE saID = 1", "0"},
        {"AA", 0, "saDataComp", "20120230", "SELECT saDataComp FROM SezAnag WHERE saID = 1", "2012-03-01"},
        {"AA", 0, "saDataComp", "2012AB01", "SELECT saDataComp IS NULL FROM SezAnag WHERE saID = 1", "1"},
        {"AA", 0, "saDataComp", "00000000", "SELECT saDataComp IS NULL FROM SezAnag WHERE saID = 1", "1"},
        {"AA", 0, "cap", "     ", "SELECT cap IS NULL FROM SezAnag WHERE saID = 1", "1"},
        {"BA", 1, "qtaProd", "00000x0,000", "SELECT qtaProd + 0 FROM SezRif WHERE rifCod = '160104'", "0"},
        {"BA", 1, "qtaProd", "-000012,500", "SELECT qtaProd + 0 FROM SezRif WHERE rifCod = '160104'", "-125000"},
        {"BA", 1, "umiCons", "0", "SELECT umiCons FROM SezRif WHERE rifCod = '160104'", "1"},
        {"BA", 1, "umiCons", "7", "SELECT umiCons FROM SezRif WHERE rifCod = '160104'", "1"},
        {"BB", 2, "nazDesc", "Germania", "SELECT nazID FROM ModRif WHERE codFisc = 'FR123' AND tipoMod = 1", "2"},
        {"BB", 2, "nazDesc", "italia", "SELECT nazID FROM ModRif WHERE codFisc = 'FR123' AND tipoMod = 1", "0"},
        {"BB", 2, "nazDesc", "ATLANTIDE", "SELECT nazID FROM ModRif WHERE codFisc = 'FR123' AND tipoMod = 1", "0"},
        {"BB", 3, "tipoModulo", "XY", "SELECT COUNT(*) FROM ModRif WHERE tipoMod = 2", "1"},
        {"BB", 1, "tipoModulo", "XY", "SELECT COUNT(*) FROM ModRif WHERE tipoMod = 2", "2"},
        {"BC", 0, "Privati", "0", "SELECT Privati FROM ModRif WHERE tipoMod = 5", "1"},
        {"BC", 0, "Privati", "3", "SELECT Privati FROM ModRif WHERE tipoMod = 5", "3"},
        // Landfill codes 5 and 9 beside a landfill quantity give the class 1.
        {"BD", 0, "codDiscarica", "9", "SELECT discDep FROM ModRif WHERE tipoMod = 4", "1"},
        {"BD", 1, "codDiscarica", "5", "SELECT disc191 FROM ModRif WHERE tipoMod = 4", "1"},
        {"BD", 1, "qtaDiscarica", "0000000,000", "SELECT qta191 IS NULL AND disc191 IS NULL FROM ModRif WHERE tipoMod = 4", "1"},
        {"DB", 0, "tipoModulo", "ZZ", "SELECT COUNT(*) FROM ModInt WHERE tipoMod = 2", "2"},
        // RB lines: 160215 (a zero line: module only), 160216, 200121 households, 200121
        // professional.
        // A zero line of a standard code adds no row; of another code a zero row.
        {"RB", 2, "qta", "0000000,000", "SELECT COUNT(*) FROM RecRaee WHERE rifCod = '200121'", "1"},
        {"RB", 0, "rifCod", "999999", "SELECT COUNT(*) FROM RecRaee WHERE rifCod = '999999' AND qta = 0", "1"},
        {"RB", 2, "origine", "??", "SELECT Posizione FROM RecRaee WHERE rifCod = '200121' ORDER BY rsrID LIMIT 1", "3"},
        {"RD", 0, "letDest4", "X", "SELECT COUNT(*) FROM RecModRaee WHERE Codice = 'R4'", "0"},
        {"RD", 0, "qtaDest4", "0000000,000", "SELECT COUNT(*) FROM RecModRaee WHERE Codice = 'R4'", "0"},
        {"VD", 1, "categoria", "XX", "SELECT Posizione FROM RecVfu WHERE rifCod = '160104'", "2"},
        {"VE", 1, "tipoModulo", "XX", "SELECT COUNT(*) FROM ModVfu WHERE tipoMod = 3", "2"},
        {"VG", 0, "codDiscarica", "9", "SELECT discDep FROM ModVfu WHERE tipoMod = 4", "1"},
        {"VH", 0, "giacenza", "0000000,000", "SELECT qtaMod IS NULL FROM ModVfu WHERE tipoMod = 4", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.field + " " + c.text.toStdString());
        QList<QByteArray> lines = sound;
        int seen = -1, at = -1;
        for (int i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].startsWith(c.type) && ++seen == c.occurrence)
                at = i;
        ASSERT_GE(at, 0);
        const layout::Record &r = *layout::recordOf(c.type);
        const layout::Field &f = r.fields[r.find(c.field)];
        ASSERT_LE(c.text.size(), f.size);
        lines[at].replace(f.col - 1, f.size, c.text.leftJustified(f.size));
        testdb::CurrentDb d(dir.file(QString("fields%1.mdb").arg(&c - cases)));
        ASSERT_TRUE(fx::loadShippedCodici(d.connection(), {21, 22}));
        const ImportRun::Result result = importBytes(join(lines), &d);
        ASSERT_EQ(result.outcome, ImportRun::Outcome::Completed) << result.faultLine;
        EXPECT_EQ(d.scalar(c.sql).toString().toStdString(), c.expected.toStdString());
    }
}

// What a file loses on its way in is lost once: B = export(import(A)) comes back
// as B.
TEST_F(Import, ASecondRoundTripChangesNothing)
{
    fx::Declaration d = roundTrip("01234567890");
    // Values the file does not carry back: a carrier's address, a unit of a zero
    // quantity, an INT module's postcode, a module-only code outside the lists.
    d.rif[0].modules[4].fields.set("via", "VIA DEL CORRIERE").qty("qtaMod", 3);
    d.rif[0].fields.set("umiFuori", 2);
    d.intCards[0].modules[0].fields.set("cap", "10100");
    d.raee[0].modules << Module{fx::RT, Fields().set("rifCod", "999999").qty("qtaMod", 1)};
    fx::Written w;
    ASSERT_TRUE(fx::addDeclaration(db->connection(), d, &w));
    const QByteArray a = exportBytes({w.saID});
    ASSERT_EQ(importBytes(a).imported, 1);
    const QByteArray b = exportAll(*target);
    EXPECT_NE(split(a).mid(1), split(b).mid(1));

    testdb::CurrentDb third(dir.file("third.mdb"));
    ASSERT_TRUE(fx::loadShippedCodici(third.connection(), {4, 5, 6, 21, 22}));
    third.insert("Setup", {{"codFisc", "SETUP0000000000A"}, {"ragSoc", "UTENTE DI PROVA"}});
    ASSERT_EQ(importBytes(b, &third).imported, 1);
    EXPECT_EQ(split(exportAll(third)).mid(1), split(b).mid(1));
}

// Feeds damaged submission files to the check and the import.
//   fuzz_import [SEED] [CASES]   (default 1 and 10000)
// Seeds: files the writer makes from workload declarations of every communication.
// Each case mutates a seed; when it passes the check it is imported into a small
// database in memory that already holds declarations (put back as it was after
// each import: see Restorer), some cases with a cancel or a database failure at a
// random line. Asserts: no crash, no hang (a watchdog aborts a case that runs too
// long), rows there before unchanged, nothing added outside the declarations the
// run counted, every declaration added with exactly the cards its card lines name,
// no transaction left open, foreign keys and the integrity of the tables it writes
// clean. A failing case is saved as fuzz-failure-SEED-CASE.000 in the current
// folder. Prints the cases run every 5,000 cases and the cases per second at the end.
#include "exchange/ExpClass.h"
#include "exchange/ImportCheck.h"
#include "exchange/ImportRun.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/Workload.h"
#include "BenchSupport.h"
#include "Watchdog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include <sqlite3.h>

namespace {

// Tables with their key and the parent they belong to.
struct Table { const char *name, *key, *parentKey, *parent; };
const Table Tables[] = {
    {"SezAnag", "saID", nullptr, nullptr},       {"SezRif", "rifID", "saID", "SezAnag"},
    {"ModRif", "mrID", "rifID", "SezRif"},       {"RecRif", "rrID", "mrID", "ModRif"},
    {"SezInt", "intID", "saID", "SezAnag"},      {"ModInt", "miID", "intID", "SezInt"},
    {"SezRaee", "srID", "saID", "SezAnag"},      {"RecRaee", "rsrID", "srID", "SezRaee"},
    {"ModRaee", "msrID", "srID", "SezRaee"},     {"RecModRaee", "rmrID", "msrID", "ModRaee"},
    {"SezVfu", "vfuID", "saID", "SezAnag"},      {"RecVfu", "rvID", "vfuID", "SezVfu"},
    {"ModVfu", "mvID", "vfuID", "SezVfu"},       {"RecModVfu", "rmvID", "mvID", "ModVfu"},
};

// Every value of every row, with its type, as bytes: cheaper than dump() for rows
// that are only compared.
QByteArray rowBytes(db::Connection &c, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(c.handle(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return QByteArrayLiteral("error: ") + sqlite3_errmsg(c.handle());
    QByteArray out;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            out += char('0' + sqlite3_column_type(statement, i));
            const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            out.append(bytes, sqlite3_column_bytes(statement, i));
            out += '|';
        }
        out += '\n';
    }
    sqlite3_finalize(statement);
    return out;
}

QString dump(db::Connection &c, const QString &sql)
{
    db::Recordset rs;
    if (!rs.open(c, sql))
        return QStringLiteral("error: ") + rs.lastError().description;
    QString out;
    for (; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < rs.fieldCount(); ++i)
            out += rs.value(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

// The card tables, by the type of the line that makes each card.
const struct { const char *type, *table; } CardTables[] = {
    {"BA", "SezRif"}, {"DA", "SezInt"}, {"RA", "SezRaee"}, {"VC", "SezVfu"}};

// One declaration of a file: the number of its "AA" line and its card lines of
// each kind.
struct FileDeclaration
{
    int line = 0;
    int cards[std::size(CardTables)] = {};
};

// The lines of a file as the import reads them: each ends at CR LF, LF or a lone CR.
QList<QByteArray> importLines(const QByteArray &file)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < file.size(); ++i) {
        if (file[i] != '\n' && file[i] != '\r')
            continue;
        out.append(file.mid(start, i - start));
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < file.size())
        out.append(file.mid(start));
    return out;
}

QList<FileDeclaration> declarationsOf(const QList<QByteArray> &lines)
{
    QList<FileDeclaration> out;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith("AA")) {
            out.append(FileDeclaration());
            out.last().line = i + 1;
        } else if (!out.isEmpty()) {
            for (size_t k = 0; k < std::size(CardTables); ++k)
                if (lines[i].startsWith(CardTables[k].type))
                    ++out.last().cards[k];
        }
    }
    return out;
}

class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    int below(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }

    char byte()
    {
        static const char pool[] = "0123456789AZaz; \r\n\0";
        switch (below(3)) {
        case 0: return pool[below(sizeof pool - 1)];
        case 1: return char(0x80 + below(128));
        default: return char(below(256));
        }
    }

    static QList<QByteArray> lines(const QByteArray &file)
    {
        QList<QByteArray> l = file.split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        for (QByteArray &s : l)
            if (s.endsWith('\r'))
                s.chop(1);
        return l;
    }
    static QByteArray join(const QList<QByteArray> &l)
    {
        qsizetype size = 0;
        for (const QByteArray &s : l)
            size += s.size() + 2;
        QByteArray out;
        out.reserve(size);
        for (const QByteArray &s : l) {
            out += s;
            out += "\r\n";
        }
        return out;
    }

    // Field contents changed, each line keeping its type, length and key span.
    QByteArray fieldsOnly(const QByteArray &file)
    {
        QList<QByteArray> l = lines(file);
        const int changes = 1 + below(20);
        for (int k = 0; k < changes && l.size() > 1; ++k) {
            QByteArray &line = l[1 + below(int(l.size()) - 1)];
            const layout::Record *r = layout::recordOf(QString::fromLatin1(line.left(2)));
            if (!r)
                continue;
            const int from = r->index == layout::AA ? 8 : 3 + r->keyLength;
            if (from >= line.size())
                continue;
            const int col = from + below(int(line.size()) - from);
            line[col] = byte() == '\r' ? '1' : byte();
            if (line[col] == '\r' || line[col] == '\n')
                line[col] = '9';
        }
        return join(l);
    }

    QByteArray mutate(const QByteArray &seed)
    {
        QByteArray f = seed;
        switch (below(9)) {
        case 0: // bytes flipped or replaced
            for (int k = 1 + below(8); k > 0 && !f.isEmpty(); --k)
                f[below(int(f.size()))] = chance(50) ? char(f[0] ^ (1 << below(8))) : byte();
            break;
        case 1: // bytes inserted
            for (int k = 1 + below(8); k > 0; --k)
                f.insert(below(int(f.size()) + 1), byte());
            break;
        case 2: // bytes deleted
            for (int k = 1 + below(8); k > 0 && !f.isEmpty(); --k)
                f.remove(below(int(f.size())), 1 + below(3));
            break;
        case 3: // truncated
            f.truncate(below(int(f.size()) + 1));
            break;
        case 4: { // lines deleted, duplicated, swapped
            QList<QByteArray> l = lines(f);
            if (l.size() < 2)
                break;
            const int i = below(int(l.size())), j = below(int(l.size()));
            switch (below(3)) {
            case 0: l.removeAt(i); break;
            case 1: l.insert(i, l[j]); break;
            default: l.swapItemsAt(i, j); break;
            }
            f = join(l);
            break;
        }
        case 5: { // lines joined or split
            QList<QByteArray> l = lines(f);
            const int i = below(int(l.size()));
            if (l.size() > 1 && chance(50) && i + 1 < l.size()) {
                l[i] += l[i + 1];
                l.removeAt(i + 1);
            } else if (!l.isEmpty() && l[i].size() > 1) {
                const int at = 1 + below(int(l[i].size()) - 1);
                l.insert(i + 1, l[i].mid(at));
                l[i].truncate(at);
            }
            f = join(l);
            break;
        }
        case 6: { // one very long line, put in where a line starts
            const qsizetype length = 1 + below(4 * 1024 * 1024);
            f.reserve(f.size() + length + 2);
            const qsizetype end = f.indexOf('\n', below(int(f.size()) + 1));
            const qsizetype at = end < 0 ? 0 : end + 1;
            f.insert(at, length + 2, char('A' + below(26)));
            f[at + length] = '\r';
            f[at + length + 1] = '\n';
            break;
        }
        default: // field contents only, so the file reaches the readers
            f = fieldsOnly(f);
            break;
        }
        if (chance(30))
            f = recount(f);
        return f;
    }

    // The header's counters and total recomputed from the lines, in place.
    static QByteArray recount(QByteArray file)
    {
        const qsizetype headerEnd = file.indexOf('\n');
        const qsizetype lineEnd = headerEnd < 0 ? file.size() : headerEnd;
        if (lineEnd - (lineEnd > 0 && file[lineEnd - 1] == '\r') != 440)
            return file;
        int counts[layout::RecordTypes] = {};
        int total = 0;
        for (qsizetype at = headerEnd < 0 ? file.size() : headerEnd + 1; at < file.size();) {
            qsizetype end = file.indexOf('\n', at);
            if (end < 0)
                end = file.size();
            const QByteArrayView type = QByteArrayView(file).sliced(at, std::min<qsizetype>(2, end - at));
            if (const layout::Record *r = layout::recordOf(QString::fromLatin1(type))) {
                ++counts[r->index];
                ++total;
            }
            at = end + 1;
        }
        for (int k = 0; k < layout::RecordTypes; ++k)
            file.replace(39 + 6 * k, 5, QByteArray::number(counts[k] % 100000).rightJustified(5, '0'));
        file.replace(30, 8, QByteArray::number(total).rightJustified(8, '0'));
        return file;
    }

private:
    std::mt19937 m_rng;
};

bool copyDb(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// Every page of `from` copied over `to`.
bool copyDb(db::Connection &from, db::Connection &to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        return false;
    const int stepped = sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
}

QString quoted(const QByteArray &name)
{
    return db::quoteIdentifier(QString::fromUtf8(name));
}

// Every row of every table, SQLite's counters included.
QByteArray databaseBytes(db::Connection &c)
{
    QByteArray out;
    sqlite3_stmt *names = nullptr;
    sqlite3_prepare_v2(c.handle(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &names,
                       nullptr);
    while (sqlite3_step(names) == SQLITE_ROW) {
        const QByteArray name = reinterpret_cast<const char *>(sqlite3_column_text(names, 0));
        out += name + '\n' + rowBytes(c, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(name)));
    }
    sqlite3_finalize(names);
    return out;
}

// Puts the case's database back as the base after an import by deleting the rows
// the import added and setting back the AUTOINCREMENT counters: the schema stays,
// and with it every prepared statement (a copy of the whole base makes SQLite read
// the schema and prepare every statement again). The rows the import writes are
// noted as they are written (SQLite's update hook); a table whose rows of the base
// were written, or lost one, is compared with the base and the whole base copied
// back.
class Restorer
{
public:
    Restorer(db::Connection &base, db::Connection &cnn) : m_base(base), m_cnn(cnn) {}
    ~Restorer()
    {
        sqlite3_update_hook(m_cnn.handle(), nullptr, nullptr);
        for (TableState &t : m_tables)
            for (sqlite3_stmt *s : {t.deleteAdded, t.count})
                sqlite3_finalize(s);
        sqlite3_finalize(m_setSequence);
        sqlite3_finalize(m_dropSequence);
    }
    Restorer(const Restorer &) = delete;
    Restorer &operator=(const Restorer &) = delete;

    // Reads the base's tables, their last rowid, row count and counter.
    bool prepare()
    {
        sqlite3_stmt *names = nullptr;
        if (sqlite3_prepare_v2(m_cnn.handle(),
                               "SELECT name, (SELECT seq FROM sqlite_sequence WHERE sqlite_sequence.name = t.name) "
                               "FROM sqlite_schema t WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                               -1, &names, nullptr)
            != SQLITE_OK)
            return false;
        while (sqlite3_step(names) == SQLITE_ROW) {
            TableState t;
            t.name = reinterpret_cast<const char *>(sqlite3_column_text(names, 0));
            t.sequence = sqlite3_column_type(names, 1) == SQLITE_NULL ? -1 : sqlite3_column_int64(names, 1);
            m_tables.append(t);
        }
        sqlite3_finalize(names);
        if (!statement(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), &m_setSequence)
            || !statement(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), &m_dropSequence))
            return false;
        for (int i = 0; i < m_tables.size(); ++i) {
            TableState &t = m_tables[i];
            const QString table = quoted(t.name);
            t.maxRowid = m_cnn.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table)).toLongLong();
            t.rows = m_cnn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
            if (!statement(QStringLiteral("DELETE FROM %1 WHERE rowid > ?").arg(table), &t.deleteAdded)
                || !statement(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), &t.count))
                return false;
            m_index.insert(t.name, i);
        }
        sqlite3_update_hook(m_cnn.handle(), &Restorer::written, this);
        return true;
    }

    // The tables written since start(), rows rolled back included.
    QStringList written() const
    {
        QStringList names;
        for (int i : m_touched)
            names << QString::fromUtf8(m_tables[i].name);
        return names;
    }

    // Notes the writes from here on.
    void start()
    {
        m_touched.clear();
        m_unknownTable = false;
        m_watching = true;
    }

    // The tables whose rows of the base changed (compared with the base when a
    // row of theirs was written or lost); the base copied back when there are any.
    // False when the database could not be put back.
    bool restore(QStringList *changed)
    {
        m_watching = false;
        if (m_touched.isEmpty() && !m_unknownTable)
            return true;
        bool undone = !m_unknownTable && undo();
        QList<int> suspects;
        for (int i : std::as_const(m_touched)) {
            TableState &t = m_tables[i];
            if (t.baseWritten || !undone || count(t) != t.rows)
                suspects << i;
            t.baseWritten = false;
        }
        for (int i : std::as_const(suspects)) {
            const QString sql = QStringLiteral("SELECT * FROM %1 WHERE rowid <= %2 ORDER BY rowid")
                                    .arg(quoted(m_tables[i].name))
                                    .arg(m_tables[i].maxRowid);
            if (rowBytes(m_cnn, sql) != rowBytes(m_base, sql))
                *changed << QString::fromUtf8(m_tables[i].name);
        }
        if (undone && suspects.isEmpty())
            return true;
        return copyDb(m_base, m_cnn);
    }

private:
    struct TableState
    {
        QByteArray name;
        qint64 maxRowid = 0, rows = 0, sequence = -1;
        bool baseWritten = false;
        sqlite3_stmt *deleteAdded = nullptr, *count = nullptr;
    };

    bool statement(const QString &sql, sqlite3_stmt **out)
    {
        return sqlite3_prepare_v3(m_cnn.handle(), sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, out,
                                  nullptr)
               == SQLITE_OK;
    }

    static bool run(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    static qint64 count(TableState &t)
    {
        const qint64 n = sqlite3_step(t.count) == SQLITE_ROW ? sqlite3_column_int64(t.count, 0) : -1;
        sqlite3_reset(t.count);
        return n;
    }

    // The added rows deleted, the latest tables first, and the counters set back,
    // in one transaction. (No pragma here: a flag pragma makes SQLite prepare every
    // statement again.)
    bool undo()
    {
        if (!m_cnn.execute(QStringLiteral("BEGIN")))
            return false;
        bool ok = true;
        for (qsizetype k = m_touched.size() - 1; ok && k >= 0; --k) {
            TableState &t = m_tables[m_touched[k]];
            sqlite3_bind_int64(t.deleteAdded, 1, t.maxRowid);
            ok = run(t.deleteAdded);
            sqlite3_stmt *sequence = t.sequence < 0 ? m_dropSequence : m_setSequence;
            if (t.sequence >= 0)
                sqlite3_bind_int64(sequence, 1, t.sequence);
            sqlite3_bind_text(sequence, t.sequence < 0 ? 1 : 2, t.name.constData(), int(t.name.size()),
                              SQLITE_STATIC);
            ok = ok && run(sequence);
        }
        if (ok && m_cnn.execute(QStringLiteral("COMMIT")))
            return true;
        m_cnn.execute(QStringLiteral("ROLLBACK"));
        return false;
    }

    static void written(void *self, int, const char *database, const char *table, sqlite3_int64 rowid)
    {
        Restorer &r = *static_cast<Restorer *>(self);
        if (!r.m_watching || std::strcmp(database, "main") != 0)
            return;
        const int i = r.m_index.value(QByteArray::fromRawData(table, qsizetype(std::strlen(table))), -1);
        if (i < 0) {
            r.m_unknownTable = true;
            return;
        }
        if (!r.m_touched.contains(i))
            r.m_touched.append(i);
        if (rowid <= r.m_tables[i].maxRowid)
            r.m_tables[i].baseWritten = true;
    }

    db::Connection &m_base, &m_cnn;
    QList<TableState> m_tables;
    sqlite3_stmt *m_setSequence = nullptr, *m_dropSequence = nullptr;
    QHash<QByteArray, int> m_index;
    QList<int> m_touched; // in the order of their first write
    bool m_watching = false, m_unknownTable = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const quint32 seed = argc > 1 ? quint32(std::strtoul(argv[1], nullptr, 10)) : 1;
    const int cases = argc > 2 ? std::atoi(argv[2]) : 10000;
    QTemporaryDir tmp;

    // Seeds: workload declarations of every communication, written by the writer.
    const QString seedDb = tmp.filePath(QStringLiteral("seed.mdb"));
    const QString baseDb = tmp.filePath(QStringLiteral("base.mdb"));
    // The base database in memory, and the case's database it is copied over.
    db::Connection base, cnn;
    QList<QByteArray> seeds;
    {
        if (!copyDb(QStringLiteral(QUV_TEMPLATE_DB), seedDb) || !copyDb(QStringLiteral(QUV_TEMPLATE_DB), baseDb)) {
            std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
            return 1;
        }
        db::Connection seedCnn;
        QString error;
        if (!seedCnn.open(seedDb) || !fx::generateWorkload(seedCnn, 6, 2, &error)) {
            std::fprintf(stderr, "cannot build the seeds: %s\n", qPrintable(error));
            return 1;
        }
        db::Connection baseFile;
        if (!baseFile.open(baseDb) || !fx::generateWorkload(baseFile, 2, 1, &error) || !base.openInMemory()
            || !copyDb(baseFile, base) || !cnn.openInMemory() || !copyDb(base, cnn)) {
            std::fprintf(stderr, "cannot build the base database: %s\n", qPrintable(error));
            return 1;
        }
        // The savepoints in memory, as the import keeps them: it then leaves the setting
        // alone, rather than switching it, and compiling every statement again, each time.
        cnn.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        QList<qint64> ids;
        db::Recordset rs;
        rs.open(seedCnn, QStringLiteral("SELECT saID FROM SezAnag ORDER BY saID"));
        for (; !rs.eof(); rs.moveNext())
            ids << rs.value(0).toLongLong();
        // The six declarations together, two pairs, and each one alone: an input
        // costs what its lines cost to import, and most mutations touch one
        // declaration.
        QList<QList<int>> picks = {{0, 1, 2, 3, 4, 5}, {0, 3}, {1, 4}};
        for (int i = 0; i < ids.size(); ++i)
            picks.append(QList<int>{i});
        for (const QList<int> &pick : std::as_const(picks)) {
            ExpClass writer(seedCnn, 2012);
            const QString out = tmp.filePath(QStringLiteral("seed%1.000").arg(seeds.size()));
            writer.startExport(out);
            for (int i : pick)
                writer.addDichiarazione(ids.value(i));
            if (!writer.endExport(false)) {
                std::fprintf(stderr, "cannot write a seed: %s\n", qPrintable(writer.lastError));
                return 1;
            }
            QFile f(out);
            f.open(QIODevice::ReadOnly);
            seeds << f.readAll();
        }
    }

    // The base's last keys and its rows: the same before every import.
    qint64 maxKey[std::size(Tables)];
    for (size_t t = 0; t < std::size(Tables); ++t)
        maxKey[t] = cnn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(Tables[t].key, Tables[t].name))
                        .toLongLong();
    const QByteArray baseBytes = databaseBytes(base);
    Restorer restorer(base, cnn);
    if (!restorer.prepare()) {
        std::fprintf(stderr, "cannot read the base database: %s\n", sqlite3_errmsg(cnn.handle()));
        return 1;
    }
    Mutator m(seed);
    Watchdog watchdog;
    QElapsedTimer timer;
    timer.start();
    int passed = 0, imported = 0, failures = 0, imports = 0;
    for (int c = 0; c < cases; ++c) {
        // A long run shows how far it got.
        if (c > 0 && c % 5000 == 0) {
            std::printf("%d cases, %d failures, %.1f s\n", c, failures, ms(timer) / 1000.0);
            std::fflush(stdout);
        }
        const QByteArray file = m.mutate(seeds[m.below(int(seeds.size()))]);
        const QString saveAs = QStringLiteral("fuzz-failure-%1-%2.000").arg(seed).arg(c);
        // Far above a case's time, even in the sanitizer build on a busy machine.
        watchdog.arm(std::chrono::milliseconds(30000 + file.size() / 100), file, saveAs);
        auto fail = [&](const QString &what) {
            ++failures;
            QFile out(saveAs);
            if (out.open(QIODevice::WriteOnly))
                out.write(file);
            std::fprintf(stderr, "case %d: %s (saved as %s)\n", c, qPrintable(what), qPrintable(saveAs));
        };

        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const CheckResult checked = verificaFile(&buffer, 2012);
        if (checked.faultLine != 0) {
            watchdog.disarm();
            continue;
        }
        ++passed;
        ++imports;

        const int stopAt = m.chance(20) ? 2 + m.below(checked.total + 1) : 0;
        const bool failDb = stopAt != 0 && m.chance(50);
        ImportRun run(cnn, 2012);
        // The declarations each counter step names: a commit is of the latest
        // declaration begun up to the last line read, a pass-over of the one whose
        // "AA" line is being read.
        const QList<FileDeclaration> inFile = declarationsOf(importLines(file));
        QList<FileDeclaration> committed;
        int lastLine = 0, countedImported = 0;
        run.onLine = [&](int line) {
            lastLine = line;
            if (line == stopAt && failDb)
                cnn.execute(QStringLiteral("CREATE TEMP TRIGGER f BEFORE INSERT ON ModRif BEGIN "
                                           "SELECT RAISE(ABORT, 'guasto'); END"));
            return failDb || line != stopAt;
        };
        run.onCounters = [&](int imported, int) {
            if (imported == countedImported)
                return;
            countedImported = imported;
            const FileDeclaration *latest = nullptr;
            for (const FileDeclaration &d : inFile)
                if (d.line <= lastLine)
                    latest = &d;
            committed.append(latest ? *latest : FileDeclaration());
        };
        buffer.seek(0);
        restorer.start();
        const ImportRun::Result r = run.run(&buffer);
        imported += r.imported;

        // Exactly the counted declarations were added; every new row hangs from a new row.
        const qint64 added = cnn.scalar(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID > ?"), {maxKey[0]})
                                 .toLongLong();
        if (added != r.imported)
            fail(QStringLiteral("%1 declarations added, %2 counted").arg(added).arg(r.imported));
        // Each declaration added, in the order of its key, has the cards of its lines.
        db::Recordset newIds;
        newIds.open(cnn, QStringLiteral("SELECT saID FROM SezAnag WHERE saID > ? ORDER BY saID"), {maxKey[0]});
        for (int k = 0; !newIds.eof(); newIds.moveNext(), ++k) {
            if (k >= committed.size()) {
                fail(QStringLiteral("declaration %1 added without a commit").arg(newIds.value(0).toLongLong()));
                break;
            }
            for (size_t t = 0; t < std::size(CardTables); ++t) {
                const qint64 cards = cnn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE saID = ?")
                                                    .arg(QLatin1String(CardTables[t].table)),
                                                {newIds.value(0)})
                                         .toLongLong();
                if (cards != committed[k].cards[t])
                    fail(QStringLiteral("declaration of line %1: %2 rows of %3, %4 lines %5")
                             .arg(committed[k].line).arg(cards).arg(QLatin1String(CardTables[t].table))
                             .arg(committed[k].cards[t]).arg(QLatin1String(CardTables[t].type)));
            }
        }
        for (size_t t = 1; t < std::size(Tables); ++t) {
            size_t p = 0;
            while (QLatin1String(Tables[p].name) != QLatin1String(Tables[t].parent))
                ++p;
            const qint64 stray = cnn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > ? AND %3 <= ?")
                                                .arg(Tables[t].name, Tables[t].key, Tables[t].parentKey),
                                            {maxKey[t], maxKey[p]})
                                     .toLongLong();
            if (stray != 0)
                fail(QStringLiteral("%1 new rows of %2 under an old row").arg(stray).arg(Tables[t].name));
        }
        if (!sqlite3_get_autocommit(cnn.handle())) {
            fail(QStringLiteral("a transaction left open"));
            cnn.execute(QStringLiteral("ROLLBACK"));
        }
        // The foreign keys of the whole database (only the tables above have any)
        // and the integrity of each table the import wrote, with its indexes. (A
        // PRAGMA is prepared again at every run: one for the keys, not one a table.)
        const QStringList written = restorer.written();
        if (!written.isEmpty()) {
            if (const QString keys = dump(cnn, QStringLiteral("PRAGMA foreign_key_check")); !keys.isEmpty())
                fail(QStringLiteral("PRAGMA foreign_key_check: ") + keys);
        }
        for (const QString &table : written) {
            const QString check = QStringLiteral("PRAGMA integrity_check(%1)").arg(table);
            if (dump(cnn, check) != QStringLiteral("ok|\n"))
                fail(check);
        }
        if (stopAt == 0 && r.outcome != ImportRun::Outcome::Completed)
            fail(QStringLiteral("a file that passed the check did not import (line %1, %2)")
                     .arg(r.faultLine).arg(r.error.description));
        if (failDb)
            cnn.execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.f"));
        QStringList changed;
        if (!restorer.restore(&changed)) {
            fail(QStringLiteral("cannot put the base database back"));
            break;
        }
        for (const QString &table : std::as_const(changed))
            fail(QStringLiteral("rows of %1 there before changed").arg(table));
        // Now and then, and at the end, the whole database against the base.
        if (imports % 1024 == 0 && databaseBytes(cnn) != baseBytes) {
            fail(QStringLiteral("the database differs from the base after a restore"));
            copyDb(base, cnn);
        }
        watchdog.disarm();
    }
    if (imports > 0 && databaseBytes(cnn) != baseBytes) {
        ++failures;
        std::fprintf(stderr, "the database differs from the base after the last restore\n");
    }
    const double seconds = ms(timer) / 1000.0;
    std::printf("seed %u, cases %d, passing the check %d, declarations imported %d, failures %d, %.1f s\n", seed,
                cases, passed, imported, failures, seconds);
    printTarget("fuzz_import cases per second", seconds > 0 ? cases / seconds : -1, 1000, false);
    return failures == 0 ? 0 : 1;
}

/*
 * Reads and writes one key at a time in a sectioned Key=Value settings file, loading the whole
 * file again on every call. load() splits the bytes into Line records that keep each line's raw
 * bytes and terminator beside its decoded text. The finders match on the text, while writeString()
 * joins the raw bytes, so lines it does not touch come back as they were. A UTF-16 file is turned
 * into UTF-8 on load and encoded back, with its mark, before writing. The finished bytes go
 * through disk::ReplacingFile, so the file is replaced only when commit() succeeds.
 */
#include "platform/ini/IniFile.h"

#include "platform/disk/ReplacingFile.h"
#include "platform/text/Cp1252.h"
#include "platform/text/FileErrorText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <optional>

namespace ini {

namespace {

// One line of the file: its bytes, its terminator and its text.
struct Line
{
    // For a UTF-16 file these are the UTF-8 bytes made on load, not the bytes on disk.
    QByteArray raw; // without the terminator
    QByteArray eol; // "\r\n", "\n", or "" for a last line without one
    // What sectionName, splitKey and the finders read; raw is what gets written, so a changed line
    // must rebuild both, as makeLine does.
    QString text;
};

struct Lines
{
    QList<Line> lines;
    // Becomes "\r\n" when any line of the file uses it, so a file mixing both adds its new lines
    // with "\r\n".
    QByteArray eol = QByteArrayLiteral("\n"); // for lines added
    // A UTF-16 file: read into UTF-8 lines, written back in its encoding.
    std::optional<QStringConverter::Encoding> utf16;
};

// The encoding a UTF-16 byte-order mark announces.
std::optional<QStringConverter::Encoding> utf16Mark(const QByteArray &bytes)
{
    // A file of fewer than two bytes has no mark and is read line by line.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// UTF-8 when the bytes are valid UTF-8; otherwise Windows-1252, the code page of
// files carried over from Windows.
QString decodeLine(const QByteArray &raw)
{
    // Stateless makes an incomplete sequence at the end of the line count as an error instead of
    // waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    // A line holding a lone byte above 0x7F is not valid UTF-8 and comes here whole; the decision
    // is made for each line on its own.
    return cp1252::decode(raw);
}

Line makeLine(const QString &text, const QByteArray &eol)
{
    // raw is rebuilt from the text as UTF-8, so a replaced line is written in UTF-8 even in a
    // Windows-1252 file.
    return Line{text.toUtf8(), eol, text};
}

// False only when the file cannot be opened for reading; an empty file gives no lines and true.
bool load(const QString &file, Lines &out)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    out.utf16 = utf16Mark(bytes);
    if (out.utf16) {
        QStringDecoder decode(*out.utf16);
        // mid(2) drops the mark; writeString() puts it back in front.
        const QString text = decode(bytes.mid(2));
        bytes = text.toUtf8();
    }
    if (bytes.contains("\r\n"))
        out.eol = QByteArrayLiteral("\r\n");
    qsizetype from = 0;
    while (from < bytes.size()) {
        // Only '\n' ends a line; a lone '\r' stays inside the line's bytes.
        qsizetype nl = bytes.indexOf('\n', from);
        Line line;
        if (nl < 0) {
            line.raw = bytes.mid(from);
            from = bytes.size();
        } else {
            line.raw = bytes.mid(from, nl - from);
            line.eol = QByteArrayLiteral("\n");
            // Example: "a=1\r\n" gives raw "a=1" and eol "\r\n"; "a=1\n" gives eol "\n".
            if (line.raw.endsWith('\r')) {
                line.raw.chop(1);
                line.eol = QByteArrayLiteral("\r\n");
            }
            from = nl + 1;
        }
        line.text = decodeLine(line.raw);
        out.lines.append(std::move(line));
    }
    return true;
}

// Adds a line before index `at`; a line added after an unterminated last line
// takes over its place as the last one.
void insertLine(Lines &l, qsizetype at, const QString &text)
{
    Line line = makeLine(text, l.eol);
    // Example: a file "[s]\na=1" with no final newline; adding "b=2" at the end gives "a=1" the
    // file's terminator and "b=2" none, so the file still ends without one.
    if (at == l.lines.size() && at > 0 && l.lines[at - 1].eol.isEmpty()) {
        l.lines[at - 1].eol = l.eol;
        line.eol.clear();
    }
    l.lines.insert(at, std::move(line));
}

// The name of a section header line, or a null string when the line is none.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    // Text after ']' is ignored: "[ Sec ] note" names the section "Sec".
    return t.mid(1, close - 1).trimmed();
}

bool splitKey(const QString &line, QString &key, QString &value)
{
    // The first '=' splits, so a value may itself contain '='.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    // Only b is trimmed: a is a name already trimmed by sectionName or splitKey, b the name the
    // caller asked for.
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the section's body lines; false when absent.
bool findSection(const QList<Line> &lines, const QString &section, int &header, int &end)
{
    // The first matching header wins; a later section of the same name is never searched.
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i].text);
        if (!name.isNull() && sameName(name, section)) {
            header = i;
            end = i + 1;
            // The body runs up to the next header line or the end of the file, blank and other
            // lines included.
            while (end < lines.size() && sectionName(lines[end].text).isNull())
                ++end;
            return true;
        }
    }
    return false;
}

int findKey(const QList<Line> &lines, int from, int to, const QString &key, QString *value)
{
    for (int i = from; i < to; ++i) {
        QString k, v;
        // The first matching key in [from, to) wins; a duplicate further down is not seen.
        if (splitKey(lines[i].text, k, v) && sameName(k, key)) {
            if (value)
                *value = v;
            return i;
        }
    }
    return -1;
}

bool lookup(const QString &file, const QString &section, const QString &key, QString &value)
{
    Lines l;
    if (!load(file, l))
        return false;
    int header, end;
    if (!findSection(l.lines, section, header, end))
        return false;
    return findKey(l.lines, header + 1, end, key, &value) >= 0;
}

} // namespace

QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defValue)
{
    QString value;
    if (!lookup(file, section, key, value))
        return defValue;
    // One pair of quotes is removed: "\"\"" gives "", while a lone "\"" has fewer than two
    // characters and stays.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

int readInt(const QString &file, const QString &section, const QString &key, int defValue)
{
    QString value;
    if (!lookup(file, section, key, value))
        return defValue;
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2).trimmed();
    // Example: "42abc" gives 42; "-5" stops at '-' and gives 0; "2147483648" passes 0x7FFFFFFF and
    // gives 0.
    qint64 n = 0;
    for (QChar c : value) {
        if (c.unicode() < '0' || c.unicode() > '9')
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 0x7FFFFFFF)
            return 0;
    }
    return int(n);
}

bool writeString(const QString &file, const QString &section, const QString &key,
                 const QString &value, int *error, QString *errorText)
{
    const auto failWith = [error, errorText](int err, const QString &text) {
        if (error)
            *error = err;
        if (errorText)
            *errorText = text;
        return false;
    };
    const auto fail = [&](int err) {
        return failWith(err, italian::fileErrorDescription(italian::FileStep::Write, err, file));
    };
    Lines l;
    // Cleared so that a number left by an earlier call is not reported for this load.
    errno = 0;
    const bool existed = load(file, l);
    // A file that exists but cannot be read fails; a missing one goes on with no lines and is
    // created.
    if (!existed && QFile::exists(file))
        return fail(errno);
    // Read-only for this user, or for everyone (which binds even the administrator).
    const QFileDevice::Permissions writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (existed && (!(QFile::permissions(file) & QFileDevice::WriteUser) || !(QFile::permissions(file) & writable)))
        return fail(EACCES);
    // The new key is trimmed; the value is written exactly as given, neither trimmed nor quoted.
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    int header, end;
    if (findSection(l.lines, section, header, end)) {
        QString old;
        const int at = findKey(l.lines, header + 1, end, key, &old);
        if (at >= 0) {
            const QString &text = l.lines[at].text;
            // The existing key keeps its spelling and its terminator: "Name = x" set through
            // "name" becomes "Name=new".
            const QString oldKey = text.left(text.indexOf(QLatin1Char('='))).trimmed();
            l.lines[at] = makeLine(oldKey + QLatin1Char('=') + value, l.lines[at].eol);
        } else {
            int insertAt = end;
            // Example: header at 0, "a=1" at 1, "" at 2, "[t]" at 3: end is 3, insertAt steps back
            // to 2, and the entry lands after "a=1", keeping the blank line before "[t]".
            while (insertAt > header + 1 && l.lines[insertAt - 1].text.trimmed().isEmpty())
                --insertAt;
            insertLine(l, insertAt, entry);
        }
    } else {
        // A missing section is added at the end of the file, its header first and then the entry.
        insertLine(l, l.lines.size(), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        insertLine(l, l.lines.size(), entry);
    }
    QByteArray bytes;
    for (const Line &line : std::as_const(l.lines))
        bytes += line.raw + line.eol;
    if (l.utf16) {
        // The mark matches the encoding found on load.
        const QByteArray mark = *l.utf16 == QStringConverter::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        QStringEncoder encode(*l.utf16);
        const QByteArray body = encode(QString::fromUtf8(bytes));
        bytes = mark + body;
    }
    disk::ReplacingFile out(file);
    // failWith() returns false, so the expression is true only when all three steps succeed.
    return (out.open() && out.write(bytes) && out.commit()) || failWith(out.error(), out.errorText());
}

} // namespace ini

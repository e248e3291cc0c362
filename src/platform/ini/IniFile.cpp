#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace ini {

namespace {

struct Lines
{
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool endsWithEol = true;
};

bool load(const QString &file, Lines &out)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    if (text.contains(QLatin1String("\r\n")))
        out.eol = QStringLiteral("\r\n");
    out.endsWithEol = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.lines = body.split(QLatin1Char('\n'));
    if (out.endsWithEol)
        out.lines.removeLast(); // the empty piece after the last newline
    return true;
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
    return t.mid(1, close - 1).trimmed();
}

bool splitKey(const QString &line, QString &key, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the section's body lines; false when absent.
bool findSection(const QStringList &lines, const QString &section, int &header, int &end)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull() && sameName(name, section)) {
            header = i;
            end = i + 1;
            while (end < lines.size() && sectionName(lines[end]).isNull())
                ++end;
            return true;
        }
    }
    return false;
}

int findKey(const QStringList &lines, int from, int to, const QString &key, QString *value)
{
    for (int i = from; i < to; ++i) {
        QString k, v;
        if (splitKey(lines[i], k, v) && sameName(k, key)) {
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
                 const QString &value)
{
    Lines l;
    const bool existed = load(file, l);
    if (!existed && QFile::exists(file))
        return false;
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    int header, end;
    if (findSection(l.lines, section, header, end)) {
        QString old;
        const int at = findKey(l.lines, header + 1, end, key, &old);
        if (at >= 0) {
            const QString oldKey = l.lines[at].left(l.lines[at].indexOf(QLatin1Char('='))).trimmed();
            l.lines[at] = oldKey + QLatin1Char('=') + value;
        } else {
            int insertAt = end;
            while (insertAt > header + 1 && l.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            l.lines.insert(insertAt, entry);
        }
    } else {
        l.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QString text = l.lines.join(l.eol);
    if (l.endsWithEol || !existed)
        text += l.eol;
    out.write(text.toUtf8());
    return out.commit();
}

} // namespace ini

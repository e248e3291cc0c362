/*
 * Keeps a control's settings as an ordered list of named entries and converts them to and from
 * typed values. Each typed read finds its entry without regard to case and marks it, through its
 * mutable use field, as read, unreadable or clamped, falling back to the default when the text
 * does not parse, so the host can later list the keys a load did not take. Each write goes through
 * store, which removes the key when the value equals its default.
 */
#include "controls/form/PropertyBag.h"

#include <algorithm>

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}

// Names compare with case here, unlike find, and bags of different sizes are never equal.
bool PropertyBag::sameValues(const PropertyBag &other) const
{
    return std::equal(m_entries.begin(), m_entries.end(), other.m_entries.begin(), other.m_entries.end(),
                      [](const Entry &a, const Entry &b) { return a.name == b.name && a.value == b.value; });
}

qsizetype PropertyBag::find(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype PropertyBag::use(const QString &name) const
{
    const qsizetype i = find(name);
    if (i >= 0)
        m_entries[i].use = Use::Read;
    return i;
}

template<class T>
T PropertyBag::readOr(qsizetype i, bool ok, const T &value, const T &def) const
{
    if (ok)
        return value;
    m_entries[i].use = Use::Unreadable;
    return def;
}

QString PropertyBag::text(const QString &name) const
{
    const qsizetype i = use(name);
    return i < 0 ? QString() : m_entries[i].value.toString();
}

// A name already present in another case keeps its spelling and position; only value and line
// change.
void PropertyBag::setValue(const QString &name, const QVariant &value, int line)
{
    const qsizetype i = find(name);
    if (i < 0) {
        m_entries.append({name, value, line});
    } else {
        m_entries[i].value = value;
        m_entries[i].line = line;
    }
}

void PropertyBag::remove(const QString &name)
{
    const qsizetype i = find(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

void PropertyBag::store(const QString &name, bool isDefault, const QVariant &value)
{
    if (isDefault)
        remove(name);
    else
        setValue(name, value);
}

int PropertyBag::intValue(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // Example: "0x1F" parses as hexadecimal to 31, and " 42 " as decimal 42.
    return t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? int(t.mid(2).toUInt(ok, 16)) : t.toInt(ok);
}

int PropertyBag::read(const QString &name, int def) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return def;
    bool ok = false;
    const int v = intValue(m_entries[i].value.toString(), &ok);
    return readOr(i, ok, v, def);
}

// Because `def` lies within `bounds`, a value outside them comes from a stored entry, so find
// gives a valid index. Example: bounds 0 to 100 and stored "250" return 100 and mark the entry
// clamped.
int PropertyBag::read(const QString &name, int def, const StoredRange &bounds) const
{
    const int v = read(name, def);
    if (bounds.contains(v))
        return v;
    const Entry &e = m_entries[find(name)];
    e.use = Use::Clamped;
    e.bounds = bounds;
    return qBound(bounds.min, v, bounds.max);
}

bool PropertyBag::read(const QString &name, bool def) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return def;
    const QString t = m_entries[i].value.toString().trimmed();
    // True or -1 read as true, False or 0 as false, the words in any case; other text marks the
    // entry unreadable.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return readOr(i, false, def, def);
}

double PropertyBag::read(const QString &name, double def) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return def;
    bool ok = false;
    const double v = m_entries[i].value.toString().trimmed().toDouble(&ok);
    return readOr(i, ok, v, def);
}

QString PropertyBag::read(const QString &name, const QString &def) const
{
    const qsizetype i = use(name);
    return i < 0 ? def : m_entries[i].value.toString();
}

OleColor PropertyBag::read(const QString &name, OleColor def) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return def;
    OleColor c = def;
    // fromText fills c only when it succeeds; otherwise the default comes back and the entry is
    // marked unreadable.
    return readOr(i, OleColor::fromText(m_entries[i].value.toString(), c), c, def);
}

FontSpec PropertyBag::read(const QString &name, const FontSpec &def) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return def;
    const QVariant &v = m_entries[i].value;
    // A font is stored as a FontSpec variant, not text, so any other stored type counts as
    // unreadable.
    return readOr(i, v.metaType() == QMetaType::fromType<FontSpec>(), v.value<FontSpec>(), def);
}

Picture PropertyBag::readPicture(const QString &name) const
{
    const qsizetype i = use(name);
    if (i < 0)
        return Picture();
    const QString path = m_entries[i].value.toString();
    const Picture p = Picture::fromPath(path);
    // An empty path reads as no picture without a mark; a non-empty path that loads no picture is
    // marked unreadable.
    return readOr(i, path.isEmpty() || !p.isNull(), p, Picture());
}

void PropertyBag::write(const QString &name, int value, int def)
{
    store(name, value == def, QString::number(value));
}

void PropertyBag::write(const QString &name, bool value, bool def)
{
    store(name, value == def, boolText(value));
}

void PropertyBag::write(const QString &name, double value, double def)
{
    // Fifteen significant digits: 0.1 is written as "0.1".
    store(name, value == def, QString::number(value, 'g', 15));
}

void PropertyBag::write(const QString &name, const QString &value, const QString &def)
{
    store(name, value == def, value);
}

void PropertyBag::write(const QString &name, OleColor value, OleColor def)
{
    store(name, value == def, value.toText());
}

void PropertyBag::write(const QString &name, const FontSpec &value, const FontSpec &def)
{
    store(name, value == def, QVariant::fromValue(value));
}

void PropertyBag::writePicture(const QString &name, const Picture &value)
{
    store(name, value.path.isEmpty(), value.path);
}

#pragma once

#include "controls/form/StoredRanges.h"
#include "controls/form/StoredValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The stored settings of one control (or of a form) in its form definition: an
// ordered list of named values. Names match without regard to case. A read of a
// missing or unreadable value gives the default; a write of a value equal to its
// default stores nothing (and drops a value stored before).
//
// In ReadProperties / WriteProperties a control reads and writes its keys in its
// own order, with the type given by the default:
//     m_alignment = bag.read("Alignment", 0);
//     m_caption = bag.read("Caption", "");
//     m_font = bag.read("Font", ambientFont());
//     bag.write("Alignment", m_alignment, 0);
// Values are kept as their definition text ("True"/"False", decimal numbers, colours
// as "0x8000000F", pictures as a resource path); fonts as a FontSpec.
class PropertyBag
{
public:
    // What the reads made of an entry: a key no read asked for is unknown to the
    // control; an unreadable value gave the default in its place; a value out of
    // its range was taken as read, and is marked so by the host (StoredRanges.h); a
    // value beyond the bounds of its read was taken as the nearest bound.
    enum class Use : quint8 { Unread, Read, Unreadable, OutOfRange, Clamped };
    struct Entry
    {
        QString name;
        QVariant value; // QString, or FontSpec for a font
        int line = 0;   // in the definition file, 0 when not read from one
        mutable Use use = Use::Unread;
        mutable StoredRange bounds{0, 0}; // those of the read, when clamped
    };

    bool contains(const QString &name) const { return find(name) >= 0; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    QStringList names() const;
    const QList<Entry> &entries() const { return m_entries; }

    int read(const QString &name, int def) const;
    // A count, position, size or margin: a value beyond `bounds` reads as the nearest
    // one (`def` lies within them).
    int read(const QString &name, int def, const StoredRange &bounds) const;
    bool read(const QString &name, bool def) const;
    double read(const QString &name, double def) const;
    QString read(const QString &name, const QString &def) const;
    QString read(const QString &name, const char *def) const { return read(name, QString::fromUtf8(def)); }
    OleColor read(const QString &name, OleColor def) const;
    FontSpec read(const QString &name, const FontSpec &def) const;
    // A picture; none when the key is missing, and none (an unreadable value) when its
    // path names none of the program's pictures.
    Picture readPicture(const QString &name) const;

    void write(const QString &name, int value, int def);
    void write(const QString &name, bool value, bool def);
    void write(const QString &name, double value, double def);
    void write(const QString &name, const QString &value, const QString &def);
    void write(const QString &name, const QString &value, const char *def) { write(name, value, QString::fromUtf8(def)); }
    void write(const QString &name, OleColor value, OleColor def);
    void write(const QString &name, const FontSpec &value, const FontSpec &def);
    // Stores the picture's path; a picture without a path (none, or set by code) is not stored.
    void writePicture(const QString &name, const Picture &value);

    // The same names with equal values, in the same order.
    bool sameValues(const PropertyBag &other) const;

    // Raw access for the definition reader and writer.
    QString text(const QString &name) const;
    void setValue(const QString &name, const QVariant &value, int line = 0);
    void remove(const QString &name);

    static QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
    // A stored integer: decimal, or hexadecimal after "0x".
    static int intValue(const QString &text, bool *ok);

private:
    qsizetype find(const QString &name) const;
    // find() that marks the entry read.
    qsizetype use(const QString &name) const;
    // `value` when `ok`, else `def` with entry `i` marked unreadable.
    template<class T> T readOr(qsizetype i, bool ok, const T &value, const T &def) const;
    void store(const QString &name, bool isDefault, const QVariant &value);

    QList<Entry> m_entries;
};

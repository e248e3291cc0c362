/*
 * Keeps one process-wide list of control kinds paired with their maker functions, filled by
 * registerKind from static initializers and searched by create and canonicalKind. Every lookup
 * goes through find, a linear scan that ignores case, so registering "ZebLabel" after "zebLabel"
 * replaces the maker but keeps the first spelling.
 */
#include "controls/form/ControlFactory.h"

#include <QList>
#include <utility>

namespace {

QList<std::pair<QString, ControlFactory::Maker>> &table()
{
    // A function-local static, so the list exists before any other file's static initializer
    // registers into it.
    static QList<std::pair<QString, ControlFactory::Maker>> t;
    return t;
}

qsizetype find(const QString &kind)
{
    const auto &t = table();
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].first.compare(kind, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool ControlFactory::registerKind(const QString &kind, Maker make)
{
    const qsizetype i = find(kind);
    if (i >= 0)
        table()[i].second = make;
    else
        table().append({kind, make});
    return true;
}

Control *ControlFactory::create(const QString &kind, QWidget *parent)
{
    const qsizetype i = find(kind);
    return i < 0 ? nullptr : table()[i].second(parent);
}

QString ControlFactory::canonicalKind(const QString &kind)
{
    const qsizetype i = find(kind);
    return i < 0 ? QString() : table()[i].first;
}

QStringList ControlFactory::kinds()
{
    QStringList out;
    for (const auto &e : table())
        out << e.first;
    return out;
}

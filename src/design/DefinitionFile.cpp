#include "design/DefinitionFile.h"

#include "controls/form/FormHost.h"
#include "platform/text/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include <cerrno>

namespace design {

namespace {

// errno of the failed step; when the step left none, what the path itself shows.
int failure(const QString &path, bool writing)
{
    if (const int err = errno; err != 0)
        return err;
    const QFileInfo info(path);
    if (info.isDir())
        return EISDIR;
    if (writing && info.exists() && !info.isWritable())
        return EACCES;
    return 0;
}

} // namespace

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = italian::fileErrorDescription(italian::FileStep::Open, failure(path, false), path);
        return false;
    }
    *data = file.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        *error = italian::fileErrorDescription(italian::FileStep::Create, failure(path, true), path);
        return false;
    }
    errno = 0;
    if (file.write(data) < 0 || !file.commit()) {
        *error = italian::fileErrorDescription(italian::FileStep::Write, failure(path, true), path);
        return false;
    }
    return true;
}

QStringList droppedLines(const FormHost &host)
{
    QStringList out;
    for (const FormHost::DroppedProperty &p : host.droppedProperties()) {
        const QString where = QStringLiteral("riga %1, %2: ").arg(p.line).arg(p.control);
        out << where + (p.unreadable ? QStringLiteral("valore \"%1\" della proprietà \"%2\" non valido").arg(p.value, p.property)
                                     : QStringLiteral("proprietà \"%1\" sconosciuta").arg(p.property));
    }
    return out;
}

bool rewrite(const QString &path, QStringList *problems)
{
    QByteArray xml;
    QString error;
    QWidget form;
    FormHost host(&form, false);
    if (!readFile(path, &xml, &error)) {
        *problems << error;
        return false;
    }
    if (!host.loadXml(xml)) {
        *problems << host.error();
        return false;
    }
    if (const QStringList dropped = droppedLines(host); !dropped.isEmpty()) {
        *problems << dropped << QStringLiteral("il file resta invariato");
        return false;
    }
    if (!writeFile(path, host.saveXml(), &error)) {
        *problems << error;
        return false;
    }
    return true;
}

} // namespace design

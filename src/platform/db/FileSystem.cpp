/*
 * Reports whether the file system holding a file can be treated as local, by its statfs type
 * number.
 */
#include "platform/db/FileSystem.h"

#include <QFile>

#include <sys/vfs.h>

namespace db {

bool localFileSystem(const QString &file)
{
    struct statfs fs {};
    // A failing statfs counts as not local.
    if (::statfs(QFile::encodeName(file).constData(), &fs) != 0)
        return false;
    switch (quint32(fs.f_type)) {
    // Only these type numbers answer false.
    case 0x6969u: case 0x517Bu: case 0xFF534D42u: case 0xFE534D42u: case 0x5346414Fu:
    case 0x01021997u: case 0x65735546u: case 0x00C36400u: case 0x73757245u:
    case 0x01161970u: case 0x7461636Fu:
        return false;
    default:
        return true;
    }
}

} // namespace db

#pragma once

// Internal to platform/db: what the file system of a database file allows.

#include <QString>

namespace db {

// False on file systems another computer may reach a file through (NFS, SMB/CIFS,
// AFS, 9P, FUSE, Ceph, Coda, GFS2, OCFS2), and when the file system cannot be told.
bool localFileSystem(const QString &file);

} // namespace db

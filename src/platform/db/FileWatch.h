#pragma once

#include "platform/db/WatchedVfs.h"

#include <optional>

namespace db {

class Connection;

// Watches the file of a connection for changes made from outside between two
// writes of its own: the file emptied, cut, overwritten in place by another
// database or replaced under its name. SQLite alone may not notice: in the middle
// of a transaction it writes its cached pages into whatever the file has become,
// and after its own commit it takes the header it wrote for the file's.
//
// mark() takes the file as it is now for the connection's own, as the file layer
// sees it (watchedVfs::lookAt): the first 100 bytes (the header, with the change
// counter that every commit moves on), read through SQLite's own descriptor, as
// opening and closing another one would drop SQLite's locks on the file, the size
// and the modification time. Between two marks the connection may not commit; while the watch lives it keeps the pages it
// changes in memory until the commit (cache_spill off), so that nothing else of
// its own writes the file.
//
// A failed check leaves the error of a file damaged or replaced, naming the file,
// in the connection's lastError(). A database in memory always passes.
class FileWatch
{
public:
    explicit FileWatch(Connection &connection);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // Takes the file as it is now for the connection's own; false when it is not a
    // whole database (its header gone, or shorter than the pages it counts).
    bool mark();
    // The file is the one marked, as marked.
    bool unchanged();
    // unchanged(), and a second connection reading the file finds every page in its
    // place (SQLite's quick_check): what a change in the middle of a commit leaves
    // behind. Costs a read of the whole file.
    bool whole();

private:
    bool fail();

    Connection &m_cnn;
    std::optional<watchedVfs::FileLook> m_marked; // none: not marked, or in memory
    bool m_spill = false; // the connection's setting, given back at the end
};

} // namespace db

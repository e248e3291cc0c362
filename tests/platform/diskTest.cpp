#include "platform/disk/ReplacingFile.h"
#include "support/FileSizeLimit.h"
#include "support/PlainUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOld = "[Quv]\nSa1ID=3\n";

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The names in the folder as the system holds them, bytes that are no UTF-8 included.
QList<QByteArray> rawEntries(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

// A write the disk refuses part way (a file size limit stands in for a full disk),
// small or past any buffer, fails with the disk's reason; the old file keeps every
// byte, or no file is made, and nothing else is left in the folder.
TEST(ReplacingFile, AWriteCutShortLeavesTheOldFileAndNothingElse)
{
    struct Case
    {
        const char *what;
        qsizetype size;
        bool existed;
    };
    const Case cases[] = {
        {"small, over a file", 200, true},
        {"past any buffer, over a file", 300 * 1024, true},
        {"past any buffer, a new file", 300 * 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.file("dati.ini");
        if (c.existed)
            dir.write("dati.ini", kOld);
        disk::ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        bool written = false;
        {
            FileSizeLimit limit(rlim_t(c.size / 2));
            ASSERT_TRUE(limit.isSet());
            written = file.write(QByteArray(c.size, 'x')) && file.commit();
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(file.error(), EFBIG);
        EXPECT_EQ(file.errorText(), "Impossibile scrivere il file " + quoted(path) + ": il file è troppo grande.");
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(dir.read("dati.ini"), c.existed ? kOld : QByteArray());
        EXPECT_EQ(dir.entries(), c.existed ? QStringList{"dati.ini"} : QStringList{});
    }
}

// The old file's permission bits stay, read-only ones too; a symbolic link stays a
// link to the file replaced; a new file has the bits any new file gets.
TEST(ReplacingFile, AReplacementKeepsWhatTheOldFileWas)
{
    TempDir dir;
    for (const mode_t mode : {0640, 0604, 0755, 0400}) {
        SCOPED_TRACE(mode);
        const QString path = dir.file("dati.ini");
        dir.write("dati.ini", kOld);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        disk::ReplacingFile file(path);
        ASSERT_TRUE(file.open() && file.write("nuovo") && file.commit()) << file.errorText().toStdString();
        EXPECT_EQ(dir.read("dati.ini"), "nuovo");
        EXPECT_EQ(modeOf(path), mode);
        ASSERT_TRUE(QFile::remove(path));
    }

    dir.write("dati.ini", kOld);
    ASSERT_TRUE(QFile::link(dir.file("dati.ini"), dir.file("collegamento.ini")));
    disk::ReplacingFile linked(dir.file("collegamento.ini"));
    ASSERT_TRUE(linked.open() && linked.write("dal collegamento") && linked.commit());
    EXPECT_TRUE(QFileInfo(dir.file("collegamento.ini")).isSymLink());
    EXPECT_EQ(dir.read("dati.ini"), "dal collegamento");

    const mode_t mask = ::umask(0);
    ::umask(mask);
    disk::ReplacingFile made(dir.file("nuovo.ini"));
    ASSERT_TRUE(made.open() && made.write("x") && made.commit());
    EXPECT_EQ(modeOf(dir.file("nuovo.ini")), 0666 & ~mask);
    EXPECT_EQ(dir.entries(), (QStringList{"collegamento.ini", "dati.ini", "nuovo.ini"}));
}

// Bytes written over others, as a header filled in at the end, and after them;
// the target shows none of them before the commit, and none at all after a discard
// or when the writer goes unfinished.
TEST(ReplacingFile, TheTargetChangesOnlyAtTheCommit)
{
    TempDir dir;
    const QString path = dir.file("dati.ini");
    dir.write("dati.ini", kOld);
    {
        disk::ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("....corpo"));
        ASSERT_TRUE(file.overwrite(0, "TEST"));
        ASSERT_TRUE(file.write("|fine"));
        ASSERT_TRUE(file.overwrite(7, "PO|coda"));
        EXPECT_EQ(dir.read("dati.ini"), kOld);
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(dir.read("dati.ini"), "TESTcorPO|coda");
    }
    dir.write("dati.ini", kOld);
    {
        disk::ReplacingFile file(path);
        ASSERT_TRUE(file.open() && file.write("scartato"));
        file.discard();
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(dir.read("dati.ini"), kOld);
        EXPECT_EQ(dir.entries(), QStringList{"dati.ini"});
        ASSERT_TRUE(file.open() && file.write("abbandonato"));
    }
    EXPECT_EQ(dir.read("dati.ini"), kOld);
    EXPECT_EQ(dir.entries(), QStringList{"dati.ini"});

    // A commit that cannot take the name leaves nothing of its own.
    disk::ReplacingFile file(dir.file("occupato"));
    ASSERT_TRUE(file.open() && file.write("nuovo"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("occupato/dentro"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorText(), "Impossibile scrivere il file " + quoted(dir.file("occupato")) + ": esiste una cartella con lo stesso nome.");
    EXPECT_EQ(dir.entries(), (QStringList{"dati.ini", "occupato"}));
}

// Where no new file can be made the target is never written in place: beside an
// existing file the folder's own message, elsewhere the reason the file cannot be made.
TEST(ReplacingFile, WhereNoNewFileCanBeMadeNothingIsWritten)
{
    TempDir dir;
    dir.write("file", "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("cartella.ini"));
    struct Case
    {
        const char *what;
        QString path;
        int error;
        const char *reason;
    };
    const Case cases[] = {
        {"a missing folder", dir.file("manca/dati.ini"), ENOENT, "la cartella non esiste"},
        {"a file in a folder's place", dir.file("file/dati.ini"), ENOTDIR, "un elemento del percorso non è una cartella"},
        {"a folder in the file's place", dir.file("cartella.ini"), EISDIR, "esiste una cartella con lo stesso nome"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        disk::ReplacingFile file(c.path);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.error(), c.error);
        EXPECT_EQ(file.errorText(), "Impossibile creare il file " + quoted(c.path) + ": " + QString::fromUtf8(c.reason) + ".");
    }
    EXPECT_EQ(dir.entries(), (QStringList{"cartella.ini", "file"}));

    // A read-only folder holding a file anyone may write.
    const ClosedFolder closed(dir, "dati.ini", kOld);
    ASSERT_TRUE(closed.isReady());
    const QString path = closed.file();
    const std::optional<QByteArray> said = asPlainUser([&path] {
        disk::ReplacingFile file(path);
        const bool written = file.open() && file.write("nuovo") && file.commit();
        return QByteArray::number(written) + ' ' + QByteArray::number(file.error()) + ' ' + file.errorText().toUtf8();
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(QString::fromUtf8(*said), QString("0 %1 Impossibile salvare il file %2: nella sua cartella non si può creare il "
                                                "file temporaneo per il salvataggio (accesso negato). Il file resta com'è.")
                                            .arg(EACCES)
                                            .arg(quoted(path)));
    EXPECT_EQ(dir.read("chiusa/dati.ini"), kOld);
    EXPECT_EQ(closed.entries(), QStringList{"dati.ini"});
}

// A name as long as the file system allows, or nearly, is replaced: the new file's
// name is the target's cut between characters, so that it fits, and a dot and six
// letters. Before the commit it sits beside the target; after, only the target is left.
TEST(ReplacingFile, ANameAtTheFileSystemsLimitIsReplaced)
{
    TempDir dir;
    const long limit = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_EQ(limit, 255) << "the cases below are measured for a limit of 255 bytes";
    struct Case
    {
        const char *what;
        QString name;
        qsizetype bytes;
    };
    const Case cases[] = {
        {"letters only", QString(255, 'a'), 255},
        {"letters only, seven short of the limit", QString(249, 'a'), 249},
        {"a two-byte letter across the cut", QString(247, 'a') + QString(3, QChar(0xE0)), 253},
        {"a three-byte sign across the cut", QString(246, 'a') + QString(3, QChar(0x20AC)), 255},
        {"a four-byte sign across the cut", QString(3, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(63), 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.name.toUtf8().size(), c.bytes);
        QString stem; // whole characters, as many as leave room for seven bytes
        for (const char32_t u : c.name.toUcs4()) {
            const QString longer = stem + QString::fromUcs4(&u, 1);
            if (longer.toUtf8().size() > limit - 7)
                break;
            stem = longer;
        }
        dir.write(c.name, kOld);
        disk::ReplacingFile file(dir.file(c.name));
        ASSERT_TRUE(file.open() && file.write("nuovo")) << file.errorText().toStdString();
        QList<QByteArray> during = rawEntries(dir.path());
        ASSERT_TRUE(during.removeOne(c.name.toUtf8()));
        ASSERT_EQ(during.size(), 1);
        EXPECT_TRUE(during[0].startsWith(stem.toUtf8() + '.')) << during[0].toStdString();
        EXPECT_EQ(during[0].size(), stem.toUtf8().size() + 7);
        ASSERT_TRUE(file.commit()) << file.errorText().toStdString();
        EXPECT_EQ(dir.read(c.name), "nuovo");
        EXPECT_EQ(dir.entries(), QStringList{c.name});
        ASSERT_TRUE(QFile::remove(dir.file(c.name)));
    }
}

// Replaced by a user other than root, a file keeps its group where that user is one
// of the group, so the group keeps its access; where the user is not, the file is
// still written, in the user's own group, and nothing is said.
TEST(ReplacingFile, AReplacementKeepsTheGroupWhereTheUserMayGiveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a user of other groups needs root";
    constexpr gid_t member = 4242, stranger = 4343;
    struct Case
    {
        const char *what;
        gid_t group;
        gid_t after;
    };
    const Case cases[] = {
        {"a group the user is in", member, member},
        {"a group the user is not in", stranger, PlainUserGroup},
    };
    TempDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.file("dati.ini");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("dati.ini", kOld);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), PlainUserId, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
        const std::optional<QByteArray> said = asPlainUser(
            [&path] {
                disk::ReplacingFile file(path);
                const bool written = file.open() && file.write("nuovo") && file.commit();
                return QByteArray::number(written) + ' ' + file.errorText().toUtf8();
            },
            {member});
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(*said, "1 ");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, PlainUserId);
        EXPECT_EQ(st.st_gid, c.after);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(dir.read("dati.ini"), "nuovo");
        EXPECT_EQ(dir.entries(), QStringList{"dati.ini"});
    }
}

#include "platform/disk/ReplacingFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Runs `body` in a child process, as a user without privileges when this one is
// root (whom permission bits do not stop), and returns what it wrote; nothing when
// the child could not run or be made such a user.
std::optional<QByteArray> asPlainUser(const std::function<QByteArray()> &body)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(out[0]);
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(1);
        const QByteArray said = body();
        const bool sent = ::write(out[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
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
    ASSERT_TRUE(QDir(dir.path()).mkdir("chiusa"));
    const QString path = dir.file("chiusa/dati.ini");
    dir.write("chiusa/dati.ini", kOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("chiusa")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const std::optional<QByteArray> said = asPlainUser([&path] {
        disk::ReplacingFile file(path);
        const bool written = file.open() && file.write("nuovo") && file.commit();
        return QByteArray::number(written) + ' ' + QByteArray::number(file.error()) + ' ' + file.errorText().toUtf8();
    });
    ::chmod(QFile::encodeName(dir.file("chiusa")).constData(), 0755);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(QString::fromUtf8(*said), QString("0 %1 Impossibile salvare il file %2: nella sua cartella non si può creare il "
                                                "file temporaneo per il salvataggio (accesso negato). Il file resta com'è.")
                                            .arg(EACCES)
                                            .arg(quoted(path)));
    EXPECT_EQ(dir.read("chiusa/dati.ini"), kOld);
    EXPECT_EQ(QDir(dir.file("chiusa")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"dati.ini"});
}

// Where the programs keep their files: a working directory with the
// program's files is used as it is; otherwise the per-user data directory is
// set up from the shipped templates, and the working directory stays
// untouched.

#include "core/io/program_dirs.h"
#include "core/system/error_text.h"
#include "platform/base_directory.h"
#include "tests/support/qt_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace rebound;

namespace {

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An install tree: <root>/bin and <root>/share/rebound/report with both
// template directories.
struct Scratch {
    QTemporaryDir dir;
    QString work = dir.filePath(QStringLiteral("work"));
    QString user = dir.filePath(QStringLiteral("data-home/rebound"));
    QString shipped = dir.filePath(QStringLiteral("prefix/share/rebound"));

    Scratch()
    {
        QDir().mkpath(work);
        QDir().mkpath(dir.filePath(QStringLiteral("prefix/bin")));
        EXPECT_TRUE(test::WriteFile(shipped + QStringLiteral("/report/构件/默认模版"), "unit template"));
        EXPECT_TRUE(test::WriteFile(shipped + QStringLiteral("/report/测区/默认模版"), "zone template"));
    }
};

// `entry` under `dir`: a directory when it ends with a slash, else a file.
void MakeEntry(const QString &dir, const char *entry)
{
    const QString path = dir + QLatin1Char('/') + QString::fromUtf8(entry);
    if (path.endsWith(QLatin1Char('/')))
        QDir().mkpath(path);
    else
        EXPECT_TRUE(test::WriteFile(path, "[Report]\n"));
}

} // namespace

TEST(BaseDirectory, AWorkingDirectoryWithTheProgramsFilesIsUsedAsItIs)
{
    for (const char *entry : {"Setting/Config.ini", "report/构件/", "report/测区/"}) {
        SCOPED_TRACE(entry);
        Scratch s;
        MakeEntry(s.work, entry);
        const BaseDirectory base = PrepareBaseDirectory(s.work, s.user, s.shipped);
        EXPECT_EQ(base.path, s.work);
        EXPECT_TRUE(base.problem.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(s.user));
        EXPECT_EQ(ExistingBaseDirectory(s.work, s.user), s.work);
    }
}

// A home directory often holds a "Report" or "Setting" folder of its own:
// only the exact entries make it the base.
TEST(BaseDirectory, StrayFoldersOfSimilarNamesChangeNothing)
{
    for (const char *entry : {"report/", "Report/", "REPORT/构件/", "Setting/", "setting/Config.ini",
                              "Setting/Config.ini/", "report/构件", "report/其他/"}) {
        SCOPED_TRACE(entry);
        Scratch s;
        MakeEntry(s.work, entry);
        const QStringList before = Entries(s.work);
        const BaseDirectory base = PrepareBaseDirectory(s.work, s.user, s.shipped);
        EXPECT_EQ(base.path, s.user);
        EXPECT_TRUE(base.problem.isEmpty()) << base.problem.toStdString();
        EXPECT_EQ(Read(s.user + QStringLiteral("/report/构件/默认模版")), "unit template");
        EXPECT_EQ(Entries(s.work), before);
        EXPECT_EQ(ExistingBaseDirectory(s.work, s.user), s.user);
    }
}

TEST(BaseDirectory, ElsewhereTheUserDirectoryIsSetUpAndTheWorkingDirectoryStaysEmpty)
{
    Scratch s;
    EXPECT_EQ(ExistingBaseDirectory(s.work, s.user), s.work);

    const BaseDirectory base = PrepareBaseDirectory(s.work, s.user, s.shipped);
    EXPECT_EQ(base.path, s.user);
    EXPECT_TRUE(base.problem.isEmpty()) << base.problem.toStdString();
    EXPECT_TRUE(Entries(s.work).isEmpty());
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/构件/默认模版")), "unit template");
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/测区/默认模版")), "zone template");
    EXPECT_EQ(Entries(s.user + QStringLiteral("/report")), (QStringList{"构件", "测区"}));
    // The command-line tool, which only reads, finds it from now on.
    EXPECT_EQ(ExistingBaseDirectory(s.work, s.user), s.user);
}

TEST(BaseDirectory, TheUsersOwnTemplatesAreNeverReplaced)
{
    Scratch s;
    ASSERT_TRUE(test::WriteFile(s.user + QStringLiteral("/report/构件/默认模版"), "edited by the user"));
    ASSERT_TRUE(test::WriteFile(s.user + QStringLiteral("/report/构件/我的模版"), "mine"));

    const BaseDirectory base = PrepareBaseDirectory(s.work, s.user, s.shipped);
    EXPECT_TRUE(base.problem.isEmpty()) << base.problem.toStdString();
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/构件/默认模版")), "edited by the user");
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/构件/我的模版")), "mine");
    // The directory the user did not have yet comes from the install tree.
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/测区/默认模版")), "zone template");

    // A template deleted on purpose stays deleted on the next start.
    QFile::remove(s.user + QStringLiteral("/report/测区/默认模版"));
    PrepareBaseDirectory(s.work, s.user, s.shipped);
    EXPECT_FALSE(QFileInfo::exists(s.user + QStringLiteral("/report/测区/默认模版")));
}

TEST(BaseDirectory, AUserDirectoryThatCannotBeMadeFallsBackToTheShippedTemplates)
{
    Scratch s;
    // A file where the data directory's parent should be (root ignores
    // permissions, so a file in the way stands for every reason).
    ASSERT_TRUE(test::WriteFile(s.dir.filePath(QStringLiteral("data-home")), "not a directory"));

    const BaseDirectory base = PrepareBaseDirectory(s.work, s.user, s.shipped);
    EXPECT_EQ(base.path, s.shipped);
    EXPECT_TRUE(base.problem.contains(s.user)) << base.problem.toStdString();
    EXPECT_TRUE(base.problem.contains(QStringLiteral("无法创建"))) << base.problem.toStdString();
    // The reason in the core's words, never the C library's English.
    EXPECT_TRUE(base.problem.contains(QString::fromStdString(SystemErrorText(ENOTDIR)))) << base.problem.toStdString();
    EXPECT_TRUE(Entries(s.work).isEmpty());

    // Without an install tree either, the message still comes.
    const BaseDirectory bare = PrepareBaseDirectory(s.work, s.user, QString());
    EXPECT_FALSE(bare.problem.isEmpty());
    EXPECT_TRUE(Entries(s.work).isEmpty());
}

TEST(BaseDirectory, ShippedTemplatesAreFoundBesideTheExecutable)
{
    Scratch s;
    EXPECT_EQ(QDir(ShippedDataDirectory(s.dir.filePath(QStringLiteral("prefix/bin")))).canonicalPath(),
              QDir(s.shipped).canonicalPath());
    // Nothing beside it: no shipped templates, whatever the build machine had.
    EXPECT_TRUE(ShippedDataDirectory(s.work).isEmpty());
    EXPECT_TRUE(ShippedDataDirectory(QString()).isEmpty());
    EXPECT_FALSE(ExecutableDir().empty());
    EXPECT_EQ(ShippedDataDirectory(), ShippedDataDirectory(QString::fromStdString(ExecutableDir())));
}

TEST(BaseDirectory, TheUserDirectoryFollowsXdgDataHome)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString user = UserDataDirectory();
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(user, home.path() + QStringLiteral("/rebound"));
}

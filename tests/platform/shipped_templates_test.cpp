// Shipped templates reach users who have them already: untouched copies are
// replaced by newer versions, edited ones are kept with the new version
// beside them (one notice), new templates are added, deleted ones stay
// deleted.

#include "platform/shipped_templates.h"
#include "tests/support/qt_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rebound;

namespace {

void Put(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(test::WriteFile(path, bytes)) << path.toStdString();
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QDate kToday(2026, 12, 12);

struct Install {
    QTemporaryDir dir;
    QString user = dir.filePath(QStringLiteral("user"));
    QString shipped = dir.filePath(QStringLiteral("share"));

    Install()
    {
        Ship("构件/默认模版", "unit v1");
        Ship("测区/默认模版", "zone v1");
        Ship("构件/图片/徽标.svg", "logo v1");
    }
    void Ship(const char *name, const QByteArray &bytes) { Put(Shipped(name), bytes); }
    QString Shipped(const char *name) const { return shipped + QStringLiteral("/report/") + QString::fromUtf8(name); }
    QString Users(const char *name) const { return user + QStringLiteral("/report/") + QString::fromUtf8(name); }
    TemplateUpgrade Start() const { return UpgradeShippedTemplates(user, shipped, kToday); }
};

} // namespace

TEST(ShippedTemplates, UntouchedCopiesFollowTheShippedVersionsAndNewOnesAreAdded)
{
    Install s;
    TemplateUpgrade first = s.Start();
    EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
    EXPECT_TRUE(first.notice().isEmpty());
    EXPECT_EQ(Read(s.Users("构件/图片/徽标.svg")), "logo v1");

    s.Ship("构件/默认模版", "unit v2");
    s.Ship("构件/图片/徽标.svg", "logo v2");
    s.Ship("测区/新模版", "new zone template");
    const TemplateUpgrade second = s.Start();
    EXPECT_TRUE(second.problem.isEmpty()) << second.problem.toStdString();
    EXPECT_TRUE(second.notice().isEmpty());
    EXPECT_EQ(Read(s.Users("构件/默认模版")), "unit v2");
    EXPECT_EQ(Read(s.Users("构件/图片/徽标.svg")), "logo v2");
    EXPECT_EQ(Read(s.Users("测区/新模版")), "new zone template");
    EXPECT_EQ(QDir(s.user + QStringLiteral("/report/构件")).entryList(QDir::Files), QStringList{"默认模版"});
}

TEST(ShippedTemplates, EditedCopiesAreKeptAndTheNewVersionIsOfferedOnce)
{
    Install s;
    s.Start();
    Put(s.Users("测区/默认模版"), "zone, edited");
    Put(s.Users("构件/图片/徽标.svg"), "our own logo");
    // Unchanged in the package: nothing to offer.
    EXPECT_TRUE(s.Start().notice().isEmpty());

    s.Ship("测区/默认模版", "zone v2");
    s.Ship("构件/图片/徽标.svg", "logo v2");
    const TemplateUpgrade upgrade = s.Start();
    EXPECT_TRUE(upgrade.problem.isEmpty()) << upgrade.problem.toStdString();
    EXPECT_EQ(Read(s.Users("测区/默认模版")), "zone, edited");
    EXPECT_EQ(Read(s.Users("测区/默认模版（2026-12-12新版）")), "zone v2");
    EXPECT_EQ(Read(s.Users("构件/图片/徽标.svg")), "our own logo");
    EXPECT_EQ(Read(s.Users("构件/图片/徽标（2026-12-12新版）.svg")), "logo v2");
    EXPECT_EQ(upgrade.offered.size(), 2);
    EXPECT_TRUE(upgrade.notice().contains(QStringLiteral("report/测区/默认模版 → 默认模版（2026-12-12新版）")))
        << upgrade.notice().toStdString();

    // Offered once: the next start says nothing and adds nothing.
    QFile::remove(s.Users("测区/默认模版（2026-12-12新版）"));
    EXPECT_TRUE(s.Start().notice().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.Users("测区/默认模版（2026-12-12新版）")));
    EXPECT_EQ(Read(s.Users("测区/默认模版")), "zone, edited");
}

// Copies installed before the hashes were kept: equal ones are taken as the
// shipped version, different ones as edited.
TEST(ShippedTemplates, CopiesWithoutARecordAreNeverReplaced)
{
    Install s;
    Put(s.Users("构件/默认模版"), "unit v1");
    Put(s.Users("测区/默认模版"), "an older or edited zone template");
    const TemplateUpgrade upgrade = s.Start();
    EXPECT_EQ(Read(s.Users("测区/默认模版")), "an older or edited zone template");
    EXPECT_EQ(Read(s.Users("测区/默认模版（2026-12-12新版）")), "zone v1");
    EXPECT_EQ(upgrade.offered.size(), 1);
    EXPECT_EQ(Read(s.Users("构件/图片/徽标.svg")), "logo v1");

    // From now on the equal copy counts as untouched.
    s.Ship("构件/默认模版", "unit v2");
    s.Start();
    EXPECT_EQ(Read(s.Users("构件/默认模版")), "unit v2");
}

TEST(ShippedTemplates, AFileThatCannotBeWrittenIsReportedAndTheRestGoOn)
{
    Install s;
    // A file where a template directory should go stands for every write
    // failure (the tests may run as root).
    Put(s.user + QStringLiteral("/report/构件"), "a file");
    const TemplateUpgrade upgrade = s.Start();
    EXPECT_TRUE(upgrade.problem.contains(s.Users("构件/"))) << upgrade.problem.toStdString();
    EXPECT_EQ(Read(s.user + QStringLiteral("/report/构件")), "a file");
    EXPECT_EQ(Read(s.Users("测区/默认模版")), "zone v1");
    EXPECT_EQ(QDir(s.user + QStringLiteral("/report/测区")).entryList(QDir::Hidden | QDir::Files),
              QStringList{"默认模版"});
}

TEST(ShippedTemplates, OfferedNamesKeepTheExtension)
{
    EXPECT_EQ(OfferedName(QStringLiteral("默认模版"), kToday), QStringLiteral("默认模版（2026-12-12新版）"));
    EXPECT_EQ(OfferedName(QStringLiteral("徽标.svg"), kToday), QStringLiteral("徽标（2026-12-12新版）.svg"));
    EXPECT_EQ(OfferedName(QStringLiteral(".hidden"), kToday), QStringLiteral(".hidden（2026-12-12新版）"));
}

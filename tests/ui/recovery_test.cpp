// Recovery copies: written after a change with what Save would write,
// removed by a save, and offered at the next start once their window is
// gone; 恢复 opens the copy as unsaved work bound to its original file.

#include "core/base/binary_io.h"
#include "core/io/recovery.h"
#include "tests/ui/test_groups.h"
#include "tests/ui/ui_fixture.h"
#include "ui/base/gbk_text.h"
#include "ui/window/recovery_keeper.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace uitest;

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy left by a window that is gone: a project of three zones.
void LeaveOrphan(Fixture &f, const QString &dir, const std::string &original)
{
    rebound::ReboundFile project(f.dates);
    for (int i = 0; i < 3; ++i)
        project.AddDefaultZone();
    project.project_name = "orphan";
    rebound::BinaryWriter out;
    project.WriteTo(out);
    rebound::RecoverySlot slot;
    QVERIFY(slot.Open(dir.toStdString()));
    QVERIFY(slot.Write(out.data(), 3, original, "2026-12-11 09:30:00 +0800"));
}

// Answers the recovery dialog with the button named `button`.
void Answer(Fixture &f, const char *button)
{
    f.prompter.on_dialog = [button](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        return dialog.result();
    };
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void copyFollowsChangesAndGoesWithTheSave()
    {
        Fixture f;
        rebound::RecoveryKeeper keeper(f.window(), f.prompter, f.path("recovery"));
        f.trigger("act_create_component");
        // Within the delay, not at once: typing is written in one go.
        QVERIFY(!QFile::exists(keeper.copyPath()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(keeper.copyPath()), rebound::RecoveryKeeper::kDelayMs + 2000);
        QCOMPARE(Contents(keeper.copyPath()), QByteArray::fromStdString(f.window().BytesToSave()));

        // Header text just typed is in the copy.
        auto *name = f.window().findChild<QLineEdit *>("txt_project_name");
        name->selectAll();
        TypeText(name, QStringLiteral("教学楼"));
        keeper.writeNow();
        rebound::ReboundFile copy(f.dates);
        QVERIFY(copy.Load(keeper.copyPath().toStdString()));
        QCOMPARE(rebound::GbkToUtf8(copy.project_name), std::string("教学楼"));

        f.prompter.save_answers << f.path("saved.prj");
        f.trigger("FileSave1");
        QVERIFY(!f.window().HasUnsavedChanges());
        QVERIFY(!QFile::exists(keeper.copyPath()));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void copiesOfAGoneWindowAreOfferedAndRestored()
    {
        Fixture f;
        const QString dir = f.path("recovery");
        LeaveOrphan(f, dir, "/archive/原工程.prj");
        rebound::RecoveryKeeper keeper(f.window(), f.prompter, dir);
        Answer(f, "RecoveryRestore");
        keeper.offerCopies();
        QCOMPARE(f.prompter.dialogs.size(), 1);
        QCOMPARE(f.project().ComponentCount(), 3u);
        QCOMPARE(rebound::GbkToUtf8(f.project().project_name), std::string("orphan"));
        // Bound to its original file, and unsaved.
        QCOMPARE(f.window().file_name(), QStringLiteral("/archive/原工程.prj"));
        QVERIFY(f.window().HasUnsavedChanges());
        // The work is now this window's copy; the old one is gone, so the
        // next start offers nothing.
        QVERIFY(QFile::exists(keeper.copyPath()));
        QVERIFY(rebound::OrphanedCopies(dir.toStdString(), f.dates).empty());
    }

    void discardedCopyIsGoneAndLaterKeepsIt()
    {
        Fixture f;
        const QString dir = f.path("recovery");
        LeaveOrphan(f, dir, "");
        rebound::RecoveryKeeper keeper(f.window(), f.prompter, dir);
        Answer(f, "RecoveryLater");
        keeper.offerCopies();
        QCOMPARE(rebound::OrphanedCopies(dir.toStdString(), f.dates).size(), 1u);
        QCOMPARE(f.project().ComponentCount(), 1u);

        Answer(f, "RecoveryDiscard");
        keeper.offerCopies();
        QVERIFY(rebound::OrphanedCopies(dir.toStdString(), f.dates).empty());
        QCOMPARE(f.project().ComponentCount(), 1u);
        QVERIFY(!f.window().HasUnsavedChanges());
    }

    void unwritableFolderIsSaidOnce()
    {
        Fixture f;
        QFile blocker(f.path("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rebound::RecoveryKeeper keeper(f.window(), f.prompter, f.path("blocked/recovery"));
        f.trigger("act_create_component");
        keeper.writeNow();
        f.trigger("act_create_component");
        keeper.writeNow();
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.front().contains(f.path("blocked/recovery")));
    }
};

REBOUND_UI_TEST_GROUP(RecoveryTest);

#include "recovery_test.moc"

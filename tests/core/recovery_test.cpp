#include "core/base/binary_io.h"
#include "core/io/record_stamp.h"
#include "core/io/recovery.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

using namespace rebound;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");

std::string Bytes(const ReboundFile &project)
{
    BinaryWriter out;
    project.WriteTo(out);
    return out.data();
}

} // namespace

// A live window's copy is never offered; once the window is gone its copy
// is, with the note's original file, time and zone count, and it holds the
// very bytes Save would write.
TEST(Recovery, CopyOfAGoneWindowIsOfferedWithItsNote)
{
    TempDir dir;
    const std::string folder = dir / "recovery";
    ReboundFile project(kToday);
    project.AddDefaultZone();
    project.AddDefaultZone().areas[0].readings.fill(33);
    project.project_name = "unsaved";

    auto slot = std::make_unique<RecoverySlot>();
    ASSERT_TRUE(slot->Open(folder));
    ASSERT_TRUE(slot->Write(Bytes(project), project.ComponentCount(), "/data/工程.prj", "2026-12-12T10:00:00+08:00"));
    EXPECT_EQ(ReadFileBytes(slot->copy_path()), Bytes(project));
    // A second window beside it takes a slot of its own and sees no orphan.
    RecoverySlot other;
    ASSERT_TRUE(other.Open(folder));
    EXPECT_NE(other.copy_path(), slot->copy_path());
    EXPECT_TRUE(OrphanedCopies(folder, kToday).empty());

    slot.reset(); // the window ends without saving
    const std::vector<RecoveryCopy> copies = OrphanedCopies(folder, kToday);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].original, "/data/工程.prj");
    EXPECT_EQ(copies[0].time_text, "2026-12-12T10:00:00+08:00");
    EXPECT_EQ(copies[0].zones, 2u);
    ReboundFile restored(kToday);
    ASSERT_TRUE(restored.Load(copies[0].copy_path));
    EXPECT_EQ(Bytes(restored), Bytes(project));

    DiscardCopy(copies[0]);
    EXPECT_TRUE(OrphanedCopies(folder, kToday).empty());
    EXPECT_FALSE(std::filesystem::exists(copies[0].copy_path));
}

TEST(Recovery, RemovedCopyLeavesNothingAndAnUnwritableFolderSaysSo)
{
    TempDir dir;
    {
        RecoverySlot slot;
        ASSERT_TRUE(slot.Open(dir / "r"));
        ASSERT_TRUE(slot.Write("bytes", 0, "", "t"));
        slot.Remove();
        EXPECT_FALSE(slot.HasCopy());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "r"));

    WriteFileBytes(dir / "file", "x");
    RecoverySlot blocked;
    const IoResult opened = blocked.Open((dir / "file") + "/recovery");
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message.find((dir / "file") + "/recovery"), std::string::npos) << opened.message;
    EXPECT_FALSE(blocked.Write("bytes", 0, "", "t"));
}

// The copies hold unsaved work: only their owner may read them. The slots
// of windows that ended leave no lock file or note behind; a slot with a
// copy (to be offered) and a live window's slot stay.
TEST(Recovery, CopiesArePrivateAndEndedSlotsAreCleared)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string folder = dir / "recovery";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    WriteFileBytes(folder + "/4000001.lock", "");
    WriteFileBytes(folder + "/4000002.txt", "original=\n");
    WriteFileBytes(folder + "/4000003.lock", "");
    WriteFileBytes(folder + "/4000003.prj", "copy");
    WriteFileBytes(folder + "/notes.md", "not ours");

    RecoverySlot live;
    ASSERT_TRUE(live.Open(folder));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    ASSERT_TRUE(live.Write("bytes", 1, "", "t"));
    const fs::perms private_file = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(live.copy_path()).permissions(), private_file);
    const std::string base = live.copy_path().substr(0, live.copy_path().size() - 4);
    EXPECT_EQ(fs::status(base + ".txt").permissions(), private_file);
    live.Remove(); // saved: the live window keeps only its lock

    RemoveEndedSlots(folder);
    EXPECT_FALSE(fs::exists(folder + "/4000001.lock"));
    EXPECT_FALSE(fs::exists(folder + "/4000002.txt"));
    EXPECT_TRUE(fs::exists(folder + "/4000003.lock"));
    EXPECT_TRUE(fs::exists(folder + "/4000003.prj"));
    EXPECT_TRUE(fs::exists(folder + "/notes.md"));
    EXPECT_TRUE(fs::exists(base + ".lock")); // held by the live window
}

// The one local time stamp, of the change record's entries and the recovery
// copies' notes alike: the local time with its offset as ±hh:mm.
TEST(LocalTimeStamp, CarriesTheOffsetWithItsSignAndColon)
{
    const char *old_zone = std::getenv("TZ");
    const std::string saved = old_zone ? old_zone : "";
    const struct {
        const char *zone;
        std::time_t when;
        const char *stamp;
    } cases[] = {
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
        {"CST-8", 0, "1970-01-01T08:00:00+08:00"},
        {"<-0330>3:30", 0, "1969-12-31T20:30:00-03:30"},
        {"CST-8", 1797124211, "2026-12-13T09:10:11+08:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(LocalTimeStamp(c.when), c.stamp);
    }
    if (old_zone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

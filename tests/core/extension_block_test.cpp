// The extension block after the last zone that keeps 原材料 and 测试部位.
#include "core/base/binary_io.h"
#include "core/model/change_record.h"
#include "core/model/rebound_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace rebound;
using namespace rebound::test;

namespace {

// A fixed date provider, so the date defaults that Reset fills in are the same on every run.
const FixedDateProvider kToday("2026/12/11");

// Builds the expected block: the 8-byte tag, a little-endian 32-bit version, then each text as a
// 32-bit length followed by its bytes. For example, an 8-byte raw text and a 2-byte part give
// 8+4+4+8+4+2 = 30 bytes.
std::string Block(std::uint32_t version, const std::string &raw, const std::string &part)
{
    return "RBND.EXT" + Le32(version) + Le32(static_cast<std::uint32_t>(raw.size())) + raw +
           Le32(static_cast<std::uint32_t>(part.size())) + part;
}

} // namespace

TEST(ExtensionBlock, KeepsTheTwoTextsAfterTheUnchangedEstablishedBytes)
{
    TempDir dir;
    ReboundFile plain(kToday);
    FillSampleProject(plain);
    plain.raw_material.clear();
    plain.test_part.clear();
    // The baseline: the sample project with both texts empty, serialized in the format that has no
    // extension block.
    const std::string established = Serialize(plain);

    // Both texts, the raw material alone, and the test part alone. The block is therefore written
    // when either text is non-empty, and an empty text is stored with a zero length.
    const struct {
        const char *raw;
        const char *part;
    } cases[] = {{"水泥砂浆", "一层墙体"}, {"水泥砂浆", ""}, {"", "承重墙"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.raw) + "/" + c.part);
        ReboundFile project(kToday);
        FillSampleProject(project);
        project.raw_material = Gbk(c.raw);
        project.test_part = Gbk(c.part);
        ASSERT_TRUE(project.Save(dir / "p.prj"));
        const std::string bytes = ReadFileBytes(dir / "p.prj");
        // Up to the end of the last zone, the same bytes as without the texts.
        ASSERT_GT(bytes.size(), established.size());
        // An identical prefix shows that the block is only appended, and that nothing in the zones
        // moves because of it.
        EXPECT_EQ(bytes.substr(0, established.size()), established);
        // The whole tail must be exactly one version-1 block, with nothing after it.
        EXPECT_EQ(bytes.substr(established.size()), Block(1, Gbk(c.raw), Gbk(c.part)));

        ReboundFile read(kToday);
        // A stale value set before Load, so the case with an empty raw text proves that Load
        // clears the field rather than keeping it.
        read.raw_material = Gbk("别的工程");
        const IoResult loaded = read.Load(dir / "p.prj");
        ASSERT_TRUE(loaded) << loaded.message;
        // A well-formed block loads silently, with no notice.
        EXPECT_TRUE(loaded.notice.empty()) << loaded.notice;
        EXPECT_EQ(read.raw_material, Gbk(c.raw));
        EXPECT_EQ(read.test_part, Gbk(c.part));
        // Saving what was loaded reproduces the file byte for byte.
        EXPECT_EQ(Serialize(read), bytes);
    }
    // Without either text there is no block: the established format alone.
    EXPECT_EQ(Serialize(plain), established);
    // Save writes no block either, not only Serialize.
    ASSERT_TRUE(plain.Save(dir / "plain.prj"));
    EXPECT_EQ(ReadFileBytes(dir / "plain.prj"), established);
}

TEST(ExtensionBlock, ABlockThatDoesNotCheckOutIsIgnoredWithANotice)
{
    TempDir dir;
    ReboundFile plain(kToday);
    FillSampleProject(plain);
    plain.raw_material.clear();
    plain.test_part.clear();
    const std::string established = Serialize(plain);
    const std::string raw = Gbk("水泥砂浆");
    // A valid 30-byte block; each bad case below is derived from it or from its pieces.
    const std::string good = Block(1, raw, Gbk("墙"));
    // Each tail is appended to the baseline. "length past the end" declares 1000 bytes where only
    // 8 follow. "second text missing" stops after the first text. "cut in the first text" keeps 14
    // bytes, which ends inside the first length field (bytes 12 to 15).
    const struct {
        const char *what;
        std::string tail;
        const char *reason;
    } cases[] = {
        {"other tag", "RBND.EXX" + good.substr(8), "无法识别"},
        {"short tag", "RBND", "4字节无法识别"},
        {"no version", "RBND.EXT", "版本号"},
        {"version 2", Block(2, raw, ""), "版本2无法识别"},
        {"length past the end", "RBND.EXT" + Le32(1) + Le32(1000) + raw, "长度为1000字节"},
        {"second text missing", "RBND.EXT" + Le32(1) + Le32(static_cast<std::uint32_t>(raw.size())) + raw, "测试部位"},
        {"bytes after the block", good + "x", "扩展块之后还有1字节"},
        {"cut in the first text", good.substr(0, 14), "原材料"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written directly, bypassing Save, so that malformed tails can be produced.
        WriteFileBytes(dir / "p.prj", established + c.tail);
        ReboundFile read(kToday);
        read.raw_material = Gbk("别的工程");
        // Both texts are pre-filled, so the checks below prove that a rejected block clears them
        // rather than leaving old values.
        read.test_part = Gbk("别的部位");
        const IoResult loaded = read.Load(dir / "p.prj");
        // A bad block is not a load failure; only the block is dropped.
        ASSERT_TRUE(loaded) << loaded.message;
        // Opens as the file without the block, and says so.
        EXPECT_EQ(Serialize(read), established);
        EXPECT_EQ(read.raw_material, "");
        EXPECT_EQ(read.test_part, "");
        // The notice has to carry three things: the specific reason, the file path in square
        // brackets, and the word that says the block was ignored.
        EXPECT_NE(loaded.notice.find(c.reason), std::string::npos) << loaded.notice;
        EXPECT_NE(loaded.notice.find("[" + (dir / "p.prj") + "]"), std::string::npos) << loaded.notice;
        EXPECT_NE(loaded.notice.find("已忽略"), std::string::npos) << loaded.notice;
    }
}

// The change record's block after a damaged extension block is still read:
// the record's sources and entries survive (the lost texts count as an
// outside change), or the record is marked unreadable; it is never dropped
// as though the file had none.
TEST(ExtensionBlock, ADamagedBlockDoesNotTakeTheChangeRecordAfterItAlong)
{
    TempDir dir;
    const RecordStamp stamp{"2026-12-13T09:10:11+08:00", "张工"};
    ReboundFile project(kToday);
    FillSampleProject(project);
    project.raw_material = Gbk("水泥砂浆");
    project.test_part = Gbk("墙");
    PositionSource typed;
    typed.kind = SourceKind::Typed;
    // The area's source index comes from the record, so whether it survives the load shows whether
    // the record block was read.
    project.GetComponent(0)->areas[0].source = project.change_record.AddSource(typed);
    NoteZoneExport(project, 0, "z.xcmp", stamp);
    const std::string good = Serialize(project);
    // The extension block comes before the record block; both offsets are located in the good
    // bytes, and the cases patch around them.
    const std::size_t extension = good.find("RBND.EXT");
    const std::size_t record = good.find("RBND.LOG");
    ASSERT_NE(extension, std::string::npos);
    ASSERT_NE(record, std::string::npos);
    // The offset of the first text's length field: 8 tag bytes plus 4 version bytes past the block
    // start.
    const std::size_t first_length = extension + 12;

    // In "length into the record block", the raw text starts at first_length + 4 and is record −
    // first_length bytes long. It would therefore end at record + 4, overlapping the record
    // block's tag.
    const struct {
        const char *what;
        std::size_t at;
        std::string bytes;
        bool record_damaged;
    } cases[] = {
        {"other tag", extension + 7, "X", false},
        {"version 2", extension + 8, Le32(2), false},
        {"length past the record block", first_length, Le32(100000), false},
        {"length into the record block", first_length, Le32(static_cast<std::uint32_t>(record - first_length)), false},
        {"record block damaged too", extension + 8, Le32(2), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        // Each replacement is the same size as the bytes it overwrites, so every later offset
        // stays valid.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        if (c.record_damaged)
            bytes[record + 8] = 9; // an unknown version of the record block
        WriteFileBytes(dir / "p.prj", bytes);
        ReboundFile read(kToday);
        // The stamp is passed to Load, which is where any entry added while loading gets its
        // stamp.
        const IoResult loaded = read.Load(dir / "p.prj", &stamp);
        ASSERT_TRUE(loaded) << loaded.message;
        // In every case the notice says that the raw material and test part were left empty.
        EXPECT_NE(loaded.notice.find("原材料和测试部位为空"), std::string::npos) << loaded.notice;
        EXPECT_EQ(read.raw_material, "");
        // In both branches the record still has entries, so the file is never treated as having no
        // record.
        ASSERT_FALSE(read.change_record.entries.empty());
        if (c.record_damaged) {
            EXPECT_TRUE(read.change_record.unreadable);
            EXPECT_NE(loaded.notice.find("修改记录无法读取"), std::string::npos) << loaded.notice;
            EXPECT_EQ(read.change_record.entries.back().kind, EntryKind::RecordUnreadable);
            // With the record unreadable, the area's source index falls back to 0.
            EXPECT_EQ(read.GetComponent(0)->areas[0].source, 0u);
            // Everything from the extension block to the end of the file counts as unread.
            EXPECT_EQ(read.unread_tail_bytes, bytes.size() - extension);
            continue;
        }
        EXPECT_FALSE(read.change_record.unreadable);
        EXPECT_EQ(read.change_record.entries.front().kind, EntryKind::ZoneExported);
        EXPECT_EQ(read.change_record.entries.front().person, "张工");
        // The record was read, so the area keeps the source index 1 that it had before saving.
        EXPECT_EQ(read.GetComponent(0)->areas[0].source, 1u);
        // The texts the record's digest covered are gone: said as a change
        // made outside this program.
        EXPECT_TRUE(read.change_record.outside_change);
        EXPECT_EQ(read.change_record.entries.back().kind, EntryKind::OutsideChange);
        // Only the damaged block is unread, so a save asks before it drops it.
        EXPECT_EQ(read.unread_tail_bytes, record - extension);
    }
}

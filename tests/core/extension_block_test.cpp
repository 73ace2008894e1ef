// The extension block after the last zone that keeps 原材料 and 测试部位.
#include "core/io/binary_io.h"
#include "core/model/rebound_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace rebound;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");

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
    const std::string established = Serialize(plain);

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
        EXPECT_EQ(bytes.substr(0, established.size()), established);
        EXPECT_EQ(bytes.substr(established.size()), Block(1, Gbk(c.raw), Gbk(c.part)));

        ReboundFile read(kToday);
        read.raw_material = Gbk("别的工程");
        const IoResult loaded = read.Load(dir / "p.prj");
        ASSERT_TRUE(loaded) << loaded.message;
        EXPECT_TRUE(loaded.notice.empty()) << loaded.notice;
        EXPECT_EQ(read.raw_material, Gbk(c.raw));
        EXPECT_EQ(read.test_part, Gbk(c.part));
        EXPECT_EQ(Serialize(read), bytes);
    }
    // Without either text there is no block: the established format alone.
    EXPECT_EQ(Serialize(plain), established);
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
    const std::string good = Block(1, raw, Gbk("墙"));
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
        WriteFileBytes(dir / "p.prj", established + c.tail);
        ReboundFile read(kToday);
        read.raw_material = Gbk("别的工程");
        read.test_part = Gbk("别的部位");
        const IoResult loaded = read.Load(dir / "p.prj");
        ASSERT_TRUE(loaded) << loaded.message;
        // Opens as the file without the block, and says so.
        EXPECT_EQ(Serialize(read), established);
        EXPECT_EQ(read.raw_material, "");
        EXPECT_EQ(read.test_part, "");
        EXPECT_NE(loaded.notice.find(c.reason), std::string::npos) << loaded.notice;
        EXPECT_NE(loaded.notice.find("[" + (dir / "p.prj") + "]"), std::string::npos) << loaded.notice;
        EXPECT_NE(loaded.notice.find("已忽略"), std::string::npos) << loaded.notice;
    }
}

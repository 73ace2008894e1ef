/*
 * Checks how Rebound_Tester_Config finds, reads and writes its settings file under a base
 * directory. Each test makes a TempDir and calls SetBaseDir, which derives setting_dir and
 * ini_path. The test then calls ReadConfig, WriteConfig or CheckSettingFiles and inspects the
 * public value fields and getters. Expected texts and file bytes go through Gbk, so both sides are
 * compared as GBK. A second instance reading the same directory shows that written values survive.
 */
#include "core/config/report_config.h"
#include "core/io/file_names.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace rebound;
using namespace rebound::test;

namespace {

// The exact bytes a first start writes: one section, both template keys with the default name, a
// kind of 0 and four empty header and footer entries, each line ended by a bare LF.
const char *kDefaultFile = "[系统设置]\n"
                           "测区打印模版=默认模版\n"
                           "构件打印模板=默认模版\n"
                           "默认模板=0\n"
                           "页眉=\n"
                           "页脚=\n"
                           "打印页眉=\n"
                           "打印页脚=\n";

} // namespace

TEST(ReportConfig, FirstStartCreatesSettingAndWritesTheDefaults)
{
    TempDir dir;
    Rebound_Tester_Config config;
    config.SetBaseDir(dir.path());
    EXPECT_EQ(config.GetBaseDir(), dir.path());
    EXPECT_EQ(config.setting_dir, dir / "Setting");
    EXPECT_EQ(config.ini_path, dir / "Setting/Config.ini");
    // Setting the paths creates nothing: the command-line tool only reads.
    EXPECT_FALSE(std::filesystem::exists(config.setting_dir));
    config.MakeSettingDir();
    EXPECT_TRUE(std::filesystem::is_directory(config.setting_dir));

    // ReadConfig reports false for an absent file even though it writes the defaults. The result
    // alone does not tell a missing file from a failed write; the byte comparison below does.
    EXPECT_FALSE(config.ReadConfig()); // no file yet: defaults, written
    EXPECT_EQ(ReadFileBytes(config.ini_path), Gbk(kDefaultFile));
    EXPECT_EQ(config.GetZoneTemplate(), Gbk("默认模版"));
    EXPECT_EQ(config.GetUnitTemplate(), Gbk("默认模版"));
    EXPECT_EQ(config.report_kind.value, 0);
    // A kind of 0 selects the unit report; the next block shows that a negative kind counts as
    // nonzero.
    EXPECT_EQ(config.GetReportKind(), ReportKind::Unit);

    // Changed values are written and read back by a new instance.
    config.zone_template.value = Gbk("测区模板甲");
    config.report_kind.value = -7;
    config.page_header.value = Gbk("某某检测中心");
    // PrintsHeader looks for the exact text "1"; the next test shows that "true" and "01" do not
    // count.
    config.print_header.value = "1";
    ASSERT_TRUE(config.WriteConfig());
    Rebound_Tester_Config again;
    again.SetBaseDir(dir.path());
    ASSERT_TRUE(again.ReadConfig());
    EXPECT_EQ(again.GetZoneTemplate(), Gbk("测区模板甲"));
    EXPECT_EQ(again.report_kind.value, -7);
    EXPECT_EQ(again.GetReportKind(), ReportKind::Zone); // any value but 0: the zone reports
    EXPECT_EQ(again.page_header.value, Gbk("某某检测中心"));
    EXPECT_TRUE(again.PrintsHeader());
    // print_footer was never set, so it reads back as not printed.
    EXPECT_FALSE(again.PrintsFooter());
}

TEST(ReportConfig, ReadsWhatItFinds)
{
    // A present kind that is not a whole number in range resets the field to 0, whereas a missing
    // key keeps the preset 3. Text, trailing junk and 4294967296 (2 to the 32nd) all count as not
    // a whole number in range. Keys and values are trimmed of blanks and CR while inner spaces
    // stay. Lines starting with ; or # are skipped, and keys outside [系统设置] are ignored.
    const struct {
        const char *name;
        const char *file; // UTF-8, stored as GBK
        const char *zone_template;
        int report_kind;
        const char *page_header;
        bool prints_header;
    } cases[] = {
        {"missing keys keep their values", "[系统设置]\n测区打印模版=甲\n", "甲", 3, "旧页眉", false},
        {"kind not a number", "[系统设置]\n默认模板=x\n", "乙", 0, "旧页眉", false},
        {"kind 1", "[系统设置]\n默认模板=1\n", "乙", 1, "旧页眉", false},
        {"kind with junk", "[系统设置]\n默认模板=1x\n", "乙", 0, "旧页眉", false},
        {"kind too large", "[系统设置]\n默认模板=4294967296\n", "乙", 0, "旧页眉", false},
        {"CRLF and blanks", "[系统设置]\r\n  页眉  =  页 眉  \r\n打印页眉=1\r\n", "乙", 3, "页 眉", true},
        {"comments", "; 注释\n[系统设置]\n# 页眉=注释\n;页眉=注释\n页眉=真\n", "乙", 3, "真", false},
        {"repeated key: the last wins", "[系统设置]\n页眉=一\n页眉=二\n", "乙", 3, "二", false},
        {"switch other than 1", "[系统设置]\n打印页眉=true\n", "乙", 3, "旧页眉", false},
        {"switch 01", "[系统设置]\n打印页眉=01\n", "乙", 3, "旧页眉", false},
        {"other section only", "[其他]\n页眉=别处\n", "乙", 3, "旧页眉", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directory(dir / "Setting");
        WriteFileBytes(dir / "Setting/Config.ini", Gbk(c.file));
        Rebound_Tester_Config config;
        config.SetBaseDir(dir.path());
        // These presets make a kept value visible. An expected 乙, 3 or 旧页眉 means the read left
        // that field alone.
        config.zone_template.value = Gbk("乙");
        config.report_kind.value = 3;
        config.page_header.value = Gbk("旧页眉");
        const IoResult read = config.ReadConfig();
        // Every case file exists and is readable, so the read must succeed; streaming read.message
        // shows the reason if it does not.
        ASSERT_TRUE(read) << read.message;
        EXPECT_EQ(config.GetZoneTemplate(), Gbk(c.zone_template));
        EXPECT_EQ(config.report_kind.value, c.report_kind);
        EXPECT_EQ(config.page_header.value, Gbk(c.page_header));
        EXPECT_EQ(config.PrintsHeader(), c.prints_header);
    }
}

TEST(ReportConfig, WriteAddsMissingKeysAndKeepsOtherContent)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "Setting");
    // A foreign section comes first and only the kind key is present. The write has to keep [其他]
    // and add the keys the file lacks.
    WriteFileBytes(dir / "Setting/Config.ini", Gbk("[其他]\n键=值\n[系统设置]\n默认模板=1\n"));
    Rebound_Tester_Config config;
    config.SetBaseDir(dir.path());
    ASSERT_TRUE(config.ReadConfig());
    EXPECT_EQ(config.report_kind.value, 1);
    ASSERT_TRUE(config.WriteConfig());

    Rebound_Tester_Config again;
    again.SetBaseDir(dir.path());
    ASSERT_TRUE(again.ReadConfig());
    EXPECT_EQ(again.report_kind.value, 1);
    const std::string text = ReadFileBytes(config.ini_path);
    EXPECT_NE(text.find(Gbk("[其他]\n键=值\n")), std::string::npos);
    // The file had no page header key, so it is written out with an empty value.
    EXPECT_NE(text.find(Gbk("页眉=\n")), std::string::npos);

    // A value with a line break would spoil the file: refused, file kept.
    config.page_footer.value = "a\nb";
    // A line break in the footer would split the entry across two lines on disk. The write is
    // refused, and the file stays byte for byte as before.
    EXPECT_FALSE(config.WriteConfig());
    EXPECT_EQ(ReadFileBytes(config.ini_path), text);
}

TEST(ReportConfig, FindsSettingWhateverItsCase)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "SETTING");
    WriteFileBytes(dir / "SETTING/config.INI", Gbk("[系统设置]\n默认模板=1\n"));
    Rebound_Tester_Config config;
    config.SetBaseDir(dir.path());
    // SetBaseDir adopts the directory and file under their existing spelling instead of
    // Setting/Config.ini.
    EXPECT_EQ(config.setting_dir, dir / "SETTING");
    EXPECT_EQ(config.ini_path, dir / "SETTING/config.INI");
    ASSERT_TRUE(config.ReadConfig());
    EXPECT_EQ(config.report_kind.value, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Setting"));

    EXPECT_EQ(FindEntryIgnoringCase(dir.path(), "setting"), "SETTING");
    // When nothing matches, or the directory does not exist, the name comes back as given, so the
    // caller still has a path part to use.
    EXPECT_EQ(FindEntryIgnoringCase(dir.path(), "report"), "report"); // none: the name as given
    EXPECT_EQ(FindEntryIgnoringCase(dir / "missing", "Setting"), "Setting");
    // An exact spelling wins over others that differ in case.
    std::filesystem::create_directory(dir / "Report");
    std::filesystem::create_directory(dir / "report");
    // With both Report and report present, the exact spelling is returned. For REPORT, which
    // matches neither exactly, Report is chosen.
    EXPECT_EQ(FindEntryIgnoringCase(dir.path(), "report"), "report");
    EXPECT_EQ(FindEntryIgnoringCase(dir.path(), "REPORT"), "Report");
}

TEST(ReportConfig, UnwritableSettingDirectoryKeepsTheValues)
{
    TempDir dir;
    // A regular file named Setting stands where the directory belongs, so neither the check nor
    // the read can reach the ini file.
    WriteFileBytes(dir / "Setting", "a file where the directory should be");
    Rebound_Tester_Config config;
    config.SetBaseDir(dir.path());
    config.page_header.value = "kept";
    EXPECT_FALSE(config.CheckSettingFiles());
    const IoResult read = config.ReadConfig();
    EXPECT_FALSE(read);
    // The message names ini_path so the user can tell which file failed.
    EXPECT_NE(read.message.find(config.ini_path), std::string::npos) << read.message;
    // A failed read changes no field: the template keeps its initial default and page_header keeps
    // the value set just before.
    EXPECT_EQ(config.GetZoneTemplate(), Gbk("默认模版"));
    EXPECT_EQ(config.page_header.value, "kept");
}

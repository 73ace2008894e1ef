// The command line as batch work uses it: each command's own usage, the
// version, and the commands added for scripts.
#include "cli/cli.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

const FixedDateProvider kToday("2026/12/11");
const std::string kData = REBOUND_TEST_DATA;
const std::string kProject = kData + "/project_chinese_texts.prj";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome RunTool(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    CliContext context{out, err, kToday, [](const std::string &) { return TansyString("2009/03/14"); }};
    const int code = RunCli(args, context);
    return {code, out.str(), err.str()};
}

} // namespace

TEST(CliUsage, EachCommandHasItsOwnUsage)
{
    for (const char *name : {"info", "calc", "import", "export", "export-xlsx", "export-csv", "report"}) {
        SCOPED_TRACE(name);
        const std::string own = CommandUsageText(name);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.rfind(std::string("用法：rebound-cli ") + name + " ", 0), 0u) << own;
        // Only its own synopsis: no other command's line.
        EXPECT_EQ(own.find("rebound-cli", own.find("rebound-cli") + 1), std::string::npos) << own;
        for (const auto &args : std::vector<std::vector<std::string>>{{"help", name}, {name, "--help"}, {name, "-h"}}) {
            const Outcome run = RunTool(args);
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(run.out, own);
            EXPECT_TRUE(run.err.empty());
        }
    }
    EXPECT_NE(CommandUsageText("export").find("--zone N"), std::string::npos);
    EXPECT_TRUE(CommandUsageText("frobnicate").empty());

    const Outcome unknown = RunTool({"help", "frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "rebound-cli：未知子命令：frobnicate\n\n" + UsageText());
    const Outcome usage = RunTool({"calc", kProject, "--zone", "1"});
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.err, "rebound-cli：未知选项：--zone\n\n" + CommandUsageText("calc"));
}

TEST(CliUsage, VersionIsTheProjectVersion)
{
    const Outcome run = RunTool({"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "rebound-cli " REBOUND_VERSION "\n");
    EXPECT_EQ(run.out, VersionText());
    EXPECT_STRNE(REBOUND_VERSION, "");
    EXPECT_TRUE(run.err.empty());
    EXPECT_EQ(RunTool({"--version", "x"}).code, 2);
}

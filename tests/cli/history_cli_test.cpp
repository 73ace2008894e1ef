// The change record on the command line: import provenance, --person,
// amendments by set, history and info, an outside change found.
#include "cli/cli.h"
#include "core/digest/sha256.h"
#include "core/model/rebound_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

const std::string kData = REBOUND_TEST_DATA;

QJsonObject Json(const std::string &text, const char *root)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object()[root].toObject();
}

} // namespace

TEST(CliHistory, AnAuditorFollowsAReadingFromItsFileThroughEveryChange)
{
    TempDir dir;
    const std::string project = dir / "p.prj";
    const std::string instrument = kData + "/instrument_two_positions.kst";
    ASSERT_EQ(RunCliInProcess({"import", instrument, "-o", project, "--person", "李四"}).code, 0);
    for (const char *name : {"project_name=一号楼", "project_name=二号楼"}) {
        const Outcome set = RunCliInProcess({"set", project, name, "-o", project, "--person", "李四"});
        ASSERT_EQ(set.code, 0) << set.err;
    }
    // Exporting reads the project only; importing the zone back adds a source.
    ASSERT_EQ(RunCliInProcess({"export", project, "--zone", "1", "-o", dir / "z.xcmp"}).code, 0);
    ASSERT_EQ(RunCliInProcess({"import", dir / "z.xcmp", "--into", project, "-o", project}).code, 0);
    ASSERT_EQ(RunCliInProcess({"calc", project, "--in-place"}).code, 0);

    Outcome run = RunCliInProcess({"history", project, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    QJsonObject history = Json(run.out, "history");
    EXPECT_TRUE(history["has_record"].toBool());
    EXPECT_FALSE(history["tampered"].toBool());
    const QJsonObject source = history["sources"].toArray().at(0).toObject();
    EXPECT_EQ(source["kind"].toString(), "instrument");
    EXPECT_EQ(source["file"].toString(), "instrument_two_positions.kst");
    EXPECT_EQ(source["sha256"].toString().toStdString(), Sha256Hex(Sha256Of(ReadFileBytes(instrument))));
    EXPECT_FALSE(source["time"].toString().isEmpty());
    EXPECT_EQ(history["sources"].toArray().at(1).toObject()["kind"].toString(), "zone_file");
    const QJsonArray positions = history["positions"].toArray();
    ASSERT_EQ(positions.size(), 4);
    EXPECT_EQ(positions.at(1).toObject()["source"].toInt(), 1);
    EXPECT_EQ(positions.at(3).toObject()["source"].toInt(), 2);
    // The placeholder name was no value: one amendment, by the person given.
    const QJsonArray entries = history["entries"].toArray();
    ASSERT_EQ(entries.size(), 1) << run.out;
    const QJsonObject entry = entries.at(0).toObject();
    EXPECT_EQ(entry["kind"].toString(), "amended");
    EXPECT_EQ(entry["person"].toString(), "李四");
    EXPECT_EQ(entry["field"].toString(), "工程名称");
    EXPECT_EQ(entry["old"].toString(), "一号楼");
    EXPECT_EQ(entry["new"].toString(), "二号楼");

    run = RunCliInProcess({"history", project});
    EXPECT_NE(run.out.find("仪器文件 instrument_two_positions.kst"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("李四 修改 工程表头 工程名称：一号楼 → 二号楼"), std::string::npos) << run.out;

    run = RunCliInProcess({"info", project, "--json"});
    ASSERT_EQ(run.code, 0);
    const QJsonObject area =
        Json(run.out, "project")["components"].toArray().at(0).toObject()["areas"].toArray().at(0).toObject();
    EXPECT_EQ(area["source"].toString(), "instrument");
    EXPECT_EQ(area["source_file"].toString(), "instrument_two_positions.kst");
    EXPECT_FALSE(area["amended"].toBool());
    // The labelled lines say it in words; the key is for scripts.
    run = RunCliInProcess({"info", project});
    EXPECT_NE(run.out.find("来源：仪器文件\n"), std::string::npos) << run.out;

    // One reading byte changed by another program.
    std::string bytes = ReadFileBytes(project);
    const std::size_t block = bytes.find("RBND.LOG");
    ASSERT_NE(block, std::string::npos);
    bytes[block - 2 * kPositionRecordSize] ^= 1; // the second zone's first position
    WriteFileBytes(project, bytes);
    // Every command that reads the project says so, once, and goes on.
    const std::vector<std::vector<std::string>> readers = {
        {"info", project},
        {"calc", project, "-o", dir / "c.prj"},
        {"export-csv", project, "-o", dir / "p.csv"},
        {"export", project, "--zone", "1", "-o", dir / "z1.xcmp"},
    };
    for (const auto &args : readers) {
        SCOPED_TRACE(args[0]);
        run = RunCliInProcess(args);
        EXPECT_EQ(run.code, 0) << run.err;
        const std::size_t at = run.err.find(kTamperNotice);
        EXPECT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(kTamperNotice, at + 1), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("测区2测位1"), std::string::npos) << run.err;
    }
    run = RunCliInProcess({"history", project, "--json"});
    EXPECT_EQ(run.code, 0);
    history = Json(run.out, "history");
    EXPECT_TRUE(history["tampered"].toBool());
    EXPECT_EQ(history["tampered_positions"].toArray().at(0).toObject()["zone"].toInt(), 2);
}

TEST(CliHistory, AFileWithoutARecordSaysSo)
{
    const std::string project = kData + "/project_chinese_texts.prj";
    Outcome run = RunCliInProcess({"history", project});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "此文件没有修改记录\n");
    run = RunCliInProcess({"history", project, "--json"});
    EXPECT_EQ(run.code, 0);
    const QJsonObject history = Json(run.out, "history");
    EXPECT_FALSE(history["has_record"].toBool());
    EXPECT_EQ(history["message"].toString(), "此文件没有修改记录");
    EXPECT_EQ(RunCliInProcess({"history"}).code, 2);
}

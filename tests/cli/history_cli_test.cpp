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
    EXPECT_EQ(entry["key"].toString(), "project_name"); // as info --json and set name the field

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
    // info and history name a source's values alike; history keeps its
    // earlier keys beside them.
    const QStringList shared = {"source", "source_file", "source_sha256", "source_time"};
    for (const QString &key : shared) {
        EXPECT_TRUE(area.contains(key)) << key.toStdString();
        EXPECT_EQ(source[key], area[key]) << key.toStdString();
    }
    const QStringList old_keys = {"kind", "file", "sha256", "time", "seed", "range"};
    const QStringList new_keys = {"source",      "source_file", "source_sha256",
                                  "source_time", "source_seed", "source_range"};
    for (qsizetype i = 0; i < old_keys.size(); ++i) {
        EXPECT_TRUE(source.contains(old_keys[i]) && source.contains(new_keys[i])) << new_keys[i].toStdString();
        EXPECT_EQ(source[old_keys[i]], source[new_keys[i]]) << new_keys[i].toStdString();
    }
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
        const std::size_t at = run.err.find(kOutsideChangeNotice);
        EXPECT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(kOutsideChangeNotice, at + 1), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("测区2测位1"), std::string::npos) << run.err;
    }
    run = RunCliInProcess({"history", project, "--json"});
    EXPECT_EQ(run.code, 0);
    history = Json(run.out, "history");
    EXPECT_TRUE(history["outside_change"].toBool());
    EXPECT_EQ(history["outside_change_positions"].toArray().at(0).toObject()["zone"].toInt(), 2);
    // The earlier names stay for the scripts that read them.
    EXPECT_EQ(history["tampered"], history["outside_change"]);
    EXPECT_EQ(history["tampered_positions"], history["outside_change_positions"]);
    const QJsonArray found = history["entries"].toArray();
    EXPECT_EQ(found.last().toObject()["kind"].toString(), "outside_change");
    EXPECT_EQ(found.last().toObject()["key"].toString(), "");
}

TEST(CliHistory, AnUnreadableRecordIsListedWithItsReason)
{
    TempDir dir;
    const std::string project = dir / "p.prj";
    ASSERT_EQ(RunCliInProcess({"import", kData + "/instrument_two_positions.kst", "-o", project}).code, 0);
    std::string bytes = ReadFileBytes(project);
    bytes.back() ^= 1; // the block's own SHA-256
    WriteFileBytes(project, bytes);
    const std::string reason = "修改记录无法读取（修改记录块的校验值不符），已忽略";
    Outcome run = RunCliInProcess({"history", project});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(" 记录无法读取 " + reason + "\n"), std::string::npos) << run.out;
    run = RunCliInProcess({"history", project, "--json"});
    const QJsonObject entry = Json(run.out, "history")["entries"].toArray().last().toObject();
    EXPECT_EQ(entry["kind"].toString(), "record_unreadable");
    EXPECT_EQ(entry["old"].toString().toStdString(), reason);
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

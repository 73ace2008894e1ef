// The change record on the command line: import provenance, --person,
// amendments by set, history and info, an outside change found.
#include "cli/cli.h"
#include "core/digest/sha256.h"
#include "core/model/rebound_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/gbk.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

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

namespace {

// Sets LC_ALL for one run and puts the old value back.
class TerminalLocale {
public:
    explicit TerminalLocale(const char *locale)
    {
        if (const char *old = std::getenv("LC_ALL"))
            old_ = old;
        setenv("LC_ALL", locale, 1);
    }
    ~TerminalLocale()
    {
        if (old_)
            setenv("LC_ALL", old_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> old_;
};

// The whole output is UTF-8 and one JSON document, or JSON Lines.
std::vector<QJsonObject> JsonLines(const std::string &text)
{
    EXPECT_TRUE(QString::fromUtf8(text).toUtf8().toStdString() == text) << "not UTF-8: " << text;
    std::vector<QJsonObject> lines;
    QJsonParseError whole{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &whole);
    if (whole.error == QJsonParseError::NoError) {
        lines.push_back(document.object());
        return lines;
    }
    for (const QByteArray &line : QByteArray::fromStdString(text).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error{};
        lines.push_back(QJsonDocument::fromJson(line, &error).object());
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    return lines;
}

} // namespace

// A name typed on a terminal enters the record as UTF-8 text of one line,
// or not at all.
TEST(CliHistory, PersonIsDecodedByTheTerminalsLocaleOrRefused)
{
    struct Case {
        const char *name;
        const char *locale;
        std::string person;
        int code;
        std::string stored; // UTF-8, when accepted
    };
    const std::vector<Case> cases = {
        {"GBK bytes on a GBK terminal", "zh_CN.GBK", Gbk("张工"), 0, "张工"},
        {"GBK bytes on a Chinese terminal without code set", "zh_CN", Gbk("张工"), 0, "张工"},
        {"UTF-8 on a UTF-8 terminal", "zh_CN.UTF-8", "张工", 0, "张工"},
        {"GBK bytes on a UTF-8 terminal", "zh_CN.UTF-8", Gbk("张工"), 2, ""},
        {"bytes that are not GBK", "zh_CN.GBK", "\xff\xfe", 2, ""},
        {"a line break forging a line", "C.UTF-8", "张工\n2026-12-13T00:00:00+08:00 李四 修改", 2, ""},
        {"a terminal escape", "C.UTF-8", "张\x1b[31m工", 2, ""},
        {"a C1 control character", "C.UTF-8", "张\xc2\x9b工", 2, ""},
        {"a tab", "zh_CN.GBK", "张\t工", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string project = dir / "p.prj";
        Outcome run;
        {
            const TerminalLocale locale(c.locale);
            run = RunCliInProcess(
                {"import", kData + "/instrument_two_positions.kst", "-o", project, "--person", c.person});
        }
        ASSERT_EQ(run.code, c.code) << run.err;
        if (c.code != 0) {
            EXPECT_NE(run.err.find("--person"), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(project));
            continue;
        }
        ASSERT_EQ(RunCliInProcess({"set", project, "project_name=一号楼", "-o", project}).code, 0);
        {
            const TerminalLocale locale(c.locale);
            ASSERT_EQ(
                RunCliInProcess({"set", project, "project_name=二号楼", "-o", project, "--person", c.person}).code, 0);
        }
        run = RunCliInProcess({"history", project, "--json"});
        const std::vector<QJsonObject> lines = JsonLines(run.out);
        ASSERT_EQ(lines.size(), 1u);
        const QJsonArray entries = lines[0]["history"].toObject()["entries"].toArray();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.at(0).toObject()["person"].toString().toStdString(), c.stored);
    }
}

// A value set from the command line enters the record as an amendment's
// old or new value: one line, or refused.
TEST(CliHistory, SetRefusesAValueWithALineBreakOrControlCharacter)
{
    TempDir dir;
    const std::string project = dir / "p.prj";
    ASSERT_EQ(RunCliInProcess({"import", kData + "/instrument_two_positions.kst", "-o", project}).code, 0);
    const std::string before = ReadFileBytes(project);
    for (const std::string value : {"一号楼\n2026 李四 修改", "一号\x1b[2J楼", "一号\t楼"}) {
        const Outcome run = RunCliInProcess({"set", project, "project_name=" + value, "-o", project});
        EXPECT_EQ(run.code, 2) << value;
        EXPECT_NE(run.err.find("含有换行或控制字符"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(project), before);
    }
}

// Whatever bytes a file's name or an older file's record holds, the JSON
// parses, and a name's bytes can be had back.
TEST(CliHistory, JsonStaysValidForNamesAndRecordsThatAreNotUtf8)
{
    TempDir dir;
    const std::string gbk_name = Gbk("测区一"); // "B2E2 C7F8 D2BB"
    const std::string kst = dir / (gbk_name + ".kst");
    WriteFileBytes(kst, ReadFileBytes(kData + "/instrument_two_positions.kst"));
    const std::string plain = dir / "a.prj";
    ASSERT_EQ(RunCliInProcess({"import", kst, kData + "/instrument_two_positions.kst", "-o", plain}).code, 0);
    // An older program's record: a person in GBK bytes, a control character
    // in a reason, a file name in GBK bytes.
    {
        ReboundFile project(kToday);
        ASSERT_TRUE(project.Load(plain));
        project.change_record.sources.at(0).file_name = gbk_name + ".kst";
        RecordEntry entry;
        entry.kind = EntryKind::ZoneExported;
        entry.person = Gbk("张工");
        entry.reason = "\x1b[2J";
        entry.zone = 1;
        entry.new_value = gbk_name + ".xcmp";
        project.change_record.entries.push_back(entry);
        entry.person = "甲\n  2026-12-13T00:00:00+08:00 乙 删除测区";
        entry.reason.clear();
        project.change_record.entries.push_back(entry);
        ASSERT_TRUE(project.Save(plain));
    }
    const std::string odd = dir / (gbk_name + ".prj");
    WriteFileBytes(odd, ReadFileBytes(plain));

    // Each byte outside a UTF-8 character as U+DC00 + byte; "D2 BB" happens
    // to be one (U+04BB) and goes out as it is. (Qt's parser reads the
    // escapes as U+FFFD; Python's surrogateescape gives the bytes back.)
    const std::string escaped = "\\udcb2\\udce2\\udcc7\\udcf8\xD2\xBB";
    const std::vector<std::vector<std::string>> runs = {
        {"info", odd, "--json"},
        {"info", plain, odd, "--json"},
        {"history", odd, "--json"},
        {"calc", plain, odd, "--out-dir", dir / "out", "--json"},
        {"info", plain, dir / (gbk_name + "-missing.prj"), "--json"},
    };
    for (const std::vector<std::string> &args : runs) {
        SCOPED_TRACE(args.front() + " " + std::to_string(args.size()));
        const Outcome run = RunCliInProcess(args);
        const std::vector<QJsonObject> lines = JsonLines(run.out);
        ASSERT_FALSE(lines.empty()) << run.err;
        EXPECT_NE(run.out.find(escaped), std::string::npos) << run.out;
    }
    const Outcome history = RunCliInProcess({"history", odd, "--json"});
    const QJsonObject record = JsonLines(history.out).at(0)["history"].toObject();
    EXPECT_NE(history.out.find("\"file\":\"" + escaped + ".kst\""), std::string::npos);
    EXPECT_NE(history.out.find("\"new\":\"" + escaped + ".xcmp\""), std::string::npos);
    // 张工 in GBK: D5 C5 B9 A4, of which "C5 B9" reads as UTF-8 (U+0179).
    EXPECT_NE(history.out.find("\"person\":\"\\udcd5\xC5\xB9\\udca4\""), std::string::npos) << history.out;
    const QJsonArray entries = record["entries"].toArray();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.at(entries.size() - 2).toObject()["reason"].toString(), QStringLiteral("\x1b[2J"));

    // The plain lines neither forge a line of their own nor reach the
    // terminal with an escape sequence, however the record was written.
    const Outcome lines = RunCliInProcess({"history", odd});
    EXPECT_EQ(lines.out.find('\x1b'), std::string::npos) << lines.out;
    EXPECT_EQ(lines.out.find("\n  2026-12-13T00:00:00+08:00 乙"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("甲   2026-12-13T00:00:00+08:00 乙 删除测区"), std::string::npos) << lines.out;
}

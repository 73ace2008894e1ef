// rebound-cli report: unit and zone reports of a calculated project as PDF,
// checked on the text pdftotext reads back, with the shipped templates or
// the ones a working directory's settings name.

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/evaluation/assessment.h"
#include "core/evaluation/strength.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/poppler.h"
#include "tests/support/test_support.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

using namespace rebound;
using namespace rebound::cli;
using namespace rebound::test;

namespace {

// Runs the report command inside the test process: it puts "report" before `args`, fixes the date
// to kToday, and sets the context so the working directory is `base_dir` and the shipped templates
// come from the source tree.
Outcome RunReport(const std::vector<std::string> &args, const std::string &base_dir)
{
    std::vector<std::string> all{"report"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCliInProcess(all, kToday, [&base_dir](CliContext &context) {
        context.base_dir = base_dir;
        context.shipped_data_dir = REBOUND_SOURCE_DIR;
        // The qualified name picks the command's own function and not this helper of the same
        // name, so the report is drawn with the QGuiApplication that main creates.
        context.report = rebound::cli::RunReport; // in this process, with the test's application
    });
}

// The PDF's text, lines as laid out, with every run of blanks as one blank.
QString PdfText(const std::string &path)
{
    // -layout keeps each line's columns in reading order, and "-" sends the text to standard
    // output. simplified() then joins every run of whitespace, newlines included, into one blank.
    // If the tool fails, the result is an empty string, so each contains() check fails instead of
    // crashing.
    const auto text = RunPopplerTool("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    return text ? text->simplified() : QString();
}

// Text extraction may or may not find the blanks between Chinese and digits.
QString WithoutBlanks(const QString &text)
{
    // Works on a copy. After simplified() the only whitespace left is plain blanks, so "第 1 页 共 1
    // 页" becomes "第1页共1页".
    return QString(text).remove(' ');
}

// Reads the page count from pdfinfo's "Pages:" line; a line "Pages:  3" gives 3.
int PdfPages(const std::string &path)
{
    const auto info = RunPopplerTool("pdfinfo", {QString::fromStdString(path)});
    // An empty string when pdfinfo fails, so there is no match.
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(info.value_or(QString()));
    // Gives -1 when the tool fails or prints no page count, so any EXPECT_EQ against a real count
    // fails.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Formats `value` as the report would print it: "%.2f" with 3.14159f gives "3.14". The float is
// widened to double because printf-style varargs expect a double.
QString Fixed(const char *pattern, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<double>(value));
    // The formatted text holds only digits, signs and a point, so Latin-1 decoding is enough.
    return QString::fromLatin1(text);
}

// Fields in the project hold GBK bytes, and the PDF text is Unicode, so they are converted before
// comparison.
QString Utf8(const TansyString &bytes)
{
    return QString::fromStdString(GbkToUtf8(bytes));
}

// Three zones of 2, 3 and 4 positions with readings that differ, calculated
// as the window's calculation does.
void WriteProject(const std::string &path, ReboundFile &project)
{
    // Fills the caller's `project` in place, so each test compares the PDF against the very values
    // that were saved.
    project.project_name = Gbk("某小区3号楼砌体工程");
    project.agent_unit = Gbk("某房地产开发有限公司");
    project.examine_basis = Gbk("砌体工程现场检测技术标准");
    project.examine_condition = Gbk("晴，20℃");
    project.project_class = 1;
    const char *names[] = {"一层A轴墙", "二层B轴墙", "三层C轴墙"};
    for (int z = 0; z < 3; ++z) {
        ComponentInfo zone = project.NewZone();
        zone.component_name = Gbk(names[z]);
        zone.device_type = Gbk("ZC5型");
        zone.mortar_kind = static_cast<std::uint8_t>(z);
        zone.carbonation_code = static_cast<std::uint8_t>(z * 3);
        // Zone z gets z + 2 positions, so the zones have 2, 3 and 4 positions.
        for (int p = 0; p < z + 2; ++p) {
            AreaData area;
            for (std::size_t r = 0; r < area.readings.size(); ++r)
                area.readings[r] = static_cast<std::uint8_t>(28 + z * 2 + p + static_cast<int>(r % 5));
            area.carbonation_code = static_cast<std::uint8_t>((p + z) % 8);
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // Strengths are calculated before saving, so the file carries the values the reports print.
    ASSERT_TRUE(RecalculateProject(project).ok());
    ASSERT_TRUE(project.Save(path));
}

// Skips every test when pdftotext is missing, because each check reads the PDF back as text.
// Otherwise it writes p.prj into a fresh temporary directory before the test body runs.
class ReportCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        WriteProject(dir / "p.prj", project);
    }

    TempDir dir;
    ReboundFile project{kToday};
};

TEST_F(ReportCli, UnitReportShowsTheFilesOwnZoneMeanAndMinimum)
{
    // Neither value is in the file: the report must show what the file's
    // zones give, as calc does, not 0.00.
    const ZoneStrengthSummary expected = SummarizeZoneStrengths(project);
    // Guards against a report that prints zeros: if the expected mean were itself 0.00, a blank
    // report would pass.
    ASSERT_NE(Fixed("%.2f", expected.mean), "0.00");
    const Outcome run = RunReport({dir / "p.prj", "--kind", "unit", "-o", dir / "unit.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const QString text = PdfText(dir / "unit.pdf");
    for (const auto &[label, value] : {std::pair{QString("测区强度平均值"), expected.mean},
                                       std::pair{QString("测区强度最小值"), expected.minimum}}) {
        // The value must follow its label after blanks. The lookahead (?![0-9]) stops "12.50" from
        // matching the start of a longer number such as "12.505".
        const QRegularExpression shown(label + " \\(MPa\\)\\s+" + QRegularExpression::escape(Fixed("%.2f", value)) +
                                       "(?![0-9])");
        EXPECT_TRUE(shown.match(text).hasMatch()) << label.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ReportCli, UnitReportCarriesTheProjectInTheReportFormats)
{
    // An empty working directory: the shipped template, no settings made.
    const Outcome run = RunReport({dir / "p.prj", "--kind", "unit", "-o", dir / "unit.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    // A run with no settings must not create the Setting folder in the working directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "Setting"));
    EXPECT_EQ(PdfPages(dir / "unit.pdf"), 1);
    const QString text = PdfText(dir / "unit.pdf");
    for (const QString &expected :
         {Utf8(project.project_name), Utf8(project.agent_unit), Utf8(project.examine_basis), QString("晴，20℃"),
          QString("既有砌体工程"), Fixed("%.1f", project.assessed_strength), Fixed("%.2f", project.strength_std_dev),
          Fixed("%.2f", project.variation_coefficient)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Blanks are removed because extraction may or may not put them between the Chinese text and
    // the digits.
    EXPECT_TRUE(WithoutBlanks(text).contains("第1页共1页"));
    // One decimal in the unit report.
    const QRegularExpression assessed("砂浆强度评定值 \\(MPa\\) " +
                                      QRegularExpression::escape(Fixed("%.1f", project.assessed_strength)) +
                                      "(?![0-9])");
    EXPECT_TRUE(assessed.match(text).hasMatch()) << text.toStdString();
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        // One summary row per zone: its number counted from 1, its name, its number of positions
        // and its mean strength.
        const QString row = QString("%1 %2 %3 %4")
                                .arg(z + 1)
                                .arg(Utf8(zone.component_name))
                                .arg(zone.AreaCount())
                                .arg(Fixed("%.2f", zone.mean_strength));
        EXPECT_TRUE(text.contains(row)) << row.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ReportCli, ZoneReportsOfEveryZoneEachOnPagesOfTheirOwn)
{
    // Three zones give three pages, one report each.
    const Outcome run = RunReport({dir / "p.prj", "--kind", "zone", "-o", dir / "zones.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(PdfPages(dir / "zones.pdf"), 3);
    const QString text = PdfText(dir / "zones.pdf");
    // Each zone report counts its own pages.
    EXPECT_EQ(WithoutBlanks(text).count("第1页共1页"), 3);
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        // Adds the zone index to failure messages.
        SCOPED_TRACE(z);
        // The sample's zones have no instrument source: their 强度标准差,
        // 变异系数 and 砂浆匀质性 print as a dash.
        for (const QString &expected : {Utf8(zone.component_name), QString::fromUtf8(MortarKindText(zone.mortar_kind)),
                                        Fixed("%.2f", zone.mean_strength), QStringLiteral("—")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        for (std::size_t p = 0; p < zone.AreaCount(); ++p) {
            const AreaData &area = zone.areas[p];
            QStringList readings;
            for (std::uint8_t r : area.readings)
                readings << QString::number(r);
            // The shipped template has no 修正后回弹 column: nothing computes it.
            const QString row = QString("%1 %2 %3 %4 %5")
                                    .arg(p + 1)
                                    .arg(readings.join(' '))
                                    .arg(QString::fromStdString(CarbonationText(area.carbonation_code)))
                                    .arg(Fixed("%.2f", area.avg_rebound))
                                    .arg(Fixed("%.2f", area.strength));
            EXPECT_TRUE(text.contains(row)) << row.toStdString() << "\n" << text.toStdString();
        }
    }

    // --zone N: that zone's report alone.
    ASSERT_EQ(RunReport({dir / "p.prj", "--kind", "zone", "--zone", "2", "-o", dir / "z2.pdf"}, dir.path()).code, 0);
    const QString second = PdfText(dir / "z2.pdf");
    EXPECT_TRUE(second.contains("二层B轴墙"));
    EXPECT_FALSE(second.contains("一层A轴墙"));
    EXPECT_FALSE(second.contains("三层C轴墙"));
}

TEST_F(ReportCli, ChangeRecordPrintsItsEntriesOrOneZonesAsPdfOrWord)
{
    project.report_serial = Gbk("JC-2026-031");
    // Adds one change entry to the project. A zone of 0 marks a project-level entry with no
    // position; any other zone is given position 1.
    const auto amend = [this](int zone, const char *field, const char *old_value, const char *new_value,
                              const char *reason) {
        RecordEntry entry;
        entry.time = "2026-12-13T10:00:00+08:00";
        entry.person = "张工";
        entry.zone = zone;
        entry.position = zone ? 1 : 0;
        entry.field = field;
        entry.old_value = old_value;
        entry.new_value = new_value;
        entry.reason = reason;
        project.change_record.entries.push_back(entry);
    };
    // A zone-2 entry and a project-level entry, so the per-zone runs below can tell them apart.
    amend(2, "回弹值3", "41", "44", "仪器误读");
    amend(0, "工程名称", "一号楼", "二号楼", "");
    ASSERT_TRUE(project.Save(dir / "r.prj"));

    Outcome run = RunReport({dir / "r.prj", "--kind", "record", "-o", dir / "all.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const QString all = PdfText(dir / "all.pdf");
    for (const char *expected : {"报告编号：JC-2026-031", "回弹值3", "仪器误读", "二号楼", "张工"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    // Named for the report, as the window's print job and 导出PDF are.
    const auto info = RunPopplerTool("pdfinfo", {QString::fromStdString(dir / "all.pdf")});
    // The PDF title joins the report number with 修改记录, as pdfinfo shows it.
    EXPECT_TRUE(info.value_or(QString()).contains("JC-2026-031-修改记录")) << info.value_or(QString()).toStdString();

    // One zone's rows: its positions' source (unknown here) and its entries.
    run = RunReport({dir / "r.prj", "--kind", "record", "--zone", "2", "-o", dir / "z2.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const QString second = PdfText(dir / "z2.pdf");
    EXPECT_TRUE(second.contains("仪器误读"));
    // A zone's record leaves out the project-level entry.
    EXPECT_FALSE(second.contains("二号楼"));
    run = RunReport({dir / "r.prj", "--kind", "record", "--zone", "1", "-o", dir / "z1.pdf"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const QString first = PdfText(dir / "z1.pdf");
    // Zone 1 has no entries of its own. Only its positions' source is listed, which is unknown
    // here.
    EXPECT_TRUE(first.contains("未知")) << first.toStdString();
    EXPECT_FALSE(first.contains("仪器误读"));

    run = RunReport({dir / "r.prj", "--kind", "record", "-o", dir / "all.docx"}, dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    // A .docx file is a ZIP archive, so its first four bytes are the ZIP local-file header
    // signature.
    EXPECT_EQ(ReadFileBytes(dir / "all.docx").substr(0, 4), std::string("PK\x03\x04", 4));
}

TEST_F(ReportCli, SeveralProjectsGiveOnePdfEachInTheOutputDirectory)
{
    std::filesystem::create_directory(dir / "out");
    // The upper-case .PRJ extension is still read, and its PDF is named q.pdf.
    std::filesystem::copy_file(dir / "p.prj", dir / "q.PRJ");
    // Six bytes that do not form a project. That file is reported as damaged and exit code 1 is
    // returned, but the other two inputs are still written.
    WriteFileBytes(dir / "damaged.prj", "\x05\x00\x00\x00ab");
    const Outcome run = RunReport(
        {dir / "p.prj", dir / "damaged.prj", dir / "q.PRJ", "--kind", "zone", "--out-dir", dir / "out"}, dir.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("文件[" + (dir / "damaged.prj") + "]已损坏"), std::string::npos) << run.err;
    EXPECT_EQ(PdfPages(dir / "out/p.pdf"), 3);
    EXPECT_EQ(PdfPages(dir / "out/q.pdf"), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "out/damaged.pdf"));
    // The same PDF as the single-input command writes.
    ASSERT_EQ(RunReport({dir / "p.prj", "--kind", "zone", "-o", dir / "single.pdf"}, dir.path()).code, 0);
    // The batch output must match, as text, the PDF that the single-input command writes.
    EXPECT_EQ(PdfText(dir / "out/p.pdf"), PdfText(dir / "single.pdf"));
}

TEST_F(ReportCli, SettingsOfTheWorkingDirectoryChooseTheTemplateAndThePageTexts)
{
    const std::string work = dir / "work";
    std::filesystem::create_directories(work + "/Setting");
    std::filesystem::create_directories(work + "/Report/测区");
    // A minimal zone template that shows the page header, the zone name and each position's
    // number.
    WriteFileBytes(work + "/Report/测区/我的模版.xml", R"(<report name="自定义">
  <fields><field name="构件名称"/><field name="页眉"/><field name="序号"/></fields>
  <page-header><row><cell>{页眉}</cell></row></page-header>
  <report-header><row><cell>自定义测区报告 {构件名称}</cell></row></report-header>
  <detail><record><row><cell>测位{序号}</cell></row></record></detail>
</report>)");
    const std::string ini = "[系统设置]\n测区打印模版=我的模版.xml\n页眉=某检测中心\n打印页眉=1\n";
    // The settings file is saved in GBK.
    WriteFileBytes(work + "/Setting/Config.ini", Gbk(ini.c_str()));
    const std::string before = ReadFileBytes(work + "/Setting/Config.ini");

    // Zone 3 is 三层C轴墙, whose 4 positions make the last row read 测位4.
    const Outcome run = RunReport({dir / "p.prj", "--kind", "zone", "--zone", "3", "-o", dir / "z.pdf"}, work);
    ASSERT_EQ(run.code, 0) << run.err;
    const QString text = PdfText(dir / "z.pdf");
    EXPECT_TRUE(text.contains("自定义测区报告 三层C轴墙")) << text.toStdString();
    EXPECT_TRUE(text.contains("某检测中心"));
    EXPECT_TRUE(text.contains("测位4"));
    // Reading the settings must not rewrite Config.ini.
    EXPECT_EQ(ReadFileBytes(work + "/Setting/Config.ini"), before);

    // The unit template keeps its default name, found among the shipped
    // templates; --template overrides any name.
    const Outcome unit = RunReport({dir / "p.prj", "--kind", "unit", "-o", dir / "u.pdf"}, work);
    EXPECT_EQ(unit.code, 0) << unit.err;
    const Outcome given = RunReport(
        {dir / "p.prj", "--kind", "unit", "--template", work + "/Report/测区/我的模版.xml", "-o", dir / "u2.pdf"},
        work);
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_TRUE(PdfText(dir / "u2.pdf").contains("自定义测区报告"));
}

TEST_F(ReportCli, FailuresAreReportedAndWriteNothing)
{
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    ReboundFile empty(kToday);
    ASSERT_TRUE(empty.Save(dir / "empty.prj"));
    WriteFileBytes(dir / "broken.xml", "<report>\n<fields>\n</report>\n");
    const std::string out = dir / "out.pdf";
    // A report number the letterhead's page header cannot hold with a body.
    std::string number;
    // 1500 characters, which the error message counts as "1500 个字".
    for (int i = 0; i < 1500; ++i)
        number += "检";
    project.report_serial = Gbk(number.c_str());
    ASSERT_TRUE(project.Save(dir / "tall.prj"));
    const std::string letterhead = std::string(REBOUND_SOURCE_DIR) + "/report/构件/带徽标模版";
    const Case cases[] = {
        {"page header leaves no room",
         {dir / "tall.prj", "--kind", "unit", "--template", letterhead, "-o", out},
         1,
         "报表模板“" + letterhead + "”：字段“报告编号”的内容太长（1500 个字）"},
        {"the field that makes it tall",
         {dir / "tall.prj", "--kind", "unit", "--template", letterhead, "-o", out},
         1,
         "字段“报告编号”的内容太长"},
        {"no zones, unit", {dir / "empty.prj", "--kind", "unit", "-o", out}, 1, "没有要打印的数据！"},
        {"no zones, zone", {dir / "empty.prj", "--kind", "zone", "-o", out}, 1, "没有要打印的数据！"},
        {"missing template",
         {dir / "p.prj", "--kind", "unit", "--template", dir / "none.xml", "-o", out},
         1,
         "rebound-cli：模版文件[" + (dir / "none.xml") + "]不存在\n"},
        {"broken template",
         {dir / "p.prj", "--kind", "zone", "--template", dir / "broken.xml", "-o", out},
         1,
         "第 3 行"},
        {"configured name missing", {dir / "p.prj", "--kind", "zone", "-o", out}, 1, "测区打印模版[丢失.xml]不存在"},
        {"no kind", {dir / "p.prj", "-o", out}, 2, "缺少选项--kind"},
        {"bad kind", {dir / "p.prj", "--kind", "all", "-o", out}, 2, "应为unit、zone或record"},
        {"nothing recorded", {dir / "p.prj", "--kind", "record", "-o", out}, 1, "]没有要打印的修改记录"},
        {"zone with unit", {dir / "p.prj", "--kind", "unit", "--zone", "1", "-o", out}, 2, "--zone只用于--kind zone"},
        {"zone 0", {dir / "p.prj", "--kind", "zone", "--zone", "0", "-o", out}, 2, "不是从1数起的测区序号"},
        {"zone past the end", {dir / "p.prj", "--kind", "zone", "--zone", "4", "-o", out}, 1, "只有3个测区"},
        {"no output", {dir / "p.prj", "--kind", "unit"}, 2, "缺少选项-o"},
        {"output directory missing",
         {dir / "p.prj", "--kind", "unit", "-o", dir / "none/out.pdf"},
         1,
         "无法保存文件[" + (dir / "none/out.pdf") + "]：文件或目录不存在"},
        {"a full disk",
         {dir / "p.prj", "--kind", "unit", "-o", dir / "full.pdf"},
         1,
         "无法保存文件[" + (dir / "full.pdf") + "]：磁盘空间不足"},
    };
    // A name for a device that is always full, as a disk that fills up.
    std::filesystem::create_symlink("/dev/full", dir / "full.pdf");
    const std::string work = dir / "work";
    std::filesystem::create_directories(work + "/Setting");
    // Every case runs in this working directory. Its settings name a zone template that is absent,
    // so the "no zones, zone" case passes only if the empty project is reported before that name
    // is resolved.
    WriteFileBytes(work + "/Setting/Config.ini", Gbk("[系统设置]\n测区打印模版=丢失.xml\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = RunReport(c.args, work);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No case may leave out.pdf behind, including the cases that fail after reading the
        // project.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Nor anything beside it: no temporary left behind.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(ReportCli, AnOutputKindWeDoNotWriteIsAUsageError)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
        std::string unwritten;
    } cases[] = {
        {{"-o", dir / "r.xlsx"}, "-o的扩展名“.xlsx”不是报表能写的格式", dir / "r.xlsx"},
        {{"-o", dir / "r"}, "没有扩展名", dir / "r"},
        {{"-o", dir / "r.pdf", "--format", "docx"}, "与--format docx不符", dir / "r.pdf"},
        {{"-o", dir / "r.docx", "--format", "odt"}, "--format的值“odt”应为pdf或docx", dir / "r.docx"},
        {{"--out-dir", dir.path(), "--format", "txt"}, "--format的值“txt”应为pdf或docx", dir / "p.txt"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{dir / "p.prj", "--kind", "unit"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunReport(args, dir.path());
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Each case is refused as a usage error with exit code 2. With --out-dir, the unwritten
        // file would have been p.txt, named after the input.
        EXPECT_FALSE(std::filesystem::exists(c.unwritten)) << c.unwritten;
    }
}

// Converts Word documents to PDF with LibreOffice, all in one run (its
// start is the slow part), into `work`.
bool ConvertWithOffice(const QStringList &documents, const std::string &work)
{
    QProcess office;
    // A profile inside `work` keeps the conversion from using or locking the user's LibreOffice
    // profile. Converting all the documents in one run writes one PDF per document, with the same
    // base name, into `work`.
    office.start("soffice", QStringList{"-env:UserInstallation=file://" + QString::fromStdString(work) + "/profile",
                                        "--headless", "--convert-to", "pdf", "--outdir", QString::fromStdString(work)} +
                                documents);
    // Waits up to 300000 ms, that is five minutes. The result is false if the process does not
    // start, times out or exits with a nonzero code.
    return office.waitForFinished(300000) && office.exitCode() == 0;
}

// A PDF's text page by page, every run of blanks as one blank.
QStringList PdfPageTexts(const std::string &pdf)
{
    QStringList pages =
        RunPopplerTool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}).value_or(QString()).split('\f');
    // The text after the last form feed is empty, so it is dropped. "a\fb\f" splits into three
    // pieces and yields two pages.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

TEST_F(ReportCli, WordDocumentsReadInAnOfficeSuiteWithEveryValueAndPageNumbers)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // Enough zones for several pages, and a report number for each page.
    project.report_serial = Gbk("JC-2026-0815");
    // Adds zones 4 to 80, each copying the positions and mortar kind of one of the first three
    // zones (z % 3). Eighty rows are more than one page holds.
    for (int z = 3; z < 80; ++z) {
        const ComponentInfo &like = *project.GetComponent(z % 3);
        ComponentInfo zone = project.NewZone();
        zone.component_name = Gbk(("加测墙" + std::to_string(z + 1)).c_str());
        zone.mortar_kind = like.mortar_kind;
        for (const AreaData &area : like.areas)
            zone.AddArea(area);
        project.AddComponent(zone);
    }
    // The added zones need their strengths calculated before the report can print them.
    ASSERT_TRUE(RecalculateProject(project).ok());
    ASSERT_TRUE(project.Save(dir / "many.prj"));
    // The macro must be a string literal for this adjacent-literal joining to compile.
    const std::string letterhead = REBOUND_SOURCE_DIR "/report/构件/带徽标模版";
    const Outcome unit =
        RunReport({dir / "many.prj", "--kind", "unit", "--template", letterhead, "-o", dir / "unit.DOCX"}, dir.path());
    ASSERT_EQ(unit.code, 0) << unit.err;
    const Outcome zones =
        RunReport({dir / "p.prj", "--kind", "zone", "--out-dir", dir.path(), "--format", "docx"}, dir.path());
    ASSERT_EQ(zones.code, 0) << zones.err;

    // LibreOffice writes unit.pdf and p.pdf beside the documents, which is where the checks below
    // read them.
    ASSERT_TRUE(ConvertWithOffice({QString::fromStdString(dir / "unit.DOCX"), QString::fromStdString(dir / "p.docx")},
                                  dir.path()));
    const QStringList pages = PdfPageTexts(dir / "unit.pdf");
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pages[i].contains("报告编号：JC-2026-0815")) << pages[i].toStdString();
        // Each page must show its own number out of the total page count.
        EXPECT_TRUE(WithoutBlanks(pages[i]).contains(QString("第%1页共%2页").arg(i + 1).arg(pages.size())));
    }
    // Pages are joined and blanks are removed, because the office layout may break text
    // differently from the PDF renderer.
    const QString text = WithoutBlanks(pages.join(' '));
    for (const QString &expected :
         {Utf8(project.project_name), Utf8(project.agent_unit), Utf8(project.examine_basis), QString("晴，20℃"),
          QString("既有砌体工程"), Fixed("%.1f", project.assessed_strength), Fixed("%.2f", project.strength_std_dev),
          Fixed("%.2f", project.variation_coefficient), QString("（检测机构名称）")})
        EXPECT_TRUE(text.contains(WithoutBlanks(expected))) << expected.toStdString() << "\n" << text.toStdString();
    for (std::size_t z = 0; z < project.ComponentCount(); ++z) {
        const ComponentInfo &zone = *project.GetComponent(z);
        const QString row = QString("%1%2%3%4")
                                .arg(z + 1)
                                .arg(WithoutBlanks(Utf8(zone.component_name)))
                                .arg(zone.AreaCount())
                                .arg(Fixed("%.2f", zone.mean_strength));
        EXPECT_TRUE(text.contains(row)) << row.toStdString();
    }

    // One zone report per section, each on its own page and counting its own.
    const QStringList zonePages = PdfPageTexts(dir / "p.pdf");
    // The three zone reports are separate sections, so each one starts on a new page.
    ASSERT_EQ(zonePages.size(), 3);
    for (int z = 0; z < 3; ++z) {
        EXPECT_TRUE(WithoutBlanks(zonePages[z]).contains(Utf8(project.GetComponent(z)->component_name)));
        EXPECT_TRUE(WithoutBlanks(zonePages[z]).contains("第1页共1页")) << zonePages[z].toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is used only when no platform is set, so the QGuiApplication can start on a
    // machine without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any test runs, because the in-process report renders with this application.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

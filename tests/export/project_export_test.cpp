/*
 * Tests exporting a calculated project to CSV and XLSX. BuildProject makes three zones of two
 * positions, all with the same readings, and runs RecalculateProject; the ProjectExport fixture
 * gives each test that project and a scratch directory removed afterwards. CSV is checked both as
 * the string ProjectCsv returns and as the file ExportCsv writes. XLSX archives are read back
 * through Unzip, which pipes a member out through the unzip command, and searched as XML text. The
 * cases cover number formats, formula-like texts, non-finite values, over-long texts, replacing an
 * existing target and failures.
 */
#include "core/evaluation/assessment.h"
#include "export/export_rows.h"
#include "export/project_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <sys/stat.h>

using namespace rebound;
namespace fs = std::filesystem;

namespace {

const FixedDateProvider kToday("2026/12/11");

// A calculated project of three zones whose numbers are easy to recognise.
void BuildProject(ReboundFile &project)
{
    // The comma in the name forces the CSV field to be quoted.
    project.project_name = Utf8ToGbk("砌体工程,一号楼").bytes;
    project.project_class = 1;
    for (int z = 0; z < 3; ++z) {
        ComponentInfo zone(kToday);
        zone.component_name = Utf8ToGbk("测区" + std::to_string(z + 1)).bytes;
        for (int p = 0; p < 2; ++p) {
            AreaData area;
            area.readings = {20, 25, 30, 35, 40, 45, 22, 28, 33, 38, 41, 36};
            // z == 2 gives code 7 and the others 2 * z, so the zones take codes 0, 2 and 7.
            area.carbonation_code = static_cast<std::uint8_t>(z == 2 ? 7 : 2 * z);
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // ASSERT_TRUE in a void helper only returns from the helper, so SetUp continues after a failed
    // recalculation.
    ASSERT_TRUE(RecalculateProject(project).ok());
}

std::string Unzip(const fs::path &archive, const char *member)
{
    // The archive path is single-quoted for the shell while the member name is passed bare. unzip
    // -p writes the member to standard output.
    const std::string command = "unzip -p '" + archive.string() + "' " + member;
    // pclose is the deleter, so the pipe is closed when the function returns.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

std::string AllSheets(const fs::path &path)
{
    // The three sheets are joined so that one search covers the project, zone and position sheets.
    return Unzip(path, "xl/worksheets/sheet1.xml") + Unzip(path, "xl/worksheets/sheet2.xml") +
           Unzip(path, "xl/worksheets/sheet3.xml");
}

class ProjectExport : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps this directory apart from other test processes running at the same
        // time.
        dir_ = fs::temp_directory_path() / ("export-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        BuildProject(project_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    ReboundFile project_{kToday};
};

} // namespace

TEST_F(ProjectExport, CsvCarriesBomQuotedTextsAndProgramDecimals)
{
    const std::string csv = ProjectCsv(project_);
    // The CSV text starts with the UTF-8 byte order mark.
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(csv.find("工程名称,\"砌体工程,一号楼\"\r\n"), std::string::npos);
    // project_class 1 is written as its class name, not as the number.
    EXPECT_NE(csv.find("工程分类,既有砌体工程\r\n"), std::string::npos);
    // Zone 1, position 2: readings, carbonation 0.0, R 32.8, strength 36.0, zone 36.05
    EXPECT_NE(csv.find("1,测区1,2,20,25,30,35,40,45,22,28,33,38,41,36,0.0,32.8,36.0,36.05\r\n"), std::string::npos)
        << csv;
    // Code 7 stays the text the program shows.
    EXPECT_NE(csv.find(",> 3.0,32.8,18.2,18.16\r\n"), std::string::npos) << csv;

    // The file ExportCsv writes must equal ProjectCsv byte for byte.
    const fs::path path = dir_ / "out.csv";
    ASSERT_TRUE(ExportCsv(project_, path.string()).ok);
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), csv);
}

// A text cell a spreadsheet program would evaluate keeps its text by a
// leading apostrophe; numbers (negative ones too) stay numbers.
TEST_F(ProjectExport, CsvTextCannotActAsAFormula)
{
    // Fields starting with =, +, -, @, tab or CR get an apostrophe, and the CR case is also
    // quoted. An equals sign further in, or a text that already starts with an apostrophe, is left
    // as it is.
    const struct {
        const char *text;
        const char *field;
    } cases[] = {
        {"=1+1", "'=1+1"}, {"+86 10", "'+86 10"}, {"-2", "'-2"},  {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},   {"\rx", "\"'\rx\""},   {"1=1", "1=1"}, {"'a", "'a"},
    };
    for (const auto &c : cases) {
        project_.GetComponent(0)->component_name = Utf8ToGbk(c.text).bytes;
        const std::string csv = ProjectCsv(project_);
        // Anchoring on the line start, zone number 1 and position 2 makes the search match only
        // the name field of the first zone's second row.
        EXPECT_NE(csv.find("\r\n1," + std::string(c.field) + ",2,"), std::string::npos) << c.text;
    }
    // A Number cell is written with its decimals and no prefix, even when negative. Only the Text
    // cell with the same characters is guarded.
    const std::string line = exporting::CsvLine({exporting::Cell::Number(-1.5, 2), exporting::Cell::Text("-1.5")});
    EXPECT_EQ(line, "-1.50,'-1.5\r\n");
}

TEST_F(ProjectExport, XlsxHoldsNumbersAsNumbersWithFormats)
{
    const fs::path path = dir_ / "out.xlsx";
    const IoResult result = ExportXlsx(project_, path.string());
    ASSERT_TRUE(result.ok) << result.message;

    const std::string workbook = Unzip(path, "xl/workbook.xml");
    for (const char *sheet : {"工程", "测区", "测位"})
        EXPECT_NE(workbook.find(std::string("name=\"") + sheet + "\""), std::string::npos) << sheet;

    // Texts are written in their cells (rows go out one by one).
    const std::string strings = AllSheets(path);
    EXPECT_NE(strings.find("砌体工程,一号楼"), std::string::npos);
    // The > of the capped carbonation text is escaped in the XML as &gt;.
    EXPECT_NE(strings.find("&gt; 3.0"), std::string::npos);

    const std::string styles = Unzip(path, "xl/styles.xml");
    // Two-decimal display is a number format in the styles, not part of the stored value.
    EXPECT_NE(styles.find("formatCode=\"0.00\""), std::string::npos);

    // The position sheet: R 32.8 and the strength 36.046741 (code 2) as the
    // stored floats with 16 significant digits (enough to give back the
    // same float), not as text.
    const std::string positions = Unzip(path, "xl/worksheets/sheet3.xml");
    char stored[64];
    // %.16G prints the strength as the sheet must hold it. 32.8f widened to double prints as
    // 32.79999923706055.
    std::snprintf(stored, sizeof stored, "<v>%.16G</v>",
                  static_cast<double>(project_.GetComponent(1)->areas[0].strength));
    EXPECT_NE(positions.find("<v>32.79999923706055</v>"), std::string::npos);
    EXPECT_NE(positions.find(stored), std::string::npos) << stored;
    // Three zones of two positions plus the title row.
    EXPECT_NE(positions.find("<row r=\"7\""), std::string::npos);
    EXPECT_EQ(positions.find("<row r=\"8\""), std::string::npos);
}

TEST_F(ProjectExport, UnwritableTargetFailsAndLeavesNoPartialFile)
{
    const fs::path missing = dir_ / "no-such-dir" / "out.xlsx";
    EXPECT_FALSE(ExportXlsx(project_, missing.string()).ok);
    EXPECT_FALSE(ExportCsv(project_, (dir_ / "no-such-dir" / "out.csv").string()).ok);
    // A failed export must leave no temporary or partial file in the directory.
    EXPECT_TRUE(fs::is_empty(dir_));
}

namespace {

std::string Repeated(const std::string &piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST_F(ProjectExport, XlsxHasNoNumericCellThatIsNotAFiniteNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Negative NaN, infinities of both signs and a NaN position strength are spread over the
    // project, zone and position sheets.
    project_.assessed_strength = -nan;
    project_.strength_std_dev = inf;
    project_.GetComponent(1)->mean_strength = -inf;
    project_.GetComponent(2)->areas[1].strength = nan;
    const fs::path path = dir_ / "odd.xlsx";
    const IoResult result = ExportXlsx(project_, path.string());
    ASSERT_TRUE(result.ok) << result.message;

    // Every numeric cell's value reads as a finite number.
    const std::string sheets = AllSheets(path);
    // The pattern matches only cells with no type attribute and an optional style, and group 2 is
    // the value text.
    const std::regex numeric_value("<c r=\"[A-Z]+[0-9]+\"( s=\"[0-9]+\")?><v>([^<]*)</v>");
    int numbers = 0;
    for (auto it = std::sregex_iterator(sheets.begin(), sheets.end(), numeric_value); it != std::sregex_iterator();
         ++it) {
        const std::string value = (*it)[2];
        char *end = nullptr;
        const double parsed = std::strtod(value.c_str(), &end);
        // strtod must consume the whole value and the result must be finite. An empty or
        // trailing-garbage value therefore fails too.
        EXPECT_TRUE(end == value.c_str() + value.size() && std::isfinite(parsed)) << value;
        ++numbers;
    }
    EXPECT_GT(numbers, 50);
    // Upper-case NAN or INF, as %G would print them, must appear nowhere.
    EXPECT_EQ(sheets.find("NAN"), std::string::npos);
    EXPECT_EQ(sheets.find("INF"), std::string::npos);
    // They are the texts info writes.
    const std::string strings = AllSheets(path);
    // The non-finite values appear instead as texts.
    for (const char *text : {">nan<", ">inf<", ">-inf<"})
        EXPECT_NE(strings.find(text), std::string::npos) << text;
}

TEST_F(ProjectExport, XlsxCutsATextTooLongForItsCellAndSaysWhere)
{
    // 40000 characters exceed the 32767 limit. The limit counts characters, not bytes.
    project_.project_name = Utf8ToGbk(Repeated("砌", 40000)).bytes;
    project_.GetComponent(1)->component_name = Utf8ToGbk(Repeated("b", 32767)).bytes;
    // One character plus 32767 makes 32768, one over the limit, so the cut keeps c and 32766 of
    // the rest.
    project_.GetComponent(2)->component_name = Utf8ToGbk("c" + Repeated("墙", 32767)).bytes;
    const fs::path path = dir_ / "long.xlsx";
    const IoResult result = ExportXlsx(project_, path.string());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NE(result.notice.find("工程的“工程名称”超过32767个字符"), std::string::npos) << result.notice;
    EXPECT_NE(result.notice.find("第3个测区的“测区编号”"), std::string::npos) << result.notice;
    // The zone name also appears on the position sheet, and the cut there is reported with the
    // position.
    EXPECT_NE(result.notice.find("第3个测区第2个测位的“测区编号”"), std::string::npos) << result.notice;
    // A text of exactly 32767 characters fits.
    EXPECT_EQ(result.notice.find("第2个测区"), std::string::npos) << result.notice;

    const std::string strings = AllSheets(path);
    EXPECT_NE(strings.find(">" + Repeated("砌", 32767) + "<"), std::string::npos);
    // No run of 32768 of that character may remain anywhere in the sheets.
    EXPECT_EQ(strings.find(Repeated("砌", 32768)), std::string::npos);
    EXPECT_NE(strings.find(">c" + Repeated("墙", 32766) + "<"), std::string::npos);
    EXPECT_NE(strings.find(">" + Repeated("b", 32767) + "<"), std::string::npos);
}

TEST_F(ProjectExport, XlsxReplacesTheTargetLikeEveryOtherOutput)
{
    // An existing file keeps its mode, a link stays a link to the replaced
    // file, and nothing else is left in the directory.
    const fs::path real = dir_ / "real.xlsx";
    const fs::path link = dir_ / "link.xlsx";
    {
        std::ofstream(real) << "old";
    }
    ::chmod(real.c_str(), 0640);
    // The link target is relative, so it resolves inside dir_.
    fs::create_symlink(real.filename(), link);
    const IoResult result = ExportXlsx(project_, link.string());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Unzip(real, "xl/workbook.xml").find("工程"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // Masking with 07777 keeps only the permission and special bits, not the file type.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir_))
        ++entries;
    // real.xlsx and link.xlsx are the only entries, so no temporary file is left behind.
    EXPECT_EQ(entries, 2u);
}

TEST_F(ProjectExport, XlsxFailureIsOneChineseMessageAndNothingOnStderr)
{
    const fs::path missing = dir_ / "no-such-dir" / "out.xlsx";
    // Standard error is captured across the export to show that nothing is printed there.
    testing::internal::CaptureStderr();
    const IoResult result = ExportXlsx(project_, missing.string());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(printed, "");
    EXPECT_NE(result.message.find("[" + missing.string() + "]"), std::string::npos) << result.message;
    // The failure reason is given in Chinese after the bracketed path.
    EXPECT_NE(result.message.find("文件或目录不存在"), std::string::npos) << result.message;
}

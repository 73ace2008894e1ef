// The read-back of archives a library wrote for us: the XML check fed in
// pieces, and whole archives whose parts were cut short or damaged.

#include "export/project_export.h"
#include "export/xml_check.h"
#include "export/zip_check.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace rebound;
using rebound::exporting::ReadBackZip;
using rebound::exporting::XmlCheck;
namespace fs = std::filesystem;

namespace {

// Fed whole, and again one byte at a time: a piece may end anywhere.
bool WellFormed(const std::string &text, std::size_t *rows = nullptr)
{
    // XmlCheck counts the elements named by its argument. For kSheet that gives 3: the row
    // elements r=1, r=2 and r=3, but not the rows element or the row inside CDATA.
    XmlCheck whole("row");
    // The && skips Finish once Feed refuses, so ok is false for a text that is refused anywhere.
    const bool ok = whole.Feed(text) && whole.Finish();
    XmlCheck bytes("row");
    bool ok_bytes = true;
    // Feed comes first in the expression, so every byte is still fed after a refusal, and the
    // trailing ok_bytes keeps a single refusal sticky.
    for (const char c : text)
        ok_bytes = bytes.Feed(std::string_view(&c, 1)) && ok_bytes;
    ok_bytes = bytes.Finish() && ok_bytes;
    // If the two feeds disagree, some state was lost at a piece boundary, such as a tag, reference
    // or CDATA split between bytes.
    EXPECT_EQ(ok, ok_bytes) << text;
    if (ok) {
        EXPECT_EQ(whole.CountedElements(), bytes.CountedElements()) << text;
    }
    if (rows)
        *rows = whole.CountedElements();
    return ok;
}

// The sheet holds a declaration ended by CRLF, a comment, single- and double-quoted attributes,
// named, hex and decimal references, a self-closed row with a space before the slash, a look-alike
// rows element and CDATA holding markup.
const char kSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<worksheet xmlns=\"http://x\"><!-- rows --><sheetData>"
    "<row r=\"1\" spans='1:2'><c r=\"A1\" t=\"inlineStr\"><is><t>a &lt; b &amp; &#x4E2D;&#20013;</t></is></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c t=\"s\" r=\"B2\"/></row>"
    "<row r=\"3\" /><rows>not a row</rows>"
    "</sheetData><x><![CDATA[<row> & ]]></x></worksheet>\n";

struct Case {
    const char *what;
    std::string text;
};

} // namespace

TEST(XmlCheck, AcceptsWellFormedPartsAndCountsTheirRows)
{
    std::size_t rows = 0;
    EXPECT_TRUE(WellFormed(kSheet, &rows));
    EXPECT_EQ(rows, 3u); // <rows> and the CDATA's text are no rows
    EXPECT_TRUE(WellFormed("<a/>"));
    EXPECT_TRUE(WellFormed("<!DOCTYPE a>\n<a b = \"x&quot;y\"></a >\n<!-- after -->\n"));
}

TEST(XmlCheck, RefusesWhatACutOrAStrayByteLeaves)
{
    const std::string sheet = kSheet;
    // Each cut keeps the prefix up to a found marker plus an offset. For example, find("&amp;") +
    // 3 ends at "&am", and find("spans='") + 9 ends at "spans='1:", inside the quotes. The "cut
    // between rows" case ends at a clean boundary but leaves sheetData and worksheet open.
    const std::vector<Case> cases = {
        {"cut inside a tag", sheet.substr(0, sheet.find("<row r=\"2\"") + 5)},
        {"cut between rows", sheet.substr(0, sheet.find("<row r=\"2\""))},
        {"cut inside a reference", sheet.substr(0, sheet.find("&amp;") + 3)},
        {"cut inside an attribute value", sheet.substr(0, sheet.find("spans='") + 9)},
        {"cut inside a comment", sheet.substr(0, sheet.find("<!-- rows") + 6)},
        {"cut inside CDATA", sheet.substr(0, sheet.find("CDATA[") + 8)},
        {"empty", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"wrong end tag", "<a><b></a></b>"},
        {"end tag without start", "<a></a></a>"},
        {"two roots", "<a/><b/>"},
        {"text outside the root", "<a/>x"},
        {"unknown reference", "<a>&nbsp;</a>"},
        {"reference without semicolon", "<a>&amp </a>"},
        {"bad character reference", "<a>&#x;</a>"},
        {"unquoted attribute", "<a b=c/>"},
        {"attribute without value", "<a b/>"},
        {"< in an attribute value", "<a b=\"<\"/>"},
        {"attributes run together", "<a b=\"1\"c=\"2\"/>"},
        {"a zero byte in a name", std::string("<a\0b/>", 6)},
        {"a lone <", "<a>1 < 2</a>"},
        {"slash not before >", "<a/ >"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(WellFormed(c.text)) << c.what;
        // This checker has no counted name, and its Feed and Finish results are ignored; every
        // refusal must still leave a non-empty Problem message.
        XmlCheck check;
        check.Feed(c.text);
        check.Finish();
        EXPECT_FALSE(check.Problem().empty()) << c.what;
    }
}

namespace {

// Each test gets its own scratch directory, made in SetUp and removed with all its content in
// TearDown.
class ReadBack : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time from sharing
        // one directory.
        dir_ = fs::temp_directory_path() / ("read-back-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // An archive of the given parts, written by minizip as a library would.
    std::string Archive(const std::vector<std::pair<std::string, std::string>> &parts)
    {
        // Every call writes the same a.zip, and APPEND_STATUS_CREATE starts it anew, so a later
        // Archive call replaces the earlier archive.
        const std::string path = (dir_ / "a.zip").string();
        zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zip, nullptr);
        for (const auto &[name, bytes] : parts) {
            zip_fileinfo info{};
            // Each part becomes one deflated entry that is opened, written whole and closed before
            // the next one. The zero-filled zip_fileinfo leaves its times and attributes at zero.
            EXPECT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            EXPECT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
            EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
        return path;
    }

    // The descriptor is open only during ReadBackZip and is closed before the result is returned;
    // row is the element counted in each XML part.
    static exporting::ZipReadBack Read(const std::string &path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        exporting::ZipReadBack result = ReadBackZip(fd, "row");
        ::close(fd);
        return result;
    }

    static std::string Bytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir_;
};

} // namespace

TEST_F(ReadBack, ASpreadsheetWeWroteReadsBackWithItsRows)
{
    const FixedDateProvider today("2026/12/11");
    ReboundFile project(today);
    // Two zones of three areas each make six positions in all, which gives the counts expected
    // below.
    for (int z = 0; z < 2; ++z) {
        ComponentInfo zone(today);
        for (int p = 0; p < 3; ++p)
            zone.AddArea(AreaData{});
        project.AddComponent(zone);
    }
    const std::string path = (dir_ / "p.xlsx").string();
    ASSERT_TRUE(ExportXlsx(project, path).ok);
    const exporting::ZipReadBack read = Read(path);
    // counted maps each XML part's path to its row count, and an archive written by the export
    // must leave problem empty.
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.counted.at("xl/worksheets/sheet2.xml"), 3u); // title row and two zones
    EXPECT_EQ(read.counted.at("xl/worksheets/sheet3.xml"), 7u); // title row and six positions
    EXPECT_EQ(read.counted.count("[Content_Types].xml"), 1u);
}

TEST_F(ReadBack, FindsAPartCutShortInsideAWholeArchive)
{
    // What a failed write of the library's work file leaves: the archive is
    // whole, its CRCs match, but the sheet stops in the middle of a row.
    const std::string sheet = kSheet;
    // minizip writes the cut text with a matching CRC, so only the XML check can find the missing
    // row 3 and the sheetData and worksheet still left open.
    const std::string path = Archive({{"xl/workbook.xml", "<workbook/>"},
                                      {"xl/worksheets/sheet1.xml", sheet.substr(0, sheet.find("<row r=\"3\""))}});
    const exporting::ZipReadBack read = Read(path);
    EXPECT_NE(read.problem.find("xl/worksheets/sheet1.xml"), std::string::npos) << read.problem;
    EXPECT_NE(read.problem.find("XML"), std::string::npos) << read.problem;
}

TEST_F(ReadBack, FindsDamagedOrMissingArchives)
{
    const std::string whole = Bytes(Archive({{"a.xml", std::string(kSheet) + std::string(20000, ' ')}}));
    const std::string path = (dir_ / "damaged.zip").string();
    struct Damage {
        const char *what;
        std::string bytes;
    };
    std::string flipped = whole;
    flipped[60] = static_cast<char>(flipped[60] ^ 0x10); // inside the compressed data
    const std::vector<Damage> damages = {
        {"a compressed byte changed", flipped},
        {"cut before the directory", whole.substr(0, whole.size() - 30)},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"empty", ""},
        {"not a zip", std::string(kSheet)},
    };
    for (const Damage &damage : damages) {
        Put(path, damage.bytes);
        EXPECT_NE(Read(path).problem, "") << damage.what;
    }
    // An archive with no entries must also be refused; this call overwrites a.zip, not
    // damaged.zip.
    EXPECT_NE(Read(Archive({})).problem, "") << "no parts";
    // The flipped byte, at least, is found by its CRC or by inflating.
    Put(path, flipped);
    // A one-bit change in deflated data may show up as a CRC mismatch, a failure to inflate or
    // broken XML, so any of the three markers is accepted.
    const std::string problem = Read(path).problem;
    EXPECT_TRUE(problem.find("CRC") != std::string::npos || problem.find("解压") != std::string::npos ||
                problem.find("XML") != std::string::npos)
        << problem;
}

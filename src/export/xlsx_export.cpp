#include "export/export_rows.h"
#include "export/project_export.h"
#include "export/project_summary.h"
#include "export/zip_check.h"

#include "core/io/atomic_write.h"
#include "core/model/number_text.h"
#include "core/system/error_text.h"
#include "core/system/system.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

namespace rebound {

namespace {

// One cell format per number of decimals, made on first use.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook *book) : book_(book) {}
    lxw_format *For(int decimals)
    {
        auto found = formats_.find(decimals);
        if (found != formats_.end())
            return found->second;
        lxw_format *format = workbook_add_format(book_);
        const std::string pattern = decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
        format_set_num_format(format, pattern.c_str());
        formats_.emplace(decimals, format);
        return format;
    }

private:
    lxw_workbook *book_;
    std::map<int, lxw_format *> formats_;
};

// A cell holds at most this many characters.
constexpr std::size_t kMaxCellCharacters = 32767;

// The first `count` characters of UTF-8 `text`, or all of it when shorter.
// Returns whether it was cut.
bool CutToCharacters(std::string &text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // a continuation byte
        if (characters == count) {
            text.resize(i);
            return true;
        }
        ++characters;
    }
    return false;
}

// Says which field a cell of a row holds, for a warning.
using Describe = std::function<std::string(std::size_t column)>;

// The workbook being written, and the rows of each sheet that the read-back
// expects to find.
struct Book {
    explicit Book(lxw_workbook *book) : workbook(book), formats(book) {}

    lxw_worksheet *AddSheet(const char *name)
    {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, name);
        sheets.push_back({sheet, 0});
        return sheet;
    }
    void CountRow(lxw_worksheet *sheet)
    {
        for (auto &[which, rows] : sheets) {
            if (which == sheet)
                ++rows;
        }
    }

    lxw_workbook *workbook;
    NumberFormats formats;
    lxw_format *bold = nullptr;
    std::vector<std::string> warnings;
    // In the order the library numbers them (sheet1.xml, sheet2.xml, ...).
    std::vector<std::pair<lxw_worksheet *, std::size_t>> sheets;
};

void WriteRow(Book &book, lxw_worksheet *sheet, lxw_row_t row, const exporting::Row &cells, const Describe &describe,
              lxw_format *text_format = nullptr)
{
    // The library leaves out a row without a cell: such a row is not counted.
    bool written = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        const exporting::Cell &cell = cells[c];
        if (cell.is_number && std::isfinite(cell.number)) {
            worksheet_write_number(sheet, row, col, cell.number, book.formats.For(cell.decimals));
            written = true;
            continue;
        }
        // Spreadsheet programs refuse a numeric cell that is not a finite
        // number: NaN and the infinities go as the texts info writes.
        std::string text = cell.is_number ? ShortestText(static_cast<float>(cell.number)) : cell.text;
        if (CutToCharacters(text, kMaxCellCharacters))
            book.warnings.push_back(describe(c) + "超过" + std::to_string(kMaxCellCharacters) +
                                    "个字符，表格中只保留前" + std::to_string(kMaxCellCharacters) + "个");
        worksheet_write_string(sheet, row, col, text.c_str(), text_format);
        written = written || !text.empty() || text_format;
    }
    if (written)
        book.CountRow(sheet);
}

// Header row, then one row per zone or position, in order (the library
// keeps only the current row); rows name their zone in the first column
// (its number) and, on the position sheet, the position in the third.
void WriteTable(Book &book, lxw_worksheet *sheet, const exporting::Row &header,
                const std::function<void(const exporting::RowSink &)> &for_each_row, bool positions)
{
    WriteRow(
        book, sheet, 0, header, [](std::size_t) { return std::string("表头"); }, book.bold);
    lxw_row_t next = 1;
    for_each_row([&](const exporting::Row &row) {
        const Describe describe = [&](std::size_t column) {
            std::string where = "第" + FixedText(row[0].number, 0) + "个测区";
            if (positions)
                where += "第" + FixedText(row[2].number, 0) + "个测位";
            return where + "的“" + header[column].text + "”";
        };
        WriteRow(book, sheet, next++, row, describe);
    });
    worksheet_freeze_panes(sheet, 1, 0);
}

// libxlsxwriter writes its own English lines to stderr when it fails and
// has no switch for them; a failure is reported in our words instead.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = sys::SilenceStandardError();
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        sys::RestoreStandardError(saved_);
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    int saved_ = -1;
};

struct FdCloser {
    int fd;
    ~FdCloser() { sys::Close(fd); }
};

// What went wrong when the library gave up: a failed write of its work files
// or of the archive (all of them in the temporary folder) leaves its
// reason in errno.
std::string LibraryErrorText(lxw_error error, int system_error, const std::string &tmpdir)
{
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return "内存不足";
    if (system_error == ENOSPC || system_error == EDQUOT)
        return "临时目录[" + tmpdir + "]空间不足";
    const std::string reason = system_error != 0 ? "：" + SystemErrorText(system_error) : std::string();
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "无法在临时目录[" + tmpdir + "]写工作文件" + reason;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "无法在临时目录[" + tmpdir + "]打包" + reason;
    default:
        return "生成表格时出错（错误码" + std::to_string(static_cast<int>(error)) + "）" + reason;
    }
}

// Reads the finished workbook in `built` back: the library does not check
// the writes of its work files, so a full temporary folder would otherwise
// give a sheet cut short inside an archive that looks whole. Empty when
// every part is whole and every sheet holds the rows written.
std::string ReadBack(int built, const Book &book, int system_error, const std::string &tmpdir)
{
    const exporting::ZipReadBack read = exporting::ReadBackZip(built, "row");
    std::string problem = read.problem;
    for (std::size_t i = 0; problem.empty() && i < book.sheets.size(); ++i) {
        const std::string part = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        const auto found = read.counted.find(part);
        const std::size_t rows = found == read.counted.end() ? 0 : found->second;
        if (rows != book.sheets[i].second) {
            problem = "第" + std::to_string(i + 1) + "个工作表应有" + std::to_string(book.sheets[i].second) +
                      "行，只读回" + std::to_string(rows) + "行";
        }
    }
    if (problem.empty())
        return {};
    // Every work file was in the temporary folder; a write there that failed
    // for want of space is the likely cause, and errno may still say so.
    if (system_error == ENOSPC || system_error == EDQUOT)
        return "临时目录[" + tmpdir + "]空间不足（读回时" + problem + "）";
    return "读回时" + problem + "（临时目录[" + tmpdir + "]的工作文件没有写完整，可能是空间不足）";
}

using Sheets = std::function<void(Book &book)>;

// Builds a workbook with `add_sheets` and puts it in place of `path`.
IoResult BuildWorkbook(const std::string &path, const Sheets &add_sheets)
{
    // The library writes the workbook into a file without a name, which
    // is read back whole and then replaces the target like every other
    // output (old file kept on a failure, mode kept, a link followed; a pipe
    // or a device written through). Rows go out as they are written
    // (constant memory), through the library's own work files, which it
    // names for an instant in the temporary folder (rebound-cli gives each
    // run a folder of its own there, cli/work_folder.h).
    const int built = OpenAnonymousTemporary();
    std::string tmpdir = TemporaryDirectory();
    if (built < 0) {
        const int error = errno;
        return IoResult::Failure("电子表格[" + path + "]无法生成：" +
                                 (error == ENOSPC || error == EDQUOT
                                      ? "临时目录[" + tmpdir + "]空间不足"
                                      : "无法在临时目录[" + tmpdir + "]创建文件：" + SystemErrorText(error)));
    }
    FdCloser closer{built};
    const std::string built_name = sys::DescriptorPath(built);
    lxw_error error = LXW_NO_ERROR;
    int system_error = 0;
    std::unique_ptr<Book> book;
    {
        QuietStderr quiet;
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.data();
        lxw_workbook *workbook = workbook_new_opt(built_name.c_str(), &options);
        if (!workbook)
            return IoResult::Failure("电子表格[" + path + "]无法生成：内存不足");
        book = std::make_unique<Book>(workbook);
        book->bold = workbook_add_format(workbook);
        format_set_bold(book->bold);
        add_sheets(*book);
        errno = 0;
        error = workbook_close(workbook);
        system_error = errno;
    }
    if (error != LXW_NO_ERROR)
        return IoResult::Failure("电子表格[" + path + "]无法生成：" + LibraryErrorText(error, system_error, tmpdir));
    const std::string problem = ReadBack(built, *book, system_error, tmpdir);
    if (!problem.empty())
        return IoResult::Failure("电子表格[" + path + "]无法生成：" + problem + "；原文件未改动");
    const IoResult written = CopyFileAtomically(path, built);
    if (!written)
        return written;
    if (book->warnings.empty())
        return IoResult::Success();
    std::string notice = "电子表格[" + path + "]：";
    for (std::size_t i = 0; i < book->warnings.size(); ++i)
        notice += (i ? "；" : "") + book->warnings[i];
    return IoResult::Notice(notice);
}

} // namespace

IoResult ExportXlsx(const ReboundFile &project, const std::string &path)
{
    using namespace exporting;
    return BuildWorkbook(path, [&project](Book &book) {
        lxw_worksheet *header_sheet = book.AddSheet("工程");
        const std::vector<Row> project_rows = ProjectRows(project);
        for (std::size_t r = 0; r < project_rows.size(); ++r) {
            const Row &row = project_rows[r];
            WriteRow(book, header_sheet, static_cast<lxw_row_t>(r), row,
                     [&row](std::size_t) { return "工程的“" + row[0].text + "”"; });
        }
        worksheet_set_column(header_sheet, 0, 0, 22, book.bold);
        worksheet_set_column(header_sheet, 1, 1, 36, nullptr);

        lxw_worksheet *zone_sheet = book.AddSheet("测区");
        WriteTable(
            book, zone_sheet, ZoneHeader(), [&](const RowSink &sink) { ForEachZoneRow(project, sink); }, false);
        worksheet_set_column(zone_sheet, 1, 4, 16, nullptr);

        lxw_worksheet *position_sheet = book.AddSheet("测位");
        WriteTable(
            book, position_sheet, PositionHeader(), [&](const RowSink &sink) { ForEachPositionRow(project, sink); },
            true);
        worksheet_set_column(position_sheet, 0, 2, 10, nullptr);
        worksheet_set_column(position_sheet, 3, 14, 5, nullptr);
        worksheet_set_column(position_sheet, 15, 18, 14, nullptr);
    });
}

IoResult ExportTableXlsx(const std::string &sheet_name, const exporting::Row &header,
                         const std::vector<exporting::Row> &rows, const std::string &path)
{
    return BuildWorkbook(path, [&](Book &book) {
        lxw_worksheet *sheet = book.AddSheet(sheet_name.c_str());
        WriteRow(
            book, sheet, 0, header, [](std::size_t) { return std::string("表头"); }, book.bold);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const exporting::Row &row = rows[r];
            WriteRow(book, sheet, static_cast<lxw_row_t>(r + 1), row, [&](std::size_t column) {
                return "第" + std::to_string(r + 1) + "行的“" + header[column].text + "”";
            });
        }
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(header.size() - 1), 16, nullptr);
    });
}

} // namespace rebound

#include "export/export_rows.h"
#include "export/project_export.h"
#include "export/project_summary.h"

#include "core/io/atomic_write.h"
#include "core/model/number_text.h"
#include "core/system/error_text.h"
#include "core/system/system.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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

void WriteRow(lxw_worksheet *sheet, lxw_row_t row, const exporting::Row &cells, NumberFormats &formats,
              std::vector<std::string> &warnings, const Describe &describe, lxw_format *text_format = nullptr)
{
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        const exporting::Cell &cell = cells[c];
        if (cell.is_number && std::isfinite(cell.number)) {
            worksheet_write_number(sheet, row, col, cell.number, formats.For(cell.decimals));
            continue;
        }
        // Spreadsheet programs refuse a numeric cell that is not a finite
        // number: NaN and the infinities go as the texts info writes.
        std::string text = cell.is_number ? ShortestText(static_cast<float>(cell.number)) : cell.text;
        if (CutToCharacters(text, kMaxCellCharacters))
            warnings.push_back(describe(c) + "超过" + std::to_string(kMaxCellCharacters) + "个字符，表格中只保留前" +
                               std::to_string(kMaxCellCharacters) + "个");
        worksheet_write_string(sheet, row, col, text.c_str(), text_format);
    }
}

// Header row, then one row per zone or position, in order (the library
// keeps only the current row); rows name their zone in the first column
// (its number) and, on the position sheet, the position in the third.
void WriteTable(lxw_worksheet *sheet, const exporting::Row &header,
                const std::function<void(const exporting::RowSink &)> &for_each_row, NumberFormats &formats,
                lxw_format *bold, std::vector<std::string> &warnings, bool positions)
{
    WriteRow(
        sheet, 0, header, formats, warnings, [](std::size_t) { return std::string("表头"); }, bold);
    lxw_row_t next = 1;
    for_each_row([&](const exporting::Row &row) {
        const Describe describe = [&](std::size_t column) {
            std::string where = "第" + FixedText(row[0].number, 0) + "个测区";
            if (positions)
                where += "第" + FixedText(row[2].number, 0) + "个测位";
            return where + "的“" + header[column].text + "”";
        };
        WriteRow(sheet, next++, row, formats, warnings, describe);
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

std::string LibraryErrorText(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "内存不足";
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "无法写临时文件";
    default:
        return "生成表格时出错（错误码" + std::to_string(static_cast<int>(error)) + "）";
    }
}

} // namespace

namespace {

using Sheets = std::function<void(lxw_workbook *book, NumberFormats &formats, lxw_format *bold,
                                  std::vector<std::string> &warnings)>;

// Builds a workbook with `add_sheets` and puts it in place of `path`.
IoResult BuildWorkbook(const std::string &path, const Sheets &add_sheets)
{
    // The library writes the workbook into a file without a name, which
    // then replaces the target like every other output (old file kept on a
    // failure, mode kept, a link followed; a pipe or a device written
    // through). Rows go out as they are written (constant memory), through
    // the library's own unnamed temporary files: nothing is left behind
    // however the process ends.
    const int built = OpenAnonymousTemporary();
    if (built < 0)
        return IoResult::Failure("电子表格[" + path + "]无法生成：无法创建临时文件：" + SystemErrorText(errno));
    FdCloser closer{built};
    const std::string built_name = sys::DescriptorPath(built);
    std::error_code ignored;
    std::string tmpdir = std::filesystem::temp_directory_path(ignored).string();
    std::vector<std::string> warnings;
    lxw_error error = LXW_NO_ERROR;
    {
        QuietStderr quiet;
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir.empty() ? nullptr : tmpdir.data();
        lxw_workbook *book = workbook_new_opt(built_name.c_str(), &options);
        if (!book)
            return IoResult::Failure("电子表格[" + path + "]无法生成：内存不足");
        NumberFormats formats(book);
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        add_sheets(book, formats, bold, warnings);
        error = workbook_close(book);
    }
    if (error != LXW_NO_ERROR)
        return IoResult::Failure("电子表格[" + path + "]无法生成：" + LibraryErrorText(error));
    const IoResult written = CopyFileAtomically(path, built);
    if (!written)
        return written;
    if (warnings.empty())
        return IoResult::Success();
    std::string notice = "电子表格[" + path + "]：";
    for (std::size_t i = 0; i < warnings.size(); ++i)
        notice += (i ? "；" : "") + warnings[i];
    return IoResult::Notice(notice);
}

} // namespace

IoResult ExportXlsx(const ReboundFile &project, const std::string &path)
{
    using namespace exporting;
    return BuildWorkbook(path, [&project](lxw_workbook *book, NumberFormats &formats, lxw_format *bold,
                                          std::vector<std::string> &warnings) {
        lxw_worksheet *header_sheet = workbook_add_worksheet(book, "工程");
        const std::vector<Row> project_rows = ProjectRows(project);
        for (std::size_t r = 0; r < project_rows.size(); ++r) {
            const Row &row = project_rows[r];
            WriteRow(header_sheet, static_cast<lxw_row_t>(r), row, formats, warnings,
                     [&row](std::size_t) { return "工程的“" + row[0].text + "”"; });
        }
        worksheet_set_column(header_sheet, 0, 0, 22, bold);
        worksheet_set_column(header_sheet, 1, 1, 36, nullptr);

        lxw_worksheet *zone_sheet = workbook_add_worksheet(book, "测区");
        WriteTable(
            zone_sheet, ZoneHeader(), [&](const RowSink &sink) { ForEachZoneRow(project, sink); }, formats, bold,
            warnings, false);
        worksheet_set_column(zone_sheet, 1, 4, 16, nullptr);

        lxw_worksheet *position_sheet = workbook_add_worksheet(book, "测位");
        WriteTable(
            position_sheet, PositionHeader(), [&](const RowSink &sink) { ForEachPositionRow(project, sink); }, formats,
            bold, warnings, true);
        worksheet_set_column(position_sheet, 0, 2, 10, nullptr);
        worksheet_set_column(position_sheet, 3, 14, 5, nullptr);
        worksheet_set_column(position_sheet, 15, 18, 14, nullptr);
    });
}

IoResult ExportTableXlsx(const std::string &sheet_name, const exporting::Row &header,
                         const std::vector<exporting::Row> &rows, const std::string &path)
{
    return BuildWorkbook(
        path, [&](lxw_workbook *book, NumberFormats &formats, lxw_format *bold, std::vector<std::string> &warnings) {
            lxw_worksheet *sheet = workbook_add_worksheet(book, sheet_name.c_str());
            WriteRow(
                sheet, 0, header, formats, warnings, [](std::size_t) { return std::string("表头"); }, bold);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const exporting::Row &row = rows[r];
                WriteRow(sheet, static_cast<lxw_row_t>(r + 1), row, formats, warnings, [&](std::size_t column) {
                    return "第" + std::to_string(r + 1) + "行的“" + header[column].text + "”";
                });
            }
            worksheet_freeze_panes(sheet, 1, 0);
            worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(header.size() - 1), 16, nullptr);
        });
}

} // namespace rebound

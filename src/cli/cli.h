#pragma once
// rebound-cli: batch work on project, zone and instrument files from
// scripts. RunCli holds everything but the process itself, so tests drive
// it with string streams and a pinned date.

#include "core/model/date_provider.h"
#include "core/model/tansy_string.h"
#include "export/export_rows.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rebound {
class ReboundFile;
struct IoResult;
} // namespace rebound

namespace rebound::cli {

struct ParsedArgs;

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1, // an input or output failed, or a calculation was refused
    kExitUsage = 2,   // wrong usage
};

struct CliContext {
    std::ostream &out;
    std::ostream &err;
    // Today's date text for new projects and zones.
    const DateProvider &dates;
    // The test date text of an instrument file: its creation date as the
    // locale writes a short date. Asked before the file is read.
    std::function<TansyString(const std::string &path)> instrument_test_date;
    // The base directory, where the report command looks for
    // "Setting/Config.ini" and the template directories; empty: the working
    // directory when it holds the program's files, else the per-user data
    // directory, as the window.
    std::string base_dir = {};
    // The directory whose "report" holds the templates the package ships,
    // looked in for the default template when the base directory has
    // none; empty: "../share/rebound" beside the executable.
    std::string shipped_data_dir = {};
    // The subcommand being run, set by RunCli: a usage error shows its usage.
    std::string command = {};
    // The report command run in this process (the tests give RunReport);
    // null: it runs in the drawing back-end, loaded when first needed, so
    // that no other command loads the GUI libraries.
    int (*report)(const ParsedArgs &args, CliContext &context) = nullptr;
    // The spreadsheet writer used in this process (the tests give
    // ExportXlsx); null: the spreadsheet back-end, loaded when first needed.
    IoResult (*write_xlsx)(const ReboundFile &project, const std::string &path) = nullptr;
    // Likewise for the summary's one-sheet table (the tests give ExportTableXlsx).
    IoResult (*write_table_xlsx)(const std::string &sheet, const exporting::Row &header,
                                 const std::vector<exporting::Row> &rows, const std::string &path) = nullptr;
    // Whether `err` is a terminal: batches show their progress there.
    bool err_is_terminal = false;
    // Set for each input of a batch: JSON results then name their input.
    bool in_batch = false;
};

// `args` without the program name.
// `context` with other streams, every other field as it is: for a run
// whose output and messages are gathered before they are passed on.
inline CliContext WithStreams(const CliContext &context, std::ostream &out, std::ostream &err)
{
    return {out,
            err,
            context.dates,
            context.instrument_test_date,
            context.base_dir,
            context.shipped_data_dir,
            context.command,
            context.report,
            context.write_xlsx,
            context.write_table_xlsx,
            context.err_is_terminal,
            context.in_batch};
}

int RunCli(const std::vector<std::string> &args, CliContext &context);

// The usage text (UTF-8), every subcommand with its synopsis.
std::string UsageText();
// One subcommand's usage: its synopsis, what it does, its operands and
// options. Empty for a name that is no subcommand.
std::string CommandUsageText(const std::string &name);
// "rebound-cli VERSION".
std::string VersionText();

} // namespace rebound::cli

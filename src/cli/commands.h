#pragma once
// The subcommands of rebound-cli, one file each, and the helpers they share.

#include "cli/arguments.h"
#include "cli/cli.h"
#include "core/model/change_record.h"

#include <string>
#include <vector>

namespace rebound::cli {

struct OptionHelp {
    const char *option; // as written, with its value: "-o 输出.prj"
    const char *text;
};

// How a command takes several inputs (cli/batch.h).
struct BatchSpec {
    const char *extension = nullptr; // the outputs' extension, e.g. ".csv"; nullptr: one input only
    bool in_place = false;           // --in-place is offered (calc)
    // false: one input after another on the calling thread (reports lay out
    // text with the one application of the process).
    bool parallel = true;
    // The values --format takes, each the extension of its outputs without
    // the dot ("pdf"); the extension above is the default. Empty: no --format.
    std::vector<const char *> formats = {};
};

struct CliCommand {
    const char *name;
    const char *synopsis; // the arguments, as the usage text shows them
    const char *summary;  // one line
    OptionSpec options;
    int (*run)(const ParsedArgs &args, CliContext &context);
    std::vector<OptionHelp> help = {}; // the command's own usage: its operands and options
    BatchSpec batch = {};
};

// Every subcommand, in the order the usage text lists them.
const std::vector<CliCommand> &Commands();
const CliCommand &CommandNamed(const std::string &name); // one of Commands()

// The extension of the outputs: the one --format names (letter case
// ignored), or the command's own. Empty after reporting a --format the
// command does not write.
std::string OutputExtension(const ParsedArgs &args, const CliCommand &command, CliContext &context, int &exit_code);

int RunInfo(const ParsedArgs &args, CliContext &context);
int RunCalc(const ParsedArgs &args, CliContext &context);
int RunImport(const ParsedArgs &args, CliContext &context);
int RunExport(const ParsedArgs &args, CliContext &context);
int RunExportXlsx(const ParsedArgs &args, CliContext &context);
int RunExportCsv(const ParsedArgs &args, CliContext &context);
int RunReport(const ParsedArgs &args, CliContext &context);
int RunSet(const ParsedArgs &args, CliContext &context);
int RunSummary(const ParsedArgs &args, CliContext &context);
int RunHistory(const ParsedArgs &args, CliContext &context);

// Who and when for the change record's entries a command adds: --person,
// else the login's name, and now.
RecordStamp CommandStamp(const ParsedArgs &args);

// Loads a project file. A large file read by a one-input run first prepares
// the heap for it (sys::PrepareHeapForRead).
// Entries the load adds (an outside change found) carry `stamp`. What the
// load noticed (bytes it could not read, data changed outside the program)
// goes to stderr as a note; the command goes on.
IoResult LoadProject(ReboundFile &project, const std::string &path, const CliContext &context,
                     const RecordStamp *stamp = nullptr);

// One line on stderr; kExitFailure.
int Fail(CliContext &context, const std::string &message);
// The problem and the usage text on stderr (the running command's own, when
// one runs); kExitUsage.
int UsageError(CliContext &context, const std::string &message);
// The value of a required option, or nullptr after reporting its absence.
const std::string *RequiredOption(const ParsedArgs &args, const std::string &option, CliContext &context,
                                  int &exit_code);

} // namespace rebound::cli

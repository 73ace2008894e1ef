#pragma once
// What every command checks about its output before it writes: "-" is
// standard output, an output is never one of the inputs, and a project
// whose tail was not read is not saved over without being asked to.

#include "cli/commands.h"

#include <optional>
#include <string>
#include <vector>

namespace rebound {
class ReboundFile;
}

namespace rebound::cli {

// The path to write for `-o VALUE`: "-" is standard output (written
// straight through, whatever it is open on).
std::string OutputPath(const std::string &given);

// Whether two names are the same file (device and inode; links followed).
bool SameFile(const std::string &a, const std::string &b);

// kExitOk, or a usage error naming both when `output` is the same file as
// one of `inputs` (directly, through a symbolic link or a hard link);
// `hint` ends the message (the way to do it instead).
int RefuseOutputOverInput(const std::string &output, const std::vector<std::string> &inputs, CliContext &context,
                          const std::string &hint = {});

// Creates the folder of --out-dir when it is missing: kExitOk, or exit 1
// saying what the name really is (a link to nowhere, a file) or the
// system's reason.
int MakeOutputFolder(const std::string &folder, CliContext &context);

// Whether `path` is written straight through rather than replaced: standard
// output, a name of one of the process's descriptors, a FIFO, a character
// device or a socket. Such an output has no extension to go by.
bool IsSpecialOutput(const std::string &path);

// The path to write for the required `-o`, once it is known not to be one of
// `inputs`; nothing when it is missing or refused, the exit status in `code`.
std::optional<std::string> CheckedOutput(const ParsedArgs &args, const std::vector<std::string> &inputs,
                                         CliContext &context, int &code);

// A failed input's messages (its lines on stderr) as one text, for its
// JSON line {"file","error"}.
std::string JsonErrorText(const std::string &err);

// Runs the one-input command `run` under --json: its messages go to stderr
// as ever, and a failure also gives the input's {"file","error"} line on
// stdout, as each input of a batch does.
int RunWithJsonErrorLine(const ParsedArgs &args, CliContext &context, int (*run)(const ParsedArgs &, CliContext &));

// A project read from `input` whose bytes after the last zone could not be
// read would lose them when saved. Over its own file that is refused (exit
// 1, with the reason) unless --drop-unknown was given; to another file it
// goes ahead and says the bytes were not carried. kExitOk to go on.
int CheckUnreadTail(const ReboundFile &project, const std::string &input, const std::string &output,
                    const ParsedArgs &args, CliContext &context);
// The one way a command that changed the project read from `input` writes
// it to `path`: the unread-bytes check above, then the save, a failure
// told on stderr. kExitOk when written.
int SaveProject(const ReboundFile &project, const std::string &input, const std::string &path, const ParsedArgs &args,
                CliContext &context);

} // namespace rebound::cli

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
// one of `inputs` (directly, through a symbolic link or a hard link).
int RefuseOutputOverInput(const std::string &output, const std::vector<std::string> &inputs, CliContext &context);

// The path to write for the required `-o`, once it is known not to be one of
// `inputs`; nothing when it is missing or refused, the exit status in `code`.
std::optional<std::string> CheckedOutput(const ParsedArgs &args, const std::vector<std::string> &inputs,
                                         CliContext &context, int &code);

// A project read from `input` whose bytes after the last zone could not be
// read would lose them when saved. Over its own file that is refused (exit
// 1, with the reason) unless --drop-unknown was given; to another file it
// goes ahead and says the bytes were not carried. kExitOk to go on.
int CheckUnreadTail(const ReboundFile &project, const std::string &input, const std::string &output,
                    const ParsedArgs &args, CliContext &context);

} // namespace rebound::cli

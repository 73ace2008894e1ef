#pragma once
// Several inputs in one process: `calc`, `report`, `export-csv` and
// `export-xlsx` take IN... with --out-dir DIR (same file names, the
// command's extension) or, for calc, --in-place. Each input runs as the
// single-input command would, with its own output; what it prints is kept
// and written in the order of the inputs. A failing input is reported and
// the others still finish; the exit status is that of the worst input.
// The batch options are read here and nowhere else.

#include "cli/commands.h"

namespace rebound::cli {

// Whether the arguments ask for a batch: --out-dir, --in-place, or more
// than one input.
bool WantsBatch(const ParsedArgs &args);

// Runs `command` once per input. Usage problems (no input, --out-dir with
// -o or with --in-place, two inputs that would write the same file) are
// reported before any input is touched.
int RunBatch(const CliCommand &command, const ParsedArgs &args, CliContext &context);

} // namespace rebound::cli

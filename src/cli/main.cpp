// rebound-cli: the process around RunCli. The locale's date texts and the
// report command come from back-ends loaded on demand (cli/backends.h), so
// a command that draws nothing loads neither Qt nor the report engine.

#include "cli/backends.h"
#include "cli/cli.h"
#include "cli/interrupts.h"
#include "core/system/system.h"

#include <iostream>

int main(int argc, char **argv)
{
    using namespace rebound;
    // Large outputs (info of a large project) go out in big writes.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Only the report command starts Qt Gui (in the draw back-end), the one
    // part that needs a runtime folder; for the others making and removing
    // one would cost a few milliseconds of every run. Before the
    // spreadsheet folder changes TMPDIR: this one lies in the temporary
    // directory itself.
    if (!args.empty() && args.front() == "report")
        cli::UsePrivateRuntimeFolder();
    if (!args.empty() && (args.front() == "export-xlsx" || args.front() == "summary"))
        cli::UsePrivateWorkFolder();
    cli::HandleInterrupts();
    const cli::OnDemandDates dates(std::cerr);
    cli::CliContext context{std::cout, std::cerr, dates,
                            [&dates](const std::string &path) { return dates.FileDate(path); }};
    context.err_is_terminal = sys::IsTerminal(2);
    return cli::RunCli(args, context);
}

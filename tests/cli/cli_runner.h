#pragma once
// Runs rebound-cli's commands in the test's own process, as main() does but
// with fixed dates, captured streams and the spreadsheet writers linked in
// (so no back-end is loaded).

#include "cli/cli.h"
#include "core/model/date_provider.h"
#include "export/project_export.h"
#include "export/project_summary.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rebound::test {

inline const FixedDateProvider kToday("2026/12/11");

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// `adjust` may set more of the context before the command runs.
inline Outcome RunCliInProcess(const std::vector<std::string> &args, const DateProvider &dates = kToday,
                               const std::function<void(cli::CliContext &)> &adjust = {})
{
    std::ostringstream out;
    std::ostringstream err;
    cli::CliContext context{out, err, dates, [](const std::string &) { return TansyString("2009/03/14"); }};
    context.write_xlsx = ExportXlsx;
    context.write_table_xlsx = ExportTableXlsx;
    if (adjust)
        adjust(context);
    const int code = cli::RunCli(args, context);
    return {code, out.str(), err.str()};
}

} // namespace rebound::test

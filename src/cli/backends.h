#pragma once
// rebound-cli itself links neither Qt nor the report engine, so a command
// that draws nothing starts without loading them. Two back-ends, loaded on
// demand from beside the executable (or from the installed library
// directory), hold what needs Qt:
//   rebound-cli-locale.so  date texts as the user's locale writes them
//                          (Qt Core), asked for only when a command makes
//                          a new project or zone or imports an instrument file;
//   rebound-cli-draw.so    the report command (Qt Gui, offscreen);
//   rebound-cli-xlsx.so    the spreadsheet writer, whose library pulls in
//                          a cryptography library every start would pay for.

#include "cli/cli.h"
#include "core/model/date_provider.h"

#include <memory>
#include <mutex>
#include <string>

namespace rebound::cli {

struct ParsedArgs;

// What the locale back-end gives.
class LocaleTexts {
public:
    virtual ~LocaleTexts() = default;
    // Today's short date in code-page bytes.
    virtual TansyString Today() const = 0;
    // The creation date of a file as the locale writes a short date, else today's.
    virtual TansyString FileDate(const std::string &path) const = 0;
};

// The entry points each back-end exports (C names, C++ types: the
// back-ends are built with the executable, never mixed across builds).
using LocaleTextsEntry = LocaleTexts *(*)();
using ReportEntry = int (*)(const ParsedArgs &args, CliContext &context);
inline constexpr const char *kLocaleBackend = "rebound-cli-locale.so";
inline constexpr const char *kLocaleEntry = "rebound_cli_locale_texts";
inline constexpr const char *kDrawBackend = "rebound-cli-draw.so";
inline constexpr const char *kDrawEntry = "rebound_cli_report";
using XlsxEntry = IoResult (*)(const ReboundFile &project, const std::string &path);
inline constexpr const char *kXlsxBackend = "rebound-cli-xlsx.so";
inline constexpr const char *kXlsxEntry = "rebound_cli_write_xlsx";
// The summary across projects as one sheet (export/project_summary.h).
inline constexpr const char *kTableXlsxEntry = "rebound_cli_write_table_xlsx";

// The address of `entry` in back-end `file`, loaded once per process, or
// nullptr with the reason (Chinese, naming the file) in `error`.
void *BackendEntry(const char *file, const char *entry, std::string &error);

// Today's date and file dates from the locale back-end, loaded on the first
// question; today's text is computed once per process. When the back-end
// cannot be loaded the texts fall back to ISO dates (yyyy-MM-dd) from the C
// library and the reason is written to `err` once.
class OnDemandDates final : public DateProvider {
public:
    explicit OnDemandDates(std::ostream &err) : err_(err) {}
    TansyString Today() const override;
    TansyString FileDate(const std::string &path) const;

private:
    const LocaleTexts *Texts() const;

    std::ostream &err_;
    mutable std::once_flag loaded_;
    mutable std::unique_ptr<LocaleTexts> texts_;
    mutable std::once_flag today_once_;
    mutable TansyString today_;
};

// The report command: in this process when the context carries it (tests),
// else from the drawing back-end.
int RunReportCommand(const ParsedArgs &args, CliContext &context);

} // namespace rebound::cli

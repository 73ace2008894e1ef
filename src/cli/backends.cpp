/*
 * Loads the Qt-linked back-end modules on demand and hands out their entry points. OnDemandDates
 * asks the locale back-end for date texts and falls back to an ISO date cut from the local time
 * stamp. RunReportCommand runs the report through the context's in-process hook or through the
 * draw back-end. A loaded module handle is kept in a process-wide map under one mutex; a failed
 * load leaves the entry null, so a later call tries again.
 */
#include "cli/backends.h"

#include "cli/commands.h"
#include "core/io/program_dirs.h"
#include "core/io/record_stamp.h"
#include "core/system/system.h"

#include <map>
#include <ostream>

#ifndef REBOUND_BACKEND_DIR
// Appended to the executable's own directory, so an installed layout is found relative to the
// binary; a build may define its own value.
#define REBOUND_BACKEND_DIR "../lib/rebound"
#endif

namespace rebound::cli {

namespace {

// A function-local static, so the mutex exists before its first use whatever the static
// initialisation order.
std::mutex &LoadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Relies on the local time stamp beginning with yyyy-MM-dd.
TansyString IsoToday()
{
    // The date part of the local time stamp, "2026-12-13".
    return TansyString(LocalTimeStamp().substr(0, 10));
}

} // namespace

void *BackendEntry(const char *file, const char *entry, std::string &error)
{
    // The lock is held for the whole lookup, so two threads never load the same file twice.
    const std::lock_guard lock(LoadMutex());
    static std::map<std::string, void *> handles;
    // The map entry is created null on the first request; the reference writes a successful load
    // straight back into the map.
    void *&handle = handles[file];
    // Beside the executable (the build tree) or in the library directory
    // relative to it (installed), never through the working directory or a
    // path compiled from the build.
    std::string here = ExecutableDir();
    if (here.empty())
        here = ".";
    const std::string candidates[] = {here + "/" + file, here + "/" REBOUND_BACKEND_DIR "/" + file};
    std::string reasons;
    for (const std::string &path : candidates) {
        if (handle)
            break;
        if (!sys::Exists(path))
            continue;
        std::string reason;
        handle = sys::LoadModule(path, reason);
        // Only candidates that exist add a reason, so an empty list means neither path was there.
        if (!handle)
            reasons += "；" + reason;
    }
    if (!handle) {
        error = std::string("无法加载组件[") + file + "]：在" + candidates[0] + "与" + candidates[1] + "都" +
                (reasons.empty() ? "找不到" : "无法打开" + reasons);
        return nullptr;
    }
    // A missing symbol leaves the module loaded and cached.
    void *address = sys::ModuleSymbol(handle, entry);
    if (!address)
        error = std::string("组件[") + file + "]缺少入口" + entry;
    return address;
}

const LocaleTexts *OnDemandDates::Texts() const
{
    // The attempt is made once even when it fails, so the fallback notice is written once and
    // texts_ stays null afterwards.
    std::call_once(loaded_, [this] {
        std::string error;
        if (const auto create = reinterpret_cast<LocaleTextsEntry>(BackendEntry(kLocaleBackend, kLocaleEntry, error)))
            texts_.reset(create());
        else
            err_ << "rebound-cli：" << error << "；日期按yyyy-MM-dd书写\n";
    });
    return texts_.get();
}

TansyString OnDemandDates::Today() const
{
    // One process is one short run: the date it starts on is its today.
    std::call_once(today_once_, [this] {
        const LocaleTexts *texts = Texts();
        today_ = texts ? texts->Today() : IsoToday();
    });
    return today_;
}

TansyString OnDemandDates::FileDate(const std::string &path) const
{
    const LocaleTexts *texts = Texts();
    // Without the locale back-end a file's date is today's date.
    return texts ? texts->FileDate(path) : Today();
}

int RunReportCommand(const ParsedArgs &args, CliContext &context)
{
    if (context.report)
        return context.report(args, context);
    std::string error;
    const auto run = reinterpret_cast<ReportEntry>(BackendEntry(kDrawBackend, kDrawEntry, error));
    if (!run)
        return Fail(context, error);
    return run(args, context);
}

} // namespace rebound::cli

#include "cli/interrupts.h"

#include "cli/work_folder.h"
#include "core/system/system.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace rebound::cli {

namespace {

// The process has one batch at most; these are read only by the waiting thread.
std::atomic<std::size_t> batch_files{0};
std::atomic<std::size_t> batch_finished{0};
// The spreadsheet library's work folder, when this run has one.
std::string work_folder;

void RemoveWorkFolder()
{
    if (!work_folder.empty())
        sys::RemoveFolder(work_folder);
}

[[noreturn]] void EndOn(int signal, int saved_stderr)
{
    RemoveWorkFolder();
    std::string line = "rebound-cli：已中断（信号" + std::to_string(signal) + "）";
    if (const std::size_t files = batch_files.load())
        line += "，已完成" + std::to_string(batch_finished.load()) + "/" + std::to_string(files) + "个文件";
    line += "\n";
    sys::WriteAndEnd(saved_stderr, line, 128 + signal);
}

} // namespace

void HandleInterrupts()
{
    (void)sys::HandleStopSignals(EndOn);
}

void UsePrivateWorkFolder()
{
    std::error_code ignored;
    const std::string base = std::filesystem::temp_directory_path(ignored).string();
    work_folder = MakeWorkFolder(base.empty() ? std::string("/tmp") : base);
    if (work_folder.empty())
        return; // the library works in the temporary directory itself
    sys::SetEnvironment("TMPDIR", work_folder);
    std::atexit(RemoveWorkFolder);
}

void NoteBatchStarted(std::size_t files)
{
    batch_finished = 0;
    batch_files = files;
}

void NoteBatchFileFinished()
{
    ++batch_finished;
}

} // namespace rebound::cli

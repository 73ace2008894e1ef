#include "cli/interrupts.h"

#include "cli/work_folder.h"
#include "core/io/atomic_write.h"
#include "core/system/system.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace rebound::cli {

namespace {

// The process has one batch at most; these are read only by the waiting thread.
std::atomic<std::size_t> batch_files{0};
// The files put in place before the batch began (sys::FilesPlaced).
std::atomic<std::size_t> placed_before_batch{0};
// The spreadsheet library's work folder, when this run has one.
std::string work_folder;
// Qt's runtime folder of this run.
std::string runtime_folder;

void RemoveWorkFolder()
{
    if (!work_folder.empty())
        sys::RemoveFolder(work_folder);
}

void RemoveRuntimeFolder()
{
    if (!runtime_folder.empty())
        sys::RemoveFolder(runtime_folder);
}

[[noreturn]] void EndOn(int signal, int saved_stderr)
{
    RemoveWorkFolder();
    RemoveRuntimeFolder();
    std::string line = "rebound-cli：已中断（信号" + std::to_string(signal) + "）";
    // Counted as each file is put in place, and none is being put in place
    // now: exactly the outputs written.
    if (const std::size_t files = batch_files.load()) {
        const std::size_t done = sys::FilesPlaced() - placed_before_batch.load();
        line += "，已完成" + std::to_string(done) + "/" + std::to_string(files) + "个文件";
    }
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
    work_folder = MakeWorkFolder(TemporaryDirectory());
    if (work_folder.empty())
        return; // the library works in the temporary directory itself
    sys::SetEnvironment("TMPDIR", work_folder);
    std::atexit(RemoveWorkFolder);
}

void UsePrivateRuntimeFolder()
{
    runtime_folder = sys::MakeUniqueFolder(TemporaryDirectory(), "rebound-runtime-");
    if (runtime_folder.empty())
        return; // Qt makes its own, as it would anyway
    sys::SetEnvironment("XDG_RUNTIME_DIR", runtime_folder);
    std::atexit(RemoveRuntimeFolder);
}

void NoteBatchStarted(std::size_t files)
{
    placed_before_batch = sys::FilesPlaced();
    batch_files = files;
}

} // namespace rebound::cli

#include "cli/interrupts.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace rebound::cli {

namespace {

// The process has one batch at most; these are read only by the waiting thread.
std::atomic<std::size_t> batch_files{0};
std::atomic<std::size_t> batch_finished{0};
// Standard error as the process started: the spreadsheet writer points
// descriptor 2 elsewhere for a while to silence its library.
int saved_stderr = STDERR_FILENO;
// The spreadsheet library's work folder, when this run has one.
std::string work_folder;

// Empties and removes the work folder. A file the library names in it
// while this runs keeps rmdir from succeeding and is removed on the next
// round; once the folder is gone, no file can be made in it.
void RemoveWorkFolder()
{
    if (work_folder.empty())
        return;
    for (int round = 0; round < 1000; ++round) {
        if (DIR *folder = ::opendir(work_folder.c_str())) {
            while (const dirent *entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    ::unlink((work_folder + "/" + name).c_str());
            }
            ::closedir(folder);
        }
        if (::rmdir(work_folder.c_str()) == 0 || errno != ENOTEMPTY)
            return;
    }
}

[[noreturn]] void EndOn(int signal)
{
    RemoveWorkFolder();
    std::string line = "rebound-cli：已中断（信号" + std::to_string(signal) + "）";
    if (const std::size_t files = batch_files.load())
        line += "，已完成" + std::to_string(batch_finished.load()) + "/" + std::to_string(files) + "个文件";
    line += "\n";
    (void)!::write(saved_stderr, line.data(), line.size());
    // No exit handlers: the other threads may be anywhere.
    ::_exit(128 + signal);
}

} // namespace

void HandleInterrupts()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&signals, signal);
    }
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    if (const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3); copy >= 0)
        saved_stderr = copy;
    std::thread([signals] {
        int signal = 0;
        while (::sigwait(&signals, &signal) != 0) {
        }
        EndOn(signal);
    }).detach();
}

void UsePrivateWorkFolder()
{
    std::error_code ignored;
    std::string base = std::filesystem::temp_directory_path(ignored).string();
    std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/rebound-xlsx-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return; // the library works in the temporary directory itself
    work_folder = pattern;
    ::setenv("TMPDIR", work_folder.c_str(), 1);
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

// The system seam on Linux: what replacing a file needs beyond plain file
// calls (who may write it, whose temporaries lie in a folder), and the stop
// signals, which wait while an output takes its name.

#include "core/system/system.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace rebound::sys {

namespace {

// Shared by every thread that places a file and the thread that waits for
// the stop signals. Made once and never destroyed: the signal thread may
// still use it while the exit handlers run.
struct Placing {
    std::mutex mutex;
    std::condition_variable idle;
    int under_way = 0;
    bool stopping = false;
    std::atomic<std::size_t> placed{0};
};

} // namespace

} // namespace rebound::sys

// The one state of the process. The command-line tool's back-ends are
// modules with copies of the core of their own: each finds the executable's
// by this name (exported by rebound-cli), so that a file a back-end puts in
// place holds back the stop signals too and is counted once.
extern "C" __attribute__((visibility("default"))) void *rebound_sys_placing_state()
{
    static auto *const state = new rebound::sys::Placing;
    return state;
}

namespace rebound::sys {

namespace {

Placing &PlacingState()
{
    static Placing *const state = [] {
        using Entry = void *(*)();
        void *shared = ::dlsym(RTLD_DEFAULT, "rebound_sys_placing_state");
        const Entry entry = shared ? reinterpret_cast<Entry>(shared) : &rebound_sys_placing_state;
        return static_cast<Placing *>(entry());
    }();
    return *state;
}

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

} // namespace

int CheckWritable(const std::string &path)
{
    // The effective user, as the kernel judges an open for writing.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS);
}

bool OpensToAppend(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_APPEND) != 0;
}

long long Position(int fd)
{
    return static_cast<long long>(::lseek(fd, 0, SEEK_CUR));
}

int Truncate(int fd, std::uint64_t size)
{
    int result;
    do {
        result = ::ftruncate(fd, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result;
}

std::vector<std::string> FolderEntries(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *listing = ::opendir(directory.c_str());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

PlacingFile::PlacingFile()
{
    static_assert(sizeof(sigset_t) <= sizeof(saved_mask_));
    // A process without HandleStopSignals (the window) gets a stop signal
    // on any thread that has not blocked it; in a single thread this is
    // enough, and the signal lands once the file is in place.
    const sigset_t signals = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, reinterpret_cast<sigset_t *>(saved_mask_));
    Placing &state = PlacingState();
    std::unique_lock lock(state.mutex);
    // The run is ending: this file is not started; the process ends while
    // it waits here.
    while (state.stopping)
        state.idle.wait(lock);
    ++state.under_way;
}

PlacingFile::~PlacingFile()
{
    Placing &state = PlacingState();
    {
        const std::lock_guard lock(state.mutex);
        if (--state.under_way == 0)
            state.idle.notify_all();
    }
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t *>(saved_mask_), nullptr);
}

void PlacingFile::Placed()
{
    ++PlacingState().placed;
}

std::size_t FilesPlaced()
{
    return PlacingState().placed.load();
}

bool HandleStopSignals(StopHandler stop)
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
        return false;
    int saved_stderr = STDERR_FILENO;
    if (const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3); copy >= 0)
        saved_stderr = copy;
    std::thread([signals, saved_stderr, stop = std::move(stop)] {
        int signal = 0;
        while (::sigwait(&signals, &signal) != 0) {
        }
        // Every file being put in place gets there first, and none starts
        // after: the count `stop` reads is final.
        Placing &state = PlacingState();
        std::unique_lock lock(state.mutex);
        state.stopping = true;
        state.idle.wait(lock, [&state] { return state.under_way == 0; });
        stop(signal, saved_stderr);
    }).detach();
    return true;
}

void WriteAndEnd(int fd, const std::string &text, int code)
{
    (void)!::write(fd, text.data(), text.size());
    ::_exit(code);
}

} // namespace rebound::sys

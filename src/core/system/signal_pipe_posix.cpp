// The stop signals as bytes in a pipe (sys::StopSignalPipe): a handler may
// do almost nothing, so it only writes the signal's number, and the event
// loop that reads the pipe does the rest in the ordinary way.

#include "core/system/system.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace rebound::sys {

namespace {

// The handler has nothing else to reach the pipe by.
std::atomic<int> g_stop_pipe_write{-1};

extern "C" void WriteStopSignal(int signal)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!::write(g_stop_pipe_write.load(), &byte, 1);
    errno = saved;
}

} // namespace

int StopSignalPipe()
{
    if (g_stop_pipe_write.load() >= 0)
        return -1;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    g_stop_pipe_write.store(ends[1]);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = WriteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return ends[0];
}

int ReadStopSignal(int pipe_fd)
{
    unsigned char byte = 0;
    ssize_t got;
    do {
        got = ::read(pipe_fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? byte : 0;
}

} // namespace rebound::sys

#pragma once
// The one door to the operating system for the core, the command-line tool
// and the exports: every call they make on files, descriptors, locks,
// signals, loadable modules, the heap and the user database goes through
// here. Today's behaviour lives in system_posix.cpp; another system gets a
// file of its own beside it, which CMake picks.
//
// Conventions, so that each system can keep them:
// - A file is an int descriptor of the C runtime (on Windows the CRT's,
//   wrapping a handle), owned by the caller and closed with Close.
// - A path is the name's bytes as this program holds them: as given on
//   POSIX, UTF-8 turned into a wide name inside the Windows implementation.
// - A failure answers -1 (or false, or an empty text) with the reason in
//   errno, as the C library's numbers, which SystemErrorText
//   (core/system/error_text.h) reads.
// - No system's own types (struct stat, sigset_t, HANDLE) cross this line.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace rebound::sys {

// ---------------------------------------------------------------- files

enum class FileType { Regular, Directory, Link, Fifo, CharacterDevice, Socket, Other };

// What the writers and the command line need to know of a file.
struct FileInfo {
    FileType type = FileType::Other;
    std::uint64_t size = 0;
    std::uint32_t permissions = 0; // the permission bits (07777) where the system has them
    // Who owns it, kept when a file is replaced where the system allows.
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    // Two names for one file have the same identity.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool SameFileAs(const FileInfo &other) const { return device == other.device && inode == other.inode; }
};

// A link is followed by Stat and StatOpen, described itself by StatLink.
bool Stat(const std::string &path, FileInfo &info);
bool StatLink(const std::string &path, FileInfo &info);
bool StatOpen(int fd, FileInfo &info);
// The name with every link resolved, or empty.
std::string ResolvedPath(const std::string &path);
bool Exists(const std::string &path);
// When the file was made, in seconds since 1970 (UTC), on the name's own
// bytes (a GBK name that is not UTF-8 is found); false where the file
// system does not keep it.
bool BirthTime(const std::string &path, std::int64_t &seconds);

// Opens for reading without waiting on a FIFO's writer or a device, so the
// caller can look at what it opened (StatOpen) before it reads.
int OpenToRead(const std::string &path);
// As read(2) and write(2), retried when a signal interrupts them.
long Read(int fd, char *data, std::size_t size);
long Write(int fd, const char *data, std::size_t size);
// At `offset`, leaving the file's position alone; retried likewise.
long ReadAt(int fd, char *data, std::size_t size, std::uint64_t offset);
long WriteAt(int fd, const char *data, std::size_t size, std::uint64_t offset);
// Back to the start of a file: 0, or -1.
int Rewind(int fd);
int Sync(int fd);
int Close(int fd);
// Another descriptor of the same open file.
int Duplicate(int fd);

// Opens a FIFO or a character device for writing, or connects to a socket
// (by the type in `info`).
int OpenSpecialToWrite(const std::string &path, const FileInfo &info);
// The descriptor a name of one of the process's own stands for
// ("/dev/fd/1", "/proc/self/fd/1", "/dev/stdout"), or -1 for any other name.
int DescriptorNamed(const std::string &path);
// A name by which another program reaches the open descriptor `fd`.
std::string DescriptorPath(int fd);

// A new file without a name in `directory`, open for reading and writing;
// -1 where the file system cannot make one (then a named one is needed).
int OpenUnnamedIn(const std::string &directory);
// Gives a file from OpenUnnamedIn the name `name` (which must not exist).
int LinkUnnamed(int fd, const std::string &name);
// Creates `path`, which must not exist yet, for reading and writing.
int CreateNew(const std::string &path);
// A new temporary in `directory` that goes when closed, however the
// process ends; where the system needs a name it exists only for a moment.
int OpenTemporary(const std::string &directory);
// Gives `fd` the permissions and, where allowed, the owner of `old`; a file
// system without them refuses, which the caller may ignore.
void KeepModeAndOwner(int fd, const FileInfo &old);
int Rename(const std::string &from, const std::string &to);
int Remove(const std::string &path);
// Flushes a directory's entries, so a rename survives a power cut; where
// the file system does not allow it nothing is lost.
void SyncDirectory(const std::string &directory);
// A new folder "<directory>/<prefix>XXXXXX" of this process's own: its
// name, or empty.
std::string MakeUniqueFolder(const std::string &directory, const std::string &prefix);
// Empties and removes a folder made by MakeUniqueFolder; a file named in it
// meanwhile is removed on the next round.
void RemoveFolder(const std::string &folder);

// Asks the system to map the pages of a fresh buffer now, in one call: a
// large buffer would otherwise take one page fault per 4 KiB, each far
// dearer than the copy it precedes. Only a hint; a failure is ignored.
void PrefaultForWriting(char *data, std::size_t size);

// ---------------------------------------------------------------- replacing files

// Whether the calling user may write the existing file `path`, judged as
// the shell's `>` judges it (root may write a read-only file): 0, or -1
// with errno (EACCES when the permissions or the owner forbid it, EROFS on
// a read-only file system).
int CheckWritable(const std::string &path);
// Whether the descriptor was opened to add at the end (O_APPEND).
bool OpensToAppend(int fd);
// Where the next write to `fd` goes: its offset, or -1.
long long Position(int fd);
// Cuts the open file `fd` to `size` bytes: 0, or -1.
int Truncate(int fd, std::uint64_t size);
// The names in `directory` (without "." and ".."); empty when it cannot
// be read.
std::vector<std::string> FolderEntries(const std::string &directory);

// The moment an output takes its name (the link, or the link and the
// rename over the old file): while one lives, the stop signals wait, in
// this thread and on the thread of HandleStopSignals, so that a run ended
// by one leaves the output in place or not at all, never a named
// temporary. Placed() counts it among the files put in place.
class PlacingFile {
public:
    PlacingFile();
    ~PlacingFile();
    PlacingFile(const PlacingFile &) = delete;
    PlacingFile &operator=(const PlacingFile &) = delete;
    void Placed();

private:
    unsigned char saved_mask_[128];
};
// How many files this process has put in place so far.
std::size_t FilesPlaced();

// ---------------------------------------------------------------- locks

// Creates `path` if need be and takes its lock without waiting: a
// descriptor holding it (released by Close, or by the system when the
// process dies), or -1 with errno EWOULDBLOCK when another holds it.
int LockFile(const std::string &path);
// Whether another process holds the lock of an existing lock file.
bool LockHeldByAnother(const std::string &path);

// ---------------------------------------------------------------- the process

int ProcessId();
// Whether a process `pid` is running (also one of another user).
bool ProcessExists(int pid);
// The running executable's full name, or empty.
std::string ExecutablePath();
// The login's full name (the user database's up to its first comma), else
// its login name; empty when the database does not know the user.
std::string UserFullName();
bool IsTerminal(int fd);
void SetEnvironment(const std::string &name, const std::string &value);

// The local time of `when` with its offset from UTC.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int utc_offset_minutes = 0;
};
LocalTime LocalTimeOf(std::time_t when);

// The signals that ask a run to stop (an interrupt, a termination, a hang-up
// of the terminal), except those the caller had ignored, are held back from
// every thread started afterwards and handed to `stop` on a thread of its
// own, once no file is being put in place (PlacingFile); standard error as
// it was then is `saved_stderr` there. False when they could not be held
// back.
using StopHandler = std::function<void(int signal, int saved_stderr)>;
bool HandleStopSignals(StopHandler stop);
// The same signals for a program with an event loop (the window), which
// ends as if asked to close: each gets a handler that writes the signal's
// number as one byte into a pipe, and the pipe's read end (non-blocking, for
// the loop to watch) is returned; -1 when it cannot be made. Ignored signals
// stay ignored. Once per process. (core/system/signal_pipe_posix.cpp)
int StopSignalPipe();
// The next signal number written to the pipe, 0 when none is waiting.
int ReadStopSignal(int pipe_fd);

// Writes to a descriptor and ends the process with `code` at once, without
// exit handlers (other threads may be anywhere).
[[noreturn]] void WriteAndEnd(int fd, const std::string &text, int code);

// Standard error pointed at the null device, for a library that prints its
// own English: the old descriptor, to give back to RestoreStandardError.
int SilenceStandardError();
void RestoreStandardError(int saved);

// Loads a module for good (it is never unloaded): its handle, or null with
// the loader's reason in `error`.
void *LoadModule(const std::string &path, std::string &error);
// The address of `entry` in a loaded module, or null.
void *ModuleSymbol(void *module, const char *entry);

// Readies the allocator for reading a file of `file_bytes`: the heap grown
// once by about three times the file and marked for large pages. Only where
// the allocator allows it; elsewhere nothing happens.
void PrepareHeapForRead(std::uintmax_t file_bytes);

} // namespace rebound::sys

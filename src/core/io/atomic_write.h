#pragma once
// Atomic replacement of a file.
//
// A file is written to a temporary file in the target's directory, every
// write and the close are checked, the data is flushed to the disk and only
// then renamed over the target. Whatever fails on the way, the temporary is
// removed and the old file stays byte for byte as it was.

#include "core/base/io_result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rebound {

// The calls the atomic writers make on the open output. The real ones go to
// the system; tests derive from this to fail part-way, as a full disk or a
// failing device would.
class FileOps {
public:
    virtual ~FileOps() = default;
    // As write(2): bytes written, or -1 with errno set.
    virtual long Write(int fd, const char *data, std::size_t size);
    // As fsync(2) and close(2): 0, or -1 with errno set.
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // As rename(2), of the named temporary over the old file: the moment
    // in which the stop signals wait.
    virtual int Rename(const std::string &from, const std::string &to);
};

// Whether `path` names an existing file the user may not write (its
// permissions, or another user's file): the writers refuse to replace it,
// with "文件[path]是只读的", as the shell's `>` refuses to write it.
bool IsReadOnlyFile(const std::string &path);

// Replaces (or creates) `path` with `bytes`. An existing file keeps its
// mode and, where the system allows it (root), its owner and group; a file
// the user may not write is refused (IsReadOnlyFile). A symbolic link is
// followed and the file it names is replaced.
//
// The temporary has no name while it is written (O_TMPFILE where the file
// system has it), so a process that dies part-way, by a signal or by the
// out-of-memory killer, leaves nothing behind; it gets a name only for the
// rename, and the stop signals wait while it has one. One named and left
// by a killed process is removed by the next write to its folder.
//
// Only a regular file is ever replaced. A target that is a FIFO, a
// character device or a socket (or a link to one) is written straight
// through, without a temporary or a rename, as is a name of one of the
// process's own descriptors ("/dev/fd/N", "/proc/self/fd/N", "/dev/stdout");
// a regular file behind one is cut after the new bytes.
IoResult WriteFileAtomically(const std::string &path, std::string_view bytes);
IoResult WriteFileAtomically(const std::string &path, std::string_view bytes, FileOps &ops);
// The same with the whole content of the open file `source`, read from its
// start in pieces: for an output built in a temporary file first.
IoResult CopyFileAtomically(const std::string &path, int source);
IoResult CopyFileAtomically(const std::string &path, int source, FileOps &ops);

// A new empty file without a name in the system's temporary directory, open
// for reading and writing; it goes when closed, however the process ends.
// -1 with errno set when none can be made.
int OpenAnonymousTemporary();
// The system's temporary folder (TMPDIR, else /tmp), where the temporaries
// above are made.
std::string TemporaryDirectory();

// Takes the next piece of a file being written; false once a piece could
// not be written.
using ByteWriter = std::function<bool(std::string_view)>;
using Producer = std::function<std::string(const ByteWriter &)>;
// Replaces `path` as above with what `produce` writes, piece by piece, so
// that a large output is never held whole. `produce` returns an empty
// string when it is done, else its own reason for giving up. Either way a
// failure removes the temporary and replaces nothing. A write that failed
// is reported as any other, with the file and the system's reason (what
// the producer says after its writer refused is not the cause); a producer
// that gave up by itself is reported in its own words, as they stand.
IoResult WriteFileAtomically(const std::string &path, const Producer &produce);
IoResult WriteFileAtomically(const std::string &path, const Producer &produce, FileOps &ops);

} // namespace rebound

#pragma once
// Recovery copies of unsaved projects. Every window holds one slot in the
// recovery folder: a lock file it keeps locked while it lives, and, while its
// project has unsaved changes, a copy of the project (the bytes Save would
// write, replaced atomically) with a note naming the original file and the
// time. A copy whose lock nobody holds belongs to a window that ended
// without saving (a crash, a kill, a power cut) and is offered at the next
// start. Two windows never take each other's copies: each holds its own lock.

#include "core/base/io_result.h"
#include "core/model/rebound_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rebound {

// A copy left behind by a window that is gone.
struct RecoveryCopy {
    std::string copy_path; // the project copy (an ordinary project file)
    std::string note_path;
    std::string original;  // the file the project was opened from or saved to; empty: never saved
    std::string time_text; // when the copy was written, as the window wrote it
    std::size_t zones = 0;
};

class RecoverySlot {
public:
    RecoverySlot() = default;
    RecoverySlot(const RecoverySlot &) = delete;
    RecoverySlot &operator=(const RecoverySlot &) = delete;
    // Releases the lock and removes the lock file; a copy stays (it is
    // removed by Remove, when the project is saved or given up).
    ~RecoverySlot();

    // Creates `dir` when missing (its owner's alone: mode 0700) and takes a
    // new slot there. The copy and its note are 0600.
    IoResult Open(const std::string &dir);
    bool IsOpen() const { return lock_fd_ >= 0; }

    // Writes the copy (`bytes`, what Save would write for a project of
    // `zones` zones), then its note.
    IoResult Write(std::string_view bytes, std::size_t zones, const std::string &original,
                   const std::string &time_text);
    // Removes this slot's copy and note (nothing to recover any more).
    void Remove();
    bool HasCopy() const { return has_copy_; }
    const std::string &copy_path() const { return copy_path_; }

private:
    int lock_fd_ = -1;
    std::string lock_path_;
    std::string copy_path_;
    std::string note_path_;
    bool has_copy_ = false;
};

// The copies in `dir` whose window is gone, oldest first. A copy whose note
// or project cannot be read is still listed (zones 0) so that it can be
// discarded. A missing folder has none.
std::vector<RecoveryCopy> OrphanedCopies(const std::string &dir, const DateProvider &dates);
// Removes a copy and its note.
void DiscardCopy(const RecoveryCopy &copy);
// Removes the lock files and notes in `dir` of windows that ended and left
// no copy (a window killed between two copies, or by a signal).
void RemoveEndedSlots(const std::string &dir);

} // namespace rebound

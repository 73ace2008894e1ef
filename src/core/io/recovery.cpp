#include "core/io/recovery.h"

#include "core/io/atomic_write.h"
#include "core/io/read_file.h"
#include "core/system/error_text.h"

#include "core/system/system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>

namespace rebound {

namespace {

constexpr const char *kLockSuffix = ".lock";
constexpr const char *kCopySuffix = ".prj";
constexpr const char *kNoteSuffix = ".txt";
constexpr std::filesystem::perms kPrivateFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::string NoteValue(const std::string &note, const std::string &key)
{
    std::istringstream lines(note);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

} // namespace

RecoverySlot::~RecoverySlot()
{
    if (lock_fd_ >= 0) {
        sys::Remove(lock_path_);
        sys::Close(lock_fd_);
    }
}

IoResult RecoverySlot::Open(const std::string &dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
        return IoResult::Failure("无法创建恢复文件夹[" + dir + "]：" + SystemErrorText(error.value()));
    // The copies hold unsaved work: the folder is its owner's alone (the
    // folder of an older version, made with the default mode, too).
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
    // The process id names the slot; another number is tried when that name
    // is taken by a live window (of another machine sharing the folder).
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string base =
            dir + "/" + std::to_string(sys::ProcessId()) + (attempt ? "-" + std::to_string(attempt) : std::string());
        const std::string copy = base + kCopySuffix;
        // A copy of the same name left by a dead window is not ours to replace.
        if (fs::exists(copy, error))
            continue;
        // Created and locked in one step; a stale lock file left by a
        // killed window is free to take.
        const int fd = sys::LockFile(base + kLockSuffix);
        if (fd < 0) {
            if (errno == EWOULDBLOCK)
                continue;
            return IoResult::Failure("无法写入恢复文件夹[" + dir + "]：" + SystemErrorText(errno));
        }
        lock_fd_ = fd;
        lock_path_ = base + kLockSuffix;
        copy_path_ = copy;
        note_path_ = base + kNoteSuffix;
        return IoResult::Success();
    }
    return IoResult::Failure("无法写入恢复文件夹[" + dir + "]：没有可用的文件名");
}

IoResult RecoverySlot::Write(std::string_view bytes, std::size_t zones, const std::string &original,
                             const std::string &time_text)
{
    if (!IsOpen())
        return IoResult::Failure("恢复文件夹不可用");
    if (IoResult written = WriteFileAtomically(copy_path_, bytes); !written)
        return written;
    has_copy_ = true;
    // The next copies keep this mode (a replacement keeps the file's mode).
    std::error_code ignored;
    std::filesystem::permissions(copy_path_, kPrivateFile, std::filesystem::perm_options::replace, ignored);
    // A name is one line of the note; a line break in it would end it early.
    std::string name = original;
    for (char &c : name)
        c = (c == '\n' || c == '\r') ? ' ' : c;
    const std::string note = "original=" + name + "\ntime=" + time_text + "\nzones=" + std::to_string(zones) + "\n";
    IoResult written = WriteFileAtomically(note_path_, note);
    std::filesystem::permissions(note_path_, kPrivateFile, std::filesystem::perm_options::replace, ignored);
    return written;
}

void RecoverySlot::Remove()
{
    if (!has_copy_)
        return;
    sys::Remove(copy_path_);
    sys::Remove(note_path_);
    has_copy_ = false;
}

std::vector<RecoveryCopy> OrphanedCopies(const std::string &dir, const DateProvider &dates)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, RecoveryCopy>> found;
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error)
        return {};
    for (const fs::directory_entry &entry : it) {
        const fs::path path = entry.path();
        std::error_code ignored;
        if (path.extension() != kCopySuffix || !entry.is_regular_file(ignored))
            continue;
        const std::string base = (path.parent_path() / path.stem()).string();
        if (sys::LockHeldByAnother(base + kLockSuffix))
            continue;
        RecoveryCopy copy;
        copy.copy_path = path.string();
        copy.note_path = base + kNoteSuffix;
        std::string note;
        if (ReadWholeFile(copy.note_path, note)) {
            copy.original = NoteValue(note, "original");
            copy.time_text = NoteValue(note, "time");
        }
        // The note counts the zones; without one the copy itself is read.
        const std::string zones = NoteValue(note, "zones");
        if (!zones.empty() && zones.find_first_not_of("0123456789") == std::string::npos && zones.size() < 10) {
            copy.zones = std::stoul(zones);
        } else {
            ReboundFile project(dates, kDatesFromFile);
            if (project.Load(copy.copy_path))
                copy.zones = project.ComponentCount();
        }
        found.emplace_back(entry.last_write_time(ignored), std::move(copy));
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<RecoveryCopy> copies;
    for (auto &item : found)
        copies.push_back(std::move(item.second));
    return copies;
}

void RemoveEndedSlots(const std::string &dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error)
        return;
    std::vector<fs::path> ended;
    for (const fs::directory_entry &entry : it) {
        const fs::path path = entry.path();
        const bool lock = path.extension() == kLockSuffix;
        if (!lock && path.extension() != kNoteSuffix)
            continue;
        const fs::path base = path.parent_path() / path.stem();
        std::error_code ignored;
        // A slot with a copy is the recovery dialog's to offer or discard.
        if (fs::exists(base.string() + kCopySuffix, ignored))
            continue;
        if (sys::LockHeldByAnother(base.string() + kLockSuffix))
            continue;
        ended.push_back(path);
    }
    for (const fs::path &path : ended)
        sys::Remove(path.string());
}

void DiscardCopy(const RecoveryCopy &copy)
{
    sys::Remove(copy.copy_path);
    sys::Remove(copy.note_path);
    // The lock file of a gone window, if it is still there and free.
    const std::string base = copy.copy_path.substr(0, copy.copy_path.size() - std::string(kCopySuffix).size());
    if (!sys::LockHeldByAnother(base + kLockSuffix))
        sys::Remove(base + kLockSuffix);
}

} // namespace rebound

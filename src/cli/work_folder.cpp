#include "cli/work_folder.h"

#include "core/system/system.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace rebound::cli {

namespace {

// The process id in a work folder's name, or 0 when it has none (a
// folder of an older version, which is left alone).
int OwnerOf(const std::string &name)
{
    const std::string prefix = kWorkFolderPrefix;
    if (name.rfind(prefix, 0) != 0)
        return 0;
    const char *first = name.data() + prefix.size();
    const char *last = name.data() + name.size();
    int pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc() || end == first || end == last || *end != '-')
        return 0;
    return pid;
}

} // namespace

void ClearStaleWorkFolders(const std::string &base, const std::string &own)
{
    sys::FileInfo mine;
    if (!sys::StatLink(own, mine))
        return;
    std::error_code error;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const int pid = OwnerOf(name);
        if (pid == 0 || pid == sys::ProcessId() || sys::ProcessExists(pid))
            continue;
        // Only a real folder of the same user: a link planted under such a
        // name must not lead the removal elsewhere.
        const std::string path = base + "/" + name;
        sys::FileInfo info;
        if (sys::StatLink(path, info) && info.type == sys::FileType::Directory && info.owner == mine.owner)
            sys::RemoveFolder(path);
    }
}

std::string MakeWorkFolder(const std::string &base)
{
    const std::string folder = sys::MakeUniqueFolder(base, kWorkFolderPrefix + std::to_string(sys::ProcessId()) + "-");
    if (!folder.empty())
        ClearStaleWorkFolders(base, folder);
    return folder;
}

} // namespace rebound::cli

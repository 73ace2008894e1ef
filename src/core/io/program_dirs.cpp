/*
 * Works out the directories the programs use: the executable's own directory, a data directory
 * shipped beside it, the per-user data directory built from environment values passed in, and
 * which of a working directory and a user directory a read-only tool should use. The directory
 * tests drop filesystem errors, so an unreadable or missing path counts as absent.
 */
#include "core/io/program_dirs.h"

#include "core/io/file_names.h"
#include "core/system/system.h"

#include <filesystem>
#include <system_error>

namespace rebound {

namespace {

bool IsDir(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// Only the last component is matched ignoring case, so `dir` itself must already be spelled as it
// is on disk.
std::string Entry(const std::string &dir, const char *name)
{
    return dir + '/' + FindEntryIgnoringCase(dir, name);
}

} // namespace

std::string ExecutableDir()
{
    const std::string self = sys::ExecutablePath();
    return self.empty() ? std::string() : std::filesystem::path(self).parent_path().string();
}

std::string ShippedDataDir(const std::string &executable_dir)
{
    if (executable_dir.empty())
        return {};
    // lexically_normal folds "bin/.." by text alone, without asking the disk, so "/usr/bin" gives
    // "/usr/share/rebound".
    const std::string dir = (std::filesystem::path(executable_dir) / "../share/rebound").lexically_normal().string();
    return IsDir(Entry(dir, "report")) ? dir : std::string();
}

std::string UserDataDir(const char *xdg_data_home, const char *home)
{
    // An unset or relative XDG_DATA_HOME is ignored, as the XDG rules say.
    if (xdg_data_home && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/rebound";
    return std::string(home ? home : "") + "/.local/share/rebound";
}

bool HoldsProgramFilesAt(const std::string &dir)
{
    return IsRegularFile(dir + "/Setting/Config.ini") || IsDir(dir + "/report/构件") || IsDir(dir + "/report/测区");
}

std::string ExistingBaseDir(const std::string &working_dir, const std::string &user_dir)
{
    if (!HoldsProgramFilesAt(working_dir) && IsDir(user_dir))
        return user_dir;
    return working_dir;
}

} // namespace rebound

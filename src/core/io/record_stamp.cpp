#include "core/io/record_stamp.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rebound {

std::string LocalTimeStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    const long offset = local.tm_gmtoff / 60;
    const long hours = (offset < 0 ? -offset : offset) / 60;
    const long minutes = (offset < 0 ? -offset : offset) % 60;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                  hours, minutes);
    return text;
}

std::string LocalTimeStamp()
{
    return LocalTimeStamp(std::time(nullptr));
}

std::string DefaultPerson()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        std::string full = found->pw_gecos ? found->pw_gecos : "";
        full = full.substr(0, full.find(','));
        if (!full.empty())
            return full;
        if (found->pw_name && *found->pw_name)
            return found->pw_name;
    }
    if (const char *login = std::getenv("LOGNAME"); login && *login)
        return login;
    if (const char *user = std::getenv("USER"); user && *user)
        return user;
    return "未知";
}

RecordStamp StampNow(const std::string &person)
{
    return {LocalTimeStamp(), person.empty() ? DefaultPerson() : person};
}

} // namespace rebound

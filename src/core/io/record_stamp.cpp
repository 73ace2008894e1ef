#include "core/io/record_stamp.h"

#include "core/system/system.h"

#include <cstdio>
#include <cstdlib>

namespace rebound {

std::string LocalTimeStamp(std::time_t when)
{
    const sys::LocalTime local = sys::LocalTimeOf(when);
    char text[64];
    const int offset = local.utc_offset_minutes;
    const int hours = (offset < 0 ? -offset : offset) / 60;
    const int minutes = (offset < 0 ? -offset : offset) % 60;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.year, local.month, local.day,
                  local.hour, local.minute, local.second, offset < 0 ? '-' : '+', hours, minutes);
    return text;
}

std::string LocalTimeStamp()
{
    return LocalTimeStamp(std::time(nullptr));
}

std::string DefaultPerson()
{
    if (std::string name = sys::UserFullName(); !name.empty())
        return name;
    if (const char *login = std::getenv("LOGNAME"); login && *login)
        return login;
    if (const char *user = std::getenv("USER"); user && *user)
        return user;
    return "未知";
}

RecordStamp StampNow(const std::string &person)
{
    // Typed, pasted or the system's full name: any could hold a line break,
    // and every stamp of the record goes through here.
    return {LocalTimeStamp(), CleanRecordText(person.empty() ? DefaultPerson() : person)};
}

} // namespace rebound

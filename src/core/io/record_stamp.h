#pragma once
// Who and when, for the change record's entries, without Qt.

#include "core/model/change_record.h"

#include <ctime>
#include <string>

namespace rebound {

// The local time with its UTC offset: "2026-12-13T09:10:11+08:00".
std::string LocalTimeStamp();
std::string LocalTimeStamp(std::time_t when);

// The login's full name from the password database (the GECOS field up to
// its first comma), else the login name, else "未知".
std::string DefaultPerson();

// Now, by DefaultPerson() or by `person` when it is not empty.
RecordStamp StampNow(const std::string &person = {});

} // namespace rebound

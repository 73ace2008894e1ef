#pragma once
// The one table of system errors' reasons in Chinese, for every message
// that names a file and why it failed.

#include <string>

namespace rebound {

// The reason for a system error number (errno), in Chinese. A number the
// table does not name reads "系统错误（错误号N）", never the C library's
// English.
std::string SystemErrorText(int error);

} // namespace rebound

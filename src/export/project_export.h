#pragma once
// A project as a spreadsheet (.xlsx: sheets 工程, 测区, 测位) or as CSV
// (UTF-8 with a byte order mark so spreadsheet programs read the Chinese).
// Both replace the target only when the whole file was written
// (WriteFileAtomically: the old file kept on a failure, its mode kept, a
// symbolic link followed). In the spreadsheet NaN and infinities are the
// texts "nan", "inf", "-inf", and a text longer than a cell holds is cut;
// the result's notice names each field and zone that was cut.

#include "core/base/io_result.h"
#include "core/model/rebound_file.h"

#include <string>

namespace rebound {

std::string ProjectCsv(const ReboundFile &project);
IoResult ExportCsv(const ReboundFile &project, const std::string &path);
IoResult ExportXlsx(const ReboundFile &project, const std::string &path);

} // namespace rebound

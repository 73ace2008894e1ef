#pragma once
// Many zone files at once (a folder of instrument files, or several files
// picked together): a file whose zone is already in the project is skipped,
// a file that cannot be read is refused with its reason, and neither stops
// the others. Used by the window and the command-line tool.

#include "core/base/io_result.h"
#include "core/base/trace_sink.h"
#include "core/model/rebound_file.h"

#include <functional>
#include <string>
#include <vector>

namespace rebound {

// The exchange and instrument files (.xcmp, .kst, .KST) directly in `dir`,
// in natural name order (NaturalLess: "2" before "10"). A folder that does
// not exist, cannot be listed or holds none of them gives an IoResult
// naming it and the reason. `others`, when given, receives the other plain
// files.
IoResult ZoneFilesIn(const std::string &dir, std::vector<std::string> &files,
                     std::vector<std::string> *others = nullptr);

// Two zones are the same zone when their names and the readings of every
// position are equal.
bool SameZone(const ComponentInfo &a, const ComponentInfo &b);

struct ZoneBatchResult {
    int imported = 0;
    std::vector<std::string> duplicates; // files whose zone was already there
    struct Refusal {
        std::string path;
        std::string message; // names the file and the reason
    };
    std::vector<Refusal> refused;
    // Files of an imported folder that are neither instrument nor zone files
    // (filled by the caller that listed the folder).
    std::vector<std::string> not_zone_files;
    // The project held only its untouched placeholder zone, which the
    // imported zones replaced.
    bool replaced_placeholder = false;

    // One message (UTF-8): the refused files with their reasons, then the
    // skipped duplicates; empty when every file was imported.
    std::string Report() const;
    // The counts in one line: "导入 N 个测区，跳过 M 个重复，K 个文件失败，L 个不是设备文件".
    std::string Summary() const;
    // Report(), then the files that are not zone files.
    std::string Details() const;
};

// The test date an instrument file's zone gets (its file's creation date).
using InstrumentDate = std::function<TansyString(const std::string &path)>;

// Appends the zone of every file in `paths`, in order, to `project`, each
// file a source in the project's record at the stamp's time (now without one).
// A project holding only its untouched placeholder zone (a new project) loses
// it once a zone comes in, as an import into no project starts with none.
ZoneBatchResult ImportZoneFiles(ReboundFile &project, const std::vector<std::string> &paths,
                                const InstrumentDate &instrument_date, const TraceSink &trace = {},
                                const RecordStamp &stamp = {});

} // namespace rebound

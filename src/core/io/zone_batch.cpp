/*
 * Lists a folder's zone files and imports a batch of them into a project, tallying each file's
 * outcome in a ZoneBatchResult. ImportZoneFiles reads each path through ImportZoneFile into a
 * fresh zone, skips it when SameZone matches a zone already in the project, and otherwise records
 * the file as a source in the change record before appending the zone. Report, Summary and Details
 * turn the tallies into text.
 */
#include "core/io/zone_batch.h"

#include "core/io/file_names.h"
#include "core/io/record_stamp.h"
#include "core/io/zone_exchange.h"
#include "core/system/error_text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rebound {

IoResult ZoneFilesIn(const std::string &dir, std::vector<std::string> &files, std::vector<std::string> *others)
{
    namespace fs = std::filesystem;
    // `files` is cleared but `others` is only appended to, so a reused `others` keeps its earlier
    // entries, which the sort below then mixes in.
    files.clear();
    std::error_code error;
    fs::directory_iterator it(fs::path(dir), error);
    if (error == std::errc::no_such_file_or_directory)
        return IoResult::Failure("文件夹[" + dir + "]不存在");
    if (error)
        return IoResult::Failure("无法读取文件夹[" + dir + "]：" + SystemErrorText(error.value()));
    for (const fs::directory_entry &entry : it) {
        std::error_code ignored;
        // Folders, and entries whose type cannot be read (the error overload then gives false),
        // are skipped.
        if (!entry.is_regular_file(ignored))
            continue;
        const std::string path = entry.path().string();
        if (IsZoneFile(FileKindOf(path)))
            files.push_back(path);
        else if (others)
            others->push_back(path);
    }
    const auto by_name = [](const std::string &a, const std::string &b) {
        return NaturalLess(fs::path(a).filename().string(), fs::path(b).filename().string());
    };
    std::sort(files.begin(), files.end(), by_name);
    if (others)
        std::sort(others->begin(), others->end(), by_name);
    // The emptiness check comes after listing and sorting, so a folder with only other files still
    // fills `others` before failing.
    if (files.empty())
        return IoResult::Failure("文件夹[" + dir + "]中没有设备文件或测区文件");
    return IoResult::Success();
}

bool SameZone(const ComponentInfo &a, const ComponentInfo &b)
{
    // Only names, area counts and each area's readings are compared, so two files with the same
    // readings but different dates or carbonation count as one zone.
    if (a.component_name != b.component_name || a.areas.size() != b.areas.size())
        return false;
    for (std::size_t i = 0; i < a.areas.size(); ++i) {
        if (a.areas[i].readings != b.areas[i].readings)
            return false;
    }
    return true;
}

std::string ZoneBatchResult::Report() const
{
    std::string text;
    // A newline goes only between parts, so the text has no leading break and stays empty when
    // nothing was refused or skipped.
    const auto line = [&text](const std::string &part) {
        if (!text.empty())
            text += '\n';
        text += part;
    };
    for (const Refusal &refusal : refused)
        line(refusal.message);
    if (!duplicates.empty()) {
        line("以下文件的测区与工程中已有的测区相同（测区编号和各测位回弹值都相同），已跳过：");
        for (const std::string &path : duplicates)
            line(path);
    }
    return text;
}

std::string ZoneBatchResult::Summary() const
{
    return "导入 " + std::to_string(imported) + " 个测区，跳过 " + std::to_string(duplicates.size()) + " 个重复，" +
           std::to_string(refused.size()) + " 个文件失败，" + std::to_string(not_zone_files.size()) + " 个不是设备文件";
}

std::string ZoneBatchResult::Details() const
{
    std::string text = Report();
    if (!not_zone_files.empty()) {
        if (!text.empty())
            text += '\n';
        text += "以下文件不是设备文件或测区文件，未导入：";
        for (const std::string &path : not_zone_files)
            text += '\n' + path;
    }
    return text;
}

ZoneBatchResult ImportZoneFiles(ReboundFile &project, const std::vector<std::string> &paths,
                                const InstrumentDate &instrument_date, const TraceSink &trace, const RecordStamp &stamp)
{
    ZoneBatchResult result;
    // A new project's placeholder zone gives way to the first real zone, so
    // that its readings of 10 are never assessed beside measured ones.
    const bool placeholder = project.HoldsOnlyDefaultZone();
    for (const std::string &path : paths) {
        TansyString test_date;
        if (FileKindOf(path) == FileKind::Instrument && instrument_date)
            test_date = instrument_date(path);
        ComponentInfo zone = project.NewZone();
        PositionSource source;
        // The stamp's time rides through ReadZone into the built source unchanged; when it is
        // empty it stays empty until the zone is accepted.
        source.time = stamp.time;
        const IoResult read = ImportZoneFile(path, test_date, zone, trace, &source);
        if (!read) {
            result.refused.push_back({path, read.message});
            continue;
        }
        bool known = false;
        // Zones added earlier in this batch are searched too, so two files holding the same zone
        // import it once.
        for (std::size_t i = 0; i < project.ComponentCount() && !known; ++i)
            known = SameZone(*project.GetComponent(i), zone);
        if (known) {
            result.duplicates.push_back(path);
            continue;
        }
        if (source.time.empty())
            source.time = LocalTimeStamp();
        SetZoneSource(zone, project.change_record.AddSource(source));
        project.AddComponent(zone);
        ++result.imported;
    }
    // Imports only append, so the placeholder is still at index 0; it goes only once a zone came
    // in, and a batch of refusals and duplicates leaves it in place.
    if (placeholder && result.imported > 0) {
        project.RemoveComponent(0);
        result.replaced_placeholder = true;
    }
    return result;
}

} // namespace rebound

#pragma once
// File-name helpers shared by the file commands, the configuration and the
// reports. Paths are byte strings with "/" as separator.

#include <string>
#include <string_view>

namespace rebound {

inline constexpr const char *kProjectExtension = ".prj";
inline constexpr const char *kExchangeExtension = ".xcmp";

// What the program makes of a file, by its extension alone (never by its
// bytes): ".prj" in any letter case is a project (files from the systems
// projects come from are often named X.PRJ); exactly ".xcmp" is a zone
// exchange file; ".kst" or ".KST" is an instrument file (".Kst" is not);
// anything else is other.
enum class FileKind { Project, ZoneExchange, Instrument, Other };
FileKind FileKindOf(std::string_view path);

// Whether files of `kind` hold one zone (exchange or instrument files).
inline bool IsZoneFile(FileKind kind)
{
    return kind == FileKind::ZoneExchange || kind == FileKind::Instrument;
}

// Whether `path` names a regular file (a link to one counts); false for a
// directory, a FIFO, a device or a missing file. Only looks: never opens.
bool IsRegularFile(const std::string &path);

// The extension of the file-name part of `path`: from its last "." on,
// the dot included; empty when the name has no dot. "a/b.c/d" has none.
std::string FileExtension(std::string_view path);

// `path` unchanged when its extension is exactly `ext` (letter case
// counts), else `path` with `ext` appended: "a.XCMP" + ".xcmp" gives
// "a.XCMP.xcmp".
std::string WithExtension(std::string path, std::string_view ext);

// The spelling on disk of the entry of `dir` whose name equals `name`
// ignoring the letter case of A-Z (an exact match preferred, else the first
// in byte order); `name` itself when there is none or `dir` cannot be read.
std::string FindEntryIgnoringCase(const std::string &dir, const std::string &name);

// Whether name `a` comes before `b` in the order a person expects: runs of
// digits compare as numbers ("2" before "10"), the rest ignoring the letter
// case of A-Z; names equal that way fall back to byte order.
bool NaturalLess(std::string_view a, std::string_view b);

} // namespace rebound

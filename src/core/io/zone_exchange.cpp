/*
 * Writes one zone to a file and reads one back, as an exchange record or an instrument device
 * record chosen by the file's extension. ReadZone does the shared work: it reads the bytes, parses
 * them into a scratch zone, assigns it only on success and can build the change record's source
 * from those same bytes. ReadZoneFile and ImportZoneFile wrap its bare reason in their own
 * messages, and ImportZoneInto adds the source to the project's record.
 */
#include "core/io/zone_exchange.h"

#include "core/base/binary_io.h"
#include "core/io/atomic_write.h"
#include "core/io/read_file.h"
#include "core/io/record_stamp.h"

namespace rebound {

IoResult ExportZone(const ComponentInfo &zone, const std::string &path)
{
    BinaryWriter out;
    zone.WriteRecord(out);
    return WriteFileAtomically(path, out.data());
}

namespace {

struct ZoneRead {
    IoResult result;
    bool opened = false; // false: the file could not be read at all
};

// The reason alone, without the file's name, so that each caller words
// the message its own way.
ZoneRead ReadZone(const std::string &path, FileKind kind, ComponentInfo &zone, const TraceSink &trace,
                  PositionSource *source = nullptr)
{
    FileBytes bytes;
    IoResult opened = ReadWholeFile(path, bytes);
    if (!opened)
        return {opened, false};
    // An empty file opens but counts as opened, so callers call it damaged rather than unreadable.
    if (bytes.empty())
        return {IoResult::Failure("文件是空的"), true};
    // Parsing into a scratch zone that shares the target's dates means a failed parse leaves
    // `zone` as it was.
    ComponentInfo read(zone.dates(), kDatesFromFile);
    BinaryReader in(bytes.view());
    IoResult parsed = kind == FileKind::Instrument ? read.ReadDeviceRecord(in, trace) : read.ReadRecord(in);
    if (!parsed)
        return {parsed, true};
    zone.Assign(read);
    if (source) {
        const SourceKind source_kind = kind == FileKind::Instrument ? SourceKind::InstrumentFile : SourceKind::ZoneFile;
        *source = FileSource(source_kind, path, bytes.view(), source->time);
    }
    return {IoResult::Success(), true};
}

std::string UnknownExtension(const std::string &path)
{
    const std::string ext = FileExtension(path);
    return (ext.empty() ? std::string("文件没有扩展名") : "扩展名" + ext + "无法识别") + "，应为.xcmp、.kst或.KST";
}

} // namespace

IoResult ReadZoneFile(const std::string &path, ComponentInfo &zone, const TraceSink &trace)
{
    const FileKind kind = FileKindOf(path);
    if (!IsZoneFile(kind))
        return IoResult::Failure("文件[" + path + "]不是测区文件：" + UnknownExtension(path));
    const ZoneRead read = ReadZone(path, kind, zone, trace);
    // A file that could not be opened returns ReadWholeFile's message as it is; only a parse
    // failure is labelled damaged.
    if (read.result || !read.opened)
        return read.result;
    return IoResult::Failure("文件[" + path + "]已损坏：" + read.result.message);
}

IoResult ImportZoneFile(const std::string &path, const TansyString &instrument_test_date, ComponentInfo &zone,
                        const TraceSink &trace, PositionSource *source)
{
    const std::string failed = "[" + path + "]测区导入失败！";
    const FileKind kind = FileKindOf(path);
    if (!IsZoneFile(kind))
        return IoResult::Failure(failed + UnknownExtension(path));
    ComponentInfo read(zone.dates(), kDatesFromFile);
    const ZoneRead outcome = ReadZone(path, kind, read, trace, source);
    if (!outcome.result)
        return IoResult::Failure(failed + (outcome.opened ? "文件已损坏：" : "") + outcome.result.message);
    // For instrument files the caller's date replaces whatever the device record gave; exchange
    // files keep the date they hold.
    if (kind == FileKind::Instrument)
        read.examine_date = instrument_test_date;
    zone.Assign(read);
    return IoResult::Success();
}

} // namespace rebound

namespace rebound {

IoResult ImportZoneInto(ReboundFile &project, const std::string &path, const TansyString &instrument_test_date,
                        const RecordStamp &stamp, ComponentInfo &zone, const TraceSink &trace)
{
    PositionSource source;
    // An empty stamp time falls back to now. The source is added only on success, so a failed
    // import leaves the record unchanged.
    source.time = stamp.time.empty() ? LocalTimeStamp() : stamp.time;
    IoResult read = ImportZoneFile(path, instrument_test_date, zone, trace, &source);
    if (read)
        SetZoneSource(zone, project.change_record.AddSource(source));
    return read;
}

} // namespace rebound

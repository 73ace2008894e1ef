// The change record's block: tag, version, the sources, per zone per
// position its source, flags and last saved observations, the entries, the
// observations' SHA-256, and the SHA-256 of the block's bytes before it.

#include "core/io/record_block.h"

#include "core/digest/sha256.h"
#include "core/model/header_fields.h"
#include "core/model/zone_texts.h"

#include <algorithm>
#include <cstring>

namespace rebound {

namespace {

// Per position: source (u32), flags (u8), then its observations as in the
// position record (the readings and the code).
constexpr std::size_t kObservationsAt = 4 + 1;
// One entry per position: a four-byte source index, one flag byte, then the observations laid out
// as at the start of a position record.
constexpr std::size_t kPositionEntrySize = kObservationsAt + kObservationSize;
constexpr std::uint8_t kFlagAmended = 1;
// The smallest source and entry: their fixed fields and empty texts.
constexpr std::size_t kMinSourceSize = 1 + 4 + 32 + 4 + 8 + 4;
// The fixed fields of an entry: a kind byte, four-byte lengths for the time and person texts, the
// zone and position words, and four-byte lengths for the field, old, new and reason texts.
constexpr std::size_t kMinEntrySize = 1 + 4 + 4 + 4 + 4 + 4 * 4;
constexpr std::size_t kDigestSize = 32;

// The bytes a text takes in the block: its four-byte length followed by its stored bytes.
std::size_t TextSize(const std::string &text)
{
    return 4 + StoredTextLength(text);
}

// Only the readings and the carbonation code are written, at the same offsets as in a position
// record. This lets a saved observation be compared with a loaded position byte for byte.
void PutObservations(unsigned char *at, const AreaData &area)
{
    std::copy(area.readings.begin(), area.readings.end(), at);
    at[kCarbonationCodeOffset] = area.carbonation_code;
}

} // namespace

// Hashes the header texts, the zone count, each zone's texts, carbonation code and position count,
// each position's readings and code, and then the extension texts. The counts are included, so
// moving a position into another zone changes the hash. Averages, strengths and the other computed
// floats are left out, so recomputing them never shows up as an outside change.
Sha256 ObservationsHash(const ReboundFile &project)
{
    Sha256Stream hash;
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Record)
            hash.AddText(project.*field.member);
    }
    hash.AddU32(static_cast<std::uint32_t>(project.ComponentCount()));
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const ComponentInfo &zone = *project.GetComponent(i);
        for (const ZoneText &text : kZoneTexts)
            hash.AddText(zone.*text.member);
        hash.Add(std::string_view(reinterpret_cast<const char *>(&zone.carbonation_code), 1));
        hash.AddU32(static_cast<std::uint32_t>(zone.areas.size()));
        for (const AreaData &area : zone.areas) {
            char observed[kObservationSize];
            PutObservations(reinterpret_cast<unsigned char *>(observed), area);
            hash.Add(std::string_view(observed, sizeof observed));
        }
    }
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Extension)
            hash.AddText(project.*field.member);
    }
    return hash.Finish();
}

std::size_t RecordBlockSize(const ReboundFile &project)
{
    const ChangeRecord &record = project.change_record;
    // The fixed part: the tag, the version, the source, zone and entry counts, and the two
    // digests.
    std::size_t size = kRecordTag.size() + 4 + 4 + 4 + 4 + 2 * kDigestSize;
    for (const PositionSource &source : record.sources)
        size += 1 + TextSize(source.file_name) + kDigestSize + TextSize(source.time) + 8 + TextSize(source.range);
    for (std::size_t i = 0; i < project.ComponentCount(); ++i)
        size += 4 + project.GetComponent(i)->areas.size() * kPositionEntrySize;
    for (const RecordEntry &entry : record.entries) {
        // The 8 bytes are the zone and position words.
        size += 1 + TextSize(entry.time) + TextSize(entry.person) + 8 + TextSize(entry.field) +
                TextSize(entry.old_value) + TextSize(entry.new_value) + TextSize(entry.reason);
    }
    return size;
}

void WriteRecordBlock(const ReboundFile &project, BinaryWriter &out)
{
    const ChangeRecord &record = project.change_record;
    // The block's own digest covers the bytes from here on. Because of this, the block can follow
    // the project bytes in the same buffer.
    const std::size_t start = out.data().size();
    out.WriteBytes(kRecordTag);
    out.WriteU32(kRecordVersion);
    out.WriteU32(static_cast<std::uint32_t>(record.sources.size()));
    for (const PositionSource &source : record.sources) {
        out.WriteU8(static_cast<std::uint8_t>(source.kind));
        out.WriteText(source.file_name);
        out.WriteBytes(std::string_view(reinterpret_cast<const char *>(source.sha256.data()), kDigestSize));
        out.WriteText(source.time);
        // The low word is written first. ReadSource puts the seed back together in the same order.
        out.WriteU32(static_cast<std::uint32_t>(source.seed & 0xFFFFFFFFu));
        out.WriteU32(static_cast<std::uint32_t>(source.seed >> 32));
        out.WriteText(source.range);
    }
    out.WriteU32(static_cast<std::uint32_t>(project.ComponentCount()));
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        const std::vector<AreaData> &areas = project.GetComponent(i)->areas;
        // Each zone's run is reserved in one step and then filled in place, with its position
        // count at the front.
        unsigned char *at =
            PutU32(out.Extend(4 + areas.size() * kPositionEntrySize), static_cast<std::uint32_t>(areas.size()));
        for (const AreaData &area : areas) {
            at = PutU32(at, area.source);
            *at++ = area.amended ? kFlagAmended : 0;
            PutObservations(at, area);
            at += kObservationSize;
        }
    }
    out.WriteU32(static_cast<std::uint32_t>(record.entries.size()));
    for (const RecordEntry &entry : record.entries) {
        out.WriteU8(static_cast<std::uint8_t>(entry.kind));
        out.WriteText(entry.time);
        out.WriteText(entry.person);
        out.WriteU32(static_cast<std::uint32_t>(entry.zone));
        out.WriteU32(static_cast<std::uint32_t>(entry.position));
        out.WriteText(entry.field);
        out.WriteText(entry.old_value);
        out.WriteText(entry.new_value);
        out.WriteText(entry.reason);
    }
    // The digest of the observations as they are at save time. ReadRecordBlock compares it with
    // the project it has just loaded to spot changes made by something other than the program.
    const Sha256 observations = ObservationsHash(project);
    out.WriteBytes(std::string_view(reinterpret_cast<const char *>(observations.data()), kDigestSize));
    // Covers everything from the tag through the observations digest. This is the same span that
    // ReadRecordBlock measures as `hashed`.
    const Sha256 own = Sha256Of(std::string_view(out.data()).substr(start));
    out.WriteBytes(std::string_view(reinterpret_cast<const char *>(own.data()), kDigestSize));
}

namespace {

// Reads a text as ReadText does, then moves it into a std::string field of the record.
IoResult ReadString(BinaryReader &in, std::string &text, std::string_view what)
{
    TansyString read;
    REBOUND_TRY(in.ReadText(read, what));
    text = std::move(read);
    return IoResult::Success();
}

IoResult ReadDigest(BinaryReader &in, Sha256 &digest, std::string_view what)
{
    std::string_view bytes;
    if (!in.ReadBytes(kDigestSize, bytes))
        return in.ShortRead(what, kDigestSize);
    std::memcpy(digest.data(), bytes.data(), kDigestSize);
    return IoResult::Success();
}

IoResult ReadSource(BinaryReader &in, PositionSource &source)
{
    std::uint8_t kind = 0;
    REBOUND_TRY(in.ReadU8(kind, "来源类型"));
    // Source kinds from 0 through kLastSourceKind are accepted. Entry kinds, unlike these, refuse
    // 0.
    if (kind > kLastSourceKind)
        return IoResult::Failure("来源类型" + std::to_string(kind) + "无法识别");
    source.kind = static_cast<SourceKind>(kind);
    REBOUND_TRY(ReadString(in, source.file_name, "来源文件名"));
    REBOUND_TRY(ReadDigest(in, source.sha256, "来源文件的SHA-256"));
    REBOUND_TRY(ReadString(in, source.time, "来源时间"));
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    REBOUND_TRY(in.ReadU32(low, "随机种子"));
    REBOUND_TRY(in.ReadU32(high, "随机种子"));
    // Rebuilds the seed from its two words: a low word of 1 and a high word of 2 give 0x200000001.
    source.seed = std::uint64_t{high} << 32 | low;
    return ReadString(in, source.range, "随机范围");
}

IoResult ReadEntry(BinaryReader &in, RecordEntry &entry)
{
    std::uint8_t kind = 0;
    REBOUND_TRY(in.ReadU8(kind, "记录类型"));
    if (kind == 0 || kind > kLastEntryKind)
        return IoResult::Failure("记录类型" + std::to_string(kind) + "无法识别");
    entry.kind = static_cast<EntryKind>(kind);
    REBOUND_TRY(ReadString(in, entry.time, "记录时间"));
    REBOUND_TRY(ReadString(in, entry.person, "检测人员"));
    std::uint32_t zone = 0;
    std::uint32_t position = 0;
    REBOUND_TRY(in.ReadU32(zone, "记录的测区"));
    REBOUND_TRY(in.ReadU32(position, "记录的测位"));
    // Entries keep zone and position as int. Words above 0x7FFFFFFF are refused so that the cast
    // never turns negative.
    if (zone > 0x7FFFFFFFu || position > 0x7FFFFFFFu)
        return IoResult::Failure("记录的测区或测位超出范围");
    entry.zone = static_cast<int>(zone);
    entry.position = static_cast<int>(position);
    REBOUND_TRY(ReadString(in, entry.field, "记录的字段"));
    REBOUND_TRY(ReadString(in, entry.old_value, "记录的原值"));
    REBOUND_TRY(ReadString(in, entry.new_value, "记录的新值"));
    REBOUND_TRY(ReadString(in, entry.reason, "记录的原因"));
    // The target is not stored in the block; it is always derived again from the fields just read.
    entry.target = FieldOfEntry(entry);
    return IoResult::Success();
}

// One zone's run of position entries in the block.
struct ZoneRun {
    // Points into the reader's bytes, so it is only valid while those bytes live. It is used
    // within this call only.
    std::uint32_t count = 0;
    const unsigned char *at = nullptr;
};

} // namespace

IoResult ReadRecordBlock(ReboundFile &project, BinaryReader &in)
{
    // Remembered so that the own digest can be checked over exactly the bytes that were written.
    const std::size_t start = in.offset();
    std::string_view tag;
    if (!in.ReadBytes(kRecordTag.size(), tag) || tag != kRecordTag)
        return IoResult::Failure("修改记录块的标记无法识别");
    std::uint32_t version = 0;
    if (!in.ReadU32(version))
        return in.ShortRead("修改记录块的版本号", 4);
    if (version != kRecordVersion)
        return IoResult::Failure("修改记录块的版本" + std::to_string(version) + "无法识别");

    // The block is read into this local record, and the project is touched only after every check
    // passes. A failure at any step therefore leaves the project's record and positions as they
    // were.
    ChangeRecord record;
    std::uint32_t count = 0;
    REBOUND_TRY(in.ReadU32(count, "来源数"));
    // The count is checked against the smallest size of a source before `resize`, so a damaged
    // count cannot ask for a huge table.
    REBOUND_TRY(in.CheckCount("来源数", count, kMinSourceSize));
    record.sources.resize(count);
    for (PositionSource &source : record.sources)
        REBOUND_TRY(ReadSource(in, source));

    std::uint32_t zones = 0;
    REBOUND_TRY(in.ReadU32(zones, "修改记录的测区数"));
    // Each zone run needs at least its four-byte count.
    REBOUND_TRY(in.CheckCount("修改记录的测区数", zones, 4));
    std::vector<ZoneRun> runs(zones);
    for (ZoneRun &run : runs) {
        REBOUND_TRY(in.ReadU32(run.count, "修改记录的测位数"));
        REBOUND_TRY(in.CheckCount("修改记录的测位数", run.count, kPositionEntrySize));
        // CheckCount has already made sure these bytes are there. The run is kept as a pointer and
        // applied only after the digests are verified.
        run.at = in.Take(run.count * kPositionEntrySize);
        for (std::uint32_t k = 0; k < run.count; ++k) {
            // The indexes 0 through the number of sources are accepted: with 3 sources, 4 is
            // refused. ForgetRecord uses 0 for a position that has no source.
            if (GetU32(run.at + k * kPositionEntrySize) > record.sources.size())
                return IoResult::Failure("测位的来源" + std::to_string(GetU32(run.at + k * kPositionEntrySize)) +
                                         "超出来源表");
        }
    }

    REBOUND_TRY(in.ReadU32(count, "修改记录条数"));
    REBOUND_TRY(in.CheckCount("修改记录条数", count, kMinEntrySize));
    record.entries.resize(count);
    for (RecordEntry &entry : record.entries)
        REBOUND_TRY(ReadEntry(in, entry));

    Sha256 observations{};
    REBOUND_TRY(ReadDigest(in, observations, "测试数据的SHA-256"));
    // Measured after the observations digest and before the own digest, which mirrors
    // WriteRecordBlock.
    const std::size_t hashed = in.offset() - start;
    Sha256 own{};
    REBOUND_TRY(ReadDigest(in, own, "修改记录块的SHA-256"));
    // The block must end the data. Bytes left after it make the whole block fail.
    if (!in.AtEnd())
        return IoResult::Failure("修改记录块之后还有" + std::to_string(in.remaining()) + "字节");
    // Checked only after the whole block has parsed. Any mismatch refuses the block entirely, so
    // nothing from it is applied.
    if (Sha256Of(in.data().substr(start, hashed)) != own)
        return IoResult::Failure("修改记录块的校验值不符");

    // The block reads: the positions get their sources and marks where the
    // zones and positions still line up, and what differs is named.
    const bool zones_match = zones == project.ComponentCount();
    // True when anything the hash covers differs from what was saved, for example a reading edited
    // by another tool.
    const bool outside_change = ObservationsHash(project) != observations;
    record.outside_change = outside_change;
    // Sources and flags are copied only when the zone count matches and, for each zone, the
    // position count matches. Positions in a zone that does not line up keep the values they
    // already had.
    for (std::size_t i = 0; zones_match && i < zones; ++i) {
        std::vector<AreaData> &areas = project.GetComponent(i)->areas;
        const ZoneRun &run = runs[i];
        if (run.count != areas.size())
            continue;
        for (std::uint32_t k = 0; k < run.count; ++k) {
            const unsigned char *at = run.at + k * kPositionEntrySize;
            AreaData &area = areas[k];
            area.source = GetU32(at);
            area.amended = (at[4] & kFlagAmended) != 0;
            const unsigned char *saved = at + kObservationsAt;
            // A position is listed only when there is an outside change and its readings or code
            // differ from the saved copy. It is numbered from 1: the third position of the first
            // zone is recorded as (1, 3).
            if (outside_change && (!std::equal(area.readings.begin(), area.readings.end(), saved) ||
                                   area.carbonation_code != saved[kCarbonationCodeOffset]))
                record.outside_change_positions.push_back({static_cast<int>(i + 1), static_cast<int>(k + 1)});
        }
    }
    // Marks how many entries came from the file, so entries added after loading can be told apart
    // from them.
    record.saved_entries = record.entries.size();
    project.change_record = std::move(record);
    return IoResult::Success();
}

} // namespace rebound

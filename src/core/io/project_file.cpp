// The project file and the zone record: a flat little-endian dump of the
// stored fields, texts as a uint32 length followed by their GBK bytes.

#include "core/base/binary_io.h"
#include "core/evaluation/assessment.h"
#include "core/io/atomic_write.h"
#include "core/io/read_file.h"
#include "core/io/record_block.h"
#include "core/io/record_stamp.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"
#include "core/model/zone_texts.h"
#include "core/system/system.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rebound {

namespace {

std::string Ordinal(std::size_t number, const char *what)
{
    return "第" + std::to_string(number) + "个" + what;
}

// The extension block after the last zone: tag, version, then each text of
// the extension rows of the header table as a uint32 length and its GBK bytes.
constexpr std::string_view kExtensionTag = "RBND.EXT";
constexpr std::uint32_t kExtensionVersion = 1;

// Whether `bytes` read as UTF-8, or as GBK, without control characters
// (tabs and line ends aside); a character cut off at the end still counts.
bool IsText(std::string_view bytes)
{
    const auto control = [](unsigned char byte) {
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
    };
    const auto reads_as = [&](bool gbk) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            if (lead < 0x80) {
                if (control(lead))
                    return false;
                ++i;
                continue;
            }
            std::size_t length = 2;
            if (gbk) {
                if (lead == 0x80 || lead == 0xFF)
                    return false;
            } else {
                if (lead < 0xC2 || lead > 0xF4)
                    return false;
                length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            }
            for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
                const auto trail = static_cast<unsigned char>(bytes[i + k]);
                if (gbk ? trail < 0x40 || trail == 0x7F || trail == 0xFF : (trail & 0xC0) != 0x80)
                    return false;
            }
            i += length;
        }
        return true;
    };
    return reads_as(false) || reads_as(true);
}

// Why a file that is no project cannot be one, or empty when it might be a
// damaged project. Map projection files share the .prj extension and hold
// text ("PROJCS[...", "GEOGCS[..."); a project starts with a four-byte
// length whose high bytes are zero, so four or more bytes of text are never
// ours.
std::string ForeignFileKind(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string_view blank = bytes.substr(0, bytes.find_first_not_of(" \t\r\n"));
    bytes.remove_prefix(blank.size());
    for (std::string_view projection : {"PROJCS[", "GEOGCS[", "GEOCCS[", "PROJCRS[", "GEOGCRS[", "COMPD_CS["}) {
        if (bytes.starts_with(projection))
            return "这是地图投影文件（扩展名同为.prj）";
    }
    const std::string_view sample = bytes.substr(0, 4096);
    return sample.size() >= 4 && IsText(sample) ? "这是文本文件" : "";
}

bool HasExtensionTexts(const ReboundFile &project)
{
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Extension && !(project.*field.member).empty())
            return true;
    }
    return false;
}

void WriteExtension(const ReboundFile &project, BinaryWriter &out)
{
    out.WriteBytes(kExtensionTag);
    out.WriteU32(kExtensionVersion);
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Extension)
            out.WriteText(project.*field.member);
    }
}

// Reads the block into `project`; only the change record's block may follow
// it. On a failure the texts are left empty and the reason comes back.
IoResult ReadExtension(ReboundFile &project, BinaryReader &in)
{
    const std::size_t start = in.offset();
    std::string_view tag;
    if (!in.ReadBytes(kExtensionTag.size(), tag) || tag != kExtensionTag) {
        return IoResult::Failure("最后一个测区之后有" + std::to_string(in.remaining() + tag.size()) +
                                 "字节无法识别（偏移" + std::to_string(start) + "）");
    }
    std::uint32_t version = 0;
    if (!in.ReadU32(version))
        return in.ShortRead("扩展块的版本号", 4);
    if (version != kExtensionVersion)
        return IoResult::Failure("扩展块的版本" + std::to_string(version) + "无法识别");
    std::vector<std::pair<TansyString ReboundFile::*, TansyString>> read;
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage != HeaderStorage::Extension)
            continue;
        TansyString text;
        const IoResult result = in.ReadText(text, std::string("扩展块中的") + field.label);
        if (!result)
            return result;
        read.emplace_back(field.member, std::move(text));
    }
    if (!in.AtEnd() && !in.data().substr(in.offset()).starts_with(kRecordTag))
        return IoResult::Failure("扩展块之后还有" + std::to_string(in.remaining()) + "字节");
    for (auto &[member, text] : read)
        project.*member = std::move(text);
    return IoResult::Success();
}

// Empties the record and the positions' sources and amended marks, which a
// failed read of the record block may have half set.
void ForgetRecord(ReboundFile &project)
{
    project.change_record.Clear();
    for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
        for (AreaData &area : project.GetComponent(i)->areas) {
            area.source = 0;
            area.amended = false;
        }
    }
}

// Reads the change record's block at `at` to the end of `data`. A block that
// does not read leaves the record marked unreadable, never silently empty,
// and the bytes from `unread_from` on count as unread.
IoResult ReadRecordAt(ReboundFile &project, std::string_view data, std::size_t at, std::size_t unread_from)
{
    BinaryReader in(data);
    std::string_view skipped;
    (void)in.ReadBytes(at, skipped);
    const IoResult read = ReadRecordBlock(project, in);
    if (read)
        return read;
    project.unread_tail_bytes = data.size() - unread_from;
    ForgetRecord(project);
    project.change_record.unreadable = true;
    return IoResult::Notice("修改记录无法读取（" + read.message + "），已忽略");
}

} // namespace

// ---------------------------------------------------------------- AreaData

namespace {

// A position record at `record` (kPositionRecordSize bytes).
void PutPosition(unsigned char *record, const AreaData &area)
{
    std::copy(area.readings.begin(), area.readings.end(), record);
    record[kCarbonationCodeOffset] = area.carbonation_code;
    PutF32(record + 13, area.avg_rebound);
    record[17] = area.reserved_a;
    record[18] = area.reserved_b;
    PutF32(record + 19, area.corrected_rebound);
    PutF32(record + 23, area.strength);
}

} // namespace

void AreaData::WriteRecord(BinaryWriter &out) const
{
    PutPosition(out.Extend(kPositionRecordSize), *this);
}

IoResult AreaData::ReadRecord(BinaryReader &in)
{
    if (in.remaining() < kPositionRecordSize)
        return in.ShortRead("测位记录", kPositionRecordSize);
    const unsigned char *record = in.Take(kPositionRecordSize);
    std::copy(record, record + kReadingCount, readings.begin());
    carbonation_code = record[kCarbonationCodeOffset];
    avg_rebound = std::bit_cast<float>(GetU32(record + 13));
    reserved_a = record[17];
    reserved_b = record[18];
    corrected_rebound = std::bit_cast<float>(GetU32(record + 19));
    strength = std::bit_cast<float>(GetU32(record + 23));
    return IoResult::Success();
}

// ----------------------------------------------------------- ComponentInfo

std::size_t ComponentInfo::StoredSize() const
{
    std::size_t size = kMinZoneRecordSize + areas.size() * kPositionRecordSize;
    for (const ZoneText &text : kZoneTexts)
        size += StoredTextLength(this->*text.member);
    return size;
}

void ComponentInfo::WriteRecord(BinaryWriter &out) const
{
    // Sized first and filled in place: a large project has tens of thousands
    // of zones.
    unsigned char *at = out.Extend(StoredSize());
    for (const ZoneText &text : kZoneTexts)
        at = PutText(at, this->*text.member);
    *at++ = stored_tick;
    *at++ = carbonation_code;
    at = PutF32(at, strength_std_dev);
    *at++ = mortar_kind;
    at = PutF32(at, k1);
    at = PutF32(at, k2);
    at = PutF32(at, mean_strength);
    at = PutF32(at, variation_coefficient);
    at = PutU32(at, static_cast<std::uint32_t>(areas.size()));
    for (const AreaData &area : areas) {
        PutPosition(at, area);
        at += kPositionRecordSize;
    }
}

IoResult ComponentInfo::ReadRecord(BinaryReader &in)
{
    ResetExceptDates();
    // The date fields are the sixth and seventh texts; a read that stops
    // before them leaves them at today's date, as Reset would.
    int texts_read = 0;
    const auto text = [&](TansyString &field, std::string_view label) {
        IoResult result = in.ReadText(field, label);
        texts_read += result ? 1 : 0;
        return result;
    };
    IoResult result = [&]() -> IoResult {
        for (const ZoneText &field : kZoneTexts)
            REBOUND_TRY(text(this->*field.member, field.label));
        REBOUND_TRY(in.ReadU8(stored_tick, "勾选标记"));
        REBOUND_TRY(in.ReadU8(carbonation_code, "碳化深度"));
        REBOUND_TRY(in.ReadF32(strength_std_dev, "强度标准差"));
        REBOUND_TRY(in.ReadU8(mortar_kind, "砂浆种类"));
        REBOUND_TRY(in.ReadF32(k1, "回弹干湿修正系数"));
        REBOUND_TRY(in.ReadF32(k2, "强度干湿修正系数"));
        REBOUND_TRY(in.ReadF32(mean_strength, "砂浆强度平均值"));
        REBOUND_TRY(in.ReadF32(variation_coefficient, "变异系数"));
        std::uint32_t count = 0;
        REBOUND_TRY(in.ReadU32(count, "测位数"));
        REBOUND_TRY(in.CheckCount("测位数", count, kPositionRecordSize));
        // Read in place: the same position AddArea's copy rule gives (a
        // read record's second reserved byte becomes 0).
        areas.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            AreaData &area = areas[i];
            const IoResult read = area.ReadRecord(in);
            if (!read) {
                areas.resize(i);
                return IoResult::Failure(Ordinal(i + 1, "测位的") + read.message);
            }
            area.reserved_b = 0;
        }
        return IoResult::Success();
    }();
    if (!result && texts_read < 7) {
        const TansyString today = dates_->Today();
        if (texts_read < 6)
            examine_date = today;
        extra_date = today;
    }
    return result;
}

// ------------------------------------------------------------- ReboundFile

void ReboundFile::WriteTo(BinaryWriter &out) const
{
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Record)
            out.WriteText(this->*field.member);
    }
    out.WriteU8(reserved);
    out.WriteF32(assessed_strength);
    out.WriteF32(strength_std_dev);
    out.WriteF32(variation_coefficient);
    out.WriteU8(project_class);
    out.WriteU32(static_cast<std::uint32_t>(components_.size()));
    for (const auto &zone : components_)
        zone->WriteRecord(out);
    // A project without these texts stays byte for byte the established format.
    if (HasExtensionTexts(*this))
        WriteExtension(*this, out);
    // Nor does a project that never recorded anything get a record block.
    if (change_record.HasAnything())
        WriteRecordBlock(*this, out);
}

IoResult ReboundFile::ReadFrom(BinaryReader &in)
{
    ResetExceptDates();
    // A read that stops before a date text leaves it at today's date, as
    // Reset would; a whole read never asks for today.
    int texts_read = 0;
    const IoResult result = ReadFields(in, texts_read);
    if (!result) {
        std::optional<TansyString> today; // asked once, and only when needed
        for (const HeaderField &field : HeaderFields()) {
            if (field.reset != HeaderReset::Today || field.record <= texts_read)
                continue;
            if (!today)
                today = dates_->Today();
            this->*field.member = *today;
        }
    }
    return result;
}

IoResult ReboundFile::ReadFields(BinaryReader &in, int &texts_read)
{
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage != HeaderStorage::Record)
            continue;
        REBOUND_TRY(in.ReadText(this->*field.member, field.label));
        ++texts_read;
    }
    REBOUND_TRY(in.ReadU8(reserved, "保留字节"));
    REBOUND_TRY(in.ReadF32(assessed_strength, "砂浆强度评定值"));
    REBOUND_TRY(in.ReadF32(strength_std_dev, "强度标准差"));
    REBOUND_TRY(in.ReadF32(variation_coefficient, "变异系数"));
    REBOUND_TRY(in.ReadU8(project_class, "工程分类"));
    std::uint32_t count = 0;
    REBOUND_TRY(in.ReadU32(count, "测区数"));
    // Every zone record takes at least kMinZoneRecordSize bytes, so a
    // count the file cannot hold is refused before any zone is built.
    REBOUND_TRY(in.CheckCount("测区数", count, kMinZoneRecordSize));
    // Each zone is read straight into its place: the same zone the copy rule
    // of AddComponent would give (a fresh zone is unmarked and its positions
    // went through AddArea), without building every zone twice.
    components_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto zone = std::make_unique<ComponentInfo>(*dates_, kDatesFromFile);
        const IoResult read = zone->ReadRecord(in);
        if (!read)
            return IoResult::Failure(Ordinal(i + 1, "测区的") + read.message);
        components_.push_back(std::move(zone));
    }
    if (in.AtEnd())
        return IoResult::Success();
    const std::size_t start = in.offset();
    if (in.data().substr(start).starts_with(kRecordTag))
        return ReadRecordAt(*this, in.data(), start, start);
    const IoResult extension = ReadExtension(*this, in);
    if (extension)
        return in.AtEnd() ? IoResult::Success() : ReadRecordAt(*this, in.data(), in.offset(), in.offset());
    const std::string ignored = extension.message + "，已忽略：原材料和测试部位为空";
    // A damaged extension block does not take the change record after it
    // along: the record's block is looked for past the damage, at each place
    // its tag turns up (the damaged texts may hold the tag too).
    const std::string_view data = in.data();
    const std::size_t first = data.find(kRecordTag, start);
    if (first == std::string_view::npos) {
        unread_tail_bytes = data.size() - start;
        return IoResult::Notice(ignored);
    }
    for (std::size_t at = first; at != std::string_view::npos; at = data.find(kRecordTag, at + 1)) {
        BinaryReader block(data);
        std::string_view skipped;
        (void)block.ReadBytes(at, skipped);
        if (ReadRecordBlock(*this, block)) {
            unread_tail_bytes = at - start;
            return IoResult::Notice(ignored);
        }
        ForgetRecord(*this);
    }
    const IoResult record_read = ReadRecordAt(*this, data, first, start);
    return IoResult::Notice(ignored + "；" + record_read.notice);
}

std::size_t ReboundFile::StoredSize() const
{
    std::size_t size = 16 * 4 + 2 + 3 * 4 + 4;
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Record)
            size += StoredTextLength(this->*field.member);
    }
    if (HasExtensionTexts(*this)) {
        size += kExtensionTag.size() + 4;
        for (const HeaderField &field : HeaderFields()) {
            if (field.storage == HeaderStorage::Extension)
                size += 4 + StoredTextLength(this->*field.member);
        }
    }
    for (const auto &zone : components_)
        size += zone->StoredSize();
    if (change_record.HasAnything())
        size += RecordBlockSize(*this);
    return size;
}

IoResult ReboundFile::Save(const std::string &path) const
{
    // Sized once: a buffer that grows step by step copies a large project
    // several times and faults in fresh pages at each step.
    BinaryWriter out;
    out.Reserve(StoredSize());
    sys::PrefaultForWriting(out.data().data(), out.data().capacity());
    WriteTo(out);
    return WriteFileAtomically(path, out.data());
}

IoResult ReboundFile::Load(const std::string &path, const RecordStamp *stamp)
{
    FileBytes bytes;
    REBOUND_TRY(ReadWholeFile(path, bytes));
    if (bytes.empty())
        return IoResult::Failure("文件[" + path + "]已损坏：文件是空的");
    ReboundFile fresh(*dates_, kDatesFromFile);
    BinaryReader in(bytes.view());
    const IoResult read = fresh.ReadFrom(in);
    if (!read) {
        const std::string foreign = ForeignFileKind(bytes.view());
        if (!foreign.empty())
            return IoResult::Failure("文件[" + path + "]不是回弹仪工程文件：" + foreign);
        return IoResult::Failure("文件[" + path + "]已损坏：" + read.message);
    }
    TakeStoredFieldsFrom(fresh);
    unread_tail_bytes = fresh.unread_tail_bytes;
    SetZoneStrengthSummary(*this);
    std::string notice = read.notice;
    if (change_record.outside_change || change_record.unreadable) {
        const RecordStamp now = stamp ? *stamp : StampNow();
        RecordEntry entry;
        entry.kind = change_record.outside_change ? EntryKind::OutsideChange : EntryKind::RecordUnreadable;
        entry.time = now.time;
        entry.person = now.person;
        entry.target = FieldOfEntry(entry);
        if (change_record.outside_change) {
            std::string where = OutsideChangePositionsText(change_record.outside_change_positions);
            entry.new_value = where;
            notice += (notice.empty() ? "" : "；") + OutsideChangeNoticeText(where);
        } else {
            entry.old_value = read.notice;
        }
        change_record.entries.push_back(std::move(entry));
    }
    if (!notice.empty())
        return IoResult::Notice("文件[" + path + "]：" + notice);
    return IoResult::Success();
}

} // namespace rebound

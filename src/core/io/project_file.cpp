// The project file and the zone record: a flat little-endian dump of the
// stored fields, texts as a uint32 length followed by their GBK bytes.

#include "core/evaluation/assessment.h"
#include "core/io/atomic_file.h"
#include "core/io/binary_io.h"
#include "core/model/header_fields.h"
#include "core/model/rebound_file.h"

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

// Reads the block that fills the rest of `in` into `project`. On a failure
// the texts are left empty and the reason comes back.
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
    if (!in.AtEnd())
        return IoResult::Failure("扩展块之后还有" + std::to_string(in.remaining()) + "字节");
    for (auto &[member, text] : read)
        project.*member = std::move(text);
    return IoResult::Success();
}

} // namespace

// Stops the enclosing reader at the first failure.
#define REBOUND_TRY(expr)                                                                                              \
    do {                                                                                                               \
        IoResult result_ = (expr);                                                                                     \
        if (!result_)                                                                                                  \
            return result_;                                                                                            \
    } while (false)

// ---------------------------------------------------------------- AreaData

void AreaData::WriteRecord(BinaryWriter &out) const
{
    for (std::uint8_t reading : readings)
        out.WriteU8(reading);
    out.WriteU8(carbonation_code);
    out.WriteF32(avg_rebound);
    out.WriteU8(reserved_a);
    out.WriteU8(reserved_b);
    out.WriteF32(corrected_rebound);
    out.WriteF32(strength);
}

IoResult AreaData::ReadRecord(BinaryReader &in)
{
    if (in.remaining() < kPositionRecordSize)
        return in.ShortRead("测位记录", kPositionRecordSize);
    for (std::uint8_t &reading : readings)
        in.ReadU8(reading);
    in.ReadU8(carbonation_code);
    in.ReadF32(avg_rebound);
    in.ReadU8(reserved_a);
    in.ReadU8(reserved_b);
    in.ReadF32(corrected_rebound);
    in.ReadF32(strength);
    return IoResult::Success();
}

// ----------------------------------------------------------- ComponentInfo

void ComponentInfo::WriteRecord(BinaryWriter &out) const
{
    // The calibration number comes fifth, before the dates.
    out.WriteText(component_name);
    out.WriteText(device_version);
    out.WriteText(device_type);
    out.WriteText(device_serial);
    out.WriteText(check_num);
    out.WriteText(examine_date);
    out.WriteText(extra_date);
    out.WriteText(extra_text);
    out.WriteText(component_condition);
    out.WriteU8(stored_tick);
    out.WriteU8(carbonation_code);
    out.WriteF32(strength_std_dev);
    out.WriteU8(mortar_kind);
    out.WriteF32(k1);
    out.WriteF32(k2);
    out.WriteF32(mean_strength);
    out.WriteF32(variation_coefficient);
    out.WriteU32(static_cast<std::uint32_t>(areas.size()));
    for (const AreaData &area : areas)
        area.WriteRecord(out);
}

IoResult ComponentInfo::ReadRecord(BinaryReader &in)
{
    Reset();
    REBOUND_TRY(in.ReadText(component_name, "测区编号"));
    REBOUND_TRY(in.ReadText(device_version, "版本号"));
    REBOUND_TRY(in.ReadText(device_type, "仪器型号"));
    REBOUND_TRY(in.ReadText(device_serial, "仪器编号"));
    REBOUND_TRY(in.ReadText(check_num, "标定号"));
    REBOUND_TRY(in.ReadText(examine_date, "检测日期"));
    REBOUND_TRY(in.ReadText(extra_date, "第二日期"));
    REBOUND_TRY(in.ReadText(extra_text, "备用文字"));
    REBOUND_TRY(in.ReadText(component_condition, "测区状况"));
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
    areas.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        AreaData area;
        const IoResult read = area.ReadRecord(in);
        if (!read)
            return IoResult::Failure(Ordinal(i + 1, "测位的") + read.message);
        AddArea(area);
    }
    return IoResult::Success();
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
}

IoResult ReboundFile::ReadFrom(BinaryReader &in)
{
    Reset();
    for (const HeaderField &field : HeaderFields()) {
        if (field.storage == HeaderStorage::Record)
            REBOUND_TRY(in.ReadText(this->*field.member, field.label));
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
        auto zone = std::make_unique<ComponentInfo>(*dates_);
        const IoResult read = zone->ReadRecord(in);
        if (!read)
            return IoResult::Failure(Ordinal(i + 1, "测区的") + read.message);
        components_.push_back(std::move(zone));
    }
    if (in.AtEnd())
        return IoResult::Success();
    const IoResult extension = ReadExtension(*this, in);
    if (!extension)
        return IoResult::Notice(extension.message + "，已忽略：原材料和测试部位为空");
    return IoResult::Success();
}

IoResult ReboundFile::Save(const std::string &path) const
{
    BinaryWriter out;
    WriteTo(out);
    return WriteFileAtomically(path, out.data());
}

IoResult ReboundFile::Load(const std::string &path)
{
    std::string bytes;
    REBOUND_TRY(ReadWholeFile(path, bytes));
    if (bytes.empty())
        return IoResult::Failure("文件[" + path + "]已损坏：文件是空的");
    ReboundFile fresh(*dates_);
    BinaryReader in(bytes);
    const IoResult read = fresh.ReadFrom(in);
    if (!read)
        return IoResult::Failure("文件[" + path + "]已损坏：" + read.message);
    TakeStoredFieldsFrom(fresh);
    SetZoneStrengthSummary(*this);
    if (!read.notice.empty())
        return IoResult::Notice("文件[" + path + "]：" + read.notice);
    return IoResult::Success();
}

#undef REBOUND_TRY

} // namespace rebound

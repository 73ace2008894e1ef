/*
 * Implements the project model in memory: a ReboundFile owns its zones through unique_ptr, and
 * each ComponentInfo holds its AreaData positions by value. Each constructor either resets fully,
 * dating fields with the DateProvider's Today, or resets all but the dates for an object a file
 * read will fill. Zones and positions are copied through Assign, which copies the fields but moves
 * the positions out of the source zone, so AddComponent leaves the zone handed to it without
 * positions. AddDefaultZone and IsUntouchedDefaultZone build their zone the same way, so the
 * placeholder check follows any change to the defaults.
 */
#include "core/model/rebound_file.h"

#include "core/model/header_fields.h"

#include <algorithm>
#include <utility>

namespace rebound {

// Kind 7 is "中砂,微沫", the admixture of kind 3 with medium sand: the
// established table spells it "中砂,微末", a typo that reached signed
// reports. Only the text is mended; the stored index stays 7.
const std::array<const char *, 9> mortar_kind_names = {
    "未知品种",  "细砂,水泥", "细砂,混合", "细砂,微沫",   "细砂,粉煤灰",
    "中砂,水泥", "中砂,混合", "中砂,微沫", "中砂,粉煤灰",
};

std::string MortarKindText(std::uint8_t kind)
{
    // Indices 0 to 8 return the table text; kind 12, for example, returns "12".
    if (kind < mortar_kind_names.size())
        return mortar_kind_names[kind];
    return std::to_string(kind);
}

// ---------------------------------------------------------------- AreaData

void AreaData::Reset()
{
    // The two averages start at 10.0 so that they agree with twelve readings of kNewReading (10).
    readings.fill(kNewReading);
    carbonation_code = 0;
    avg_rebound = 10.0f;
    strength = 0.0f;
    reserved_a = 0;
    reserved_b = 0;
    corrected_rebound = 10.0f;
    amended = false;
    source = 0;
}

void AreaData::Assign(const AreaData &other)
{
    // Without this early return, a.Assign(a) would still zero reserved_b.
    if (&other == this)
        return;
    readings = other.readings;
    carbonation_code = other.carbonation_code;
    avg_rebound = other.avg_rebound;
    corrected_rebound = other.corrected_rebound;
    reserved_a = other.reserved_a;
    strength = other.strength;
    reserved_b = 0;
    amended = other.amended;
    source = other.source;
}

// ----------------------------------------------------------- ComponentInfo

ComponentInfo::ComponentInfo(const DateProvider &dates) : dates_(&dates)
{
    Reset();
}

ComponentInfo::ComponentInfo(const DateProvider &dates, DatesFromFile) : dates_(&dates)
{
    ResetExceptDates();
}

void ComponentInfo::Reset()
{
    ResetExceptDates();
    // Today is asked only once, and both dates get that same value.
    examine_date = dates_->Today();
    extra_date = examine_date;
}

void ComponentInfo::ResetExceptDates()
{
    component_name.assign(kNewZoneName);
    device_version.assign(kNewDeviceText);
    device_type.assign(kNewDeviceText);
    device_serial.assign(kNewDeviceText);
    examine_date.clear();
    extra_date.clear();
    extra_text.clear();
    component_condition.clear();
    check_num.assign(kNewDeviceText);
    stored_tick = 1;
    mortar_kind = 0;
    carbonation_code = 0;
    strength_std_dev = 0.0f;
    k1 = 1.17f;
    k2 = 1.06f;
    mean_strength = 0.0f;
    variation_coefficient = 0.0f;
    // A reset zone has no positions; AddDefaultZone adds its one position explicitly.
    areas.clear();
    marked = false;
}

void ComponentInfo::Assign(ComponentInfo &source)
{
    if (&source == this)
        return;
    // Every field Reset would date is copied below.
    ResetExceptDates();
    component_name = source.component_name;
    device_version = source.device_version;
    device_type = source.device_type;
    device_serial = source.device_serial;
    examine_date = source.examine_date;
    extra_date = source.extra_date;
    extra_text = source.extra_text;
    component_condition = source.component_condition;
    check_num = source.check_num;
    stored_tick = source.stored_tick;
    carbonation_code = source.carbonation_code;
    strength_std_dev = source.strength_std_dev;
    mortar_kind = source.mortar_kind;
    k1 = source.k1;
    k2 = source.k2;
    mean_strength = source.mean_strength;
    variation_coefficient = source.variation_coefficient;
    // The positions move over in their order; the source keeps none.
    if (areas.empty()) {
        areas = std::move(source.areas);
    } else {
        // With 2 positions here and 3 in the source, the zone ends with 5: its own 2, then the
        // source's 3 in order.
        areas.insert(areas.end(), source.areas.begin(), source.areas.end());
    }
    // The clear also covers the move branch, because the standard leaves a moved-from vector valid
    // but unspecified.
    source.areas.clear();
}

AreaData &ComponentInfo::AddArea(const AreaData &area)
{
    // The new position is default-constructed and then assigned, so it follows the copy rule
    // (reserved_b becomes 0). The returned reference dies when a later AddArea reallocates the
    // vector.
    AreaData &stored = areas.emplace_back();
    stored.Assign(area);
    return stored;
}

bool ComponentInfo::RemoveArea(long long index)
{
    // A negative or past-the-end index erases nothing and returns false; with 3 positions, index 3
    // fails.
    if (index < 0 || static_cast<unsigned long long>(index) >= areas.size())
        return false;
    // The later positions shift down by one index.
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// ------------------------------------------------------------- ReboundFile

ReboundFile::ReboundFile(const DateProvider &dates) : dates_(&dates)
{
    Reset();
}

ReboundFile::ReboundFile(const DateProvider &dates, DatesFromFile) : dates_(&dates)
{
    ResetExceptDates();
}

void ReboundFile::Reset()
{
    ResetExceptDates();
    // Today is asked once for all dated header fields, which the HeaderFields table marks with
    // HeaderReset::Today.
    const TansyString today = dates_->Today();
    for (const HeaderField &field : HeaderFields()) {
        if (field.reset == HeaderReset::Today)
            this->*field.member = today;
    }
}

void ReboundFile::ResetExceptDates()
{
    // Every header text, those of the extension block too: a new or loaded
    // project must not show another project's 原材料 or 测试部位.
    for (const HeaderField &field : HeaderFields())
        this->*field.member = field.reset == HeaderReset::Today ? TansyString() : HeaderResetText(field, *dates_);
    reserved = 0;
    assessed_strength = 0.0f;
    strength_std_dev = 0.0f;
    variation_coefficient = 0.0f;
    project_class = 0;
    components_.clear();
    // No zones, so no zone strengths to average.
    zone_strength_mean = 0.0f;
    zone_strength_min = 0.0f;
    // Without this, a reset project would still show the byte count left by an earlier Load.
    unread_tail_bytes = 0;
    change_record.Clear();
}

ComponentInfo &ReboundFile::AddComponent(ComponentInfo &zone)
{
    auto stored = std::make_unique<ComponentInfo>(*dates_, kDatesFromFile); // Assign copies the dates
    // This moves the zone's positions out, so the caller's zone ends with none.
    stored->Assign(zone);
    // The zone lives on the heap, so the returned reference survives growth of components_ and is
    // lost only when that zone is removed.
    components_.push_back(std::move(stored));
    return *components_.back();
}

void ReboundFile::RemoveComponent(std::size_t index)
{
    // An out-of-range index is ignored, and no result tells the caller.
    if (index >= components_.size())
        return;
    components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(index));
}

ComponentInfo &ReboundFile::InsertZone(std::size_t index)
{
    // An index past the end appends; with 3 zones, index 7 inserts at 3.
    index = std::min(index, components_.size());
    auto zone = std::make_unique<ComponentInfo>(*dates_);
    zone->areas.clear();
    return **components_.insert(components_.begin() + static_cast<std::ptrdiff_t>(index), std::move(zone));
}

ComponentInfo *ReboundFile::GetComponent(std::size_t index)
{
    // Returns null for an out-of-range index instead of failing.
    return index < components_.size() ? components_[index].get() : nullptr;
}

const ComponentInfo *ReboundFile::GetComponent(std::size_t index) const
{
    return index < components_.size() ? components_[index].get() : nullptr;
}

ComponentInfo &ReboundFile::AddDefaultZone()
{
    // This zone is dated today; AddComponent then copies its fields and takes its single position.
    ComponentInfo zone(*dates_);
    zone.AddArea(AreaData());
    return AddComponent(zone);
}

bool ReboundFile::IsUntouchedDefaultZone(const ComponentInfo &zone) const
{
    // Compared with a zone made the way AddDefaultZone makes one, so a new
    // default changes both at once.
    ComponentInfo fresh(*dates_);
    fresh.AddArea(AreaData());
    if (zone.areas.size() != fresh.areas.size())
        return false;
    for (std::size_t i = 0; i < zone.areas.size(); ++i) {
        // Works on a copy, so the caller's zone keeps its source.
        AreaData position = zone.areas[i];
        position.source = fresh.areas[i].source; // the window notes it as typed
        if (!(position == fresh.areas[i]))
            return false;
    }
    // marked is not compared, so a marked zone can still count as untouched. The dates are
    // compared with today's, so a default zone made on an earlier day no longer counts as
    // untouched.
    return zone.component_name == fresh.component_name && zone.device_version == fresh.device_version &&
           zone.device_type == fresh.device_type && zone.device_serial == fresh.device_serial &&
           zone.examine_date == fresh.examine_date && zone.extra_date == fresh.extra_date &&
           zone.extra_text == fresh.extra_text && zone.component_condition == fresh.component_condition &&
           zone.check_num == fresh.check_num && zone.stored_tick == fresh.stored_tick &&
           zone.mortar_kind == fresh.mortar_kind && zone.carbonation_code == fresh.carbonation_code &&
           zone.strength_std_dev == fresh.strength_std_dev && zone.k1 == fresh.k1 && zone.k2 == fresh.k2 &&
           zone.mean_strength == fresh.mean_strength && zone.variation_coefficient == fresh.variation_coefficient;
}

bool ReboundFile::HoldsOnlyDefaultZone() const
{
    // Returns false for an empty project, because exactly one zone is needed.
    return components_.size() == 1 && IsUntouchedDefaultZone(*components_.front());
}

void ReboundFile::TakeStoredFieldsFrom(ReboundFile &other)
{
    // Each header text is moved through its member pointer, which leaves the texts of `other` in a
    // moved-from state.
    for (const HeaderField &field : HeaderFields())
        this->*field.member = std::move(other.*field.member);
    reserved = other.reserved;
    assessed_strength = other.assessed_strength;
    strength_std_dev = other.strength_std_dev;
    variation_coefficient = other.variation_coefficient;
    project_class = other.project_class;
    components_ = std::move(other.components_);
    // Clearing after the move leaves `other` with no zones in a known state.
    other.components_.clear();
    change_record = std::move(other.change_record);
    other.change_record.Clear();
    // Zones keep a reference to the date provider of the project that made
    // them; both projects share the caller's provider.
}

} // namespace rebound

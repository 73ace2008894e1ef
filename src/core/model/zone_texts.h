#pragma once
// The zone record's nine texts, in the record's order, each listed once:
// the project file's reader and writer and the change record's comparison
// of zones walk this table.

#include "core/model/rebound_file.h"

#include <array>

namespace rebound {

struct ZoneText {
    TansyString ComponentInfo::*member;
    const char *label; // what a person reads, and what a read error names
    bool is_date;      // today's date when new, so no observation yet
    const char *key;   // the model's name: the JSON key of `info --json`
};

// The calibration number comes fifth, before the two dates.
inline constexpr std::array<ZoneText, 9> kZoneTexts = {{
    {&ComponentInfo::component_name, "测区编号", false, "component_name"},
    {&ComponentInfo::device_version, "版本号", false, "device_version"},
    {&ComponentInfo::device_type, "仪器型号", false, "device_type"},
    {&ComponentInfo::device_serial, "仪器编号", false, "device_serial"},
    {&ComponentInfo::check_num, "标定号", false, "check_num"},
    {&ComponentInfo::examine_date, "检测日期", true, "examine_date"},
    {&ComponentInfo::extra_date, "第二日期", true, "extra_date"},
    {&ComponentInfo::extra_text, "备用文字", false, "extra_text"},
    {&ComponentInfo::component_condition, "测区状况", false, "component_condition"},
}};

} // namespace rebound

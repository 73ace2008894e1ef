// random_project OUT.prj SEED: writes a project made from SEED alone, for
// comparing two builds of rebound-cli on the same inputs
// (scripts/compare-cli). The same seed gives the same bytes on every
// machine: the generator is std::mt19937 with values drawn by our own
// arithmetic, never by the standard library's distributions, whose results
// differ between implementations.
//
// The projects vary what the outputs depend on: texts (Chinese, empty,
// commas, quotes, a leading '=', a tab), zone and position counts (zero
// included), readings and carbonation codes, mortar kinds, the project
// class, results computed or stale, the extension block's texts, and a
// change record with sources of every kind and entries of every kind.

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using rebound::ReboundFile;

class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    // A whole number in [low, high].
    int Between(int low, int high)
    {
        const std::uint32_t span = static_cast<std::uint32_t>(high - low) + 1;
        return low + static_cast<int>(engine_() % span);
    }
    bool OneIn(int n) { return Between(1, n) == 1; }
    std::string Text()
    {
        static const std::vector<std::string> pool = {
            "",           "教学楼", "1号住宅楼", "某某建设有限公司", "M7.5",   "2026/12/13",
            "GB/T 50315", "a,b",    "说\"明\"",  "=SUM(A1)",         "制\t表", "检测所",
            "砖砌体",     "xxx",    "新测区",    "（一）层",         "abc"};
        std::string text = pool[static_cast<std::size_t>(Between(0, static_cast<int>(pool.size()) - 1))];
        if (OneIn(4))
            text += std::to_string(Between(1, 999));
        return text;
    }
    rebound::TansyString Gbk() { return rebound::Utf8ToGbk(Text()).bytes; }
    std::uint32_t Bits() { return engine_(); }

private:
    std::mt19937 engine_;
};

void FillRecord(ReboundFile &project, Draw &draw)
{
    using rebound::EntryKind;
    using rebound::PositionSource;
    using rebound::SourceKind;
    const int sources = draw.Between(0, 4);
    for (int s = 0; s < sources; ++s) {
        PositionSource source;
        source.kind = static_cast<SourceKind>(draw.Between(1, 4));
        source.time = "2026-12-0" + std::to_string(draw.Between(1, 9)) + "T08:00:00+08:00";
        if (source.kind == SourceKind::InstrumentFile || source.kind == SourceKind::ZoneFile) {
            source.file_name = "A" + std::to_string(s + 1) + (source.kind == SourceKind::ZoneFile ? ".xcmp" : ".kst");
            for (auto &byte : source.sha256)
                byte = static_cast<std::uint8_t>(draw.Bits());
        }
        if (source.kind == SourceKind::Generated) {
            source.seed = draw.Bits();
            source.range = "20-30";
        }
        project.record.AddSource(source);
    }
    const std::size_t table = project.record.sources.size();
    for (std::size_t z = 0; z < project.ComponentCount(); ++z)
        for (auto &area : project.GetComponent(z)->areas) {
            area.source = table ? static_cast<std::uint32_t>(draw.Between(0, static_cast<int>(table))) : 0;
            area.amended = draw.OneIn(5);
        }
    static const char *const fields[] = {"回弹值3", "碳化深度", "工程名称", "测区名称", "检测日期"};
    const int entries = draw.Between(0, 6);
    for (int e = 0; e < entries; ++e) {
        rebound::RecordEntry entry;
        entry.kind = static_cast<EntryKind>(draw.Between(1, 6));
        entry.time = "2026-12-1" + std::to_string(draw.Between(0, 3)) + "T10:0" + std::to_string(draw.Between(0, 9)) +
                     ":00+08:00";
        entry.person = draw.OneIn(2) ? "张工" : "li";
        entry.zone = draw.Between(0, 3);
        entry.position = entry.zone ? draw.Between(0, 4) : 0;
        entry.field = fields[draw.Between(0, 4)];
        entry.old_value = draw.Text();
        entry.new_value = draw.Text();
        entry.reason = draw.OneIn(2) ? "" : "读数录错";
        project.record.entries.push_back(entry);
    }
}

void FillProject(ReboundFile &project, Draw &draw)
{
    project.Reset();
    for (rebound::TansyString *text :
         {&project.project_name, &project.project_address, &project.construction_date, &project.construction_unit,
          &project.design_unit, &project.supervision_unit, &project.monitor_unit, &project.concrete_producer,
          &project.agent_unit, &project.agent_date, &project.report_serial, &project.examine_serial,
          &project.examine_reason, &project.examine_basis, &project.examine_condition, &project.design_strength})
        *text = draw.Gbk();
    if (draw.OneIn(3)) {
        project.raw_material = draw.Gbk();
        project.test_part = draw.Gbk();
    }
    project.project_class = static_cast<std::uint8_t>(draw.Between(0, 2));
    const int zones = draw.Between(0, 5);
    // Now and then one zone without positions, which the calculation refuses.
    const int empty_zone = draw.OneIn(6) ? draw.Between(0, 5) : -1;
    for (int z = 0; z < zones; ++z) {
        rebound::ComponentInfo zone = project.NewZone();
        zone.component_name = draw.Gbk();
        zone.device_type = draw.Gbk();
        zone.examine_date = draw.Gbk();
        zone.component_condition = draw.Gbk();
        zone.check_num = draw.Gbk();
        zone.mortar_kind = static_cast<std::uint8_t>(draw.Between(0, 8));
        zone.carbonation_code = static_cast<std::uint8_t>(draw.Between(0, 7));
        const int positions = z == empty_zone ? 0 : draw.Between(1, 12);
        for (int p = 0; p < positions; ++p) {
            rebound::AreaData area;
            const int base = draw.Between(15, 50);
            for (auto &reading : area.readings)
                reading = static_cast<std::uint8_t>(base + draw.Between(-5, 5));
            area.carbonation_code = static_cast<std::uint8_t>(draw.Between(0, 7));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    // Computed, never computed, or computed and then a reading changed.
    const int results = draw.Between(0, 2);
    if (results > 0)
        (void)rebound::RecalculateProject(project);
    if (results == 2 && project.ComponentCount() > 0 && !project.GetComponent(0)->areas.empty())
        project.GetComponent(0)->areas[0].readings[0] ^= 1;
    if (!draw.OneIn(3))
        FillRecord(project, draw);
}

bool Save(const ReboundFile &project, const char *path)
{
    const rebound::IoResult saved = project.Save(path);
    if (!saved)
        std::fprintf(stderr, "%s\n", saved.message.c_str());
    return saved.ok;
}

std::string ReadAll(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char **argv)
{
    std::uint32_t seed = 0;
    const std::string seed_text = argc == 3 ? argv[2] : "";
    const auto [end, error] = std::from_chars(seed_text.data(), seed_text.data() + seed_text.size(), seed);
    if (argc != 3 || error != std::errc() || end != seed_text.data() + seed_text.size()) {
        std::fprintf(stderr, "usage: random_project OUT.prj SEED\n");
        return 2;
    }
    const rebound::FixedDateProvider dates("2026/12/13");
    ReboundFile project(dates);
    Draw draw(seed);
    FillProject(project, draw);
    if (!Save(project, argv[1]))
        return 1;
    // One in four projects with a record is changed afterwards as another
    // program would: a reading differs from the one the record saved.
    if (seed % 4 == 3 && project.record.HasAnything() && project.ComponentCount() > 0 &&
        !project.GetComponent(0)->areas.empty()) {
        const std::string recorded = ReadAll(argv[1]);
        project.GetComponent(0)->areas[0].readings[5] ^= 2;
        if (!Save(project, argv[1]))
            return 1;
        const std::string changed = ReadAll(argv[1]);
        const std::size_t block = recorded.find("RBND.LOG");
        if (block == std::string::npos || changed.size() != recorded.size()) {
            std::fprintf(stderr, "random_project: no record block to keep\n");
            return 1;
        }
        std::ofstream(argv[1], std::ios::binary | std::ios::trunc)
            << changed.substr(0, block) << recorded.substr(block);
    }
    return 0;
}

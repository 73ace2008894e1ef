// Any bytes as the change record's block after the zones of a small project
// (the input follows the project's established bytes). What reads must save,
// read back and save to the same bytes.
#include "core/base/binary_io.h"
#include "core/model/rebound_file.h"
#include "fuzz/project_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using rebound::fuzz::SaveOf;

const rebound::FixedDateProvider today("2026/12/11");

// Two zones of two and three positions: the seeds' blocks were written for it.
std::string Prefix()
{
    rebound::ReboundFile project(today);
    project.Reset();
    for (int z = 0; z < 2; ++z) {
        rebound::ComponentInfo zone = project.NewZone();
        for (int p = 0; p < 2 + z; ++p) {
            rebound::AreaData area;
            area.readings.fill(static_cast<std::uint8_t>(30 + z + p));
            zone.AddArea(area);
        }
        project.AddComponent(zone);
    }
    rebound::BinaryWriter out;
    project.WriteTo(out);
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string prefix = Prefix();
    std::string bytes = prefix;
    bytes.append(reinterpret_cast<const char *>(data), size);
    rebound::ReboundFile first(today);
    rebound::BinaryReader in(bytes);
    if (!first.ReadFrom(in).ok)
        std::abort(); // the zones are whole: the block alone can never make the file unreadable
    const std::string saved = SaveOf(first);
    rebound::ReboundFile second(today);
    rebound::BinaryReader again(saved);
    if (!second.ReadFrom(again).ok || second.unread_tail_bytes != 0 || second.change_record.outside_change)
        std::abort(); // what we wrote must read back whole
    if (SaveOf(second) != saved)
        std::abort();
    return 0;
}

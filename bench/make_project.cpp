// make_project OUT.prj ZONES POSITIONS: writes the benchmarks' project of
// the given size (bench/large_project.h), so whole-process benchmarks can
// run the shipped programs on it.

#include "bench/large_project.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

bool Number(const char *text, int &value)
{
    const std::string s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    int zones = 0;
    int positions = 0;
    if (argc != 4 || !Number(argv[2], zones) || !Number(argv[3], positions)) {
        std::fprintf(stderr, "usage: make_project OUT.prj ZONES POSITIONS\n");
        return 2;
    }
    const rebound::FixedDateProvider dates("2026/12/11");
    rebound::ReboundFile project(dates);
    rebound::bench::FillLargeProject(project, zones, positions);
    const rebound::IoResult saved = project.Save(argv[1]);
    if (!saved) {
        std::fprintf(stderr, "%s\n", saved.message.c_str());
        return 1;
    }
    return 0;
}

// Reading and writing files: the project file against a plain read and write
// of the same bytes, and instrument files.
#include "bench/large_project.h"
#include "core/base/binary_io.h"
#include "core/io/atomic_write.h"
#include "core/io/read_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace rebound;
namespace fs = std::filesystem;

namespace {

const FixedDateProvider kToday("2026/12/11");

// The directory is made once, on the first call, and named after the process id. Two benchmark
// processes run at the same time therefore write to different places.
fs::path ScratchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("rebound-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Builds and saves the 5,000-zone project on first use only, then hands every later caller the
// same path. A failed save aborts, since every benchmark that reads the file would otherwise
// measure nothing.
const std::string &LargeProjectFile()
{
    static const std::string path = [] {
        ReboundFile project(kToday);
        bench::FillLargeProject(project, 5000, 10);
        const std::string p = (ScratchDir() / "large.prj").string();
        if (!project.Save(p))
            std::abort();
        return p;
    }();
    return path;
}

// The factor 2 counts the read and the write of the same file size. For example, a 1,000,000-byte
// file over 50 iterations reports 100,000,000 bytes.
void SetBytes(benchmark::State &state, const std::string &path)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(path)) * 2);
}

// The reference: the same bytes read whole and written back the same safe
// way (temporary file, flush to disk, rename).
void BM_PlainReadWrite(benchmark::State &state)
{
    const std::string &path = LargeProjectFile();
    // The copy goes to its own file, so the source is never overwritten while later iterations
    // read it.
    const std::string out = (ScratchDir() / "plain.prj").string();
    for (auto _ : state) {
        std::string bytes;
        if (!ReadWholeFile(path, bytes) || !WriteFileAtomically(out, bytes))
            state.SkipWithError("plain read/write failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state, path);
}
BENCHMARK(BM_PlainReadWrite)->Unit(benchmark::kMillisecond);

void BM_ProjectLoadSave(benchmark::State &state)
{
    const std::string &path = LargeProjectFile();
    const std::string out = (ScratchDir() / "saved.prj").string();
    // One project object serves every iteration, so each Load starts from the project the previous
    // iteration loaded and saved.
    ReboundFile project(kToday);
    for (auto _ : state) {
        if (!project.Load(path) || !project.Save(out))
            state.SkipWithError("load/save failed");
    }
    SetBytes(state, path);
}
BENCHMARK(BM_ProjectLoadSave)->Unit(benchmark::kMillisecond);

// Parsing and serialising alone, without the file system.
void BM_ProjectParseSerialise(benchmark::State &state)
{
    // The file is read once, outside the loop, so only parsing and serialising are timed.
    std::string bytes;
    if (!ReadWholeFile(LargeProjectFile(), bytes))
        std::abort();
    for (auto _ : state) {
        ReboundFile project(kToday);
        BinaryReader in(bytes);
        if (!project.ReadFrom(in))
            state.SkipWithError("parse failed");
        BinaryWriter out;
        project.WriteTo(out);
        benchmark::DoNotOptimize(out.data().data());
    }
}
BENCHMARK(BM_ProjectParseSerialise)->Unit(benchmark::kMillisecond);

// The same with a change record: every position from an instrument file, one
// file per zone, and an amendment per zone (the block, its two SHA-256 and
// the check of the observations on reading).
void BM_ProjectParseSerialiseWithRecord(benchmark::State &state)
{
    std::string bytes;
    {
        ReboundFile project(kToday);
        bench::FillLargeProject(project, 5000, 10);
        for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
            PositionSource source;
            source.kind = SourceKind::InstrumentFile;
            source.file_name = "Z" + std::to_string(i) + ".kst";
            source.time = "2026-12-13T09:10:11+08:00";
            // AddSource returns the number that each position of this zone then carries in
            // area.source.
            const std::uint32_t number = project.change_record.AddSource(source);
            for (AreaData &area : project.GetComponent(i)->areas)
                area.source = number;
            RecordEntry entry;
            // Zones in the record count from 1: the zone at index 0 is entered as 1.
            entry.zone = static_cast<int>(i + 1);
            entry.position = 1;
            entry.field = "回弹值1";
            entry.old_value = "30";
            entry.new_value = "31";
            project.change_record.entries.push_back(entry);
        }
        BinaryWriter out;
        project.WriteTo(out);
        bytes = out.data();
    }
    for (auto _ : state) {
        ReboundFile project(kToday);
        BinaryReader in(bytes);
        // A read that flags an outside change or comes back without entries is treated as a
        // failure, so the timed path is always the one carrying the full record.
        if (!project.ReadFrom(in) || project.change_record.outside_change || project.change_record.entries.empty())
            state.SkipWithError("parse failed");
        BinaryWriter out;
        project.WriteTo(out);
        benchmark::DoNotOptimize(out.data().data());
    }
}
BENCHMARK(BM_ProjectParseSerialiseWithRecord)->Unit(benchmark::kMillisecond);

void BM_ReadInstrumentFiles(benchmark::State &state)
{
    const fs::path dir = ScratchDir() / "instrument";
    fs::create_directories(dir);
    std::vector<std::string> paths;
    // Builds 1,000 files of 84 + 10 × 24 = 324 bytes. Each starts with "A1", has 10 at offset 60,
    // and holds ten 24-byte blocks. The first 12 bytes of each block get values from 20 to 49,
    // e.g. file 0, block 0, byte 0 gets 20.
    for (int i = 0; i < 1000; ++i) {
        std::string bytes(84 + 10 * 24, '\0');
        bytes.replace(0, 2, "A1");
        bytes[60] = 10;
        for (int p = 0; p < 10; ++p)
            for (int r = 0; r < 12; ++r)
                bytes[84 + 24 * p + r] = static_cast<char>(20 + (i + p + r) % 30);
        paths.push_back((dir / ("zone" + std::to_string(i) + ".kst")).string());
        // The temporary stream closes at the end of this statement, so each file is complete
        // before the loop reads it.
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    for (auto _ : state) {
        for (const std::string &path : paths) {
            std::string bytes;
            // A fresh zone for each file keeps one file's data from carrying into the next.
            ComponentInfo zone(kToday);
            if (!ReadWholeFile(path, bytes))
                state.SkipWithError("read failed");
            BinaryReader in(bytes);
            if (!zone.ReadDeviceRecord(in))
                state.SkipWithError("instrument file refused");
            // Reading mean_strength keeps the parse from being optimised away.
            benchmark::DoNotOptimize(zone.mean_strength);
        }
    }
    // Divides each iteration's time by the 1,000 files it reads.
    state.counters["per_file"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadInstrumentFiles)->Unit(benchmark::kMillisecond);

} // namespace

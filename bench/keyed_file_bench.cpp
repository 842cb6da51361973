// Keyed-file engine speed: opening a file and one keyed read, for files shaped like
// CAMFILE (307-byte records with a 126-byte memo, a three-part key with duplicates and
// a unique part number) of 1,000, 100,000 and 1,000,000 records. Each file is generated
// once into the temporary directory and reused by later runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/keyed_file.h"

namespace rs {
namespace {

constexpr std::uint32_t CAM_RECORD = 307;
constexpr std::uint32_t CAM_MEMO = 126;

FileSpec cam_spec() {
    FileSpec s;
    s.name = "CAMFILE";
    s.record_size = CAM_RECORD;
    s.memo_size = CAM_MEMO;
    // MODEL_NO BYTE at 0, DURATION SHORT at 1, LIFTER_CODE SHORT at 3, PART_NO STRING(15) at 5.
    s.keys.push_back({"CAM:KEY1", {{0, 1, SegType::UInt}, {3, 2, SegType::Int}, {1, 2, SegType::Int}}, false});
    s.keys.push_back({"CAM:KEY2", {{5, 15, SegType::String}}, true});
    return s;
}

std::string part_no(std::uint32_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "HL-%07u     ", i % 10000000u);
    return std::string(buf, 15);
}

void make_record(std::uint8_t* rec, std::uint32_t i) {
    std::memset(rec, ' ', CAM_RECORD + CAM_MEMO);
    rec[0] = static_cast<std::uint8_t>(i % 200);
    const auto duration = static_cast<std::int16_t>(200 + i % 60);
    const auto lifter = static_cast<std::int16_t>(1 + i % 4);
    std::memcpy(rec + 1, &duration, 2);
    std::memcpy(rec + 3, &lifter, 2);
    std::memcpy(rec + 5, part_no(i).data(), 15);
}

// The directory of a generated file of n records (made on first use).
std::string bench_dir(std::uint32_t n) {
    const auto dir = std::filesystem::temp_directory_path() / "revscout-bench-keyed" / std::to_string(n);
    KeyedFile f(cam_spec());
    if (f.open(dir.string()) && f.records() == n) return dir.string();
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "CAMFILE.DAT", std::ios::binary | std::ios::trunc);
        std::vector<std::uint8_t> rec(CAM_RECORD + CAM_MEMO);
        for (std::uint32_t i = 0; i < n; ++i) {
            make_record(rec.data(), i);
            out.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
        }
    }
    if (!f.open(dir.string()) && !(f.error_code() == ferr::RebuildKeys && f.rebuild_keys()))
        throw std::runtime_error("cannot build the benchmark file: " + f.error_text());
    return dir.string();
}

void BM_KeyedOpen(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const std::string dir = bench_dir(n);
    for (auto _ : state) {
        KeyedFile f(cam_spec());
        if (!f.open(dir)) state.SkipWithError(f.error_text().c_str());
        benchmark::DoNotOptimize(f.records());
    }
}

void BM_KeyedGet(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    KeyedFile f(cam_spec());
    if (!f.open(bench_dir(n))) {
        state.SkipWithError(f.error_text().c_str());
        return;
    }
    std::uint32_t i = 0;
    for (auto _ : state) {
        std::memcpy(f.buffer() + 5, part_no(i).data(), 15);
        i = (i + 7919) % n;
        if (!f.get(1)) state.SkipWithError(f.error_text().c_str());
        benchmark::DoNotOptimize(f.buffer()[0]);
    }
}

BENCHMARK(BM_KeyedOpen)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyedGet)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rs

#pragma once
// Each path is timed beside its reference in the same iteration, so both see the same machine
// load, and the ratio of their sums is reported as the counter "ratio" (path time over reference
// time; the benchmark's own time is the path's).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace bench {

template <class Reference, class Path, class Prepare>
void MeasureRatio(benchmark::State& state, Reference reference, Path path, Prepare prepare) {
  using Clock = std::chrono::steady_clock;
  double referenceSeconds = 0, pathSeconds = 0;
  for (auto _ : state) {
    prepare();
    const auto t0 = Clock::now();
    reference();
    const auto t1 = Clock::now();
    path();
    const auto t2 = Clock::now();
    referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
    const double own = std::chrono::duration<double>(t2 - t1).count();
    pathSeconds += own;
    state.SetIterationTime(own);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["reference_ms"] = referenceSeconds / n * 1e3;
  state.counters["path_ms"] = pathSeconds / n * 1e3;
  state.counters["ratio"] = referenceSeconds > 0 ? pathSeconds / referenceSeconds : 0;
}

template <class Reference, class Path>
void MeasureRatio(benchmark::State& state, Reference reference, Path path) {
  MeasureRatio(state, reference, path, [] {});
}

// A temporary directory of one benchmark run, removed when the run ends.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnhold-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace bench

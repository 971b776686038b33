// File MD5 throughput over a file of about 50 MB, to set beside the system's md5sum (the
// benchmark's own file is removed when it ends, so time md5sum on one of the same size):
//   build/release/varnhold_bench --benchmark_filter=Md5
//   head -c 50000000 /dev/urandom > /tmp/md5-50mb && time md5sum /tmp/md5-50mb
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/files.h"
#include "platform/device/md5.h"

namespace {
constexpr size_t kSize = 50 * 1000 * 1000;

struct BenchFile {
  std::filesystem::path dir;
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnhold-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    std::string bytes(kSize, '\0');
    uint64_t x = 88172645463325252ull;
    for (char& c : bytes) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      c = static_cast<char>(x);
    }
    std::ofstream(dir / "base.asset", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~BenchFile() { std::filesystem::remove_all(dir); }
};

void Md5OfFile(benchmark::State& state) {
  static BenchFile file;
  platform::files::SetDataDir(file.dir);  // other benchmarks run in between use their own
  for (auto _ : state) benchmark::DoNotOptimize(platform::md5::OfFile("/base.asset"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(Md5OfFile)->Unit(benchmark::kMillisecond);
}  // namespace

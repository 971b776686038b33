// The definitions ("base" and "dungeon" texts, every table) loaded into Base, beside simdjson
// parsing the same bytes with a reused parser; from the bundle, the reference also unzips the
// same entries:
//   build/release/varnhold_bench --benchmark_filter=Definitions
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <zip.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/ratio.h"
#include "net/server.h"
#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "state/base.h"
#include "tests/support/assets_definitions.h"

namespace {

// Built on first use and kept until the program ends, so both sides of a measurement read
// identical bytes and the cost of making them can be paid outside the timed work.
const std::string& BaseText() {
  static const std::string text = test_support::MakeBaseText();
  return text;
}
const std::string& DungeonText() {
  static const std::string text = test_support::MakeDungeonText();
  return text;
}
int64_t Bytes() { return static_cast<int64_t>(BaseText().size() + DungeonText().size()); }

// The bundle "/base.asset" in a data directory of its own.
struct BundleDir {
  bench::TempDir dir;
  BundleDir() {
    int error = 0;
    zip_t* zip = zip_open((dir.path / "base.asset").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create the bundle");
    // libzip does not copy these buffers and reads them only in zip_close, so the texts must
    // outlive the archive handle; being static, they do. The final 0 of zip_source_buffer leaves
    // their ownership here. Comparing addresses picks the entry's name.
    for (const auto* text : {&BaseText(), &DungeonText()}) {
      const char* name = text == &BaseText() ? "base.json" : "dungeon.json";
      zip_file_add(zip, name, zip_source_buffer(zip, text->data(), text->size(), 0), 0);
    }
    // The archive is written at this point, so the data directory is switched only once the bundle
    // exists.
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write the bundle");
    platform::files::SetDataDir(dir.path);
  }
};

// Looks at what the measured loads left in Base. The counts must match the generated texts; a load
// that stopped early would otherwise pass for a fast one.
void CheckLoaded(benchmark::State& state) {
  if (Base::m_Item.Size() != 6000 || Base::m_Loot.Size() != 24000 || Base::m_DungeonDecoration.Size() != 300)
    state.SkipWithError("definitions not loaded");
}

// Unzipping one entry the plain way: its size from the header, one read.
std::string Unzip(zip_t* zip, const char* name) {
  zip_stat_t stat;
  zip_stat(zip, name, 0, &stat);
  std::string bytes(stat.size, '\0');
  zip_file_t* file = zip_fopen(zip, name, 0);
  zip_fread(file, bytes.data(), bytes.size());
  zip_fclose(file);
  return bytes;
}

void DefinitionsFromText(benchmark::State& state) {
  // Log output is discarded during the run to keep it out of the times, and the earlier receiver
  // is put back at the end.
  const auto quiet = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  simdjson::dom::parser reference;
  // Declared outside the measured work, so their storage can be reused between passes like the
  // reference parser's.
  platform::JsonDocument base, dungeon;
  bench::MeasureRatio(
      state,
      [&] {
        simdjson::dom::element root;
        benchmark::DoNotOptimize(reference.parse(BaseText()).get(root));
        // This parse invalidates the root of the previous one, which nothing reads any more.
        benchmark::DoNotOptimize(reference.parse(DungeonText()).get(root));
      },
      [&] {
        base.Parse(BaseText());
        Server::ParseAsset(base.Root());
        dungeon.Parse(DungeonText());
        Server::ParseAsset(dungeon.Root());
      },
      [] { Base::Reset(); });
  CheckLoaded(state);
  state.SetBytesProcessed(state.iterations() * Bytes());
  platform::log::SetReceiver(quiet);
}
BENCHMARK(DefinitionsFromText)->UseManualTime()->Unit(benchmark::kMillisecond);

void DefinitionsFromBundle(benchmark::State& state) {
  const auto quiet = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  BundleDir bundle;
  simdjson::dom::parser reference;
  const std::string path = (bundle.dir.path / "base.asset").string();
  bench::MeasureRatio(
      state,
      [&] {
        int error = 0;
        // Opening and closing the archive belong to the reference's measured work, along with
        // unzipping and parsing.
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
        simdjson::dom::element root;
        benchmark::DoNotOptimize(reference.parse(Unzip(zip, "base.json")).get(root));
        benchmark::DoNotOptimize(reference.parse(Unzip(zip, "dungeon.json")).get(root));
        zip_close(zip);
      },
      [] { Server::LoadResourceBase(); }, [] { Base::Reset(); });
  CheckLoaded(state);
  // Counts the unzipped JSON, not the compressed bundle, so the throughput can be compared with
  // that of the plain texts.
  state.SetBytesProcessed(state.iterations() * Bytes());
  platform::log::SetReceiver(quiet);
}
BENCHMARK(DefinitionsFromBundle)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

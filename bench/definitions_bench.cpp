// Loading the definitions bundle ("/base.asset" with the texts "base" and "dungeon") of a realistic
// size into Base, next to a plain simdjson parse of the same texts:
//   build/release/varnhold_bench --benchmark_filter=Definitions
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "net/server.h"
#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/json.h"
#include "state/base.h"
#include "tests/support/assets_definitions.h"

namespace {

struct DefinitionsBundle {
  std::filesystem::path dir;
  std::string base = test_support::MakeBaseText();
  std::string dungeon = test_support::MakeDungeonText();

  DefinitionsBundle() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnhold-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    int error = 0;
    zip_t* zip = zip_open((dir / "base.asset").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("cannot create the bundle");
    for (const auto* text : {&base, &dungeon}) {
      const char* name = text == &base ? "base.json" : "dungeon.json";
      zip_file_add(zip, name, zip_source_buffer(zip, text->data(), text->size(), 0), 0);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write the bundle");
    platform::files::SetDataDir(dir);
    std::printf("definitions: %.1f MB of text, %.1f MB bundle\n", (base.size() + dungeon.size()) / 1e6,
                std::filesystem::file_size(dir / "base.asset") / 1e6);
  }
  ~DefinitionsBundle() { std::filesystem::remove_all(dir); }
  int64_t Bytes() const { return static_cast<int64_t>(base.size() + dungeon.size()); }
};

DefinitionsBundle& Bundle() {
  static DefinitionsBundle bundle;
  return bundle;
}

void DefinitionsRawParse(benchmark::State& state) {
  auto& bundle = Bundle();
  platform::JsonDocument base, dungeon;
  for (auto _ : state) {
    benchmark::DoNotOptimize(base.Parse(bundle.base));
    benchmark::DoNotOptimize(dungeon.Parse(bundle.dungeon));
  }
  state.SetBytesProcessed(state.iterations() * bundle.Bytes());
}

// Unpacking, parsing and filling every table, as after a login.
void DefinitionsLoad(benchmark::State& state) {
  auto& bundle = Bundle();
  for (auto _ : state) {
    Base::Reset();
    Server::LoadResourceBase();
  }
  if (Base::m_Item.Size() != 6000 || Base::m_Loot.Size() != 24000) state.SkipWithError("definitions not loaded");
  state.SetBytesProcessed(state.iterations() * bundle.Bytes());
}

// Opening the bundle and unpacking both texts: the bundle format's share of the load.
void DefinitionsUnpack(benchmark::State& state) {
  auto& bundle = Bundle();
  for (auto _ : state) {
    auto opened = platform::Bundle::Open("/base.asset");
    benchmark::DoNotOptimize(opened->LoadText("base"));
    benchmark::DoNotOptimize(opened->LoadText("dungeon"));
  }
  state.SetBytesProcessed(state.iterations() * bundle.Bytes());
}

// Filling the tables from texts parsed beforehand: the reader's own share of the load.
void DefinitionsFill(benchmark::State& state) {
  auto& bundle = Bundle();
  platform::JsonDocument base, dungeon;
  if (!base.Parse(bundle.base) || !dungeon.Parse(bundle.dungeon)) state.SkipWithError("texts do not parse");
  for (auto _ : state) {
    Base::Reset();
    Server::ParseAsset(base.Root());
    Server::ParseAsset(dungeon.Root());
  }
  state.SetBytesProcessed(state.iterations() * bundle.Bytes());
}

BENCHMARK(DefinitionsRawParse)->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionsUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionsFill)->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionsLoad)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include <string>

#include "net/server.h"
#include "platform/json.h"
#include "platform/log.h"
#include "state/data.h"

namespace {

// An accepted answer as the storage and heroes screens get it: the user record, 2,000 items
// and 200 heroes. Merging measures whatever parsers the dispatcher has.
std::string BigAnswer() {
  std::string json = R"({"rc":1,"User":{"id":77,"name":"Bench","gold":"123456","cash":42,"level":30},"aItem":[)";
  for (int i = 1; i <= 2000; ++i) {
    if (i > 1) json += ',';
    json += R"({"id":)" + std::to_string(i) + R"(,"base_id":)" + std::to_string(100 + i % 300) +
            R"(,"hero_id":)" + std::to_string(i % 7 == 0 ? i % 200 + 1 : 0) + R"(,"amount":")" + std::to_string(i % 50) +
            R"(","quality":3,"mp":0,"attr_id1":2,"attr_value1":15,"attr_id2":5,"attr_value2":"7","attr_id3":0,)"
            R"("attr_value3":0,"attr_id4":0,"attr_value4":0})";
  }
  json += R"(],"aHero":[)";
  for (int i = 1; i <= 200; ++i) {
    if (i > 1) json += ',';
    json += R"({"id":)" + std::to_string(i) + R"(,"name":"Hero )" + std::to_string(i) +
            R"(","base_id":3,"icon_id":2,"level":12,"exp":340,"life":80,"life_max":100,"life_ts":-20,)"
            R"("damage":31,"armor":12,"stats":"1,2,3,4,5","skill_id1":4,"skill_level1":2,"skill_id2":0,)"
            R"("skill_level2":0,"skill_id11":0,"skill_level11":0,"skill_id12":0,"skill_level12":0})";
  }
  return json + "]}";
}

void BM_RawParse(benchmark::State& state) {
  const std::string answer = BigAnswer();
  platform::JsonDocument document;
  for (auto _ : state) benchmark::DoNotOptimize(document.Parse(answer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_RawParse);

// The same bytes parsed and merged: divided by BM_RawParse, the cost of merging over parsing.
void BM_ServerParse(benchmark::State& state) {
  const std::string answer = BigAnswer();
  const auto previous = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  Data::Init();
  platform::JsonDocument document;
  for (auto _ : state) {
    document.Parse(answer);
    Server::Parse(document.Root());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
  platform::log::SetReceiver(previous);
}
BENCHMARK(BM_ServerParse);

}  // namespace

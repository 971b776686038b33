// 10,000 global chat lines handed over in reads of 1 byte to 32 KB, framed and dispatched into
// the channel, beside simdjson parsing the same bytes as one stream of documents with a reused
// parser:
//   build/release/varnhold_bench --benchmark_filter=Chat
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio.h"
#include "net/chat_server.h"
#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "state/data.h"

namespace {

constexpr int kLines = 10000;

// The lines back to back, as the server writes them.
const std::string& Stream() {
  static const std::string stream = [] {
    std::string s;
    for (int id = 1; id <= kLines; ++id) {
      s += R"({"r":[{"msg":"21","uid":"4711","id":")" + std::to_string(id) +
           R"(","name":"Player)" + std::to_string(id % 97) +
           R"(","text":"anyone selling iron }{ ore? paying \"well\" for 20","ts":"-1500"}]})";
    }
    return s;
  }();
  return stream;
}

// Cut wherever a read ends: sizes spread evenly over the powers of two from 1 byte to 32 KB.
std::vector<std::string_view> Reads() {
  std::vector<std::string_view> reads;
  const std::string_view all = Stream();
  uint64_t x = 88172645463325252ull;
  for (size_t at = 0; at < all.size();) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const size_t power = size_t{1} << (x % 16);
    const size_t size = std::min(power + (x >> 20) % power, ChatServer::kReadSize);
    reads.push_back(all.substr(at, size));
    at += size;
  }
  return reads;
}

void ChatLines(benchmark::State& state) {
  const auto quiet = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  bench::TempDir data;
  platform::files::SetDataDir(data.path);
  Data::Init();
  ChatServer::Reset();
  const auto reads = Reads();
  const simdjson::padded_string bytes(Stream());
  simdjson::dom::parser reference;
  // On one thread, as the path parses: a second thread for the next batch made the reference's
  // time swing with the machine's load.
  reference.threaded = false;
  bench::MeasureRatio(
      state,
      [&] {
        size_t documents = 0;
        simdjson::dom::document_stream stream;
        if (reference.parse_many(bytes).get(stream)) return;
        for (auto document : stream) {
          simdjson::dom::element root;
          if (document.get(root)) break;
          ++documents;
        }
        benchmark::DoNotOptimize(documents);
      },
      [&] {
        for (std::string_view read : reads) ChatServer::HandleReceived(read);
      },
      [] { Data::m_ChatGlobal->Clear(); });
  if (Data::m_ChatGlobal->m_LastMsgId != kLines) state.SkipWithError("lines lost");
  state.counters["reads"] = static_cast<double>(reads.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Stream().size()));
  state.SetItemsProcessed(state.iterations() * kLines);
  ChatServer::Reset();
  platform::log::SetReceiver(quiet);
}
BENCHMARK(ChatLines)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

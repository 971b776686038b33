#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

#include "net/chat_server.h"
#include "platform/log.h"
#include "state/data.h"

namespace {

constexpr int kLines = 10000;

// 10,000 global chat lines back to back, as the server writes them.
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

// The stream as the socket hands it over: reads of 32 KB, cut wherever the read ends.
std::vector<std::string_view> Reads() {
  std::vector<std::string_view> reads;
  const std::string_view all = Stream();
  for (size_t at = 0; at < all.size(); at += ChatServer::kReadSize) reads.push_back(all.substr(at, ChatServer::kReadSize));
  return reads;
}

void BM_ChatFrameAndDispatch(benchmark::State& state) {
  platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  const auto reads = Reads();
  for (auto _ : state) {
    Data::m_ChatGlobal->Clear();
    for (std::string_view read : reads) ChatServer::HandleReceived(read);
    if (Data::m_ChatGlobal->m_LastMsgId != kLines) state.SkipWithError("lines lost");
  }
  platform::log::SetReceiver(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Stream().size()));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ChatFrameAndDispatch)->Unit(benchmark::kMillisecond);

// The floor: simdjson alone over the same bytes, as one stream of documents.
void BM_RawJsonParse(benchmark::State& state) {
  const simdjson::padded_string bytes(Stream());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    size_t documents = 0;
    simdjson::dom::document_stream stream;
    if (parser.parse_many(bytes).get(stream)) state.SkipWithError("parse failed");
    for (auto document : stream) {
      simdjson::dom::element root;
      if (document.get(root)) break;
      ++documents;
    }
    if (documents != kLines) state.SkipWithError("documents lost");
    benchmark::DoNotOptimize(documents);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Stream().size()));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace

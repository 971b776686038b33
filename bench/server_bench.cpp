// An answer with the user record, N items and N/10 heroes, merged from the finished transfer's
// body through Server::Parse over the records of the last merge, and into an empty state as after
// a login, beside simdjson parsing the same bytes with a reused parser:
//   build/release/varnhold_bench --benchmark_filter=Answer
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/ratio.h"
#include "net/server.h"
#include "platform/device/files.h"
#include "platform/device/http.h"
#include "platform/engine/log.h"
#include "platform/engine/poll.h"
#include "state/data.h"

namespace {

std::string Answer(int items) {
  std::string json = R"({"rc":1,"User":{"id":77,"name":"Bench","gold":"123456","cash":42,"level":30},"aItem":[)";
  for (int i = 1; i <= items; ++i) {
    if (i > 1) json += ',';
    json += R"({"id":)" + std::to_string(i) + R"(,"base_id":)" + std::to_string(100 + i % 300) +
            R"(,"hero_id":)" + std::to_string(i % 7 == 0 ? i % 200 + 1 : 0) + R"(,"amount":")" + std::to_string(i % 50) +
            R"(","quality":3,"mp":0,"attr_id1":2,"attr_value1":15,"attr_id2":5,"attr_value2":"7","attr_id3":0,)"
            R"("attr_value3":0,"attr_id4":0,"attr_value4":0})";
  }
  json += R"(],"aHero":[)";
  for (int i = 1; i <= items / 10; ++i) {
    if (i > 1) json += ',';
    json += R"({"id":)" + std::to_string(i) + R"(,"name":"Hero )" + std::to_string(i) +
            R"(","base_id":3,"icon_id":2,"level":12,"exp":340,"life":80,"life_max":100,"life_ts":-20,)"
            R"("damage":31,"armor":12,"stats":"1,2,3,4,5","skill_id1":4,"skill_level1":2,"skill_id2":0,)"
            R"("skill_level2":0,"skill_id11":0,"skill_level11":0,"skill_id12":0,"skill_level12":0})";
  }
  return json + "]}";
}

// A finished transfer carrying `body`: one real POST to a loopback listener that answers it once.
std::shared_ptr<platform::HttpTransfer> TransferWith(const std::string& body) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no loopback listener");
  std::thread server([listener, &body] {
    const int peer = ::accept(listener, nullptr, nullptr);
    std::string request;
    char buffer[4096];
    // The request ends with its small form body; the answer goes once the head has come.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    for (size_t sent = 0; sent < answer.size();) {
      const ssize_t n = ::send(peer, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(peer);
  });
  platform::HttpForm form;
  form.Add("sid", "bench");
  auto transfer =
      platform::http::Post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/bench.php", form);
  while (!transfer->IsDone()) {
    platform::RunPolls();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server.join();
  ::close(listener);
  return transfer;
}

// The answer merged over the records an earlier copy of it left (`fresh` false), or into the
// empty state a login starts from (`fresh` true: the state is cleared, untimed, before each merge).
void MeasureAnswer(benchmark::State& state, bool fresh) {
  const auto quiet = platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
  bench::TempDir data;
  platform::files::SetDataDir(data.path);
  Data::Init();
  const auto transfer = TransferWith(Answer(static_cast<int>(state.range(0))));
  if (!transfer->Succeeded()) state.SkipWithError("the transfer failed");
  simdjson::dom::parser reference;
  bench::MeasureRatio(
      state,
      [&] {
        simdjson::dom::element root;
        benchmark::DoNotOptimize(reference.parse(transfer->Body()).get(root));
      },
      [&] { benchmark::DoNotOptimize(Server::Parse(*transfer)); },
      [&] {
        if (fresh) Data::Clear();
      });
  if (static_cast<int64_t>(Data::m_Item.size()) != state.range(0)) state.SkipWithError("items not merged");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(transfer->Body().size()));
  platform::log::SetReceiver(quiet);
}

void AnswerMerge(benchmark::State& state) { MeasureAnswer(state, false); }
BENCHMARK(AnswerMerge)->UseManualTime()->Arg(200)->Arg(2000)->Arg(20000);

// What a player's start costs: the answer after a login.
void AnswerFirstMerge(benchmark::State& state) { MeasureAnswer(state, true); }
BENCHMARK(AnswerFirstMerge)->UseManualTime()->Arg(200)->Arg(2000)->Arg(20000);

}  // namespace

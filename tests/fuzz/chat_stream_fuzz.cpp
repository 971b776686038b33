// The socket's framer and dispatch. The first bytes choose where TCP cuts the rest: the stream fed
// in those pieces must give the same messages as fed whole. Then the whole stream is dispatched.
#include <vector>

#include "net/chat_server.h"
#include "net/chat_stream.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::vector<std::string> Messages(ChatStream& stream, std::string_view bytes, const std::vector<size_t>& cuts) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t cut : cuts) {
    for (std::string_view object : stream.Feed(bytes.substr(from, cut - from))) out.emplace_back(object);
    from = cut;
  }
  for (std::string_view object : stream.Feed(bytes.substr(from))) out.emplace_back(object);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TheProcess();
  if (size < 4) return 0;
  const size_t pieces = data[0] % 16;
  const std::string_view bytes = fuzz::Text(data + 4, size - 4);
  uint32_t seed = static_cast<uint32_t>(data[1]) << 16 | static_cast<uint32_t>(data[2]) << 8 | data[3];
  std::vector<size_t> cuts;
  size_t at = 0;
  for (size_t i = 0; i < pieces && !bytes.empty(); ++i) {
    seed = seed * 1103515245u + 12345u;
    at = std::min(bytes.size(), at + (seed >> 8) % (bytes.size() / (pieces + 1) + 2));
    cuts.push_back(at);
  }

  ChatStream whole;
  ChatStream cut;
  const auto expected = Messages(whole, bytes, {});
  fuzz::Require(Messages(cut, bytes, cuts) == expected, "a stream cut into pieces gives the same messages as whole");
  fuzz::Require(whole.Pending() == cut.Pending(), "the same tail is held after either");

  ChatServer::Reset();
  ChatServer::HandleReceived(bytes);
  ChatServer::Reset();
  return 0;
}

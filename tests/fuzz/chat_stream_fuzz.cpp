// The socket's framer, line reader and dispatch. The first bytes choose where TCP cuts the rest:
// the stream fed in those pieces must give the same messages as fed whole. A message the line
// reader takes must be one the general parser takes and reads the same, and one it finds cut must
// not parse whole. Then the whole stream is dispatched.
#include <vector>

#include "net/chat_line_reader.h"
#include "net/chat_server.h"
#include "net/chat_stream.h"
#include "platform/json/json.h"
#include "state/json_read.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
// An absent key counts as an empty string, so the line reader must leave a field empty when its
// key is absent, or the comparison below fails.
std::string TextOf(const platform::JsonValue& entry, std::string_view key) {
  const platform::JsonValue v = entry[key];
  return v.IsMissing() ? std::string() : JsonRead::Text(v);
}

void CheckLineReader(std::string_view bytes) {
  // The reader and the document live on from one input to the next, so anything the reader keeps
  // from an earlier message shows up as a wrong line count or field.
  static ChatLineReader reader;
  static platform::JsonDocument document;
  size_t size = 0;
  const ChatLineReader::Result result = reader.Read(bytes, size);
  if (result == ChatLineReader::Result::Cut) {
    fuzz::Require(!document.Parse(bytes), "a message the line reader finds cut does not parse whole");
    return;
  }
  // For any other result the reader makes no claim about the message, so there is nothing to
  // compare.
  if (result != ChatLineReader::Result::Read) return;
  // The size is compared first because substr would quietly clip one that is too large.
  fuzz::Require(size <= bytes.size() && document.Parse(bytes.substr(0, size)) && document.Root().IsObject(),
                "a message the line reader takes parses");
  const platform::JsonValue list = document.Root()["r"];
  // The equal counts also keep the index into Lines() in range below, as Require aborts when they
  // differ.
  fuzz::Require(list.IsArray() && list.Size() == reader.Lines().size(), "the line reader finds every line");
  size_t i = 0;
  for (const platform::JsonValue entry : list.EachItem()) {
    const ChatLineReader::Line& line = reader.Lines()[i++];
    const bool same = line.msg == JsonRead::Int(entry["msg"]) && line.uid == JsonRead::Int(entry["uid"]) &&
                      line.id == JsonRead::Int(entry["id"]) && line.info == JsonRead::Int(entry["info"]) &&
                      line.ts == JsonRead::Int64(entry["ts"]) && line.name == TextOf(entry, "name") &&
                      line.text == TextOf(entry, "text") && line.p1 == TextOf(entry, "p1") &&
                      line.p2 == TextOf(entry, "p2");
    fuzz::Require(same, "the line reader reads a line as the general reader does");
  }
}

// The cuts must ascend and stay within the bytes, or cut - from wraps around and substr throws.
// What follows the last cut is fed last, so an empty list feeds everything in one piece.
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
    // Each step is at most size / (pieces + 1) + 1: with 100 bytes and 3 pieces the modulus is 27,
    // so the cuts lie at most at 26, 52 and 78. The 2 keeps the modulus above zero for short
    // inputs. A step of 0 repeats a cut and feeds an empty piece.
    at = std::min(bytes.size(), at + (seed >> 8) % (bytes.size() / (pieces + 1) + 2));
    cuts.push_back(at);
  }

  ChatStream whole;
  ChatStream cut;
  const auto expected = Messages(whole, bytes, {});
  fuzz::Require(Messages(cut, bytes, cuts) == expected, "a stream cut into pieces gives the same messages as whole");
  // Equal message lists say nothing about an unfinished object at the end, so the held tails are
  // compared too.
  fuzz::Require(whole.Pending() == cut.Pending(), "the same tail is held after either");

  CheckLineReader(bytes);

  // The server's state is static: it is reset before the dispatch so that earlier inputs have no
  // influence, and after it so that nothing is left for the next.
  ChatServer::Reset();
  ChatServer::HandleReceived(bytes);
  ChatServer::Reset();
  return 0;
}

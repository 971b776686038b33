/*
 * Builds the text that closes a dungeon run and encodes it for sending. The caller folds its three
 * ids into one number with CheckValue, hands that number to ExitText or CancelText together with
 * the hero's state, and passes the finished JSON through Base64. The functions keep no state
 * between calls, so equal arguments give equal text.
 */
#include "dungeon/run_log.h"

#include "build_config.h"
#include "platform/json/json.h"

namespace run_log {

namespace {

const platform::JsonWriteOptions kOptions{
    .scalarsAsStrings = true, .separator = ", ", .arrayOpen = "[ ", .arrayClose = " ]"};

}  // namespace

int32_t CheckValue(int64_t userId, int64_t dungeonId, int64_t heroId) {
  // The arithmetic is unsigned so that overflow wraps instead of being undefined, and each id
  // counts with its low 32 bits only. With a factor of 10, ids 1, 2 and 3 would give (1 * 10 + 2)
  // * 10 + 3 = 123 before the XOR, so the order of the ids matters.
  const auto factor = static_cast<uint32_t>(build::kRunCheckFactor);
  uint32_t value = static_cast<uint32_t>(userId);
  value = value * factor + static_cast<uint32_t>(dungeonId);
  value = value * factor + static_cast<uint32_t>(heroId);
  return static_cast<int32_t>(value ^ static_cast<uint32_t>(build::kRunCheckKey));
}

std::string ExitText(bool alive, int32_t check, const Bag& bag, int32_t heroLife, int32_t potion) {
  platform::JsonNode items = platform::JsonNode::Array();
  for (const auto& [baseId, amount] : bag) items.Add(platform::JsonNode::Object().Set("base_id", baseId).Set("amount", amount));
  platform::JsonNode log = platform::JsonNode::Object();
  log.Set("res", alive ? 1 : 0).Set("cks", check).Set("bag", std::move(items)).Set("heroLife", heroLife).Set("potion", potion);
  return platform::WriteJson(log, kOptions);
}

std::string CancelText(int32_t check, int32_t heroLife, int32_t potion) {
  return platform::WriteJson(platform::JsonNode::Object().Set("cks", check).Set("heroLife", heroLife).Set("potion", potion),
                             kOptions);
}

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended over the
    // rest of the group. "Man" is 0x4D616E, read as 19, 22, 5 and 46, which gives "TWFu".
    const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
  }
  // One byte left over gives two characters and two pads, "M" to "TQ=="; two give three and one
  // pad, "Ma" to "TWE=".
  if (const size_t rest = bytes.size() - i; rest != 0) {
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace run_log

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The run log that the exit and cancel actions carry: a JSON text in the client's one writer's
// form (every value a quoted decimal, ", " between entries, "[ " and " ]" around arrays), sent
// as standard Base64 of its UTF-8 bytes.
namespace run_log {

// (item base id, total amount), in the order of first looting.
using Bag = std::vector<std::pair<int32_t, int32_t>>;

// The check value that lets the game server recognise its own client's log; the rule and its
// numbers are values of the build (build_config.h).
int32_t CheckValue(int64_t userId, int64_t dungeonId, int64_t heroId);

// "res", "cks", "bag", "heroLife", "potion".
std::string ExitText(bool alive, int32_t check, const Bag& bag, int32_t heroLife, int32_t potion);
// "cks", "heroLife", "potion".
std::string CancelText(int32_t check, int32_t heroLife, int32_t potion);

// Standard alphabet with "+" and "/", "=" padding, no line breaks.
std::string Base64(std::string_view bytes);

}  // namespace run_log

/*
 * Serves test pages from a background thread and turns a player's holdings into the sandbox's JSON
 * answer. The port is bound before the thread starts, so BaseUrl() names the real port once
 * Start() returns.
 */
#include "tests/support/loopback_pages.h"

#include <chrono>

namespace test_support {

void LoopbackPages::Start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackPages::~LoopbackPages() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

platform::JsonNode HeldItems::Answer(platform::JsonNode user) const {
  platform::JsonNode items = platform::JsonNode::Array();
  for (const auto& [base, amount] : held_) {
    if (base == 1) {
      user.Set("gold", amount);
      continue;
    }
    platform::JsonNode item = platform::JsonNode::Object();
    // With base 7, an amount of 5 sends base_id 7, while 0 keeps id 7 but sends base_id 0.
    item.Set("id", base).Set("base_id", amount > 0 ? base : 0).Set("amount", amount);
    items.Add(item);
  }
  platform::JsonNode answer = platform::JsonNode::Object();
  answer.Set("rc", 1).Set("User", user).Set("aItem", items);
  return answer;
}

}  // namespace test_support

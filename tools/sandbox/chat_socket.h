#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The sandbox's chat and duel socket, beside its HTTP pages: clients log in with their session,
// get the recent lines of the global and the guild channel, post lines that every logged-in
// client receives, and now and then a sample player speaks. The sandbox has no guilds of its
// own, so every player shares its one guild channel. A duel search is answered as searching and
// a cancel as cancelled; no duel is ever started.
namespace sandbox {

struct ChatPlayer {
  int32_t id = 0;
  std::string name;
};

// Looks a session id up; none for an unknown one. Called from the socket's own thread.
using SessionLookup = std::function<std::optional<ChatPlayer>(const std::string& sid)>;

// Listens on 127.0.0.1 at `port` (0: any free one) and serves from a thread of its own until the
// process ends. Returns the port, or -1 when it cannot listen.
int StartChatSocket(int port, SessionLookup lookup, double sampleEverySeconds = 20);

}  // namespace sandbox

#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/sandbox/duel_opponent.h"

// The sandbox's chat and duel socket, beside its HTTP pages: clients log in with their session,
// get the recent lines of the global channel and of their guild's channel, post lines that every
// logged-in client (or every member of their guild) receives, and now and then a sample player
// speaks. A duel search finds a sample opponent, and the socket runs the fight
// (tools/sandbox/duel_opponent.h).
namespace sandbox {

struct ChatPlayer {
  int32_t id = 0;
  std::string name;
  int32_t guild = 0;   // the guild whose channel he hears at his login; 0 for none
  std::string heroes;  // his hero records as a JSON list, as the hero pages answer them
};

// Looks a session id up; none for an unknown one. Called from the socket's own thread, at the
// login and again at each duel search.
using SessionLookup = std::function<std::optional<ChatPlayer>(const std::string& sid)>;

// Told of every duel that ends, from the socket's own thread.
using DuelRecorder = std::function<void(const DuelOutcome&)>;

// Listens on 127.0.0.1 at `port` (0: any free one) and serves from a thread of its own until the
// process ends. Returns the port, or -1 when it cannot listen. `duelTimeScale` shrinks every wait
// of a duel (tests play a whole fight in a moment).
int StartChatSocket(int port, SessionLookup lookup, double sampleEverySeconds = 20, double duelTimeScale = 1,
                    DuelRecorder record = nullptr);

}  // namespace sandbox

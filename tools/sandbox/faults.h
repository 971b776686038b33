#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

// The sandbox's faulty mode (`--faults SEED:RATE`): a share of the answers goes wrong the way a
// phone's network and a busy server make them go wrong, and the chat socket is cut now and then.
// The n-th request's fault follows from the seed and n alone, so the same seed and the same
// requests give the same faults. Off unless started.
namespace sandbox::faults {

enum class Kind {
  None,
  Slow,     // answered after a wait of up to the client's time-out
  Refused,  // rc 0 with an error text; the page does nothing
  CutShort, // the answer's first part only, as a complete answer
  Garbled,  // the answer with some of its bytes changed
  Empty,    // status 200 and no body
  Dropped,  // the connection closed without an answer; the page does nothing
};
const char* KindName(Kind kind);

struct Plan {
  uint64_t seed = 0;
  double rate = 0;  // the share of faulty answers, 0 to 1
};

// "SEED:RATE", RATE a share ("0.1") or a percentage ("10%"); none for anything else.
std::optional<Plan> ParseSpec(std::string_view spec);

// The fault of request `index` (from 0) under `plan`: a page's or a bundle's, which go wrong
// only by being slow or cut.
Kind FaultOf(const Plan& plan, uint64_t index, bool bundle);
// What `kind` makes of an answer's body; `index` picks where it is cut or garbled.
std::string Damage(Kind kind, std::string body, uint64_t index);

// Switches the faulty mode on for this process and wraps every page and bundle of `server`.
void Install(httplib::Server& server, const Plan& plan);
// For the chat socket, once per read from a client: true when its connection is to be cut now.
bool CutSocket();
// The faults so far, for the log's last line.
uint64_t Injected();

}  // namespace sandbox::faults

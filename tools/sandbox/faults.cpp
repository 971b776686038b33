/*
 * Draws a fault for a request from the seed and the request's number, and carries it out around
 * httplib's routing. The step before routing draws the kind, leaves it in thread-locals and deals
 * itself with slow pages, refusals and drops. The step after routing, on the same worker thread,
 * damages the finished body or streams a bundle slowly. Socket reads are drawn from a count of
 * their own, so chat traffic does not shift the faults of the pages.
 */
#include "tools/sandbox/faults.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

namespace sandbox::faults {

namespace {

// The drawn share is spread evenly over the table, so each entry takes a sixth of the faulty
// pages; an entry added or moved changes what an old seed gives.
constexpr Kind kPageFaults[] = {Kind::Slow, Kind::Refused, Kind::CutShort, Kind::Garbled, Kind::Empty, Kind::Dropped};
constexpr Kind kBundleFaults[] = {Kind::Slow, Kind::CutShort};
// The client gives a transfer up after 30 s without a byte.
constexpr double kClientTimeOutSeconds = 30;
// A socket read is cut at a quarter of the answers' rate: reads come much oftener than pages.
constexpr double kSocketShare = 0.25;
constexpr const char* kRefusal = R"({"rc":0,"msg":"Error.Refused"})";

// The splitmix64 step: neighbouring inputs such as request 7 and 8 give unrelated numbers. The
// unsigned arithmetic wraps by design.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
// A number from 0 to 1 (not 1) for draw `draw` of request `index`.
double Share(uint64_t seed, uint64_t index, uint64_t draw) {
  // The top 53 bits fit a double exactly, so the result stays under 1 and a table index made from
  // it stays in range. The draw number keeps the choices for one request independent.
  return static_cast<double>(Mix(Mix(seed ^ Mix(index)) + draw) >> 11) / static_cast<double>(uint64_t{1} << 53);
}

// `plan` and `on` are written without a lock, so Install has to be done before requests are
// served. The atomics are shared by the workers; `socketReads` belongs to `socketMutex`.
struct State {
  Plan plan;
  bool on = false;
  std::atomic<uint64_t> requests{0};
  std::atomic<uint64_t> injected{0};
  std::mutex socketMutex;
  uint64_t socketReads = 0;
};
State& Current() {
  static State state;
  return state;
}

// What the pre-routing step decided for the request this worker thread is serving.
thread_local Kind t_Kind = Kind::None;
thread_local uint64_t t_Index = 0;

void Note(uint64_t index, Kind kind, const httplib::Request& req) {
  ++Current().injected;
  std::printf("sandbox: fault %llu: %s %s\n", static_cast<unsigned long long>(index), KindName(kind), req.path.c_str());
  std::fflush(stdout);
}

// httplib's headers are a multimap and set_header adds to it, so the old length has to go first or
// two would be sent.
void SetLength(httplib::Response& res, size_t length) {
  res.headers.erase("Content-Length");
  res.set_header("Content-Length", std::to_string(length));
}

// The body sent through a provider that writes `parts` pieces `pause` apart and, when `cut`,
// closes the connection after the first half.
void Stream(httplib::Response& res, size_t parts, std::chrono::milliseconds pause, bool cut) {
  // The provider runs after the handler has returned, so the body lives in a shared pointer that
  // the lambda keeps.
  auto body = std::make_shared<std::string>(std::move(res.body));
  res.body.clear();
  const std::string type = res.get_header_value("Content-Type");
  // 1010 bytes in 20 parts give pieces of 50 and a last one of 10. At least 1, or a body shorter
  // than `parts` would never advance.
  const size_t piece = std::max<size_t>(1, body->size() / parts);
  res.set_content_provider(body->size(), type.empty() ? "application/octet-stream" : type,
                           [body, piece, pause, cut](size_t offset, size_t, httplib::DataSink& sink) {
                             // The full length is already announced, so stopping here leaves the
                             // client short: of 1000 bytes in pieces of 50, those at 0 to 450 go
                             // out and the call at 500 fails.
                             if (cut && offset >= body->size() / 2) return false;
                             std::this_thread::sleep_for(pause);
                             const size_t n = std::min(piece, body->size() - offset);
                             return sink.write(body->data() + offset, n);
                           });
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::None: return "none";
    case Kind::Slow: return "slow";
    case Kind::Refused: return "refused";
    case Kind::CutShort: return "cut short";
    case Kind::Garbled: return "garbled";
    case Kind::Empty: return "empty";
    case Kind::Dropped: return "dropped";
  }
  return "?";
}

std::optional<Plan> ParseSpec(std::string_view spec) {
  const size_t colon = spec.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  Plan plan;
  const char* seedEnd = spec.data() + colon;
  // from_chars takes no sign or blank for an unsigned number, and the end check refuses a seed
  // such as "7x".
  if (auto r = std::from_chars(spec.data(), seedEnd, plan.seed); r.ec != std::errc() || r.ptr != seedEnd)
    return std::nullopt;
  std::string_view rate = spec.substr(colon + 1);
  const bool percent = !rate.empty() && rate.back() == '%';
  if (percent) rate.remove_suffix(1);
  if (rate.empty()) return std::nullopt;
  const auto r = std::from_chars(rate.data(), rate.data() + rate.size(), plan.rate);
  if (r.ec != std::errc() || r.ptr != rate.data() + rate.size()) return std::nullopt;
  // "7:10%" gives 0.1, while "7:10" stays 10 and is refused by the range check.
  if (percent) plan.rate /= 100;
  // Written as a negation so that "nan", which from_chars accepts, is refused too.
  if (!(plan.rate >= 0 && plan.rate <= 1)) return std::nullopt;
  return plan;
}

Kind FaultOf(const Plan& plan, uint64_t index, bool bundle) {
  // Rate 0 never passes this and rate 1 passes for each request, as the share is under 1.
  if (Share(plan.seed, index, 0) >= plan.rate) return Kind::None;
  const double pick = Share(plan.seed, index, 1);
  if (bundle) return kBundleFaults[static_cast<size_t>(pick * std::size(kBundleFaults))];
  // A pick of 0.5 gives index 3 of 6, Garbled.
  return kPageFaults[static_cast<size_t>(pick * std::size(kPageFaults))];
}

std::string Damage(Kind kind, std::string body, uint64_t index) {
  const double where = Share(index, index, 2);
  switch (kind) {
    case Kind::CutShort:
      body.resize(static_cast<size_t>(where * static_cast<double>(body.size())));
      break;
    case Kind::Garbled:
      // A few bytes anywhere, the braces and quotes included.
      for (uint64_t k = 0; k < 1 + body.size() / 64 && !body.empty(); ++k) {
        // A body of 200 bytes gets 1 + 200 / 64 = 4 such draws; two may hit the same place.
        const size_t at = static_cast<size_t>(Share(index, k, 3) * static_cast<double>(body.size()));
        body[at] = static_cast<char>(Mix(index + k) & 0xff);
      }
      break;
    case Kind::Empty:
      body.clear();
      break;
    case Kind::Refused:
      body = kRefusal;
      break;
    default:
      break;
  }
  return body;
}

void Install(httplib::Server& server, const Plan& plan) {
  State& state = Current();
  state.plan = plan;
  state.on = true;
  std::printf("sandbox: faulty mode, seed %llu, %.3g of the answers\n", static_cast<unsigned long long>(plan.seed),
              plan.rate);
  std::fflush(stdout);

  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    State& s = Current();
    // The counter hands each request its own number, in the order in which the workers arrive
    // here.
    t_Index = s.requests++;
    t_Kind = FaultOf(s.plan, t_Index, req.method == "GET");
    if (t_Kind == Kind::None) return httplib::Server::HandlerResponse::Unhandled;
    Note(t_Index, t_Kind, req);
    switch (t_Kind) {
      case Kind::Slow:
        if (req.method != "GET") {
          // A share of 0.5 waits 1 + 0.5 * 29 = 15.5 s. The page has not run yet, so none of its
          // locks are held meanwhile. Slow bundles are left to the step after routing.
          const double wait = 1 + Share(s.plan.seed, t_Index, 4) * (kClientTimeOutSeconds - 1);
          std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        return httplib::Server::HandlerResponse::Unhandled;
      case Kind::Refused:
        res.set_content(kRefusal, "application/json");
        return httplib::Server::HandlerResponse::Handled;
      case Kind::Dropped:
        res.set_content_provider(1, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return httplib::Server::HandlerResponse::Handled;
      default:
        // The page still does its work in full here; the client just gets no readable answer to
        // it.
        return httplib::Server::HandlerResponse::Unhandled;  // the answer is damaged once made
    }
  });

  server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    const Kind kind = t_Kind;
    t_Kind = Kind::None;
    if (res.content_provider_) return;  // a refusal or drop of the pre-routing step
    if (req.method == "GET") {
      // Request 250 pauses 100 + 250 = 350 ms before each piece, about 7 s in all; no pause comes
      // near the client's time-out.
      if (kind == Kind::Slow) Stream(res, 20, std::chrono::milliseconds(100 + t_Index % 400), false);
      else if (kind == Kind::CutShort) Stream(res, 20, std::chrono::milliseconds(20), true);
      return;
    }
    if (kind != Kind::CutShort && kind != Kind::Garbled && kind != Kind::Empty) return;
    res.body = Damage(kind, std::move(res.body), t_Index);
    // The length must match the damaged body, so that the client takes it for a complete answer.
    SetLength(res, res.body.size());
  });
}

bool CutSocket() {
  State& s = Current();
  if (!s.on) return false;
  std::lock_guard lock(s.socketMutex);
  // With rate 0.1 the limit is 0.025, about one read in forty. The lock gives each read its own
  // number.
  const bool cut = Share(s.plan.seed, s.socketReads++, 5) < s.plan.rate * kSocketShare;
  if (cut) {
    ++s.injected;
    std::printf("sandbox: fault: socket cut\n");
    std::fflush(stdout);
  }
  return cut;
}

uint64_t Injected() { return Current().injected; }

}  // namespace sandbox::faults

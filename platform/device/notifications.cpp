/*
 * Keeps notification channels, scheduled notifications and listeners in memory. Schedule puts a
 * notification into the pending list; the registered poll, Deliver, moves those that are due to
 * the delivered list and tells the listeners. Expire takes one out of pending early and tells the
 * other kind of listener, while the cancel functions remove silently.
 */
#include "platform/device/notifications.h"

#include <algorithm>
#include <map>

#include "platform/engine/log.h"
#include "platform/engine/poll.h"

namespace platform::notifications {
namespace {
enum class Notice { Delivered, Expired };

// Ids count from 1, which leaves 0 free for Schedule to say that nothing was scheduled.
struct State {
  std::vector<Channel> channels;
  std::vector<Scheduled> pending;
  std::vector<Scheduled> delivered;
  // Ordered by id, so listeners are called in the order they were added.
  std::map<int, std::pair<Notice, Listener>> listeners;
  int nextId = 1;
  int nextListener = 1;
};
State& S();

// Because of the copy, a listener removed during a round is still called in it, and one added
// waits for the next.
void Raise(Notice notice, const Scheduled& n) {
  // Copied, so a listener may add or remove listeners.
  auto listeners = S().listeners;
  for (const auto& [id, entry] : listeners)
    if (entry.first == notice) entry.second(n);
}

void Deliver() {
  const WallTime now = clock::Now();
  auto& pending = S().pending;
  // Collected before any listener runs, since a listener may schedule or cancel and so change
  // `pending` during the walk.
  std::vector<Scheduled> due;
  std::erase_if(pending, [&](const Scheduled& n) {
    if (n.notification.deliveryTime > now) return false;
    due.push_back(n);
    return true;
  });
  for (const Scheduled& n : due) {
    // Recorded first, so a listener already finds it in Delivered().
    S().delivered.push_back(n);
    Raise(Notice::Delivered, n);
  }
}

// First use registers the poll, so nothing is delivered before some function here has been called.
State& S() {
  static State s = [] {
    RegisterPoll(Deliver);
    return State();
  }();
  return s;
}

std::vector<Scheduled>::iterator FindPending(int id) {
  auto& pending = S().pending;
  return std::find_if(pending.begin(), pending.end(), [id](const Scheduled& n) { return n.id == id; });
}

int AddListener(Notice notice, Listener listener) {
  int id = S().nextListener++;
  S().listeners.emplace(id, std::make_pair(notice, std::move(listener)));
  return id;
}
}  // namespace

// A known id is replaced in place, so ids stay unique.
void RegisterChannel(Channel channel) {
  auto& channels = S().channels;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channel.id; });
  if (it != channels.end())
    *it = std::move(channel);
  else
    channels.push_back(std::move(channel));
}
const std::vector<Channel>& Channels() { return S().channels; }

int Schedule(Notification notification) {
  const auto& channels = S().channels;
  // The notification's group must be the id of a channel registered beforehand.
  if (std::none_of(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == notification.group; })) {
    log::Warning("notifications: no channel \"" + notification.group + "\"; not scheduled");
    return 0;
  }
  int id = S().nextId++;
  S().pending.push_back({id, std::move(notification)});
  return id;
}

const std::vector<Scheduled>& Pending() { return S().pending; }

bool Cancel(int id) {
  auto it = FindPending(id);
  if (it == S().pending.end()) return false;
  S().pending.erase(it);
  return true;
}

void CancelAll() { S().pending.clear(); }

const std::vector<Scheduled>& Delivered() { return S().delivered; }

int AddDeliveredListener(Listener listener) { return AddListener(Notice::Delivered, std::move(listener)); }
int AddExpiredListener(Listener listener) { return AddListener(Notice::Expired, std::move(listener)); }
void RemoveListener(int id) { S().listeners.erase(id); }

// Works on pending notifications only; one already delivered gives false. It is moved out and
// erased before the listeners run, so they no longer see it in Pending().
bool Expire(int id) {
  auto it = FindPending(id);
  if (it == S().pending.end()) return false;
  Scheduled n = std::move(*it);
  S().pending.erase(it);
  Raise(Notice::Expired, n);
  return true;
}

// The id counters run on, so an id from before never matches a later notification or listener.
void Reset() {
  State& s = S();
  s.channels.clear();
  s.pending.clear();
  s.delivered.clear();
  s.listeners.clear();
}

}  // namespace platform::notifications

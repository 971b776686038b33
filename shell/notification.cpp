/*
 * Keeps one process-wide list of timers sorted by due time, so the front entry is the next one
 * due. Insert and Remove keep that order. Get does not ask the clock, so a caller that wants only
 * due entries asks IsReady first.
 */
#include "shell/notification.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

int NotificationElement::CompareTo(const NotificationElement& other) const {
  return m_Timestamp < other.m_Timestamp ? -1 : other.m_Timestamp < m_Timestamp ? 1 : 0;
}

std::vector<NotificationElement>& Notification::Queue() {
  static std::vector<NotificationElement> queue;
  return queue;
}

void Notification::Insert(int32_t type, int64_t id, platform::WallTime ts) {
  // An old timer of the same kind and id goes first, so inserting again moves its due time.
  Remove(type, id);
  auto& queue = Queue();
  NotificationElement entry{ts, type, id};
  // After the entries due at the same time, as appending and a stable sort would place it.
  auto at = std::upper_bound(queue.begin(), queue.end(), entry,
                             [](const NotificationElement& a, const NotificationElement& b) { return a.CompareTo(b) < 0; });
  // With entries due at 10, 20 and 20, a new one for 20 lands at index 3.
  queue.insert(at, entry);
}

void Notification::Remove(int32_t type, int64_t id) {
  auto& queue = Queue();
  auto it = std::find_if(queue.begin(), queue.end(),
                         [&](const NotificationElement& e) { return e.m_EventType == type && e.m_EventId == id; });
  // One match is enough, since Insert never leaves two.
  if (it != queue.end()) queue.erase(it);
}

bool Notification::IsReady() {
  const auto& queue = Queue();
  return !queue.empty() && queue.front().m_Timestamp <= platform::clock::Now();
}

std::optional<NotificationElement> Notification::Get() {
  auto& queue = Queue();
  if (queue.empty()) return std::nullopt;
  NotificationElement first = queue.front();
  queue.erase(queue.begin());
  return first;
}

void Notification::Log() {
  for (const auto& e : Queue()) platform::log::Debug(std::to_string(e.m_EventId));
}

/*
 * Keeps a time-ordered queue of in-app events and, separately from it, schedules and cancels the
 * phone's own notifications. The queue is one vector shared by the static methods: Insert keeps it
 * sorted, so IsReady and Get look at the front alone. Of the console components one stays in
 * charge: Awake settles which, and OnEnable and Start do nothing in another. Its listeners live
 * from OnEnable to OnDisable.
 */
#include "state/notification.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "state/client_log.h"

VARNHOLD_COMPONENT(NotificationsConsole);

// Kind and id play no part, so 0 means due at the same moment, not the same entry.
int NotificationElement::CompareTo(const NotificationElement& other) const {
  return m_Timestamp < other.m_Timestamp ? -1 : other.m_Timestamp < m_Timestamp ? 1 : 0;
}

// Built on the first call, so the queue is ready whenever some other code first needs it.
std::vector<NotificationElement>& Notification::Queue() {
  static std::vector<NotificationElement> queue;
  return queue;
}

void Notification::Reset() { Queue().clear(); }

void Notification::Insert(int32_t type, int64_t id, platform::WallTime ts) {
  // Taking the old entry out first makes a repeated insert move the timer instead of doubling it:
  // kind 1, id 7 due at 10:00 and inserted again for 9:00 leaves just the 9:00 entry.
  Remove(type, id);
  auto& queue = Queue();
  NotificationElement entry{ts, type, id};
  // After the entries due at the same time, as appending and a stable sort would place it.
  auto at = std::upper_bound(queue.begin(), queue.end(), entry,
                             [](const NotificationElement& a, const NotificationElement& b) { return a.CompareTo(b) < 0; });
  queue.insert(at, entry);
}

void Notification::Remove(int32_t type, int64_t id) {
  auto& queue = Queue();
  auto it = std::find_if(queue.begin(), queue.end(),
                         [&](const NotificationElement& e) { return e.m_EventType == type && e.m_EventId == id; });
  // Insert lets in one entry per kind and id, so the first match is the sole one.
  if (it != queue.end()) queue.erase(it);
}

bool Notification::IsReady() {
  const auto& queue = Queue();
  return !queue.empty() && queue.front().m_Timestamp <= platform::clock::Now();
}

std::optional<NotificationElement> Notification::Get() {
  auto& queue = Queue();
  if (queue.empty()) return std::nullopt;
  // A copy, since the erase below would destroy what a reference to the front refers to.
  NotificationElement first = queue.front();
  queue.erase(queue.begin());
  return first;
}

void Notification::Log() {
  for (const auto& e : Queue()) ClientLog::Log(std::to_string(e.m_EventId));
}

void NotificationsConsole::Awake() {
  if (instance && instance != this) {
    platform::Destroy(Object());
    return;
  }
  instance = this;
  platform::DontDestroyOnLoad(Object());
}

void NotificationsConsole::OnEnable() {
  if (instance != this) return;  // a second console, on its way out
  // Removed again in OnDisable, which also runs before the console is destroyed.
  deliveredListener_ = platform::notifications::AddDeliveredListener(
      [this](const platform::notifications::Scheduled& n) { OnDelivered(n); });
  expiredListener_ =
      platform::notifications::AddExpiredListener([this](const platform::notifications::Scheduled& n) { OnExpired(n); });
}

void NotificationsConsole::OnDisable() {
  // The exchange zeroes the field as it hands the number over, so a repeated disable passes 0 and
  // not a number already given back. A second console, which registered nothing, passes 0 as well.
  platform::notifications::RemoveListener(std::exchange(deliveredListener_, 0));
  platform::notifications::RemoveListener(std::exchange(expiredListener_, 0));
}

void NotificationsConsole::OnDelivered(const platform::notifications::Scheduled&) {
  StartTask(ShowDeliveryNotificationTask());
}

void NotificationsConsole::OnExpired(const platform::notifications::Scheduled&) {}

void NotificationsConsole::OnApplicationFocus(bool focused) {
  if (focused) StartTask(UpdatePendingNotificationsNextFrame());
}

platform::Task NotificationsConsole::ShowDeliveryNotificationTask() { co_await platform::NextFrame(); }

platform::Task NotificationsConsole::UpdatePendingNotificationsNextFrame() { co_await platform::NextFrame(); }

void NotificationsConsole::Start() {
  // A second console's object is on its way out; it must not cancel what this run scheduled.
  if (instance != this) return;
  platform::notifications::RegisterChannel({ChannelId, "Default Channel", "Generic notifications"});
  CancelPendingNotifications();
}

void NotificationsConsole::OnDestroy() {
  // The check keeps a second console's end from clearing the pointer to the first.
  if (instance == this) instance = nullptr;
}

void NotificationsConsole::CancelPendingNotifications() {
  const std::vector<platform::notifications::Scheduled> pending = platform::notifications::Pending();
  for (const auto& item : pending) {
    ClientLog::Log("Cancel Pending Notification: " + std::to_string(item.id));
    CancelPendingNotificationItem(item);
  }
}

void NotificationsConsole::CancelPendingNotificationItem(const platform::notifications::Scheduled& itemToCancel) {
  platform::notifications::Cancel(itemToCancel.id);
}

void NotificationsConsole::SendNotification(std::string title, std::string body, platform::WallTime deliveryTime,
                                            bool reschedule, std::string smallIcon, std::string largeIcon) {
  platform::notifications::Notification n;
  n.title = std::move(title);
  n.text = std::move(body);
  // The same id that Start registers as the channel.
  n.group = ChannelId;
  n.smallIcon = std::move(smallIcon);
  n.largeIcon = std::move(largeIcon);
  n.deliveryTime = deliveryTime;
  n.reschedule = reschedule;
  platform::notifications::Schedule(std::move(n));  // a refused one has been logged there
}

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/notifications.h"
#include "platform/engine/clock.h"
#include "platform/engine/object.h"

// Kinds of in-app events.
enum NotificationType : int32_t {
  NOTIFICATION_CRAFTSMAN = 1,
  NOTIFICATION_MISSION = 2,
  NOTIFICATION_SELL = 3,
  NOTIFICATION_RAID = 4,
  NOTIFICATION_DAILY = 5,
  NOTIFICATION_COPPERCHEST = 6,
  NOTIFICATION_GUILD_INVITE = 7,
};

struct NotificationElement {
  platform::WallTime m_Timestamp;
  int32_t m_EventType = 0;
  int64_t m_EventId = 0;

  // By due time alone: negative, zero or positive.
  int CompareTo(const NotificationElement& other) const;
};

// The timers of the player's running activities, earliest first, at most one per kind and id.
// Parsers put entries in and take them out; the scene controllers take one due entry per step.
class Notification {
 public:
  static void Insert(int32_t type, int64_t id, platform::WallTime ts);
  static void Remove(int32_t type, int64_t id);
  // The earliest entry is due on the local clock.
  static bool IsReady();
  // Takes the earliest entry out, due or not; none when the queue is empty.
  static std::optional<NotificationElement> Get();
  static void Log();
  static void Reset();  // empties the queue (tests)

 private:
  static std::vector<NotificationElement>& Queue();
};

// The phone notifications: one console for the process, on an object kept across scene changes
// (the start scene makes it). At start it sets up the one channel and cancels what earlier runs
// left pending; the server's answers then schedule their reminders through it. While enabled it
// listens to the service's delivered and expired notices.
class NotificationsConsole : public platform::Component {
 public:
  static inline NotificationsConsole* instance = nullptr;
  static constexpr const char* ChannelId = "game_channel0";

  void CancelPendingNotifications();
  void CancelPendingNotificationItem(const platform::notifications::Scheduled& itemToCancel);
  void SendNotification(std::string title, std::string body, platform::WallTime deliveryTime, bool reschedule,
                        std::string smallIcon, std::string largeIcon);

  void OnDelivered(const platform::notifications::Scheduled& deliveredNotification);
  void OnExpired(const platform::notifications::Scheduled& obj);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnApplicationFocus(bool focused) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Each waits one frame: the points where the app reacts to a delivery and to coming back.
  platform::Task ShowDeliveryNotificationTask();
  platform::Task UpdatePendingNotificationsNextFrame();

  int deliveredListener_ = 0;
  int expiredListener_ = 0;
};

#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"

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

 private:
  static std::vector<NotificationElement>& Queue();
};

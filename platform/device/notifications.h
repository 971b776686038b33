#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"

// The phone's local notifications. Headless: a recorded list; the platform polls deliver a
// notification once the wall clock reaches its delivery time.
namespace platform::notifications {

struct Channel {
  std::string id;
  std::string name;
  std::string description;
};
void RegisterChannel(Channel channel);  // replaces a channel of the same id
const std::vector<Channel>& Channels();

struct Notification {
  std::string title;
  std::string text;
  std::string group;  // the channel id
  std::string smallIcon;
  std::string largeIcon;
  WallTime deliveryTime{};
  bool reschedule = false;
};

struct Scheduled {
  int id;
  Notification notification;
};

// The new notification's id (above 0); 0, with a warning, when its channel is not registered.
int Schedule(Notification notification);
const std::vector<Scheduled>& Pending();
bool Cancel(int id);  // false when none is pending under the id
void CancelAll();
const std::vector<Scheduled>& Delivered();

using Listener = std::function<void(const Scheduled&)>;
int AddDeliveredListener(Listener listener);
int AddExpiredListener(Listener listener);
void RemoveListener(int id);

// Headless stand-in for the system dropping a pending notification undelivered.
bool Expire(int id);

void Reset();  // no channels, notifications or listeners (tests)

}  // namespace platform::notifications

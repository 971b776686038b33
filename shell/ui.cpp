/*
 * Helpers that fill the named parts of a screen: setters that tolerate a missing part, a badge
 * that caches its lookups, and texts for free-use counters and result ages. The time helpers
 * compare the platform clock with a given timestamp in whole milliseconds and leave the wording to
 * Language. Only Badge keeps state between calls.
 */
#include "shell/ui.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "state/language.h"

namespace ui {

void SetText(const platform::GameObject* root, std::string_view path, std::string text) {
  if (auto* t = root->Find<platform::Text>(path)) t->SetText(std::move(text));
}

void SetText(const platform::Ref<platform::Text>& part, std::string text) {
  if (platform::Text* t = part.Get()) t->SetText(std::move(text));
}

void OnClick(const platform::Ref<platform::Button>& part, const platform::Component* owner, std::function<void()> action) {
  if (platform::Button* button = part.Get()) button->onClick.AddListener(owner, std::move(action));
}

void SetBadge(const platform::GameObject* owner, bool on) {
  for (std::string_view part : {"New", "New/Icon"})
    if (platform::GameObject* go = owner->Find(part)) go->SetActive(on);
}

// Clearing shown_ makes the next Set write the state even if the value is the same, and clearing
// image_ keeps Icon from returning the former entry's image.
void Badge::Bind(const platform::GameObject* owner) {
  owner_ = owner;
  shown_.reset();
  badge_ = owner->TryFind("New");
  icon_ = owner->TryFind("New/Icon");
  image_ = nullptr;
}

void Badge::Set(const platform::GameObject* owner, bool on) {
  if (!owner) return;
  // The tree counter is part of the test because a change elsewhere may have replaced or switched
  // the parts since the last call.
  if (shown_ == on && tree_ == platform::TreeChanges() && owner_ == platform::ObjectRef(owner)) return;
  platform::GameObject* badge = badge_.Get();
  platform::GameObject* icon = icon_.Get();
  if (!badge || !icon || !(owner_ == platform::ObjectRef(owner))) {
    Bind(owner);
    badge = badge_.Get();
    icon = icon_.Get();
  }
  if (badge) badge->SetActive(on);
  if (icon) icon->SetActive(on);
  shown_ = on;
  // Read after the SetActive calls, so that whatever they add to the counter is not taken for a
  // change by the next Set.
  tree_ = platform::TreeChanges();
}

platform::Image* Badge::Icon(const platform::GameObject* owner) {
  if (!owner) return nullptr;
  if (!icon_ || !(owner_ == platform::ObjectRef(owner))) Bind(owner);
  if (platform::Image* image = image_.Get()) return image;
  platform::GameObject* icon = icon_.Get();
  image_ = icon ? icon->GetComponent<platform::Image>() : nullptr;
  return image_.Get();
}

std::string Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  // Text of blanks alone ends here, since substr would throw on npos. Otherwise "  ab " gives
  // first 2 and last 3, so 3 - 2 + 1 = 2 characters are kept.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

platform::Color ToPlatform(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void SetImage(platform::Image* target, const Image& image) {
  if (!target) return;
  const std::string path = assets::PathOf(image);
  target->SetSprite(platform::SpriteExists(path) ? std::string_view(path) : assets::kQuestion);
}

namespace {
// Whole milliseconds since the epoch; "never" (the earliest time) stays far in the past without
// overflowing the differences taken from it.
int64_t Milliseconds(platform::WallTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
}  // namespace

FreeCounter CountFree(int32_t free, platform::WallTime timestamp, int32_t periodSeconds, int32_t max) {
  const int64_t period = static_cast<int64_t>(periodSeconds) * 1000;
  int64_t remaining = Milliseconds(timestamp) + period - Milliseconds(platform::clock::Now());
  FreeCounter counter;
  counter.m_Free = free;
  // At most one period is added, however old the timestamp is. With a period of 3600 s and a
  // timestamp 90 minutes old, remaining is -30 minutes: the count rises by one and 30 minutes are
  // left.
  if (remaining < 0) {
    // The client counts one by itself, and never past the most a player can hold.
    if (counter.m_Free < max) ++counter.m_Free;
    remaining += period;
  }
  if (counter.m_Free < max) {
    // A timestamp older than two periods would give a negative time: the next one is due now.
    const int64_t s = std::max<int64_t>(remaining, 0) / 1000;
    // For example, 5025 s is shown as 01:23:45.
    counter.m_Text = Language::Format("{0} <color=#0008>({1:00}:{2:00}:{3:00})</color>", counter.m_Free, s / 3600 % 24,
                                      s / 60 % 60, s % 60);
  } else {
    counter.m_Text = Language::Format("{0} <color=#0008>(MAX)</color>", counter.m_Free);
  }
  return counter;
}

std::string ResultAge(platform::WallTime since) {
  const int64_t age = Milliseconds(platform::clock::Now()) - Milliseconds(since);
  constexpr int64_t kMinute = 60'000, kHour = 3'600'000, kDay = 86'400'000;
  std::string text;
  // Each limit is strict and the units go from large to small, so the singular covers more than
  // one and up to two units: 90 minutes is "1Hour", 150 minutes is "XHours" with 2. Ages up to two
  // minutes, and times in the future, end in "1Minute".
  if (age > 2 * kDay) {
    text = Language::Get("All.XDays", age / kDay);
  } else if (age > kDay) {
    text = Language::Get("All.1Day");
  } else if (age > 2 * kHour) {
    text = Language::Get("All.XHours", age / kHour);
  } else if (age > kHour) {
    text = Language::Get("All.1Hour");
  } else if (age > 2 * kMinute) {
    text = Language::Get("All.XMinutes", age / kMinute);
  } else {
    text = Language::Get("All.1Minute");
  }
  return Language::Get("DuelResultElement.Time", text);
}

}  // namespace ui

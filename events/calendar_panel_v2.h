#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/periodic_reset.h"
#include "shell/default_panel.h"

class DataCalendar;

// The fill-in of a check mark whose reward was claimed by the answer just received.
class CalendarElementAnimation : public platform::Component {
 public:
  static constexpr double kDelay = 0.5;  // seconds before the mark starts filling

  platform::Ref<platform::Image> m_Image;
  bool m_Animate = false;
  float m_AnimateStart = 0;

  void Set(platform::Image* img);

 protected:
  void Update() override;

 private:
  bool m_Done = false;
};

// The login calendar: two weeks of daily rewards, each with a prime reward unlocked by a video,
// and two milestones paid for the number of prime rewards taken.
class CalendarPanelV2 : public DefaultPanel<CalendarPanelV2> {
 public:
  static constexpr int kDays = 14;
  static constexpr const char* kPlacement = "rvCalendar";

  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_Panel;
  platform::ObjectRef m_Week1;
  platform::ObjectRef m_Week2;
  platform::Ref<platform::Text> m_InfoTime;
  PeriodicReset m_Reset;
  int32_t m_SpecialDay = 0;

  // Closes an open calendar first; none when the calendar cannot be made.
  static CalendarPanelV2* Show();

  void Refresh();
  void OnClickSpecial(int32_t day);
  void OnAdsComplete();
  void RequestCalendar(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void RefreshDay(platform::GameObject* element, const DataCalendar& day, int32_t number, int32_t lastDay);
  void RefreshItem(platform::GameObject* node, int32_t baseId, int32_t amount, int32_t status);
  void RefreshMilestone(const platform::ObjectRef& node, const char* nameKey, int32_t primeCount, int32_t threshold,
                        bool second);
  void RefreshTimer();

  platform::Ref<platform::Text> m_Headline, m_Info, m_InfoSpecial;
  platform::ObjectRef m_Prime7, m_Prime14;
};

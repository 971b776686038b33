/*
 * Shows a two-week reward calendar with two milestone rows and a countdown to its reset. Start
 * asks the server for the calendar, and the answer reaches RequestCalendar, which makes the panel
 * visible and has Refresh redraw it from the records in Data. A reset noticed in Update and a
 * completed rewarded video send requests that come back through the same method, so there is one
 * path for redrawing. The check marks of some rewards are filled in by a small component that
 * removes itself when done.
 */
#include "events/calendar_panel_v2.h"

#include <algorithm>
#include <chrono>

#include "ads/ads_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "shell/color_helper.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(CalendarElementAnimation);
VARNHOLD_COMPONENT(CalendarPanelV2);

namespace {
// The milestone rewards ride on three records after the two weeks.
constexpr int32_t kMilestoneDays[] = {21, 22, 23};
}  // namespace

void CalendarElementAnimation::Set(platform::Image* img) {
  m_Image = img;
  // Emptied at once, so that the mark does not stand there complete during the delay. Without an
  // image the component only runs out its time.
  if (img) img->SetFillAmount(0);
  m_AnimateStart = static_cast<float>(platform::clock::Time() + kDelay);
  m_Animate = true;
}

void CalendarElementAnimation::Update() {
  // The component goes on the Update after the one that completed the fill.
  if (m_Done) {
    platform::Destroy(this);
    return;
  }
  if (!m_Animate) return;
  const double elapsed = platform::clock::Time() - m_AnimateStart;
  // Still within the delay that Set added to the start time.
  if (elapsed < 0) return;
  platform::Image* image = m_Image.Get();
  // The fill grows by the elapsed seconds, 0.25 after a quarter of a second. Frames seldom fall on
  // exactly 1, so the end value is set outright.
  if (elapsed >= 1) {
    if (image) image->SetFillAmount(1);
    m_Animate = false;
    m_Done = true;
    return;
  }
  if (image) image->SetFillAmount(static_cast<float>(elapsed));
}

CalendarPanelV2* CalendarPanelV2::Show() { return Open(); }

void CalendarPanelV2::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Week1, "Panel/Week1");
  parts.Bind(m_Week2, "Panel/Week2");
  parts.Bind(m_InfoTime, "Panel/InfoTime");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Info, "Panel/Info");
  parts.Bind(m_InfoSpecial, "Panel/InfoSpecial");
  parts.Bind(m_Prime7, "Panel/Prime7");
  parts.Bind(m_Prime14, "Panel/Prime14");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void CalendarPanelV2::Awake() {
  PreparePanel(this, false);
  m_Template = platform::LoadTemplate("prefab/CalendarElementV2");
}

void CalendarPanelV2::Start() {
  StartPanel();
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  ui::SetText(m_Headline, Language::Get("CalendarPanel.Headline"));
  ui::SetText(m_Info, Language::Get("CalendarPanelV2.Info"));
  ui::SetText(m_InfoSpecial, Language::Get("CalendarPanelV2.InfoSpecial"));
  RequestFactory::Calendar(platform::Bind(this, &CalendarPanelV2::RequestCalendar));
}

void CalendarPanelV2::RequestCalendar(bool result) {
  // A failed answer closes the panel whichever request it belongs to: the first load, a reset or a
  // special reward.
  if (!result) {
    ClosePanel();
    return;
  }
  // Reported before the redraw, because Update consults m_Reset both for sending the next request
  // and for running the countdown.
  m_Reset.Answered(Data::m_CalendarTimestamp);
  SetVisible(true);
  Refresh();
}

void CalendarPanelV2::Refresh() {
  Helper::DestroyChilds(m_Week1.Get());
  Helper::DestroyChilds(m_Week2.Get());
  // Every record is checked before anything is built, since the at() calls further down, also
  // those in RefreshMilestone, would throw on a missing day. With an incomplete calendar both
  // weeks stay empty and the milestones and timer keep their previous text.
  for (int32_t day = 1; day <= kDays; ++day)
    if (!Data::m_Calendar.count(day)) return;
  for (int32_t day : kMilestoneDays)
    if (!Data::m_Calendar.count(day)) return;
  if (!m_Template) return;

  int32_t lastDay = 0;
  int32_t primeCount = 0;
  for (int32_t day = 1; day <= kDays; ++day) {
    const DataCalendar& record = *Data::m_Calendar.at(day);
    // This is the highest day with a status, not a count: days 1, 2 and 4 give 4. The special
    // rewards below are counted, wherever in the two weeks they lie.
    if (record.m_Status1 != 0) lastDay = day;
    if (record.m_Status2 != 0) ++primeCount;
  }
  for (int32_t day = 1; day <= kDays; ++day) {
    // Day 7 still belongs to the first week, day 8 opens the second.
    platform::GameObject* week = (day <= 7 ? m_Week1 : m_Week2).Get();
    if (!week) continue;
    platform::GameObject* element = platform::Instantiate(*m_Template, week);
    if (element) element->SetName("Day" + std::to_string(day));
    RefreshDay(element, *Data::m_Calendar.at(day), day, lastDay);
  }
  // Both rows read the same three records: the first takes their first reward, the second their
  // second one.
  RefreshMilestone(m_Prime7, "CalendarPanelV2.Prime7", primeCount, Data::m_CalendarDaysSpecial1, false);
  RefreshMilestone(m_Prime14, "CalendarPanelV2.Prime14", primeCount, Data::m_CalendarDaysSpecial2, true);
  RefreshTimer();
}

void CalendarPanelV2::RefreshMilestone(const platform::ObjectRef& ref, const char* nameKey, int32_t primeCount,
                                       int32_t threshold, bool second) {
  platform::GameObject* node = ref.Get();
  if (!node) return;
  ui::SetText(node, "Name", Language::Get(nameKey));
  // The shown count stops at the threshold, so 9 of 7 reads "7 / 7". The inner max keeps the
  // clamp's bounds in order should the threshold be negative.
  ui::SetText(node, "Count", Language::Format("{0} / {1}", std::clamp(primeCount, 0, std::max(threshold, 0)), threshold));
  for (int i = 0; i < 3; ++i) {
    const DataCalendar& record = *Data::m_Calendar.at(kMilestoneDays[i]);
    platform::GameObject* item = node->Find("Item" + std::to_string(i + 1));
    if (!item) continue;
    if (second) RefreshItem(item, record.m_BaseId2, record.m_Amount2, record.m_Status2);
    else RefreshItem(item, record.m_BaseId1, record.m_Amount1, record.m_Status1);
  }
}

void CalendarPanelV2::RefreshDay(platform::GameObject* element, const DataCalendar& day, int32_t number,
                                 int32_t lastDay) {
  if (!element) return;
  ui::SetText(element, "Day", Language::Get("LoginPanelV2.Day", number));
  auto* group = element->GetComponent<platform::CanvasGroup>();
  // Days up to the last one reached get a tint, with that last day in a colour of its own; the
  // later ones keep the template's look and take no input.
  if (number <= lastDay) {
    if (auto* image = element->GetComponent<platform::Image>())
      image->color = ui::ToPlatform(ColorHelper::GetColorFromString(number == lastDay ? "#FFFD" : "#0003"));
    if (group) group->alpha = 1;
  } else if (group) {
    group->alpha = 1;
    group->interactable = false;
  }
  RefreshItem(element->Find("Default"), day.m_BaseId1, day.m_Amount1, day.m_Status1);

  platform::GameObject* button = element->Find("Button");
  if (button) {
    // The button appears only while the record allows it and the special reward has no status yet.
    const bool offered = day.m_Button != 0 && day.m_Status2 == 0;
    button->SetActive(offered);
    if (offered) {
      if (auto* control = button->GetComponent<platform::Button>()) {
        control->onClick.RemoveAllListeners();
        // The day number is copied into the listener, so a later click does not depend on the
        // record, which another answer may have replaced.
        control->onClick.AddListener(this, [this, d = day.m_Day] { OnClickSpecial(d); });
      }
      // The pulse can be added without looking for an older one, because Refresh builds each day
      // element anew.
      auto* pulse = button->AddComponent<EffectPulseImage>();
      pulse->SetPulseColor(70, 230, 255, 255);
      pulse->SetPulseDuration(1.2f);
    }
  }

  platform::GameObject* prime = element->Find("Prime");
  RefreshItem(prime, day.m_BaseId2, day.m_Amount2, day.m_Status2);
  // A special reward left untaken on an earlier day is faded. With 5 as the last day, day 4 fades
  // but day 5 does not.
  if (prime && number < lastDay && day.m_Status2 == 0)
    if (auto* fade = prime->GetComponent<platform::CanvasGroup>()) fade->alpha = 0.4f;
}

void CalendarPanelV2::RefreshItem(platform::GameObject* node, int32_t baseId, int32_t amount, int32_t status) {
  if (!node) return;
  ui::SetImage(node->Find<platform::Image>("Background"), Helper::GetItemBackground(baseId));
  ui::SetImage(node->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
  ui::SetText(node, "Amount", std::to_string(amount));
  platform::GameObject* checked = node->Find("Checked");
  if (!checked) return;
  // Both statuses show the mark, but only 2 plays the filling animation; with 1 it is simply
  // there.
  checked->SetActive(status == 1 || status == 2);
  if (status == 2) checked->AddComponent<CalendarElementAnimation>()->Set(checked->GetComponent<platform::Image>());
}

void CalendarPanelV2::RefreshTimer() {
  // A reset the server has not rolled over yet reads as nothing left.
  const auto span = std::max(Data::m_CalendarTimestamp - platform::clock::Now(), platform::WallTime::duration::zero());
  const int64_t total = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  // Each unit is what remains after the larger ones: 90061 seconds are 1 day, 1 hour, 1 minute and
  // 1 second.
  const int64_t days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60, secs = total % 60;
  // Only more than a whole day names the days; exactly one day left reads 00:00:00.
  if (span > std::chrono::hours(24))
    ui::SetText(m_InfoTime, Language::Get("LoginPanelV2.RemainingTimeDays", days, hours, minutes, secs));
  else
    ui::SetText(m_InfoTime, Language::Get("LoginPanelV2.RemainingTime", hours, minutes, secs));
}

void CalendarPanelV2::Update() {
  if (!IsVisible()) return;
  // Begin decides whether this frame sends the request, so the calendar isn't asked for again on
  // every frame after the reset time.
  if (m_Reset.Begin(Data::m_CalendarTimestamp)) {
    platform::log::Debug("requestupdate");
    RequestFactory::Calendar(platform::Bind(this, &CalendarPanelV2::RequestCalendar));
  }
  // The countdown text stands still while the reset request is on its way.
  if (!m_Reset.InFlight()) RefreshTimer();
}

void CalendarPanelV2::OnClickSpecial(int32_t day) {
  platform::log::Debug("OnClickSpecial(" + std::to_string(day) + ")");
  // Stored before the video starts, because the completion callback carries no day and
  // OnAdsComplete reads it from here.
  m_SpecialDay = day;
  // A screen opened over the calendar since may have taken the video's completion.
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  // Without an ads controller the click ends here, and no reward is requested.
  if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(kPlacement);
}

void CalendarPanelV2::OnAdsComplete() {
  // The answer goes through RequestCalendar, so the claimed day is redrawn from the records and
  // not marked here.
  RequestFactory::CalendarSpecial(platform::Bind(this, &CalendarPanelV2::RequestCalendar), m_SpecialDay);
}

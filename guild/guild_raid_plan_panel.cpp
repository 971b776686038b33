/*
 * Edits the guild's two raid schedule entries. The panel requests the schedule when it starts and,
 * on the answer, hands each element its stored entry or a fresh default. The element works on a
 * clone: a click changes the clone and Refresh() redraws from it, comparing it with the source to
 * decide whether saving is possible. Saving sends the clone, and the answer makes the panel
 * initialize both elements again from Data.
 */
#include "guild/guild_raid_plan_panel.h"

#include <string>
#include <vector>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildRaidPlanElement);
VARNHOLD_COMPONENT(GuildRaidPlanPanel);

namespace {

// Fades a part and switches its input in one step, adding the canvas group when the object has
// none. Raycasts are switched along with interactable, so a locked part doesn't catch the pointer
// either.
void SetGroup(platform::GameObject* go, float alpha, bool input) {
  if (!go) return;
  auto* group = go->GetComponent<platform::CanvasGroup>();
  if (!group) group = go->AddComponent<platform::CanvasGroup>();
  group->alpha = alpha;
  group->interactable = input;
  group->blocksRaycasts = input;
}

// Old listeners go first, so one click runs just this action however often the button is wired.
void OnlyAction(const platform::Ref<platform::Button>& part, const platform::Component* owner, std::function<void()> action) {
  platform::Button* button = part.Get();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(owner, std::move(action));
}

}  // namespace

// ---- One entry ----

bool* GuildRaidPlanElement::DayFlag(DataGuildRaidPlan& plan, int32_t day) {
  // The pointer leads into the plan passed in, so it is valid only as long as that plan. Refresh()
  // reads through it and OnClickDay() flips the flag through it.
  switch (day) {
    case 1: return &plan.m_Day1;
    case 2: return &plan.m_Day2;
    case 3: return &plan.m_Day3;
    case 4: return &plan.m_Day4;
    case 5: return &plan.m_Day5;
    case 6: return &plan.m_Day6;
    case 7: return &plan.m_Day0;
    default: return nullptr;
  }
}

void GuildRaidPlanElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Active, "Active");
  parts.Bind(m_ActiveLabel, "Active/Label");
  parts.Bind(m_Save, "Button");
  parts.Bind(m_SaveText, "Button/Text");
  parts.Bind(m_Control, "Control");
  for (int32_t day = 1; day <= kDays; ++day) parts.Bind(m_Day[day - 1], "Control/Day" + std::to_string(day));
  parts.Bind(m_RaidNext, "Control/Raid/Next");
  parts.Bind(m_RaidPrev, "Control/Raid/Prev");
  parts.Bind(m_RaidIcon, "Control/Raid/Icon");
  parts.Bind(m_RaidName, "Control/Raid/Name");
  parts.Bind(m_Time, "Control/Time");
  parts.Bind(m_TimeNext, "Control/Time/Next");
  parts.Bind(m_TimePrev, "Control/Time/Prev");
  parts.Bind(m_Costs, "Control/Costs");
}

void GuildRaidPlanElement::Awake() {
  BindParts("prefab/GuildRaidPlanPanel");
  ui::SetText(m_ActiveLabel, Language::Get("GuildRaidPlanElement.Active"));
  if (platform::Toggle* active = m_Active.Get()) {
    active->onValueChanged.RemoveAllListeners();
    active->onValueChanged.AddListener(this, [this](bool on) { OnClickActive(on); });
  }
  ui::SetText(m_SaveText, Language::Get("All.Save"));
  OnlyAction(m_Save, this, [this] { OnClickSave(); });
  for (int32_t day = 1; day <= kDays; ++day) {
    if (platform::Button* button = m_Day[day - 1].Get())
      ui::SetText(button->Object(), "Text", Language::Get("GuildRaidPlanElement.Day" + std::to_string(day)));
    // The day is captured by value, so each button keeps its own number after the loop has moved
    // on.
    OnlyAction(m_Day[day - 1], this, [this, day] { OnClickDay(day); });
  }
  OnlyAction(m_RaidNext, this, [this] { OnClickRaid(1); });
  OnlyAction(m_RaidPrev, this, [this] { OnClickRaid(-1); });
  OnlyAction(m_TimeNext, this, [this] { OnClickTime(30); });
  OnlyAction(m_TimePrev, this, [this] { OnClickTime(-30); });
  const bool editor = Data::m_GuildRank == 8 || Data::m_GuildRank == 9;
  auto* group = GetComponent<platform::CanvasGroup>();
  if (!group) group = Object()->AddComponent<platform::CanvasGroup>();
  // The rank lock sits on the element's root, while Refresh() locks m_Control by the active flag.
  // As they are separate groups, a redraw doesn't undo the rank lock. The rank is read once, here.
  group->interactable = editor;
}

void GuildRaidPlanElement::Start() { Refresh(); }

void GuildRaidPlanElement::Initialize(std::shared_ptr<DataGuildRaidPlan> plan) {
  m_ElementSource = std::move(plan);
  // Edits must not reach the stored plan before they are saved, hence the clone. A null plan
  // clears both pointers, and Refresh() then leaves the display as it was.
  m_Element = m_ElementSource ? m_ElementSource->Clone() : nullptr;
  Refresh();
}

void GuildRaidPlanElement::Refresh() {
  // Start() can run before Initialize() has supplied a plan, so there may be nothing to draw yet.
  if (!m_Element || !m_ElementSource) return;
  const DataGuildRaidPlan& plan = *m_Element;
  // A notifying setter would call OnClickActive(), which calls Refresh() again.
  if (platform::Toggle* active = m_Active.Get()) active->SetIsOnWithoutNotify(plan.m_Active);
  // Only the "Control" part is dimmed and locked for an inactive plan. The toggle and the save
  // button lie outside it, so the plan can still be switched on again and saved.
  SetGroup(m_Control.Get(), plan.m_Active ? 1.0f : 0.5f, plan.m_Active);
  int32_t days = 0;
  for (int32_t day = 1; day <= kDays; ++day) {
    // DayFlag() has a flag for each day from 1 to 7, just the range of this loop, so the result
    // needs no null check.
    const bool on = *DayFlag(*m_Element, day);
    days += on ? 1 : 0;
    if (platform::Button* button = m_Day[day - 1].Get()) {
      auto* group = button->GetComponent<platform::CanvasGroup>();
      if (!group) group = button->Object()->AddComponent<platform::CanvasGroup>();
      group->alpha = on ? 1.0f : 0.5f;
    }
  }
  // The start time counts minutes from midnight: 1110 gives 1110 / 60 = 18 and 1110 % 60 = 30,
  // shown as 18:30.
  ui::SetText(m_Time, Language::Format("{0:00}:{1:00}", plan.m_TimeStart / 60, plan.m_TimeStart % 60));
  const auto raid = Base::m_Raid.Find(plan.m_BaseId);
  ui::SetImage(m_RaidIcon.Get(), raid ? raid->GetIcon() : Image{});
  ui::SetText(m_RaidName, Language::Get(Language::Format("BaseRaid:{0}", plan.m_BaseId)));
  if (platform::Button* save = m_Save.Get()) save->interactable = !plan.IsEqual(*m_ElementSource);
  const int64_t gold = raid ? raid->m_Gold : 0;
  // The raid's gold is charged per chosen day: three days at 500 show 1500. An unknown raid counts
  // as 0.
  ui::SetText(m_Costs, Language::Get("GuildRaidPlanElement.Costs", Helper::NumberFormatter(days * gold)));
}

void GuildRaidPlanElement::OnClickDay(int32_t day) {
  if (!m_Element) return;
  bool* flag = DayFlag(*m_Element, day);
  if (!flag) return;
  *flag = !*flag;
  Refresh();
}

void GuildRaidPlanElement::OnClickActive(bool value) {
  if (!m_Element) return;
  m_Element->m_Active = value;
  Refresh();
}

void GuildRaidPlanElement::OnClickTime(int32_t value) {
  if (!m_Element) return;
  // Wraps around midnight both ways. The remainder of a negative number is negative in C++, so a
  // day is added before the second remainder: 0 - 30 gives -30, then 1410, which is 23:30.
  // Forwards, 1410 + 30 gives 0.
  m_Element->m_TimeStart = ((m_Element->m_TimeStart + value) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
  Refresh();
}

void GuildRaidPlanElement::OnClickRaid(int32_t value) {
  if (!m_Element) return;
  std::vector<int32_t> ids;
  for (const auto& [id, raid] : Base::m_Raid) ids.push_back(id);
  if (ids.empty()) {
    platform::log::Warning("GuildRaidPlanElement: no raid is defined; the schedule keeps raid " +
                           std::to_string(m_Element->m_BaseId));
    return;
  }
  const auto count = static_cast<int64_t>(ids.size());
  // A raid id that is no longer in the list counts as position 0, so stepping still lands on a
  // defined raid.
  int64_t at = 0;
  for (int64_t i = 0; i < count; ++i)
    if (ids[static_cast<size_t>(i)] == m_Element->m_BaseId) at = i;
  // Wraps like the time does: with five raids, one step back from position 0 gives -1, then 4.
  at = ((at + value) % count + count) % count;
  m_Element->m_BaseId = ids[static_cast<size_t>(at)];
  Refresh();
}

void GuildRaidPlanElement::OnClickSave() {
  if (!m_Element) return;
  RequestFactory::GuildRaidPlanSave(platform::Bind(this, &GuildRaidPlanElement::RequestGuildRaidPlanSave), *m_Element);
}

// The result is ignored: after a refusal too, both entries start over from what Data holds. The
// panel may have closed before the answer came, hence the check.
void GuildRaidPlanElement::RequestGuildRaidPlanSave(bool) {
  if (GuildRaidPlanPanel* panel = GuildRaidPlanPanel::Instance.Get()) panel->Refresh();
}

// ---- The schedule panel ----

GuildRaidPlanPanel* GuildRaidPlanPanel::Show() { return Open(); }

void GuildRaidPlanPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Headline2, "Panel/Headline2/Text");
  parts.Bind(m_Plan1, "Panel/Plan1");
  parts.Bind(m_Plan2, "Panel/Plan2");
}

void GuildRaidPlanPanel::Awake() {
  PreparePanel(this, false);
  ui::SetText(m_Headline, Language::Get("GuildRaidPlanPanel.Headline", 1));
  ui::SetText(m_Headline2, Language::Get("GuildRaidPlanPanel.Headline", 2));
}

void GuildRaidPlanPanel::Start() {
  StartPanel();
  RequestFactory::GuildRaidPlan(platform::Bind(this, &GuildRaidPlanPanel::RequestGuildRaidPlan));
}

void GuildRaidPlanPanel::RequestGuildRaidPlan(bool) {
  SetVisible(true);
  Refresh();
}

void GuildRaidPlanPanel::Refresh() {
  const std::pair<int32_t, GuildRaidPlanElement*> elements[] = {{1, m_Plan1.Get()}, {2, m_Plan2.Get()}};
  for (const auto& [entry, element] : elements) {
    if (!element) continue;
    // Entries are looked up by number, 1 and 2. A missing or null one is replaced by a new plan
    // for that number, so the element always gets something to edit.
    const auto stored = Data::m_GuildRaidPlan.find(entry);
    element->Initialize(stored != Data::m_GuildRaidPlan.end() && stored->second
                            ? stored->second
                            : std::make_shared<DataGuildRaidPlan>(entry));
  }
}

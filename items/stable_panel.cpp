/*
 * Lets a craftsman hire a mount for a number of days against gold or cash. The two selection
 * fields drive everything: the mount and duration buttons set them and call Refresh, which redraws
 * price, currency and the state of the hire button. Hiring goes through an approval dialog, then
 * ApproveHire sends the request, and RequestStablemaster closes the panel on success.
 */
#include "items/stable_panel.h"

#include <cmath>
#include <string>

#include "items/artisan_controller.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/base_records.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(StablePanel);

namespace {

constexpr int32_t kGold = 1, kCash = 2;
// Price for one day by mount number less one; the first three are in gold and the last two in
// cash. The split at mount 4 is repeated in CurrencyOf, GetCurrencyIcon and IsMountAquirable, so
// they must change together.
constexpr int32_t kBasePrice[5] = {400, 2000, 10000, 20, 40};
constexpr int32_t kDays[3] = {1, 3, 7};

int32_t CurrencyOf(int32_t mount) { return mount < 4 ? kGold : kCash; }

// The text keys are numbered by position, not by days: 3 days uses key 2 and 7 days uses key 3.
std::string DurationText(int32_t days) {
  switch (days) {
    case 1: return Language::Get("StablePanel.Hire.Duration.1");
    case 3: return Language::Get("StablePanel.Hire.Duration.2");
    case 7: return Language::Get("StablePanel.Hire.Duration.3");
    default: return "";
  }
}

void SetButton(platform::GameObject* root, std::string_view path, bool interactable) {
  platform::GameObject* go = root ? root->TryFind(path) : nullptr;
  if (auto* button = go ? go->GetComponent<platform::Button>() : nullptr) button->interactable = interactable;
}

}  // namespace

// The panel keeps its own copy of the craftsman, so the level checked in Refresh is the one at
// opening.
StablePanel* StablePanel::Show(const DataCraftsman& artisan) {
  StablePanel* panel = Open();
  if (panel) panel->m_Craftsman = artisan;
  return panel;
}

int32_t StablePanel::GetPrice(int32_t mount, int32_t days) {
  if (mount < 1 || mount > 5) return 0;
  // Longer hires cost less per day: mount 1 costs 400 for one day, 1000 for three and 2200 for
  // seven. Other day counts are priced as one day. With the present table each product is whole,
  // so rounding matters only if prices or factors change.
  const float factor = days == 3 ? 2.5f : days == 7 ? 5.5f : 1.0f;
  // Halves go to the even neighbour, as the default rounding mode does.
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(kBasePrice[mount - 1]) * factor));
}

Image StablePanel::GetCurrencyIcon(int32_t mount) {
  if (mount >= 1 && mount <= 3) return BaseItem::GetIconByName("gold");
  if (mount == 4 || mount == 5) return BaseItem::GetIconByName("cash");
  return assets::Resource(assets::kQuestion);
}

// Compares the price with the purse the mount is paid from: mount 4 for seven days needs 110 cash,
// however much gold there is. The craftsman's level is not looked at here; Refresh tests it first.
bool StablePanel::IsMountAquirable(int32_t mount, int32_t days) {
  const int32_t held = mount < 4 ? Data::m_Gold : Data::m_Cash;
  return held >= GetPrice(mount, days);
}

void StablePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_MountControl, "Panel/MountControl");
  parts.Bind(m_HireControl, "Panel/HireControl");
  parts.Bind(m_Mount1, "Panel/MountControl/List/Mount1");
  parts.Bind(m_Mount2, "Panel/MountControl/List/Mount2");
  parts.Bind(m_Mount3, "Panel/MountControl/List/Mount3");
  parts.Bind(m_Mount4, "Panel/MountControl/List/Mount4");
  parts.Bind(m_Mount5, "Panel/MountControl/List/Mount5");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnButtonClickMount", [this](int32_t mount) { OnButtonClickMount(mount); });
  parts.Operation("OnButtonClickDuration", [this](int32_t days) { OnButtonClickDuration(days); });
  parts.Operation("OnButtonClickHire", [this] { OnButtonClickHire(); });
}

void StablePanel::Awake() {
  PreparePanel(this, true);
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("StablePanel.Headline"));
    ui::SetText(panel, "HeadlineHire/Text", Language::Get("StablePanel.Hire.Headline"));
  }
  const platform::ObjectRef* mounts[5] = {&m_Mount1, &m_Mount2, &m_Mount3, &m_Mount4, &m_Mount5};
  for (int32_t m = 1; m <= 5; ++m) {
    if (platform::GameObject* button = mounts[m - 1]->Get())
      ui::SetImage(button->Find<platform::Image>("Icon"), Helper::GetMountIcon(m));
  }
  if (platform::GameObject* hire = m_HireControl.Get()) {
    ui::SetText(hire, "DurationLabel", Language::Get("StablePanel.Hire.Duration"));
    ui::SetText(hire, "DurationButton1/Text", Language::Get("StablePanel.Hire.Duration.1"));
    ui::SetText(hire, "DurationButton3/Text", Language::Get("StablePanel.Hire.Duration.2"));
    ui::SetText(hire, "DurationButton7/Text", Language::Get("StablePanel.Hire.Duration.3"));
    ui::SetText(hire, "PriceLabel", Language::Get("StablePanel.Hire.Price"));
    ui::SetText(hire, "Button/Text", Language::Get("StablePanel.Hire.Button"));
  }
}

void StablePanel::Start() { Refresh(); }

void StablePanel::Refresh() {
  const int32_t m = m_SelectedMount, d = m_SelectedDuration;
  const platform::ObjectRef* mounts[5] = {&m_Mount1, &m_Mount2, &m_Mount3, &m_Mount4, &m_Mount5};
  for (int32_t i = 1; i <= 5; ++i) {
    if (platform::GameObject* go = mounts[i - 1]->Get()) {
      // The chosen mount's button is the one disabled, which marks the choice and leaves the other
      // four open to a tap.
      if (auto* button = go->GetComponent<platform::Button>()) button->interactable = i != m;
    }
  }
  platform::GameObject* hire = m_HireControl.Get();
  if (!hire) return;
  // The button names are built from the day counts, so a new entry in kDays needs a child such as
  // DurationButton3 in the layout; SetButton skips a name it cannot find.
  for (int32_t days : kDays) SetButton(hire, "DurationButton" + std::to_string(days), days != d);
  ui::SetText(hire, "Price", Helper::NumberFormatter(GetPrice(m, d)));
  ui::SetImage(hire->Find<platform::Image>("PriceIcon"), GetCurrencyIcon(m));
  ui::SetText(hire, "Name", Language::Get(Language::Format("BaseMount:{0}", m)));
  ui::SetImage(hire->Find<platform::Image>("Mount/Icon"), Helper::GetMountIcon(m));
  ui::SetText(hire, "MissionDuration", Language::Get("StablePanel.Hire.MissionDuration", Helper::GetMissionDuration(m)));
  platform::GameObject* reqLevel = hire->TryFind("ReqLevel");
  auto* price = hire->Find<platform::Text>("Price");
  platform::GameObject* buttonObject = hire->TryFind("Button");
  auto* button = buttonObject ? buttonObject->GetComponent<platform::Button>() : nullptr;
  auto* group = buttonObject ? buttonObject->GetComponent<platform::CanvasGroup>() : nullptr;
  // Starts as false so that a craftsman whose level is too low leaves the hire button off without
  // a look at the price.
  bool enabled = false;
  // The mount's number is also the level it requires: a craftsman of level 2 can hire mounts 1 and
  // 2, and mount 3 shows the level notice instead.
  if (m_Craftsman.m_Level < m) {
    if (reqLevel) {
      reqLevel->SetActive(true);
      ui::SetText(hire, "ReqLevel", Language::Get("StablePanel.Hire.ReqLevel", m));
    }
  } else {
    if (reqLevel) reqLevel->SetActive(false);
    enabled = IsMountAquirable(m, d);
    // Red marks a price the player cannot pay; the colour has to be set back to black here because
    // the same text is reused for each selection.
    if (price) price->color = enabled ? platform::Color{0, 0, 0, 190 / 255.0f} : platform::Color{191 / 255.0f, 0, 0, 1};
  }
  if (group) group->alpha = enabled ? 1.0f : 0.5f;
  if (button) button->interactable = enabled;
}

void StablePanel::OnButtonClickMount(int32_t mount) {
  Server::Log("OnButtonClickMount(" + std::to_string(mount) + ")");
  m_SelectedMount = mount;
  Refresh();
}

void StablePanel::OnButtonClickDuration(int32_t days) {
  Server::Log("OnButtonClickDuration(" + std::to_string(days) + ")");
  m_SelectedDuration = days;
  Refresh();
}

// Nothing is sent from here. Without an approval dialog the method just ends, and otherwise the
// request waits for OnApprove. Name, duration and price come from the current selection, so the
// dialog shows what Refresh last drew.
void StablePanel::OnButtonClickHire() {
  const int32_t m = m_SelectedMount, d = m_SelectedDuration;
  const std::string name = Language::Get(Language::Format("BaseMount:{0}", m));
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("StablePanel.Headline"));
  approval->SetContent(Language::Get("StabelPanel.Approve.Content", name, DurationText(d)));
  approval->OnApprove.AddListener(this, [this] { ApproveHire(); });
  approval->AddCurrency(CurrencyOf(m), GetPrice(m, d));
}

// The request names craftsman, mount and days but carries no price.
void StablePanel::ApproveHire() {
  RequestFactory::Stablemaster(platform::Bind(this, &StablePanel::RequestStablemaster), m_Craftsman.m_Id, m_SelectedMount,
                               m_SelectedDuration);
}

// A failed request leaves the panel and its selection as they are, so the player can try again. On
// success the craftsman screen is refreshed, if there is one, before the panel closes.
void StablePanel::RequestStablemaster(bool result) {
  if (!result) return;
  if (ArtisanController* scene = ArtisanController::Instance.Get()) scene->Refresh();
  ClosePanel();
}

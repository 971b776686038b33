/*
 * Runs the heroes scene: it binds the scene's parts, draws missions, mercenary and hero slots from
 * Data, and turns taps into dialogs and requests. Awake has to come first, as it loads the tile
 * template and obtains the mission filler that the refresh methods use. Purchases go from a tap
 * through an approval dialog to a request, and a successful answer redraws the part concerned.
 * Merged answers that contain heroes also redraw the slots, without a call from a dialog.
 */
#include "heroes/heroes_controller.h"

#include <string>
#include <utility>
#include <vector>

#include "heroes/hero_element.h"
#include "heroes/hero_market_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/mercenary.h"
#include "net/answer_merged.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/ui/parts.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(HeroesController);

namespace {
// A static inside a function is built at first use, so the view can be installed at any point of
// program start, whatever order the globals of other files are built in.
std::function<HeroesController::MissionsFill()>& MissionsView() {
  static std::function<HeroesController::MissionsFill()> make;
  return make;
}
std::function<void()>& MissionMap() {
  static std::function<void()> show;
  return show;
}

constexpr int32_t kMissionTickets = 12, kMercenaryStones = 41;

// A box at the top of the scene: the held amount of one item, with the item's icon and name,
// which say what the box counts.
void ShowHolding(platform::GameObject* panel, const std::string& box, int32_t baseId) {
  if (!panel) return;
  ui::SetImage(panel->Find<platform::Image>(box + "/Icon"), Helper::GetItemIcon(baseId));
  ui::SetText(panel, box + "/Label", Language::Get(Language::Format("BaseItem:{0}", baseId)));
  ui::SetText(panel, box + "/Amount", Helper::NumberFormatter(Helper::GetItemAmount(baseId)));
}
}  // namespace

void HeroesController::SetMissionsView(std::function<MissionsFill()> make) { MissionsView() = std::move(make); }
void HeroesController::SetShowMissionMap(std::function<void()> show) { MissionMap() = std::move(show); }

void HeroesController::Awake() {
  DefaultController::Awake();
  Instance = this;
  platform::Parts parts(*this, "scene/Heroes");
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_MissionControl, "Panel/MissionControl");
  parts.Bind(m_MissionList, "Panel/MissionControl/Scrollable/Rect/Content");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_HeroList, "Panel/HeroControl/List");
  parts.Bind(m_Mercenary, "Panel/HeroControl/Mercenary");
  parts.Operation("OnClickMap", [this] { OnClickMap(); });
  parts.ConnectActions();
  if (HeroElement* tile = m_Mercenary.Get()) {
    if (auto* button = tile->GetComponent<platform::Button>())
      button->onClick.AddListener(this, [this] { OnClickMercenary(); });
  }
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("Heroes.Headline"));
    ui::SetText(panel, "HeadlineHeroes/Text", Language::Get("Heroes.List.Headline"));
    ui::SetText(panel, "HeroControl/Button/Text", Language::Get("Heroes.Overview.NewMission"));
  }
  // The installed function makes the view, and what it returns fills the list. Without one the
  // scene still runs and the mission list merely stays empty.
  if (MissionsView()) m_FillMissions = MissionsView()();
  else platform::log::Error("HeroesController.Awake(): no running missions view installed");
  m_TemplateHero = platform::LoadTemplate("prefab/HeroElement");
  // Only the hero tiles: each mission row waits for its own answer, which rebuilding the rows
  // here, before that answer's callback, would cut off. The mission screens redraw them after.
  AnswerMerged::Merged.AddListener(this, [this](const AnswerMerged& answer) {
    if (answer.Has("aHero")) RefreshHeroSlots();
  });
}

void HeroesController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  // Cleared before the bottom menu is drawn, so the menu cannot still see the flag set.
  Data::m_NewHeroes = false;
  DrawBottomMenu(MySceneManager::SCENE_HEROES);
  Refresh();
  ShowTutorial();
}

void HeroesController::OnDestroy() {
  // A newer scene may already have put itself into Instance; clearing it without this test would
  // cut that one off.
  if (Instance == platform::Ref<HeroesController>(this)) Instance = {};
}

void HeroesController::Refresh() {
  RefreshMissions();
  RefreshMercenary();
  RefreshHeroSlots();
}

void HeroesController::RefreshMissions() {
  ShowHolding(m_Panel.Get(), "MissionTickets", kMissionTickets);
  platform::GameObject* list = m_MissionList.Get();
  Helper::DestroyChilds(list);
  if (list && m_FillMissions) m_FillMissions(*list);
}

void HeroesController::RefreshMercenary() {
  ShowHolding(m_Panel.Get(), "MercenaryStone", kMercenaryStones);
  if (HeroElement* tile = m_Mercenary.Get()) tile->SetMercenary();
}

// Rebuilds the eight tiles from nothing, so pointers to old tiles must not be kept across a call.
// Heroes come first, then bought but empty slots, then those for sale or locked. With three heroes
// and m_HeroSlot 5, tiles 1 to 3 show heroes, 4 and 5 are empty, and 6 to 8 depend on the player's
// level.
void HeroesController::RefreshHeroSlots() {
  platform::GameObject* list = m_HeroList.Get();
  Helper::DestroyChilds(list);
  if (!list || !m_TemplateHero) return;
  std::vector<std::shared_ptr<DataHero>> heroes;
  // Null entries are dropped first, so that the heroes fill the tiles without gaps.
  for (const auto& [id, hero] : Data::m_Hero) {
    if (hero) heroes.push_back(hero);
  }
  for (int32_t i = 0; i < 8; ++i) {
    // Price rows and tile names count from 1, the loop from 0.
    const int32_t n = i + 1;
    platform::GameObject* copy = platform::Instantiate(*m_TemplateHero, list);
    copy->SetName(Language::Format("HeroSlot:{0}", n));
    auto* tile = copy->GetComponent<HeroElement>();
    platform::Button* button = tile ? tile->GetButton() : nullptr;
    if (!tile) continue;
    const std::shared_ptr<BaseCosts> costs = Base::GetBaseCosts(BaseCosts::HERO_SLOT, n);
    std::function<void()> tap;
    if (i < static_cast<int32_t>(heroes.size())) {
      tile->SetHero(*heroes[static_cast<size_t>(i)]);
      tap = [id = heroes[static_cast<size_t>(i)]->m_Id] { HeroPanel::Show(id); };
    } else if (i < Data::m_HeroSlot) {
      tile->SetEmptySlot();
      tap = [] { HeroMarketPanel::Show(); };
    } else if (costs && Data::m_Level >= costs->m_Level) {
      tile->SetSlotUnlockable();
      // Whichever of these tiles is tapped, the offer is for slot m_HeroSlot + 1, so slots are
      // bought in order.
      tap = [this] { ClickHeroPlus(); };
    } else {
      // A slot without a price row cannot be bought at any level: locked, with no level to name.
      tile->SetSlotLocked(costs ? costs->m_Level : 0);
      tap = [] { HeroMarketPanel::Show(); };
    }
    if (button) button->onClick.AddListener(this, std::move(tap));
  }
}

void HeroesController::OnClickMap() {
  if (MissionMap()) MissionMap()();
  else platform::log::Error("HeroesController.OnClickMap(): no mission map installed");
}

// Extra minutes of hire from buff 106. Expired buffs are passed over and the first running one
// decides; several do not add up. Without one the result is 0.
int32_t HeroesController::GetMercenaryBuffValue() {
  const auto now = platform::clock::Now();
  for (const auto& [id, buff] : Data::m_Buff) {
    if (buff && buff->m_BaseId == 106 && buff->m_TimestampEnd >= now)
      return static_cast<int32_t>(Helper::GetBuffValue(106, buff->m_Level));
  }
  return 0;
}

void HeroesController::OnClickMercenary() {
  HeroElement* tile = m_Mercenary.Get();
  // While he is hired, the tap opens his card rather than offering another hire.
  if (tile && tile->m_IsMercenaryActive) {
    MercPanel::Show();
    return;
  }
  // Three hours plus the buff. A buff value of 30 gives 210 minutes, shown as 3 hours and 30
  // minutes; with 0 the minutes part is left out.
  const int32_t minutes = 180 + GetMercenaryBuffValue();
  std::string duration = Language::Get("All.Hours", minutes / 60);
  if (minutes % 60 != 0) duration += ", " + Language::Get("All.Minutes", minutes % 60);
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalPanel.Mercenary.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Mercenary.Content", duration));
  approval->AddItem(41);
  approval->AddCurrency(41, 1);
  approval->OnApprove.AddListener(this, [this] { ClickMercHire(); });
}

std::shared_ptr<BaseCosts> HeroesController::GetCostsHero(int32_t heroSlot) {
  return Base::GetBaseCosts(BaseCosts::HERO_SLOT, heroSlot);
}

void HeroesController::ClickHeroPlus() {
  const std::shared_ptr<BaseCosts> costs = GetCostsHero(Data::m_HeroSlot + 1);
  if (!costs) {
    Server::LogError("HeroesController.CllickHeroPlus() BaseCosts = null");
    return;
  }
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalPanel.Hero.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Hero.Content"));
  approval->OnApprove.AddListener(this, [this] { ClickHeroSlotBuy(); });
  // One currency is asked, never both: a gold price above 0 wins, and cash is used otherwise.
  if (costs->m_Gold > 0) approval->AddCurrency(1, costs->m_Gold);
  else approval->AddCurrency(2, costs->m_Cash);
}

// The slot number is read again at approval, so it follows a change of m_HeroSlot made while the
// dialog was open.
void HeroesController::ClickHeroSlotBuy() {
  RequestFactory::HeroSlot(platform::Bind(this, &HeroesController::RequestHeroSlot), Data::m_HeroSlot + 1);
}

void HeroesController::RequestHeroSlot(bool result) {
  if (!result) return;
  RefreshHeroSlots();
}

void HeroesController::ClickMercHire() { RequestFactory::MercHire(platform::Bind(this, &HeroesController::RequestMercHire)); }

void HeroesController::RequestMercHire(bool result) {
  // Redraws the stone count along with the tile, since a hire is paid in stones.
  if (result) RefreshMercenary();
}

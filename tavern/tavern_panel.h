#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/ui/widgets.h"
#include "shell/periodic_reset.h"
#include "shell/default_panel.h"
#include "state/base_image.h"

enum class TavernGameType : int32_t { Raradoved = 0 };

// One reward bag of the tavern, bought with tavern tokens, with the tiles of what it may hold.
class TavernRewardElement : public platform::Component {
 public:
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_Items;

  // Bag 1, 2 or 3.
  void Set(int32_t i);
  void RequestTavernReward(bool result);
  // Bag 1 costs 3, bag 2 costs 5, any other 10 tokens.
  static int32_t GetPrice(int32_t i);

 protected:
  void Awake() override;

 private:
  void AddTile(const Image& icon, const Image& background);
};

// One game of the tavern's games view.
class TavernGameElement : public platform::Component {
 public:
  void Set(TavernGameType type);
};

// The tavern: its tasks with the daily reset and a refresh after a rewarded video, its games,
// and its reward bags.
class TavernPanel : public DefaultPanel<TavernPanel> {
 public:
  static constexpr int32_t VIEW_TASKS = 1;
  static constexpr int32_t VIEW_GAMES = 2;
  static constexpr int32_t VIEW_REWARDS = 3;
  static constexpr int32_t kTokens = 19;

  platform::ObjectRef m_Panel;
  platform::ObjectRef m_Buttons;
  platform::ObjectRef m_RefreshButton;
  platform::Ref<platform::Text> m_RefreshTime;
  platform::ObjectRef m_List;
  std::shared_ptr<const platform::Template> m_TemplateButton;
  std::shared_ptr<const platform::Template> m_TemplateGame;
  std::shared_ptr<const platform::Template> m_TemplateTask;
  std::shared_ptr<const platform::Template> m_TemplateReward;
  int32_t m_View = VIEW_TASKS;
  PeriodicReset m_Reset;  // the "info" request of the daily reset

  // Closes an open tavern first; none when the panel cannot be made.
  static TavernPanel* Show();

  void Refresh();
  void ClickView(int32_t view);
  void ClickButtonRefresh();
  void OnAdsComplete();
  void RequestTavern(bool result);
  void RefreshCurrencies();
  // Opens the reward box waiting in Data, when there is one.
  static void ShowPresent();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void BindVideo();
  void RefreshCountdown();
  void RefreshButton();
  void RefreshTabs();
  void RefreshList();
  void SendInfo();

  platform::Ref<platform::Text> m_Headline, m_RefreshText, m_TokenAmount;
  platform::Ref<platform::Button> m_RefreshControl;
  platform::Ref<platform::CanvasGroup> m_TaskInfo;
};

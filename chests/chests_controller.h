#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "items/item_info_control.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/ui/widgets.h"
#include "shell/default_controller.h"
#include "shell/default_panel.h"

class BaseChest;
class DataResultChest;

// One row of the last chest or promotion result in a copy of the storage cell: its item's
// background, icon and amount.
void ShowResultCell(platform::GameObject& cell, const DataResultChest& row);

// The chests scene (scene 6): four chest kinds, each opened once or ten times with its keys;
// copper also by a rewarded video, silver for gold, golden for cash after approval. Silver and
// golden take a region, which filters the listed loot and goes with the opening.
class ChestsController : public DefaultController {
 public:
  static constexpr int32_t kKeysMax = 200;
  static constexpr const char* kPlacement = "rvCopperChest";

  static inline platform::Ref<ChestsController> Instance;

  int32_t m_SelectedChest = 1;
  int32_t m_SelectedOpen = 1;
  int32_t m_SelectedRegion = 1;
  platform::Ref<platform::Button> m_ChestButton1, m_ChestButton2, m_ChestButton3, m_ChestButton4;
  platform::ObjectRef m_Panel, m_RewardControl, m_KeysControl, m_OpenControl, m_RegionControl, m_RewardList;
  std::shared_ptr<const platform::Template> m_TemplateChestElement;
  std::shared_ptr<const platform::Template> m_TemplateEventLabel;

  void Refresh();
  void ChestOnClick(int32_t i);
  void RegionOnClick();
  void ButtonOpenChestKey(int32_t open);
  void ButtonOpenChestCustom(int32_t open);
  void OnAdsComplete();
  void RequestChestOpen(bool result);
  void SetKey(int32_t baseItemId, int32_t amount);
  void SetButton(const std::string& name, int32_t reqAmount, int32_t baseItemId, int32_t available);
  void RefreshCopperButtonCustom();
  void RefreshRegionControl();
  void AddReward(const BaseChest& chest);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SendOpen(int32_t mode);
  // Places a copy of the event label on `target` when the label is active.
  void AddEventLabel(platform::GameObject* target, const std::string& label);
  platform::Button* Tab(int32_t i) const;

  platform::Ref<platform::Text> m_Headline, m_HeadlineChest, m_DescriptionKeys, m_DescriptionCustom, m_RegionText,
      m_CopperText, m_KeyAmount, m_KeyMax;
  platform::Ref<platform::Image> m_ChestImage, m_KeyBackground, m_KeyIcon;
  platform::Ref<platform::Button> m_CopperButton;
  platform::Ref<platform::ScrollRect> m_Scroll;
};

// The region choice of the silver and golden chests; regions above the player's own are locked.
class ChestRegionPanel : public DefaultPanel<ChestRegionPanel> {
 public:
  platform::ObjectRef m_MainControl;
  int32_t m_SelectedRegion = 1;

  static ChestRegionPanel* Show() { return Open(); }
  void ClickButtonRegion();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText;
  std::array<platform::Ref<platform::Toggle>, 6> m_Toggles;
};

// The item one chest gave, in the item card.
class ChestResultPanel : public DefaultPanel<ChestResultPanel> {
 public:
  platform::Ref<ItemInfoControl> m_ItemInfoControl;

  static ChestResultPanel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText, m_Mailbox;
};

// The items of ten chests in a grid.
class ChestResult10Panel : public DefaultPanel<ChestResult10Panel> {
 public:
  platform::ObjectRef m_ResultControl;

  static ChestResult10Panel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText, m_Mailbox;
};

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/ui.h"

// The frame of the scenes 1 to 7: the stack of open panels, the bottom menu of the scenes 1 to 6,
// the back key, and the per-step pump of the socket and of the in-app notifications.
class DefaultController : public platform::PartsOwner {
 public:
  static constexpr double kBackKeyInterval = 0.5;

  bool m_BottomMenuActive = false;
  platform::Ref<platform::Button> m_MenuMain, m_MenuCraftsmen, m_MenuStorage, m_MenuHeroes, m_MenuTrading, m_MenuChests;
  int m_Scene = 0;
  std::vector<platform::ObjectRef> m_PanelList;  // the last entry is the top
  double m_BackTime = 0;

  void RegisterPanel(platform::GameObject* go);
  void UnregisterPanel(platform::GameObject* go);
  void ShowTutorial();
  // "None" with no panel open, else the top panel's class name.
  std::string GetPanel();

  void DrawBottomMenu(int scene);
  void UpdateBottomMenuNew();
  void UpdateBottomMenuEvent();
  void ClickHome();
  void ClickCraftsmen();
  void ClickStorage();
  void ClickHeroes();
  void ClickTrading();
  void ClickChests();
  void OnAndroidBackButton();
  void ClickQuit();
  int GetScene() const { return m_Scene; }
  void SetScene(int id) { m_Scene = id; }

  // Replaces how the tutorial overlay opens or comes to the front (tests count the calls);
  // none restores the overlay itself.
  static void SetTutorialOverlay(std::function<void()> show);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  struct MenuEntry;
  static const MenuEntry kMenu[6];
  // Drops entries whose panels were destroyed without closing, so the back key never spends a
  // press on them.
  void DropEndedPanels();
  platform::Button* MenuButton(int index) const;
  void Click(int index);
  // The badges of the six buttons, bound once: they are set at every step.
  std::array<ui::Badge, 6> m_Badges;
  int m_BadgesShown = -1;       // what they were last set to show, -1: not yet
  uint64_t m_BadgesTree = 0;  // platform::TreeChanges() then
};

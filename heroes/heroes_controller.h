#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/resources.h"
#include "shell/default_controller.h"
#include "state/base_records.h"

class HeroElement;

// The heroes scene: the running missions, the mercenary tile and the eight hero-slot tiles.
// Dialogs that change heroes or missions redraw it through Instance.
class HeroesController : public DefaultController {
 public:
  static inline platform::Ref<HeroesController> Instance;

  // Fills the emptied list of running missions.
  using MissionsFill = std::function<void(platform::GameObject& list)>;
  // The running missions' rows and the mission map live in missions/, above this folder, which
  // installs both when the program starts. The view is made as the scene wakes (it loads its row
  // template then) and fills the list at each refresh.
  static void SetMissionsView(std::function<MissionsFill()> make);
  static void SetShowMissionMap(std::function<void()> show);

  platform::ObjectRef m_Panel, m_MissionControl, m_MissionList, m_HeroControl, m_HeroList;
  platform::Ref<HeroElement> m_Mercenary;
  std::shared_ptr<const platform::Template> m_TemplateHero;

  void Refresh();
  void RefreshMissions();
  void RefreshMercenary();
  void RefreshHeroSlots();
  void OnClickMap();
  void OnClickMercenary();
  static int32_t GetMercenaryBuffValue();
  static std::shared_ptr<BaseCosts> GetCostsHero(int32_t heroSlot);
  void ClickHeroPlus();
  void ClickHeroSlotBuy();
  void RequestHeroSlot(bool result);
  void ClickMercHire();
  void RequestMercHire(bool result);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  MissionsFill m_FillMissions;
};

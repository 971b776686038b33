#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/parts.h"
#include "platform/ui/shadow.h"
#include "platform/ui/widgets.h"

class DataHero;

// One tile of the heroes scene: an owned hero, an empty slot, a slot for sale, a locked slot, or
// the mercenary. Screens that place the template and fill it themselves set neither a hero nor
// the mercenary, and then the tile does nothing per frame.
class HeroElement : public platform::PartsOwner {
 public:
  int64_t m_HeroId = 0;  // the hero shown, by id; 0 for every other kind of tile
  bool m_IsMercenary = false;
  bool m_IsMercenaryActive = false;

  void SetHero(const DataHero& hero);
  void SetEmptySlot();
  void SetSlotUnlockable();
  // Below 1 the level is unknown (the slot has no price row) and no level text is shown.
  void SetSlotLocked(int32_t reqLevel);
  void SetMercenary();
  void RefreshHero();
  void RefreshMercenary();

  platform::Button* GetButton() const { return m_Button.Get(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void Prepare();
  void SetOffer(float backgroundAlpha, bool iconDrawn);

  bool m_Prepared = false;
  platform::Ref<platform::Image> m_Image, m_Background, m_Icon, m_LifeBar, m_MissionBorder;
  platform::Ref<platform::Shadow> m_Shadow;
  platform::Ref<platform::Text> m_Name, m_LevelText, m_Info, m_MissionText;
  platform::ObjectRef m_Level, m_LifeBorder, m_MissionBorderObject;
  platform::Ref<platform::Button> m_Button;
};

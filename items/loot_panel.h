#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"
#include "state/base_records.h"

// A mission's loot table: every item the mission can drop, with its amount or amount range.
// Read-only; opened from the mission team picker.
class LootPanel : public DefaultPanel<LootPanel> {
 public:
  int32_t m_BaseMissionId = 0;
  std::shared_ptr<const BaseMission> m_BaseMission;
  platform::ObjectRef m_LootControl;
  platform::ObjectRef m_LootList;
  std::shared_ptr<const platform::Template> m_TemplateLootElement;

  // Closes an open loot dialog first; none when the dialog cannot be made.
  static LootPanel* Show(int32_t baseMissionId);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineLoot, m_Text;
};

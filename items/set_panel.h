#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "shell/default_panel.h"
#include "state/base_records.h"

// One item set: its pieces, those the given hero wears marked, and the set bonuses with the
// ones reached highlighted. Read-only; opened from the item card and the recipe dialog.
class SetPanel : public DefaultPanel<SetPanel> {
 public:
  platform::ObjectRef m_SetControl;
  platform::Ref<platform::Text> m_BonusControl;
  platform::ObjectRef m_SetList;
  int32_t m_SetId = 0;
  int64_t m_HeroId = 0;  // 0: no hero, nothing counts as worn
  int32_t m_Wear = 0;

  // Closes an open set dialog first; none when the dialog cannot be made.
  static SetPanel* Show(int32_t setId, int64_t heroId);

  bool IsSetItemEquipped(const BaseSet::BaseSetItem& piece) const;
  // "" for 0, else the attribute's text, a blank and the signed percentage ("+5%", "-5%", "0%").
  static std::string GetAttributeString(int32_t id, int32_t value);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Name;
  std::shared_ptr<const platform::Template> m_TemplateSetElement;
};

#pragma once
#include "items/item_info_control.h"
#include "shell/default_panel.h"

class DataCraftsman;

// The crafting result: the item made, the craftsman with his level and experience after the
// task, the experience earned, a badge for a level gained and the mailbox notice. Sends nothing.
class ItemDonePanel : public DefaultPanel<ItemDonePanel> {
 public:
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::ObjectRef m_Panel;
  platform::ObjectRef m_InfoControl;

  // Closes an open result dialog first; none when the dialog cannot be made.
  static ItemDonePanel* Show() { return Open(); }
  static float GetFillAmount(const DataCraftsman& artisan);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText, m_Mailbox, m_Name, m_Level, m_Progress, m_ExpGain;
  platform::Ref<platform::Image> m_IconBackground, m_Icon, m_Filler;
  platform::ObjectRef m_LevelGain;
};

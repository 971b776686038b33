#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/ui/parts.h"
#include "shell/default_panel.h"

class DataItem;
class EffectPulseImage;
class ItemInfoControl;
class StorageControl;

// The ten equipment slots of one hero, as grid cells named "ItemSlot:0" to "ItemSlot:9". A tap
// on a worn item selects it and tells the listeners its id; a second tap clears it (0). Empty
// slots do not react; a two-handed weapon fills the weapon cell only.
class EquipmentControl : public platform::PartsOwner {
 public:
  static constexpr int32_t PANEL_NONE = 0;
  static constexpr int32_t PANEL_EQUIP = 2;
  using ExternalNotification = platform::Callback<int64_t>;

  std::shared_ptr<const platform::Template> m_Template;
  std::array<platform::ObjectRef, 10> m_Equipment;
  int64_t m_HeroId = 0;
  int32_t m_Panel = PANEL_NONE;
  std::vector<int64_t> m_Items;  // the worn items' ids as of the last Refresh
  int64_t m_SelectedItem = 0;
  platform::Ref<EffectPulseImage> m_SelectedEffect;
  std::vector<ExternalNotification> m_ExternalNotification;

  void Refresh();
  bool Contains(int64_t id) const;
  void AddExternalNotification(ExternalNotification listener);
  void ClearExternalNotification() { m_ExternalNotification.clear(); }
  void ShowSelection(int64_t id, platform::GameObject* cell);
  void HideSelection();
  void OnClickItem(int64_t id, platform::GameObject* cell);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  void Prepare();
  bool m_Prepared = false;
  platform::ObjectRef m_List;
};

// Changes what one hero wears: his slots, the storage grid of unworn items and the item card,
// whose button puts the selected item on or takes it off.
class EquipPanel : public DefaultPanel<EquipPanel> {
 public:
  int64_t m_HeroId = 0;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;
  platform::Ref<EquipmentControl> m_EquipmentControl;

  static EquipPanel* Show(int64_t heroId);

  void OnItemClick(int64_t id);
  void OnButtonClickEquipmentChange(int64_t itemId);
  void RequestHeroEquip(bool result);
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineStorage;
};

#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_controller.h"

class BaseCosts;
class ItemInfoControl;
class StorageControl;

// The storage scene (scene 3): the stored items in a grid with the card beside it, the line with
// the slots in use and the storage's value; buys storage slots, drinks potions and opens the
// item reset for resettable items.
class StorageController : public DefaultController {
 public:
  static inline platform::Ref<StorageController> Instance;

  platform::ObjectRef m_Panel;
  platform::ObjectRef m_StorageInfoControl;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;

  void Refresh();
  void UpdateStorageInfo();
  void ClickPlus();
  static std::shared_ptr<const BaseCosts> GetCostsStorage(int32_t value);
  void ClickBuySlot();
  void ClickItemButton(int64_t itemId);
  void RequestPotionStart(bool result);
  void RequestItemSlot(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Everything a successful slot purchase or potion changes.
  void RedrawAfterChange();

  platform::Ref<platform::Text> m_Headline, m_SlotsLabel, m_SlotsValue, m_StorageValueLabel, m_StorageValue;
};

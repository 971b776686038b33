#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_controller.h"

class BaseCosts;
class ItemInfoControl;
class StorageControl;

// The trading scene (scene 5): the running and ended sales in a grid with the card beside it;
// cancels running sales, collects ended ones, buys sale slots and opens the sell dialog.
class TradingController : public DefaultController {
 public:
  static inline platform::Ref<TradingController> Instance;

  platform::ObjectRef m_Panel;
  platform::ObjectRef m_SellInfoControl;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;

  void Refresh();
  void RefreshOverview();
  void ButtonSellOnClick();
  void ButtonInfoOnClick(int64_t id);
  static std::shared_ptr<const BaseCosts> GetCostsSell(int32_t value);
  void ClickPlus();
  void OnApproveSellSlot();
  void RequestSellCancel(bool result);
  void RequestSellDone(bool result);
  void RequestSellSlot(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_SlotsTotalLabel, m_SlotsUsedLabel, m_ValueLabel, m_ButtonText;
  platform::Ref<platform::Text> m_SlotsTotal, m_SlotsUsed, m_Value;
  platform::Ref<platform::Button> m_Button;
};

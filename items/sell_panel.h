#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "shell/default_panel.h"

class BaseItem;
class DataItem;
class ItemInfoControl;
class StorageControl;

// Puts one stored item (or part of a stack) up for sale, or gives it to the guild.
class SellPanel : public DefaultPanel<SellPanel> {
 public:
  static constexpr int32_t SELL_PERCENTAGE_MIN = 50;
  static constexpr int32_t SELL_PERCENTAGE_MAX = 150;
  static constexpr int32_t kGiftDuration = 180;

  platform::ObjectRef m_Panel;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;
  platform::ObjectRef m_SellControl, m_GiftControl, m_ButtonSellControl, m_ButtonGiftControl;
  std::shared_ptr<DataItem> m_Item;
  std::shared_ptr<const BaseItem> m_BaseItem;
  int64_t m_ItemId = 0;
  int32_t m_Amount = 0;  // 0 for an item that is not a stack
  int32_t m_SellPercentage = 100;
  int32_t m_SellPriceInit = 0;
  int32_t m_ShowControl = 1;  // 1 sell, 2 gift

  // Closes an open sell dialog first; none when the dialog cannot be made.
  static SellPanel* Show();
  void SetItem(int64_t id);
  void Refresh();
  void OnButtonShowControl(int32_t i);
  void ShowSellControl(bool show);
  void ShowGiftControl(bool show);
  void RefreshSellControl();
  void RefreshGiftControl();
  void ButtonPriceNav(int32_t i);
  void ButtonAmountNav(int32_t i);
  int32_t GetSellPrice() const;
  int32_t GetSellSum() const;
  int32_t GetSellTax() const;
  int32_t GetGiftSum() const;
  int32_t GetSellDuration() const;
  static std::string GetDurationString(int32_t seconds);
  void ButtonSellOnClick();
  void ButtonGiftOnClick();
  void RequestSellStart(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  // The amount line and its four buttons of one tab.
  struct AmountParts {
    platform::Ref<platform::Text> amount;
    platform::Ref<platform::Button> minus, plus, minus10, plus10;
  };
  void DrawAmount(const AmountParts& parts);
  int32_t Pieces() const { return m_Amount >= 2 ? m_Amount : 1; }
  int32_t StackAmount() const;

  platform::Ref<platform::Text> m_Headline, m_ButtonSellText, m_ButtonGiftText;
  platform::Ref<platform::Button> m_ButtonSell, m_ButtonGift;
  platform::Ref<platform::Text> m_Price, m_Percentage, m_SellDuration, m_TaxLabel, m_Tax, m_Sum;
  platform::Ref<platform::Button> m_PriceMinus, m_PricePlus;
  platform::Ref<platform::Text> m_GiftDuration, m_GiftLabel, m_Gift;
  AmountParts m_SellAmount, m_GiftAmount;
};

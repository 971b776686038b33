#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class BaseExchange;
class BaseItem;
class DataItem;
class ItemInfoControl;
class StorageControl;

// A new entry of the guild exchange: an offer of an item the player holds (mode 1) or a request
// for an item that may be requested (mode 2), picked in the storage grid, with its amount and a
// price modifier of 75 to 125 per cent of the item's exchange price. The server gets the
// modifier and decides the price.
class GuildExchangeCreatePanel : public DefaultPanel<GuildExchangeCreatePanel> {
 public:
  static constexpr int32_t kModMin = 75;
  static constexpr int32_t kModMax = 125;

  platform::ObjectRef m_Panel;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::Ref<StorageControl> m_StorageControl;
  platform::ObjectRef m_SellControl;
  int64_t m_ItemId = 0;
  // Offer: the owned item's record; request: one made here for the base id.
  std::shared_ptr<DataItem> m_Item;
  std::shared_ptr<const BaseItem> m_BaseItem;
  std::shared_ptr<const BaseExchange> m_Exchange;
  int32_t m_Amount = 0;
  int32_t m_Mod = 100;
  int32_t m_Mode = 1;  // 1 offer, 2 request

  static GuildExchangeCreatePanel* Show(int32_t mode);
  void SetItem(int64_t id);
  void RefreshSellControl();
  int32_t GetSellPrice() const;
  int32_t GetMaxAmount() const;
  void ButtonAmountNav(int32_t i);
  void ButtonModNav(int32_t i);
  void ButtonCreateOnClick();
  void RequestGuildExchangeCreate(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void ShowSellControl(bool show);

  platform::Ref<platform::Text> m_AmountText, m_ModText, m_PriceText;
  platform::Ref<platform::Button> m_AmountMinus, m_AmountPlus, m_AmountMinus10, m_AmountPlus10;
  platform::Ref<platform::Button> m_ModMinus, m_ModPlus, m_SellButton;
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class BaseItem;
class DataItem;

// The card of one item, embedded under the object name "ItemInfoControl": icon on its quality
// background, name with the stack amount, kind, level, the main stat scaled by quality,
// attributes, rating, the set button and one action button whose meaning the owner gives it.
// The card changes no state and sends no request; it reports the action button's taps with
// the item id.
class ItemInfoControl : public platform::PartsOwner {
 public:
  static constexpr int32_t PANEL_STORAGE = 0;
  static constexpr int32_t PANEL_TRADING = 1;
  static constexpr int32_t PANEL_EQUIP = 2;
  static constexpr int32_t PANEL_HERO = 3;
  static constexpr int32_t PANEL_CHEST = 4;
  static constexpr int32_t PANEL_SELL = 5;
  static constexpr int32_t PANEL_EXCHANGE_OFFER = 6;
  static constexpr int32_t PANEL_EXCHANGE_REQUEST = 7;
  static constexpr int32_t PANEL_TAVERN_TASK = 8;

  using ExternalNotification = platform::Callback<int64_t>;
  // Items above this base id can be reset; the storage scene opens the reset dialog by the same rule.
  static constexpr int32_t kResettableAbove = 1100;

  int64_t m_Id = 0;
  int32_t m_Amount = 0;
  int32_t m_Panel = PANEL_STORAGE;
  int64_t m_HeroId = 0;
  bool m_HeroBusy = false;
  std::vector<ExternalNotification> m_ExternalNotification;

  void Initialize(int32_t panel) { m_Panel = panel; }
  // Shows that very record (a tooltip's or a result's); m_Id stays as it was.
  void SetItem(std::shared_ptr<DataItem> item);
  // By id: looked up in Data (Data::m_Sell in the trading mode) whenever the card draws, so an
  // answer that replaces or removes the record leaves nothing stale; the chest and exchange
  // request modes show the definition of that base id instead. 0 empties the card.
  void SetItem(int64_t id);
  void SetItem(int64_t id, int32_t amount);
  void Clear() { SetItem(int64_t{0}); }
  void SetHeroId(int64_t id);
  void Refresh();
  void AddExternalNotification(ExternalNotification listener);

  // The shown item as it is now (m_Item); none when the card is empty.
  std::shared_ptr<DataItem> GetItem() const;
  // Its definition (m_BaseItem); a blank one when Base has none; none when the card is empty.
  std::shared_ptr<const BaseItem> GetBaseItem() const { return m_BaseItem; }

  bool IsAttributesVisible() const;
  static std::string GetAttributeString(int32_t id, int32_t value);
  void OnButtonClick();
  void OnButtonSetClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  void Prepare();
  void DrawItem(const DataItem& item);
  void DrawAction(const DataItem& item);
  void ShowButton(const std::string& key, bool interactable);

  bool m_Prepared = false;
  // A record given as such, or the pseudo item the card made; none while it shows by id.
  std::shared_ptr<DataItem> m_Held;
  std::shared_ptr<const BaseItem> m_BaseItem;

  platform::Ref<platform::Image> m_Background, m_Icon, m_Masterpiece, m_Attributes;
  platform::Ref<platform::Text> m_Name, m_Type, m_Level, m_Stats, m_ButtonText, m_RatingValue;
  std::array<platform::Ref<platform::Text>, 4> m_Attribute;
  std::array<platform::Ref<platform::Text>, 4> m_Info;
  platform::Ref<platform::Button> m_Button, m_ButtonSet;
  platform::Ref<platform::CanvasGroup> m_ButtonSetGroup, m_Rating;
};

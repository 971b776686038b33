#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/engine/resources.h"
#include "shell/default_panel.h"

class DataGuildExchange;
class ItemInfoControl;

// The guild's member exchange: the offers or the requests of the members, filtered by the level
// band of their items, the player's exchange tickets and actions left, and the way to a new
// entry. Invisible but covering the screen until the first list arrives; closed when it is
// refused.
class GuildExchangePanel : public DefaultPanel<GuildExchangePanel> {
 public:
  // The exchange ticket; one held, or an action left, allows a new entry.
  static constexpr int32_t kTicket = 42;

  int32_t m_Mode = 1;  // 1 offers, 2 requests
  platform::Ref<platform::Toggle> m_ToggleRegion0, m_ToggleRegion1, m_ToggleRegion2, m_ToggleRegion3, m_ToggleRegion4,
      m_ToggleRegion5, m_ToggleRegion6;
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_Panel, m_ItemControl, m_ItemList, m_RegionControl;

  static GuildExchangePanel* Show();
  void Refresh();
  void ClickMode(int32_t mode);
  void ClickCreate();
  void ClickPreviewItem(int32_t id);
  bool IsSelection(const DataGuildExchange& element) const;
  void OnRegionClick(bool x);
  void ExecuteRequest(const DataGuildExchange& element);
  void RequestGuildExchange(bool result);
  void RequestGuildExchangeItem(bool result);

  // What another member pays or is paid for the entry: an offer's price, and four fifths of a
  // request's, rounded up.
  static int32_t GetPrice(const DataGuildExchange& element);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  // The toggles in the filter's order, from the guild-only band to levels 101 to 200.
  std::array<platform::Toggle*, 7> Toggles() const;
  void DrawRow(const DataGuildExchange& element);
};

// One entry of the exchange with its item card and the one action the player has on it:
// accepting an offer, fulfilling a request, or cancelling an own entry.
class GuildExchangeInfoPanel : public DefaultPanel<GuildExchangeInfoPanel> {
 public:
  // A copy of the entry as it was listed: a new list replaces the records, not this one.
  std::shared_ptr<const DataGuildExchange> m_Element;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;
  platform::ObjectRef m_Panel;

  static GuildExchangeInfoPanel* Show(const DataGuildExchange& dataGuildExchange);
  void OnButtonClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/default_panel.h"
#include "state/base_records.h"

class GuildIcon;

// The emblem editor: shields, symbols and colours tried on a live preview; ranks 8 and 9 save
// the emblem or buy, with the guild's gold, the priced parts the guild lacks. Never changes the
// local guild record: the server's answers do.
class GuildIconPanel : public DefaultPanel<GuildIconPanel> {
 public:
  static constexpr std::array<const char*, 21> kColorShield = {"a1", "a2", "a3", "b1", "b2", "b3", "c1",
                                                               "c2", "c3", "d1", "d2", "d3", "e1", "e2",
                                                               "e3", "f1", "f2", "f3", "g1", "g2", "g3"};
  static constexpr std::array<const char*, 17> kColorSymbol = {"a1", "a2", "a3", "b1", "b2", "c1", "c2", "d1", "d2",
                                                               "e1", "e2", "f1", "f2", "g1", "g2", "h1", "h2"};

  platform::Ref<GuildIcon> m_GuildIcon;
  platform::ObjectRef m_ConfigControl, m_GoldControl, m_CosmeticControl;
  std::vector<std::shared_ptr<BaseIcon>> m_ListShield, m_ListSymbol;
  std::vector<std::string> m_ArrayColorShield{kColorShield.begin(), kColorShield.end()};
  std::vector<std::string> m_ArrayColorSymbol{kColorSymbol.begin(), kColorSymbol.end()};
  std::vector<std::string> m_ArrayRivet{"00"}, m_ArrayColorRivet{"00"};
  int32_t m_SelectShield = 0, m_SelectSymbol = 0;
  int32_t m_SelectColorBorder = 0, m_SelectColorInside = 0, m_SelectColorSymbol = 0;
  int32_t m_SelectRivet = 0, m_SelectColorRivet = 0;
  std::string m_Icon;   // the code of the current selection
  int32_t m_Price = 0;  // of the selected parts the guild does not own
  // The guild's owned parts have arrived (the base's flag of that name is not this one).
  bool m_IsVisible = false;

  static GuildIconPanel* Show();
  // Free, or owned by the guild.
  static bool IconIsAvailable(const BaseIcon& icon);
  void Refresh();
  void ClickShield(int32_t step);
  void ClickSymbol(int32_t step);
  void ClickColorBorder(int32_t step);
  void ClickColorInside(int32_t step);
  void ClickColorSymbol(int32_t step);
  void ClickRivet(int32_t step);
  void ButtonRandomOnClick();
  void ButtonSaveOnClick();
  void ButtonBuyOnClick();
  void RequestGuildIconData(bool result);
  void RequestGuildIconSave(bool result);
  void RequestGuildIconBuy(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void RefreshCosmetic();
  void Step(int32_t& selection, int32_t step, size_t count);

  platform::Ref<platform::Text> m_Headline, m_HeadlineConfig, m_RandomText, m_SaveText;
  platform::Ref<platform::Text> m_ShieldLabel, m_ColorInsideLabel, m_ColorBorderLabel, m_SymbolLabel, m_ColorSymbolLabel;
  platform::Ref<platform::Button> m_SaveButton, m_BuyButton;
  platform::Ref<platform::Text> m_GoldInfo, m_Gold, m_Banner, m_CosmeticName, m_PriceText;
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class BaseIcon;
class UserIcon;

// The avatar editor: the player steps through the parts of each category, draws a random avatar
// or changes the skin colour, and saves the code on the server. Parts with a price in portrait
// tickets (item 18) must be bought before the avatar can be saved; tickets come from a watched
// video, once per waiting period the server sets. Hidden until the editor's data has arrived.
class UserIconPanel : public DefaultPanel<UserIconPanel> {
 public:
  using IconList = std::vector<std::shared_ptr<BaseIcon>>;
  static constexpr int32_t kTicketItem = 18;
  static constexpr int32_t kSkinColors = 13;  // 0 to 12
  static constexpr const char* kPlacement = "rvOptic";

  bool m_IsEvent = false;
  platform::ObjectRef m_Panel;
  platform::Ref<platform::Button> m_TicketButton;
  platform::ObjectRef m_ConfigControl;
  platform::ObjectRef m_CosmeticControl;
  platform::Ref<UserIcon> m_UserIcon;
  int32_t m_SelectHead = 0, m_SelectHair = 0, m_SelectEyes = 0, m_SelectLashes = 0, m_SelectNose = 0, m_SelectMouth = 0,
          m_SelectEars = 0, m_SelectChin = 0, m_SelectCollar = 0, m_SelectAccessory = 0, m_SelectWrinkle = 0,
          m_SelectTattoo = 0;
  int32_t m_SelectSkinColor = 0;
  int32_t m_SelectBackground = 0;
  int32_t m_Tickets = 0;
  int32_t m_Price = 0;
  std::string m_Icon;
  IconList m_ListHead, m_ListHair, m_ListEyes, m_ListLashes, m_ListNose, m_ListMouth, m_ListEars, m_ListChin,
      m_ListCollar, m_ListAccessory, m_ListWrinkle, m_ListTattoo, m_ListBackground;

  static UserIconPanel* Show() { return Open(); }

  void ClickHead(int32_t i);
  void ClickHair(int32_t i);
  void ClickEyes(int32_t i);
  void ClickLashes(int32_t i);
  void ClickNose(int32_t i);
  void ClickMouth(int32_t i);
  void ClickEars(int32_t i);
  void ClickChin(int32_t i);
  void ClickCollar(int32_t i);
  void ClickAccessory(int32_t i);
  void ClickWrinkle(int32_t i);
  void ClickTattoo(int32_t i);
  void ClickBackground(int32_t i);
  void ClickSkinColor(int32_t i);
  void ButtonRandomOnClick();
  void ButtonSaveOnClick();
  void ButtonBuyOnClick();
  void ButtonTickets();
  void ButtonBuyApprove();
  void OnAdsComplete();
  void RequestUserIcon(bool ok);
  void RequestUserIconSave(bool ok);
  void RequestUserIconBuy(bool ok);
  void RequestUserIconTicket(bool ok);
  static bool IconIsAvailable(const BaseIcon& icon);
  void Refresh();
  void RefreshTicketButton();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  struct Category;
  static const std::array<Category, 13> kCategories;  // the listed parts, in the code's order
  void Step(const IconList& list, int32_t& select, int32_t i);
  // The selected part of a list; none for an empty list.
  static const BaseIcon* Selected(const IconList& list, int32_t select);

  platform::Ref<platform::Text> m_TicketAmount, m_TicketText, m_CosmeticName, m_PriceText;
  platform::Ref<platform::Image> m_TicketIcon;
  platform::Ref<platform::Button> m_BuyButton, m_SaveButton, m_RandomButton;
  platform::Ref<platform::CanvasGroup> m_CosmeticGroup;
};

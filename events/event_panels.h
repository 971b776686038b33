#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataEvent;
class DataEventShop;

// One event as a card: icon, name, time range and a banner that follows the event's times; in
// the list it opens the event, as the event panel's header it only shows it.
class EventListElement : public platform::PartsOwner {
 public:
  static constexpr int64_t kDaysShownAbove = 172800;  // seconds left above which the banner counts days

  int32_t m_EventId = 0;  // the record is looked up by id, since answers replace it
  bool m_IsClickable = false;
  platform::ObjectRef m_Content;
  platform::Ref<platform::Text> m_BannerText;

  void Initialize(int32_t eventId, bool isClickable);
  void Refresh();
  void OnClick();
  std::shared_ptr<DataEvent> Event() const;

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void RefreshBanner();

  platform::Ref<platform::Image> m_Icon, m_Banner;
  platform::Ref<platform::Text> m_Name, m_Timerange;
  platform::ObjectRef m_TapHere;
  platform::Ref<platform::Button> m_Button;
};

// The list of running and coming events; hidden until the server's answer.
class EventListPanel : public DefaultPanel<EventListPanel> {
 public:
  bool m_Visible = false;
  platform::ObjectRef m_EventList;
  std::shared_ptr<const platform::Template> m_Template;

  static EventListPanel* Show();
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void OnEventList(bool ok);
  platform::Ref<platform::Text> m_Headline;
};

// One event: its card, its points and up to four views (info, the two shops, the global goal).
class EventPanel : public DefaultPanel<EventPanel> {
 public:
  static constexpr int32_t VIEW_INFO = 1, VIEW_BUY = 2, VIEW_SELL = 3, VIEW_GLOBAL = 4;

  int32_t m_EventId = 0;
  int32_t m_View = VIEW_INFO;
  platform::ObjectRef m_Buttons;
  platform::ObjectRef m_List;
  std::shared_ptr<const platform::Template> m_TemplateButton;

  // Closes an open event panel first, then shows the event.
  static EventPanel* Show(int32_t eventId);

  void Initialize(int32_t eventId);
  void ClickView(int32_t view);
  void ClickBuyElement(int32_t baseId);
  void ClickSellElement(int32_t baseId);
  void RefreshPoints();
  void RefreshButtons();
  void RefreshContent();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::GameObject* AddRow(const char* templatePath);
  void DrawShop(bool isSell);
  void DrawGlobal(const DataEvent& event);

  platform::Ref<platform::Text> m_Headline;
  platform::ObjectRef m_Panel, m_Points;
  platform::ObjectRef m_Card;
};

// The amount dialog of one shop row: hands in items for points ("buy") or points for items ("sell").
class EventTradePanel : public DefaultPanel<EventTradePanel> {
 public:
  int32_t m_EventId = 0;
  int32_t m_BaseId = 0;
  bool m_IsSell = false;
  int32_t m_Amount = 1;
  int32_t m_Max = 1000;
  int32_t m_Value = 100;
  int32_t m_Stack = 0;
  int32_t m_ItemCount1 = 0;
  int32_t m_ItemCount2 = 0;
  platform::ObjectRef m_TradeControl;
  platform::Ref<platform::Button> m_AmountMinus, m_AmountMinus10, m_AmountPlus, m_AmountPlus10;

  static EventTradePanel* Show(int32_t eventId, int32_t baseId, bool isSell);

  void RefreshButtons();
  void ButtonAmountNav(int32_t i);
  void ButtonClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void OnTrade(bool ok);
  platform::Ref<platform::Text> m_Headline, m_AmountText, m_ButtonText;
  platform::Ref<platform::Button> m_TradeButton;
  platform::ObjectRef m_Item1, m_Item2;
};

#pragma once
#include <memory>
#include <vector>

#include "platform/engine/callback.h"
#include "shell/default_panel.h"

class DataItem;
class ItemInfoControl;

// Resets one item for a reset ticket (item 15); the server performs it and takes the price.
class ItemResetPanel : public DefaultPanel<ItemResetPanel> {
 public:
  static constexpr int32_t kResetTicket = 15;
  using ExternalNotification = platform::Callback<>;

  std::vector<ExternalNotification> m_ExternalNotification;
  platform::ObjectRef m_Panel;
  std::shared_ptr<DataItem> m_DataItem;
  platform::Ref<ItemInfoControl> m_ItemInfoControl;

  // Closes an open reset dialog first; none when the dialog cannot be made.
  static ItemResetPanel* Show(std::shared_ptr<DataItem> item);
  void AddExternalNotification(ExternalNotification listener);
  void ApproveButtonOnClick();
  void RequestItemReset(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Info, m_Tickets, m_TicketAmount;
  platform::Ref<platform::Button> m_Button;
};

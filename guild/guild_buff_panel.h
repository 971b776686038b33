#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataBuff;

// The guild's seven timed buffs: a list with a countdown per row and the selected kind in
// detail, where ranks above 5 start it with the guild's gold, switch its renewal or raise its
// level with the guild's buff points. Invisible until the list answer arrives.
class GuildBuffPanel : public DefaultPanel<GuildBuffPanel> {
 public:
  static constexpr std::array<int32_t, 7> m_GuildBuffs = {101, 102, 103, 104, 105, 106, 107};
  platform::ObjectRef m_InfoControl, m_BuffControl, m_List;
  int32_t m_Selection = 0;
  std::shared_ptr<DataBuff> m_DataBuff;
  bool m_Visible = false;

  static GuildBuffPanel* Show();
  void ClickButton();
  void ClickButtonImprove();
  void SetSelection(int32_t baseId);
  void Refresh();
  static void RefreshBuffs();
  // Guild buffs running now; the player's own buffs do not take up the guild's places.
  static int32_t GetBuffsActive();
  void RequestGuildBuffList(bool result);
  void RequestGuildBuffStart(bool result);
  void RequestGuildBuffRenewal(bool result);
  void RequestGuildBuffUpgrade(bool result);

  // "{0:00}:{1:00}:{2:00}" of the hours below a full day, the minutes and the seconds left.
  static std::string FormatRemaining(const DataBuff& buff);
  static bool IsRunning(const DataBuff& buff);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void RefreshDetail();
  void UpdateDetailClock();
  platform::Ref<platform::Button> m_Button, m_ButtonImprove;
};

// One row of the buff list: its kind's icon, name, value and, while it runs, its countdown.
class GuildBuffElement : public platform::PartsOwner {
 public:
  int32_t m_BaseId = 0;
  std::shared_ptr<DataBuff> m_DataBuff;

  void Initialize(int32_t baseId);
  void Refresh();
  void OnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void UpdateClock();
  platform::ObjectRef m_Time, m_Extend;
};

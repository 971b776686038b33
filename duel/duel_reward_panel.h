#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// What a winner and a loser of a duel can receive at one duel rank, for the player's level; opens
// at the player's own rank and steps through the twelve.
class DuelRewardPanel : public DefaultPanel<DuelRewardPanel> {
 public:
  static constexpr int32_t kRanks = 12;

  std::shared_ptr<const platform::Template> m_TemplateDuelRewardElement;
  platform::ObjectRef m_SelectionControl;
  platform::ObjectRef m_WinnerControl;
  platform::ObjectRef m_LooserControl;
  platform::ObjectRef m_WinnerItemList;
  platform::ObjectRef m_LooserItemList;
  int32_t m_Rank = 1;

  static DuelRewardPanel* Show();
  void Refresh();
  void OnNavButtonClick(int32_t i);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineWinner, m_HeadlineLooser, m_Name, m_Points;
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Button> m_NavL, m_NavR;
};

// The duel leaderboard; a tap on a row opens that player's profile.
class DuelTopPanel : public DefaultPanel<DuelTopPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateDuelTopElement;
  platform::ObjectRef m_ResultControl;
  platform::ObjectRef m_ResultList;
  bool m_Visible = false;

  static DuelTopPanel* Show();
  void Refresh();
  void RequestDuelTop(bool result);
  void ClickUser(int64_t userId);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
};

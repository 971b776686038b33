#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "shell/ui.h"
#include "state/data.h"

// The free duels held now as the client counts them, and the counter's text (the number with
// the time to the next one, or "(MAX)"). The lobby and the hero pick show the same counter.
struct FreeDuelCounter {
  int32_t m_Free = 0;
  std::string m_Text;

  static FreeDuelCounter Count();
};

// The rank of a point total: its icon, name and points. Placed in the lobby and in the player
// profile.
class DuelRankElement : public platform::PartsOwner {
 public:
  int32_t m_DuelPoints = 0;

  void Set(int32_t duelPoints);
  // A new rank widget from "prefab/DuelRankElement" under `parent`, showing `duelPoints`; none
  // without a parent or template. For screens that place the rank in their own layout.
  static DuelRankElement* Place(platform::GameObject* parent, int32_t duelPoints);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Text> m_Name, m_Points;
};

// Newest duel first.
struct SortDuelResult {
  static int Compare(const DataDuelResult& e1, const DataDuelResult& e2);
};

// One past duel whose rewards are not fully collected: its rank, result, age, cash and box. The
// row reads its record by duel id every time, since answers replace the records.
class DuelResultElement : public ui::ResultRow<DuelResultElement, Data::m_DuelResult> {
 public:
  int64_t m_DuelResult = 0;  // the duel id
  static constexpr int64_t DuelResultElement::*kId = &DuelResultElement::m_DuelResult;

  void Refresh();
  void UpdateTime();
  void OnButtonClick();
  void RequestDuelResult(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void OpenPresent(const DataDuelResult& record);

  platform::Ref<platform::Image> m_RankIcon, m_PresentCheck, m_CashCheck;
  platform::Ref<platform::Text> m_Result, m_CashAmount, m_ButtonText, m_Time;
  platform::Ref<platform::CanvasGroup> m_Present, m_Cash;
  platform::Ref<platform::Button> m_Button;
};

// The duel lobby: the player's rank, free duels and tickets, the way to a new duel, the reward
// table, the top list and the past duels with their rewards.
class DuelPanel : public DefaultPanel<DuelPanel> {
 public:
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_DuelControl;
  platform::ObjectRef m_ResultControl;
  platform::ObjectRef m_ResultList;
  platform::Ref<platform::Text> m_TextFree;
  platform::Ref<platform::Button> m_ButtonDuel;
  int32_t m_Free = 0;
  int32_t m_Tickets = 0;
  bool m_Visible = false;

  static DuelPanel* Show();
  void ClosePanel();
  void Refresh();
  void UpdateTimer();
  void OnButtonDuelClick();
  void OnButtonRewardsClick();
  void OnButtonResultsClick();
  void RequestDuelResult(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineResults, m_FreeLabel, m_TicketsLabel, m_TicketsAmount,
      m_ButtonDuelText, m_ButtonRewardsText, m_ButtonResultsText;
  platform::Ref<DuelRankElement> m_Rank;
};

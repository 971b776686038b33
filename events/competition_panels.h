#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "state/data_record.h"

class DataCompetitionUser;

// The parts and row templates the running competition and the last results share.
struct CompetitionRanking {
  platform::ObjectRef m_TaskControl;
  platform::ObjectRef m_ResultControl;
  platform::ObjectRef m_ResultList;
  std::shared_ptr<const platform::Template> m_TemplateCompetitionItemElement;
  std::shared_ptr<const platform::Template> m_TemplateCompetitionUserElement;
  std::shared_ptr<const platform::Template> m_TemplateCompetitionSpacerElement;

  void Declare(platform::Parts& parts);
  void LoadTemplates();
  // The task's name and its item tiles.
  void DrawTask(const std::vector<int32_t>& items) const;
  // The rows with a gap row where positions skip and after the last when it is not the end.
  // `ownAttempts`: the player's own row shows its attempts with this text.
  void DrawRanking(const RecordList<DataCompetitionUser>& users, int32_t count, const std::string* ownAttempts,
                   const platform::Component* owner, void (*click)(int64_t)) const;
};

class CompetitionPanel : public DefaultPanel<CompetitionPanel> {
 public:
  bool m_Visible = false;
  CompetitionRanking m_Ranking;
  platform::Ref<platform::Text> m_TimeRemaining;

  static CompetitionPanel* Show();
  void Refresh();
  void RefreshTimer();
  void OnButtonResultsClick();
  void OnButtonRewardsClick();
  static void ClickUserIcon(int64_t userId);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnCompetition(bool ok);
  platform::Ref<platform::Text> m_Headline, m_HeadlineResult, m_ResultsText, m_RewardsText;
  platform::Ref<platform::Button> m_ButtonResults;
};

class CompetitionResultsPanel : public DefaultPanel<CompetitionResultsPanel> {
 public:
  bool m_Visible = false;
  CompetitionRanking m_Ranking;

  static CompetitionResultsPanel* Show();
  void Refresh();
  static void ClickUserIcon(int64_t userId);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void OnResults(bool ok);
  platform::Ref<platform::Text> m_Headline, m_HeadlineResult;
};

class CompetitionRewardsPanel : public DefaultPanel<CompetitionRewardsPanel> {
 public:
  static constexpr int kRanks = 6;
  platform::ObjectRef m_Rank[kRanks];  // "Rank1/List" .. "Rank6/List"
  std::shared_ptr<const platform::Template> m_TemplateCompetitionItemElement;

  static CompetitionRewardsPanel* Show();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
  platform::Ref<platform::Text> m_Names[kRanks];
};

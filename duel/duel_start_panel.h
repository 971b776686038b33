#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class HeroSelectionElement;

// The hero pick of a duel: exactly three heroes that are not away on a mission; the server decides
// whether the player may duel at all, so the free duels and tickets are only shown.
class DuelStartPanel : public DefaultPanel<DuelStartPanel> {
 public:
  static constexpr int32_t kTeamSize = 3;

  std::shared_ptr<const platform::Template> m_HeroSelectionElement;
  platform::ObjectRef m_HeroControl;
  platform::Ref<platform::Text> m_HeroSelectionStatus;
  platform::Ref<platform::Text> m_TextFree;
  int32_t m_Free = 0;
  std::vector<platform::Ref<HeroSelectionElement>> m_Heroes;

  static DuelStartPanel* Show();
  void Refresh();
  void OnButtonClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_FreeLabel, m_TicketsLabel, m_TicketsAmount, m_ButtonText, m_HeadlineInfo,
      m_Info;
  platform::ObjectRef m_List;
  platform::Ref<platform::Button> m_Button;
};

// Counts the seconds of a running search and offers to cancel it; closes itself once the search
// is over.
class DuelSearchPanel : public DefaultPanel<DuelSearchPanel> {
 public:
  platform::Ref<platform::Text> m_Content;

  static DuelSearchPanel* Show();
  void Refresh();
  void CancelOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ButtonText;
};

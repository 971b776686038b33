/*
 * Fills a dialog with the loot rows of one mission. Show stores the mission id on the opened
 * panel, Awake loads the row template and the fixed texts, and Start looks the mission up and
 * builds the list, so the id must be set before Start runs.
 */
#include "items/loot_panel.h"

#include "shell/ui.h"
#include "state/base.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(LootPanel);

LootPanel* LootPanel::Show(int32_t baseMissionId) {
  LootPanel* panel = Open();
  if (panel) panel->m_BaseMissionId = baseMissionId;
  return panel;
}

void LootPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineLoot, "Panel/HeadlineLoot/Text");
  parts.Bind(m_Text, "Panel/Text");
  parts.Bind(m_LootControl, "Panel/LootControl");
  parts.Bind(m_LootList, "Panel/LootControl/List");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void LootPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateLootElement = platform::LoadTemplate("prefab/LootElement");
  ui::SetText(m_Headline, Language::Get("LootPanel.Headline"));
  ui::SetText(m_HeadlineLoot, Language::Get("LootPanel.LootControl.Headline"));
  ui::SetText(m_Text, Language::Get("LootPanel.InfoControl.Content"));
}

void LootPanel::Start() {
  m_BaseMission = Base::m_Mission.Find(m_BaseMissionId);
  // Emptied before the checks below, so an early return leaves no old rows in the list.
  Helper::DestroyChilds(m_LootList.Get());
  // Callers pass missions they list; an unknown one shows an empty table.
  if (!m_BaseMission || !m_TemplateLootElement || !m_LootList) return;
  // The whole table is walked and matched by loot id, not mission id; missions that share a loot
  // id show the same rows.
  for (const auto& [row, loot] : Base::m_Loot) {
    if (loot->m_LootId != m_BaseMission->m_LootId) continue;
    platform::GameObject* element = platform::Instantiate(*m_TemplateLootElement, m_LootList.Get());
    ui::SetImage(element->Find<platform::Image>("Background"), Helper::GetItemBackground(loot->m_BaseId));
    ui::SetImage(element->Find<platform::Image>("Icon"), Helper::GetItemIcon(loot->m_BaseId));
    // A fixed amount prints one number: 2 and 2 give "2", while 1 and 3 give "1-3".
    ui::SetText(element, "Amount",
                loot->m_Min == loot->m_Max ? Language::Format("{0}", loot->m_Min)
                                           : Language::Format("{0}-{1}", loot->m_Min, loot->m_Max));
  }
}

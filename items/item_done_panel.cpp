/*
 * Shows the outcome of a finished crafting task from Data::m_ResultTask. Awake builds the dialog
 * and sets its fixed texts, then Start fills it once from the result. The item and the gains come
 * from the result itself, while the name, level and experience bar come from the craftsman's
 * record in Data, found by the result's id.
 */
#include "items/item_done_panel.h"

#include <cmath>

#include "items/item_views.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ItemDonePanel);

// The share of the experience needed at the craftsman's present level: 30 of 120 gives 0.25. The
// needed amount must not be zero.
float ItemDonePanel::GetFillAmount(const DataCraftsman& artisan) {
  return static_cast<float>(artisan.m_Exp) / static_cast<float>(Helper::GetArtisanExp(artisan.m_BaseId, artisan.m_Level));
}

void ItemDonePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Bind(m_Mailbox, "Panel/Mailbox");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_IconBackground, "Panel/InfoControl/IconBorder/Background");
  parts.Bind(m_Icon, "Panel/InfoControl/IconBorder/Icon");
  parts.Bind(m_LevelGain, "Panel/InfoControl/IconBorder/LevelGain");
  parts.Bind(m_Name, "Panel/InfoControl/Name");
  parts.Bind(m_Level, "Panel/InfoControl/Stats/Level");
  parts.Bind(m_Filler, "Panel/InfoControl/Stats/Exp/Filler");
  parts.Bind(m_Progress, "Panel/InfoControl/Stats/Exp/Progress");
  parts.Bind(m_ExpGain, "Panel/InfoControl/ExpGain");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ItemDonePanel::Awake() {
  // The card is its own template, copied into the dialog before its parts are bound.
  item_views::Embed(Object()->TryFind("Panel"), "prefab/ItemInfoControl", {40, 445, 820, 640}, 1);
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("ItemDonePanel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("ItemDonePanel.Continue"));
  ui::SetText(m_Mailbox, Language::Get("ItemDonePanel.Mailbox"));
}

// The result must be in Data::m_ResultTask before the dialog starts, because it is read here
// without a test for null.
void ItemDonePanel::Start() {
  const DataResultTask& result = *Data::m_ResultTask;
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) {
    // The panel kind is set before the item because SetItem draws at once. DrawAction has no case
    // for PANEL_CHEST, so the card gets no button.
    card->Initialize(ItemInfoControl::PANEL_CHEST);
    // An answer without its item leaves the card empty.
    if (result.m_Item && result.m_Item->m_BaseId != 0) card->SetItem(result.m_Item);
    else card->Clear();
  }
  // Without the record the craftsman's part is skipped, but the item, the gains and the mailbox
  // notice are still drawn.
  auto it = Data::m_Craftsman.find(result.m_Id);
  if (it != Data::m_Craftsman.end() && it->second) {
    const DataCraftsman& artisan = *it->second;
    ui::SetImage(m_IconBackground.Get(), Helper::GetQualityBackground(0));
    ui::SetImage(m_Icon.Get(), Helper::GetArtisanIcon(artisan.m_BaseId));
    ui::SetText(m_Name, Language::Get(Language::Format("Craftsman:{0}", artisan.m_BaseId)));
    ui::SetText(m_Level, Language::Get("All.Level", artisan.m_Level));
    const float fill = GetFillAmount(artisan);
    if (m_Filler) m_Filler->SetFillAmount(fill);
    // Rounded down as in the skills dialog, so 45.9 per cent reads 45%.
    ui::SetText(m_Progress, Language::Format("{0}%", static_cast<int64_t>(std::floor(fill * 100.0f))));
  }
  ui::SetText(m_ExpGain, Language::Format("+{0}", result.m_GainExp));
  if (platform::GameObject* badge = m_LevelGain.Get()) badge->SetActive(result.m_GainLevel != 0);
  // Only the exact value 1 turns the notice on.
  if (m_Mailbox) m_Mailbox->SetEnabled(result.m_Mailbox == 1);
}

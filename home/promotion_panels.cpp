/*
 * Runs the two dialogs of a code redemption one after the other. The entry dialog sends the typed
 * text and waits; on success it opens the reward dialog and closes itself. The two share no
 * fields: the reward dialog reads the granted items from Data::m_ResultChest when it starts.
 */
#include "home/promotion_panels.h"

#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "chests/chests_controller.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(PromotionPanel);
VARNHOLD_COMPONENT(PromotionRewardPanel);

void PromotionPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Info, "Panel/Info");
  parts.Bind(m_Code, "Panel/Frame/InputField");
  parts.Bind(m_Placeholder, "Panel/Frame/InputField/Placeholder");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Operation("ButtonOnClick", [this] { ButtonOnClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void PromotionPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("PromotionPanel.Headline"));
  ui::SetText(m_Info, Language::Get("PromotionPanel.Info"));
  ui::SetText(m_Placeholder, Language::Get("PromotionPanel.Placeholder"));
  ui::SetText(m_ButtonText, Language::Get("PromotionPanel.Button"));
  // Sets the button's state at once, so that it doesn't wait for the first regular Update.
  Update();
}

// Reads the field anew on each call instead of listening for edits; a missing field counts as an
// empty one and disables the button.
void PromotionPanel::Update() {
  const platform::InputField* code = m_Code.Get();
  if (platform::Button* button = m_Button.Get()) button->interactable = code && !code->GetText().empty();
}

void PromotionPanel::ButtonOnClick() {
  const platform::InputField* code = m_Code.Get();
  // Tests the field again, so that an empty code isn't sent even if the button's state lags behind
  // the text.
  if (!code || code->GetText().empty()) return;
  RequestFactory::Promotion(platform::Bind(this, &PromotionPanel::RequestPromotion), code->GetText());
}

void PromotionPanel::RequestPromotion(bool result) {
  // After a refusal the dialog stays open with the typed code, which the player can correct and
  // send again.
  if (!result) return;
  PromotionRewardPanel::Show();
  ClosePanel();
}

void PromotionRewardPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Info, "Panel/Info");
  parts.Bind(m_List, "Panel/List");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void PromotionRewardPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("PromotionRewardPanel.Headline"));
  ui::SetText(m_Info, Language::Get("PromotionRewardPanel.Info"));
  ui::SetText(m_ButtonText, Language::Get("All.Continue"));
}

void PromotionRewardPanel::Start() {
  platform::GameObject* list = m_List.Get();
  if (!list) return;
  // Clears whatever the list holds first, so that it ends up with the granted items alone.
  Helper::DestroyChilds(list);
  auto cell = platform::LoadTemplate("prefab/StorageElement");
  if (!cell) return;
  for (const auto& row : Data::m_ResultChest) {
    if (!row) continue;
    platform::GameObject* element = platform::Instantiate(*cell, list);
    if (element) ShowResultCell(*element, *row);
  }
}

/*
 * Tells the player a size in MiB and waits for the button. Awake sets the fixed texts; the
 * sentence with the size appears only once Initialize is called on the open panel.
 */
#include "shell/loading_assets_panel.h"

#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(LoadingAssetsPanel);

LoadingAssetsPanel* LoadingAssetsPanel::Show() { return Open(); }

void LoadingAssetsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("LoadingAssetsPanel.Headline"));
  ui::SetText(Object(), "Panel/Content/Button/Text", Language::Get("All.Continue"));
  if (auto* button = Find<platform::Button>("Panel/Content/Button"))
    button->onClick.AddListener(this, [this] { OnClickButton(); });
}

void LoadingAssetsPanel::Initialize(float sizeMiB) {
  // One decimal is kept, so 12.34 reads as 12.3.
  const std::string size = Language::Format("{0:F1}", sizeMiB);
  ui::SetText(Object(), "Panel/Content/Text",
              Language::Get("LoadingAssetsPanel.Info.Text", Language::Get("All.Continue"), size));
}

void LoadingAssetsPanel::OnClickButton() {
  // Listeners run while the panel is still open; closing destroys its object.
  OnContinue.Invoke();
  ClosePanel();
}

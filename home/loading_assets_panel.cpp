/*
 * Tells the player how large a download is and passes the consent on through OnContinue. The
 * opener calls Show, then Initialize, because the info text stays unset until the size is known.
 */
#include "home/loading_assets_panel.h"

#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(LoadingAssetsPanel);

LoadingAssetsPanel* LoadingAssetsPanel::Show() { return Open(); }

void LoadingAssetsPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Info, "Panel/Content/Text");
  parts.Bind(m_Button, "Panel/Content/Button");
  parts.Bind(m_ButtonText, "Panel/Content/Button/Text");
}

void LoadingAssetsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("LoadingAssetsPanel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Continue"));
  ui::OnClick(m_Button, this, [this] { OnClickButton(); });
}

void LoadingAssetsPanel::Initialize(float sizeMiB) {
  // The size becomes text first, so 12.34 is inserted as 12.3 behind the button's label.
  const std::string size = Language::Format("{0:F1}", sizeMiB);
  ui::SetText(m_Info, Language::Get("LoadingAssetsPanel.Info.Text", Language::Get("All.Continue"), size));
}

void LoadingAssetsPanel::OnClickButton() {
  // Listeners run while the panel is still open; closing comes last.
  OnContinue.Invoke();
  ClosePanel();
}

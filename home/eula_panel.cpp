/*
 * Builds the terms from the language texts and puts them, with their headline, into the widgets
 * both terms panels share; a panel declares these parts first and fills them in Awake.
 */
#include "home/eula_panel.h"

#include <string_view>

#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EulaPanel);

namespace {
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder is
  // not expanded again and the loop ends.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}
}  // namespace

std::string EulaTermsText() {
  std::string text = Language::Get("Eula.Text");
  ReplaceAll(text, "{Button}", Language::Get("Eula.ButtonAgree"));
  ReplaceAll(text, "{Date}", Language::Get("Eula.Date"));
  return text;
}

void EulaTexts::Declare(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Terms, "Panel/TextControl/Scroll View/Viewport/Content/Text");
}

void EulaTexts::Fill() const {
  ui::SetText(m_Headline, Language::Get("EulaAcceptancePanel.Headline"));
  ui::SetText(m_Terms, EulaTermsText());
}

EulaPanel* EulaPanel::Show() { return Open(); }

void EulaPanel::DeclareParts(platform::Parts& parts) {
  m_Texts.Declare(parts);
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void EulaPanel::Awake() {
  PreparePanel(this, true);
  m_Texts.Fill();
}

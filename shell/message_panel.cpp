/*
 * Opens the message dialog and fills its texts. The Show overloads build on each other: the first
 * opens the panel, the next adds the content, the last the headline, and each hands on null when
 * opening fails. Awake puts in default texts, which the overloads then replace.
 */
#include "shell/message_panel.h"

#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MessagePanel);

MessagePanel* MessagePanel::Show() {
  MessagePanel* panel = Open();
  if (panel) Instance = panel;
  return panel;
}

MessagePanel* MessagePanel::Show(std::string content) {
  MessagePanel* panel = Show();
  if (panel) panel->SetContent(std::move(content));
  return panel;
}

MessagePanel* MessagePanel::Show(std::string headline, std::string content) {
  MessagePanel* panel = Show(std::move(content));
  if (panel) panel->SetHeadline(std::move(headline));
  return panel;
}

void MessagePanel::SetHeadline(std::string s) { ui::SetText(m_Headline, std::move(s)); }
void MessagePanel::SetContent(std::string s) { ui::SetText(m_Content, std::move(s)); }

void MessagePanel::CloseButtonOnClick() {
  // Raised first, so listeners run before this call closes the panel.
  OnClose.Invoke();
  ClosePanel();
}

void MessagePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/Content/Text");
  parts.Bind(m_Button, "Panel/Content/Button");
  parts.Bind(m_ButtonText, "Panel/Content/Button/Text");
}

void MessagePanel::Awake() {
  PreparePanel(this, true);
  ui::OnClick(m_Button, this, [this] { CloseButtonOnClick(); });
  // Show() without arguments leaves these defaults standing.
  SetHeadline(Language::Get("MessagePanel.Headline"));
  SetContent(Language::Get("MessagePanel.Content"));
  ui::SetText(m_ButtonText, Language::Get("All.Continue"));
}

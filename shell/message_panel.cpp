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

void MessagePanel::SetHeadline(std::string s) {
  if (m_Headline) m_Headline->SetText(std::move(s));
}

void MessagePanel::SetContent(std::string s) {
  if (m_Content) m_Content->SetText(std::move(s));
}

void MessagePanel::CloseButtonOnClick() {
  OnClose.Invoke();
  ClosePanel();
}

void MessagePanel::Awake() {
  PreparePanel(this, true);
  m_Headline = Find<platform::Text>("Panel/Headline/Text");
  m_Content = Find<platform::Text>("Panel/Content/Text");
  if (auto* button = Find<platform::Button>("Panel/Content/Button"))
    button->onClick.AddListener(this, [this] { CloseButtonOnClick(); });
  SetHeadline(Language::Get("MessagePanel.Headline"));
  SetContent(Language::Get("MessagePanel.Content"));
  ui::SetText(Object(), "Panel/Content/Button/Text", Language::Get("All.Continue"));
}

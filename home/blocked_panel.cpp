/*
 * Drives two windows: one lists the blocked names and takes names off that list, the other sends
 * reported content with a reason to the server. Unblocking changes Config::m_Blocked in memory and
 * rebuilds the rows at once, while the saving waits until the window is closed or destroyed. A
 * report's type and data are set by Show once the window is open, and the window closes when the
 * request comes back with success.
 */
#include "home/blocked_panel.h"

#include <algorithm>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "home/chat_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(BlockedPanel);
VARNHOLD_COMPONENT(ReportPanel);

// ---- BlockedPanel ----

void BlockedPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateBlockedElement");
  m_TemplateBlockedElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void BlockedPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/TextArea/Scrollable/Rect/Content");
  parts.Operation("ClosePanel", [this] { ClosePanelOverride(); });
}

void BlockedPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("BlockedPanel.Headline"));
}

void BlockedPanel::Start() {
  StartPanel();
  Refresh();
}

// Builds the list from nothing, so it can be called again after a change to the names. Without a
// content object or a template the rows stay as they are.
void BlockedPanel::Refresh() {
  platform::GameObject* content = m_Content.Get();
  if (!content || !m_TemplateBlockedElement) return;
  Helper::DestroyChilds(content);
  for (const std::string& name : Config::m_Blocked) {
    platform::GameObject* row = platform::Instantiate(*m_TemplateBlockedElement, content);
    if (!row) continue;
    ui::SetText(row, "Name", platform::EscapeMarkup(name));
    ui::SetText(row, "Button/Text", Language::Get("BlockedPanel.Remove"));
    if (auto* button = row->Find<platform::Button>("Button")) {
      button->onClick.RemoveAllListeners();
      // The name is captured by value, because the listener runs long after the loop's reference
      // has ended.
      button->onClick.AddListener(this, [this, name] { OnButtonClick(name); });
    }
  }
}

void BlockedPanel::OnButtonClick(const std::string& name) {
  auto& blocked = Config::m_Blocked;
  // Takes out each entry equal to the name, duplicates included: A, B, A without A leaves B.
  blocked.erase(std::remove(blocked.begin(), blocked.end(), name), blocked.end());
  m_Unsaved = true;
  // This destroys the row whose button was clicked, and name may belong to that button's listener,
  // so it must not be used after this call.
  Refresh();
}

void BlockedPanel::ClosePanelOverride() {
  Config::Save();
  // Cleared after the save, so that OnDestroy does not write the settings a second time.
  m_Unsaved = false;
  if (ChatPanel* chat = ChatPanel::Instance.Get()) {
    // The chat window checks names only while it adds rows, so it has to list its lines again
    // before those of an unblocked player appear.
    chat->RefreshBlocked();
    chat->RefreshChat();
  }
  DefaultPanel::ClosePanel();
}

void BlockedPanel::OnDestroy() {
  // Closed by the back key or a scene change: the unblocking is kept all the same.
  if (m_Unsaved) Config::Save();
  DefaultPanel::OnDestroy();
}

// ---- ReportPanel ----

ReportPanel* ReportPanel::Show(std::string type, std::string data) {
  ReportPanel* panel = Open();
  if (!panel) return nullptr;
  panel->m_Type = std::move(type);
  panel->m_Data = std::move(data);
  return panel;
}

void ReportPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_UserContent, "Panel/UserContent");
  parts.Bind(m_Description, "Panel/Description");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Bind(m_Content, "Panel/TextControl/Scroll View/Viewport/Content/Text");
  parts.Bind(m_InputField, "Panel/InputField");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ReportPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("ReportPanel.Headline"));
  ui::SetText(m_UserContent, Language::Get("ReportPanel.UserContent"));
  ui::SetText(m_Description, Language::Get("ReportPanel.Description"));
  ui::SetText(m_ButtonText, Language::Get("All.Report"));
  ui::OnClick(m_Button, this, [this] { OnButtonClick(); });
}

// The data is shown here and not in Awake, since Show fills m_Data only after Open has returned
// the panel.
void ReportPanel::Start() {
  StartPanel();
  ui::SetText(m_Content, platform::EscapeMarkup(m_Data));
}

void ReportPanel::OnButtonClick() {
  const std::string reason = m_InputField ? ui::Trim(m_InputField->GetText()) : std::string();
  RequestFactory::ReportUserContent(platform::Bind(this, &ReportPanel::RequestReportUserContent), m_Type, m_Data,
                                    reason);
}

void ReportPanel::RequestReportUserContent(bool result) {
  if (!result) return;
  MessagePanel::Show(Language::Get("ReportPanel.MessageBox.Sent"));
  ClosePanel();
}

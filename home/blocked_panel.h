#pragma once
#include <memory>
#include <string>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The names the player has blocked, whose chat lines the chat window hides, each with a button
// that unblocks it. The settings are saved, and an open chat window listed anew, when it closes.
class BlockedPanel : public DefaultPanel<BlockedPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateBlockedElement;
  platform::ObjectRef m_Content;

  static BlockedPanel* Show() { return Open(); }
  void Refresh();
  void OnButtonClick(const std::string& name);
  void ClosePanelOverride();
  void ClosePanel() { ClosePanelOverride(); }

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Text> m_Headline;
  bool m_Unsaved = false;  // a name was unblocked since the last save
};

// Sends a piece of other players' content (a chat channel's lines, a guild's name and
// description) with the player's reason to the game server. Stays open when that fails.
class ReportPanel : public DefaultPanel<ReportPanel> {
 public:
  platform::ObjectRef m_Panel;
  std::string m_Data;  // the reported content as shown
  std::string m_Type;  // "chat-global", "chat-guild" or "guild-description"

  static ReportPanel* Show(std::string type, std::string data);
  void OnButtonClick();
  void RequestReportUserContent(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_UserContent, m_Description, m_ButtonText, m_Content;
  platform::Ref<platform::InputField> m_InputField;
  platform::Ref<platform::Button> m_Button;
};

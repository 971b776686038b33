#pragma once
#include <string>

#include "platform/engine/event.h"
#include "shell/default_panel.h"

// The shared message dialog: a text with a headline and a continue button. OnClose is raised
// only by the button; a message closed by the back key, replaced or ended by a scene change
// raises nothing.
class MessagePanel : public DefaultPanel<MessagePanel> {
 public:
  platform::Ref<platform::Text> m_Headline;
  platform::Ref<platform::Text> m_Content;
  platform::Ref<platform::Button> m_Button;
  platform::Ref<platform::Text> m_ButtonText;
  platform::Event<> OnClose;

  // Each closes an open message first; none when the dialog cannot be made.
  static MessagePanel* Show();
  static MessagePanel* Show(std::string content);
  static MessagePanel* Show(std::string headline, std::string content);
  static bool IsOpen() { return static_cast<bool>(Instance); }

  void SetHeadline(std::string s);
  void SetContent(std::string s);
  void CloseButtonOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
};

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataChat;
class DataChatMessage;

// The info codes of the announcements (chat lines of kind 2).
class ChatNotificationType {
 public:
  static constexpr int32_t USER_REGION = 101;
  static constexpr int32_t USER_DUEL_RANK = 102;
  static constexpr int32_t USER_ADVENTURE = 103;
  static constexpr int32_t HERO_UPGRADE_BLUE = 104;
  static constexpr int32_t HERO_UPGRADE_EPIC = 105;
  static constexpr int32_t ARTISAN_EPIC = 201;
  static constexpr int32_t ARTISAN_SET = 202;
};

// The chat window: the lines of one channel (global or guild) with an input field, the channel
// tabs, the chat language, the font size, the blocked players and a report button. It only lists
// what the channels hold; a sent message comes back as a line of its channel.
class ChatPanel : public DefaultPanel<ChatPanel> {
 public:
  static constexpr int32_t VIEW_GLOBAL = 0;
  static constexpr int32_t VIEW_GUILD = 1;
  // The language buttons' chat languages: English, German, Russian.
  static constexpr std::array<int32_t, 3> kLanguages = {2, 1, 6};

  std::shared_ptr<const platform::Template> m_TemplateChatElement;
  platform::ObjectRef m_Content;
  platform::Ref<platform::InputField> m_InputField;
  int32_t m_MessageId = 0;  // channel id of the last line listed
  int32_t m_View = VIEW_GLOBAL;
  platform::ObjectRef m_Panel;
  platform::Ref<platform::Button> m_ChatGlobal, m_ChatGuild;

  static ChatPanel* Show();

  void AddChatElements();
  void ClearChatElements();
  void RefreshChat();
  void ServerReconnect() { RefreshChat(); }
  void RefreshBlocked();
  void RefreshGlobalChatName();
  void UpdateChatButtons();
  void ButtonSendOnClick();
  void ButtonChatGlobalOnClick();
  void ButtonChatGuildOnClick();
  void ButtonLangOnClick(int32_t langId);
  void OnButtonFont(int32_t step);
  void OnButtonBlocked();
  void OnButtonReport();
  void ShowClipboard();

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  DataChat& Channel() const;
  bool ShowsNewest() const;

  platform::Ref<platform::ScrollRect> m_Scroll;
  bool m_FollowOwn = false;  // the player sent a line: show it when it comes, wherever the view is
  platform::Ref<platform::Text> m_Headline, m_GlobalText, m_GuildText, m_ReportText, m_BlockedText;
  platform::Ref<platform::Button> m_Report, m_Blocked, m_FontMinus, m_FontPlus;
  std::array<platform::Ref<platform::Button>, 3> m_Lang;  // in the order of kLanguages
};

// One line of the chat window as rich text. The sender's name is a link to the sender's
// profile; holding the line for more than a second copies its text.
class ChatElement : public platform::Component {
 public:
  static constexpr double kHoldToCopy = 1.0;

  platform::Ref<platform::Text> m_RichText;
  std::string m_Text;   // what holding copies; empty for system lines
  int64_t m_UserId = 0;  // the sender; 0 for system lines
  double m_Time = 0;    // when the finger went down on the line; 0: not held

  void Set(platform::WallTime time, const std::string& name, int64_t userId, const std::string& text);
  void SetNotification(const std::string& name, int64_t userId, const std::string& text);
  void Set(const std::string& text);
  void RefreshFontSize();

  bool WantsPointer() const override { return true; }
  void OnPointerDown(const platform::PointerEvent& e) override;
  void OnPointerUp(const platform::PointerEvent& e) override;
  void OnPointerClick(const platform::PointerEvent& e) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Write(std::string richText);
};

// The ticker of the scene screens: each new line of a channel shows for a few seconds, then
// fades; a tap opens the chat window. While no window is open a new line tints the icon.
class ChatControl : public platform::PartsOwner {
 public:
  static constexpr double m_TimeShow = 3.0;
  static constexpr double m_TimeFade = 2.0;
  static constexpr platform::Color kUnreadTint = {255 / 255.0f, 188 / 255.0f, 55 / 255.0f, 1};
  static constexpr platform::Color kMessageColor = {67 / 255.0f, 46 / 255.0f, 0, 1};

  static inline platform::Ref<ChatControl> Instance;

  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Text> m_MessageText;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  double m_Start = 0;
  bool m_Show = false;

  void Set(const DataChatMessage& msg);
  void OnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Button> m_Button;
};

// The short notice in the chat window that a line was copied: it waits a second, fades out over
// two and removes itself.
class ChatClipboard : public platform::Component {
 public:
  double m_FadeStart = 0, m_FadeEnd = 0;

 protected:
  void Start() override;
  void Update() override;
};

/*
 * Shows the chat: a window that lists one channel at a time, the lines in it, a ticker that shows
 * the latest line and fades, and a short notice after a line was copied. The window polls its
 * channel in Update and adds rows for lines whose id is above m_MessageId; whatever changes the
 * set of visible lines resets that number and lists them anew. Player text is escaped before it
 * goes into rich text. Config holds the language and font size, which the window changes and
 * saves, and the blocked names, whose lines it skips.
 */
#include "home/chat_panel.h"

#include <algorithm>
#include <ctime>

#include "net/chat_server.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "home/blocked_panel.h"
#include "shell/ui.h"
#include "home/user_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/data_chat.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ChatPanel);
VARNHOLD_COMPONENT(ChatElement);
VARNHOLD_COMPONENT(ChatControl);
VARNHOLD_COMPONENT(ChatClipboard);

namespace {
bool IsBlocked(const std::string& name) {
  return std::find(Config::m_Blocked.begin(), Config::m_Blocked.end(), name) != Config::m_Blocked.end();
}

void SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
  if (platform::Button* b = button.Get()) b->interactable = on;
}
}  // namespace

// ---- ChatPanel ----

ChatPanel* ChatPanel::Show() { return Open(); }

void ChatPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateChatElement");
  m_TemplateChatElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void ChatPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Scroll, "Panel/TextArea/Scroll View");
  parts.Bind(m_Content, "Panel/TextArea/Scroll View/Viewport/Content");
  parts.Bind(m_InputField, "Panel/InputField");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ChatGlobal, "Panel/ChatGlobal");
  parts.Bind(m_GlobalText, "Panel/ChatGlobal/Text");
  parts.Bind(m_ChatGuild, "Panel/ChatGuild");
  parts.Bind(m_GuildText, "Panel/ChatGuild/Text");
  parts.Bind(m_Report, "Panel/ButtonReport");
  parts.Bind(m_ReportText, "Panel/ButtonReport/Text");
  parts.Bind(m_Blocked, "Panel/Blocked");
  parts.Bind(m_BlockedText, "Panel/Blocked/Text");
  // The order of these three has to match kLanguages, because UpdateChatButtons pairs buttons and
  // languages by index.
  parts.Bind(m_Lang[0], "Panel/Lang/ChatEN");
  parts.Bind(m_Lang[1], "Panel/Lang/ChatDE");
  parts.Bind(m_Lang[2], "Panel/Lang/ChatRU");
  parts.Bind(m_FontMinus, "Panel/FontMinus");
  parts.Bind(m_FontPlus, "Panel/FontPlus");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("Send", [this] { ButtonSendOnClick(); });
  parts.Operation("Font", [this](int32_t step) { OnButtonFont(step); });
  parts.Operation("Lang", [this](int32_t id) { ButtonLangOnClick(id); });
}

void ChatPanel::Awake() {
  PreparePanel(this, true);
  m_MessageId = 0;
  m_View = VIEW_GLOBAL;
  ui::SetText(m_Headline, Language::Get("ChatPanel.Headline"));
  RefreshGlobalChatName();
  ui::SetText(m_GuildText, Language::Get("ChatPanel.ChatGuild"));
  if (platform::InputField* input = m_InputField.Get()) input->placeholder = Language::Get("ChatPanel.SendMessage");
  ui::SetText(m_ReportText, Language::Get("All.Report") + "...");
  if (platform::Button* report = m_Report.Get()) report->Object()->SetActive(true);
  ui::OnClick(m_ChatGlobal, this, [this] { ButtonChatGlobalOnClick(); });
  ui::OnClick(m_ChatGuild, this, [this] { ButtonChatGuildOnClick(); });
  ui::OnClick(m_Report, this, [this] { OnButtonReport(); });
  ui::OnClick(m_Blocked, this, [this] { OnButtonBlocked(); });
  // The channels start again from line 1 after a new chat login: the window lists them anew.
  ChatServer::OnLoggedIn.AddListener(this, [this] { ServerReconnect(); });
}

void ChatPanel::Start() {
  StartPanel();
  if (platform::Button* global = m_ChatGlobal.Get()) global->Object()->SetActive(true);
  RefreshBlocked();
  if (platform::Button* guild = m_ChatGuild.Get()) {
    // A guild id of 0 means no guild, and m_Guild is dereferenced only behind that check.
    guild->Object()->SetActive(Data::m_GuildId != 0);
    // The guild's own name, which its founder chose.
    if (Data::m_GuildId != 0) ui::SetText(m_GuildText, platform::EscapeMarkup(Data::m_Guild->m_Name));
  }
  AddChatElements();
  UpdateChatButtons();
  Data::TutorialStepDone(16);
}

void ChatPanel::Update() { AddChatElements(); }

DataChat& ChatPanel::Channel() const { return m_View == VIEW_GLOBAL ? *Data::m_ChatGlobal : *Data::m_ChatGuild; }

void ChatPanel::AddChatElements() {
  const DataChat& channel = Channel();
  if (m_MessageId >= channel.m_MessageId) return;
  platform::GameObject* content = m_Content.Get();
  // A view at its end (or a list filled anew) moves on with the new lines; one scrolled back to
  // read stays where the player put it.
  const bool follow = m_MessageId == 0 || m_FollowOwn || ShowsNewest();
  // Sending sets this flag for one batch of new lines. It is read into follow first, and follow is
  // settled before the loop because new rows lengthen the content and would make a view at its end
  // look scrolled back.
  m_FollowOwn = false;
  for (const auto& line : channel.m_Messages) {
    if (!line || line->m_Id <= m_MessageId) continue;
    // The line is counted before the checks below can skip it, so a blocked line, or one without a
    // row, is not looked at again on the next Update.
    m_MessageId = line->m_Id;
    if (!content || !m_TemplateChatElement) continue;
    const int32_t type = line->m_MessageType;
    // System lines have no author to block, so they pass whatever the list holds.
    if (type != DataChatMessage::TYPE_SYSTEM && IsBlocked(line->m_Name)) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateChatElement, content);
    auto* element = row ? row->GetComponent<ChatElement>() : nullptr;
    if (!element) continue;
    if (type == DataChatMessage::TYPE_SYSTEM) {
      element->Set(line->m_Text);
    } else if (type == DataChatMessage::TYPE_USER) {
      element->Set(line->m_Ts, line->m_Name, line->m_RefId, line->m_Text);
    } else if (type == DataChatMessage::TYPE_NOTIFICATION) {
      // The row already exists at this point, so a notification that yields no text has to give it
      // up again, or an unfilled row would stay in the list.
      if (auto text = Helper::FormatChatNotification(*line)) element->SetNotification(line->m_Name, line->m_RefId, *text);
      else platform::Destroy(row);
    }
  }
  // Position 0 is the end of the list, where the newest lines are.
  if (platform::ScrollRect* scroll = m_Scroll.Get(); scroll && follow) scroll->SetNormalizedPosition(0);
}

bool ChatPanel::ShowsNewest() const {
  const platform::ScrollRect* scroll = m_Scroll.Get();
  const platform::GameObject* content = scroll ? scroll->Content() : nullptr;
  if (!content) return true;
  const float hidden = content->LocalRect().h - scroll->Viewport()->LocalRect().h;
  return hidden <= 0 || scroll->NormalizedPosition() * hidden <= 1;
}

void ChatPanel::ClearChatElements() {
  if (platform::GameObject* content = m_Content.Get()) Helper::DestroyChilds(content);
}

// An id of 0 makes the channel's stored lines count as new and also sends the view to its end, so
// a scrolled-back position is lost. The old rows have to go first, or the lines would be listed
// twice.
void ChatPanel::RefreshChat() {
  m_MessageId = 0;
  ClearChatElements();
  AddChatElements();
}

void ChatPanel::RefreshBlocked() {
  const int32_t count = static_cast<int32_t>(Config::m_Blocked.size());
  ui::SetText(m_BlockedText, Language::Get("ChatPanel.BlockedUsers", count));
  platform::Button* button = m_Blocked.Get();
  if (!button) return;
  auto* group = button->GetComponent<platform::CanvasGroup>();
  // The group is added when the button comes without one. With no blocked names it dims the button
  // to half and keeps clicks from reaching it, so the empty list cannot be opened from here.
  if (!group) group = button->Object()->AddComponent<platform::CanvasGroup>();
  group->alpha = count > 0 ? 1.0f : 0.5f;
  group->interactable = count > 0;
  group->blocksRaycasts = count > 0;
}

void ChatPanel::RefreshGlobalChatName() {
  ui::SetText(m_GlobalText, Language::Get("ChatPanel.ChatGlobal") + " (" + Helper::GetLang(Config::m_ChatLangId) + ")");
}

// Disables the buttons that would change nothing: the current view, the current language, and a
// font step at its limit. Update does not call this, so a method that changes one of these values
// has to.
void ChatPanel::UpdateChatButtons() {
  if (m_View == VIEW_GLOBAL) {
    SetInteractable(m_ChatGlobal, false);
    SetInteractable(m_ChatGuild, Data::m_GuildId > 0);
  } else {
    SetInteractable(m_ChatGlobal, true);
    SetInteractable(m_ChatGuild, false);
  }
  for (size_t i = 0; i < kLanguages.size(); ++i) SetInteractable(m_Lang[i], kLanguages[i] != Config::m_ChatLangId);
  const int32_t size = Config::ChatFontSize();
  SetInteractable(m_FontMinus, size > Config::kChatFontSizeMin);
  SetInteractable(m_FontPlus, size < Config::kChatFontSizeMax);
}

void ChatPanel::ButtonSendOnClick() {
  platform::InputField* input = m_InputField.Get();
  if (!input) return;
  const std::string text = ui::Trim(input->GetText());
  if (text.empty()) return;
  if (m_View == VIEW_GUILD) ChatServer::RequestChatGuild(text);
  else ChatServer::RequestChatGlobal(text);
  // No row is added here. The line appears once it turns up in the channel, and this flag then
  // moves the view to the end even if the player had scrolled back.
  m_FollowOwn = true;
  input->SetText("");
}

void ChatPanel::ButtonChatGlobalOnClick() {
  m_View = VIEW_GLOBAL;
  UpdateChatButtons();
  RefreshChat();
}

void ChatPanel::ButtonChatGuildOnClick() {
  m_View = VIEW_GUILD;
  UpdateChatButtons();
  RefreshChat();
}

void ChatPanel::ButtonLangOnClick(int32_t langId) {
  if (langId == Config::m_ChatLangId) return;
  Config::m_ChatLangId = langId;
  Config::Save();
  // Both channels are emptied before RefreshChat runs, which would otherwise list the lines of the
  // old language again.
  Data::m_ChatGlobal->Clear();
  Data::m_ChatGuild->Clear();
  ChatServer::RequestLogin();
  UpdateChatButtons();
  // The ids start over with the new login, so m_MessageId has to return to 0. A number kept from
  // before, say 40, would hold back the new lines until the channel had passed 40.
  RefreshChat();
  RefreshGlobalChatName();
}

// A step that leads outside the limits is refused, not clamped: if the maximum were 20, a step of
// 2 from 19 would change nothing.
void ChatPanel::OnButtonFont(int32_t step) {
  const int32_t size = Config::ChatFontSize() + step;
  if (size < Config::kChatFontSizeMin || size > Config::kChatFontSizeMax) return;
  Config::m_ChatFontSize = size;
  Config::Save();
  // The rows are resized in place. Listing them anew would also apply the size, but would throw
  // the player back to the newest line.
  if (platform::GameObject* content = m_Content.Get()) {
    for (size_t i = 0; i < content->ChildCount(); ++i)
      if (auto* element = content->Child(i)->GetComponent<ChatElement>()) element->RefreshFontSize();
  }
  UpdateChatButtons();
}

void ChatPanel::OnButtonBlocked() { BlockedPanel::Show(); }

void ChatPanel::OnButtonReport() {
  ReportPanel::Show(m_View == VIEW_GLOBAL ? "chat-global" : "chat-guild", Channel().GetReport());
}

void ChatPanel::ShowClipboard() {
  if (platform::GameObject* panel = m_Panel.Get()) platform::Instantiate("prefab/ChatClipboard", panel);
}

// ---- ChatElement ----

void ChatElement::Awake() {
  m_RichText = GetComponent<platform::Text>();
  if (!m_RichText) platform::log::Error("ChatElement: the line has no Text");
}

void ChatElement::Write(std::string richText) {
  if (platform::Text* text = m_RichText.Get()) {
    text->SetText(std::move(richText));
    text->fontSize = static_cast<float>(Config::ChatFontSize());
  }
}

// m_Text keeps the bare message for copying, while the row shows it escaped, behind the time and
// the linked name. A message "hi" from Ann with id 7 at 9:05 reads 09:05 [Ann] hi, with Ann as the
// link u7.
void ChatElement::Set(platform::WallTime time, const std::string& name, int64_t userId, const std::string& text) {
  m_Text = text;
  m_UserId = userId;
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  // The time is shown in the device's own time zone, and localtime_r writes into this local struct
  // instead of a shared one.
  std::tm local{};
  localtime_r(&t, &local);
  Write(Language::Format("<#0008>{0:00}:{1:00}</color> [<#0000c0><link=\"u{2}\">{3}</link></color>] {4}", local.tm_hour,
                         local.tm_min, userId, platform::EscapeMarkup(name), platform::EscapeMarkup(text)));
}

void ChatElement::SetNotification(const std::string& name, int64_t userId, const std::string& text) {
  m_Text = text;
  m_UserId = userId;
  Write(Language::Format("[<#0000c0><link=\"u{0}\">{1}</link></color>] <#0000a0>{2}</color>", userId,
                         platform::EscapeMarkup(name), platform::EscapeMarkup(text)));
}

void ChatElement::Set(const std::string& text) {
  m_Text.clear();
  // Id 0 marks a line without an author, and OnPointerClick ignores such a line.
  m_UserId = 0;
  Write("<#0000a0>" + platform::EscapeMarkup(text) + "</color>");
}

void ChatElement::RefreshFontSize() {
  if (platform::Text* text = m_RichText.Get()) text->fontSize = static_cast<float>(Config::ChatFontSize());
}

void ChatElement::OnPointerDown(const platform::PointerEvent&) { m_Time = platform::clock::Time(); }

void ChatElement::OnPointerUp(const platform::PointerEvent&) { m_Time = 0; }

// Only a click on the link opens the author's panel. The link's id is tested but not parsed,
// because the one link a line is given surrounds the author's name and m_UserId already holds the
// id.
void ChatElement::OnPointerClick(const platform::PointerEvent& e) {
  const platform::Text* text = m_RichText.Get();
  if (!text || m_UserId == 0 || text->LinkAt(e.position).empty()) return;
  UserPanel::Show(m_UserId, false);
}

// Completes the hold that copies a line: OnPointerDown stores the time of the press, OnPointerUp
// sets it back to 0, and a press that lasts longer than kHoldToCopy gets here. Zeroing m_Time
// first means one press copies once, however long it goes on.
void ChatElement::Update() {
  if (m_Time == 0 || platform::clock::Time() - m_Time <= kHoldToCopy) return;
  m_Time = 0;
  platform::device::SetClipboard(m_Text);
  if (ChatPanel* panel = ChatPanel::Instance.Get()) panel->ShowClipboard();
}

// ---- ChatControl ----

void ChatControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Icon, "Icon");
  parts.Bind(m_MessageText, "Message/Text");
  parts.Bind(m_CanvasGroup, "Message");
  parts.Bind(m_Button, "Icon");
}

void ChatControl::Awake() {
  BindParts("prefab/ChatControl");
  Instance = this;
  // The callback captures nothing and finds the ticker through Instance. It can therefore outlive
  // this object: it does nothing while there is no control and serves the next one as soon as that
  // sets Instance.
  DataChat::SetTicker([](const DataChat::Line& line) {
    if (ChatControl* ticker = Instance.Get(); ticker && line) ticker->Set(*line);
  });
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
  ui::OnClick(m_Button, this, [this] { OnClick(); });
}

void ChatControl::OnDestroy() {
  // Instance is cleared only if it still points here. Should a new control wake before the old one
  // is destroyed, its entry has to survive.
  if (Instance == platform::Ref<ChatControl>(this)) Instance = {};
}

void ChatControl::Set(const DataChatMessage& msg) {
  // Each new line restarts the clock, so one that arrives in the middle of a fade is shown at full
  // strength for the whole time.
  m_Start = platform::clock::Time();
  platform::Text* text = m_MessageText.Get();
  if (text) {
    if (msg.m_MessageType == DataChatMessage::TYPE_USER) {
      text->SetText(Language::Format("{0}: {1}", platform::EscapeMarkup(msg.m_Name), platform::EscapeMarkup(msg.m_Text)));
      text->color = kMessageColor;
    } else if (msg.m_MessageType == DataChatMessage::TYPE_NOTIFICATION) {
      text->SetText(Language::Format("{0} {1}", platform::EscapeMarkup(msg.m_Name),
                                     platform::EscapeMarkup(Helper::FormatChatNotification(msg).value_or(""))));
    } else {
      text->SetText(platform::EscapeMarkup(msg.m_Text));
    }
  }
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 1;
  m_Show = true;
  // An open chat window lists the lines itself, so the icon is tinted only when there is none. The
  // tint outlasts the fading message and goes when the icon is clicked.
  if (!ChatPanel::Instance)
    if (platform::Image* icon = m_Icon.Get()) icon->color = kUnreadTint;
}

void ChatControl::Update() {
  if (!m_Show) return;
  const double t = platform::clock::Time() - m_Start;
  platform::CanvasGroup* group = m_CanvasGroup.Get();
  // If m_TimeShow were 5 and m_TimeFade 2, alpha would stay at 1 up to 5, be 0.5 at 6 and reach 0
  // at 7. Past that m_Show goes off, and later Updates return at once until Set is called again.
  if (t > m_TimeShow + m_TimeFade) {
    if (group) group->alpha = 0;
    m_Show = false;
  } else if (t > m_TimeShow && group) {
    group->alpha = static_cast<float>(1 - (t - m_TimeShow) / m_TimeFade);
  }
}

void ChatControl::OnClick() {
  ChatPanel::Show();
  if (platform::Image* icon = m_Icon.Get()) icon->color = platform::Color{};
}

// ---- ChatClipboard ----

void ChatClipboard::Start() {
  if (auto* text = Object()->Find<platform::Text>("Text")) text->SetText(Language::Get("ChatClipboard.Text"));
  m_FadeStart = platform::clock::Time() + 1;
  m_FadeEnd = m_FadeStart + 2;
}

// The notice stays opaque for 1 after its start, fades evenly over the next 2 and then destroys
// itself. At 2 after the start, alpha is (3 - 2) / (3 - 1) = 0.5. The two early returns keep now
// between the limits, so alpha stays above 0 and at most 1.
void ChatClipboard::Update() {
  const double now = platform::clock::Time();
  if (now < m_FadeStart) return;
  if (now >= m_FadeEnd) {
    platform::Destroy(Object());
    return;
  }
  auto* group = GetComponent<platform::CanvasGroup>();
  if (!group) group = Object()->AddComponent<platform::CanvasGroup>();
  group->alpha = static_cast<float>((m_FadeEnd - now) / (m_FadeEnd - m_FadeStart));
}

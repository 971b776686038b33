/*
 * Leads the player to the help topics. A help button waits a second and, for an unread topic, puts
 * a fading bubble beside itself; tapping either one opens the topic's panel. The panel adds the
 * topic to Config::m_Help, the list that keeps later bubbles away. A topic's name is the language
 * key of its long text, and with ".Message" added that of its hint.
 */
#include "shell/help.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HelpElement);
VARNHOLD_COMPONENT(HelpMessage);
VARNHOLD_COMPONENT(HelpPanel);

namespace {
bool Seen(const std::string& topic) {
  return std::find(Config::m_Help.begin(), Config::m_Help.end(), topic) != Config::m_Help.end();
}

// Where it hides least of the screen: left of the button in the button's own row (a header) when
// there is room, else below the button with its right edge under the button's, else above it;
// kept inside the parent.
void PlaceBeside(platform::GameObject* bubble, const platform::GameObject& button, const platform::GameObject& parent) {
  constexpr float kGap = 10;
  const platform::Rect at = button.LocalRect(), own = bubble->LocalRect(), room = parent.LocalRect();
  if (at.x - kGap - own.w >= 0) {
    // The upper bound is held at 0 or more because std::clamp needs its bounds in order, which a
    // bubble taller than the parent would break.
    const float y = std::clamp(at.y + (at.h - own.h) / 2, 0.0f, std::max(0.0f, room.h - own.h));
    bubble->SetRect({at.x - kGap - own.w, y, own.w, own.h});
    return;
  }
  // With a button at x 100, 40 wide, and a bubble 200 wide, the left side has no room (-110).
  // Right edges aligned would give -60, so x becomes 0.
  const float x = std::clamp(at.x + at.w - own.w, 0.0f, std::max(0.0f, room.w - own.w));
  float y = at.y + at.h + kGap;
  if (y + own.h > room.h) y = std::max(0.0f, at.y - kGap - own.h);
  bubble->SetRect({x, y, own.w, own.h});
}
}  // namespace

void HelpElement::Configure(const platform::Properties& p) { m_Topic = p.String("topic"); }

void HelpElement::Awake() {
  if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void HelpElement::Start() {
  const std::string key = m_Topic + ".Message";
  if (Seen(m_Topic) || !Config::m_MarkerHelp) return;
  // A topic without a hint of its own gets the general one.
  StartTask(ShowHelpMessage(Language::Exists(key) ? key : "Help.Default.Message"));
}

void HelpElement::OnClick() { HelpPanel::Show(m_Topic); }

// The key is taken by value because the coroutine still needs it after the wait, when the caller's
// string is gone.
platform::Task HelpElement::ShowHelpMessage(std::string key) {
  co_await platform::Seconds(1);
  // The markers may have been switched off, or the topic read, while it waited.
  if (Seen(m_Topic) || !Config::m_MarkerHelp) co_return;
  platform::GameObject* parent = Object()->Parent();
  platform::GameObject* bubble = platform::Instantiate("prefab/HelpMessage", parent ? parent : Object());
  if (!bubble) co_return;
  if (parent) PlaceBeside(bubble, *Object(), *parent);
  if (auto* message = bubble->GetComponent<HelpMessage>()) message->Set(Language::Get(key), m_Topic);
}

void HelpMessage::Awake() {
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  if (!m_CanvasGroup) m_CanvasGroup = Object()->AddComponent<platform::CanvasGroup>();
  // Clear from the start, so the bubble does not flash up before its first Update.
  m_CanvasGroup->alpha = 0;
  if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void HelpMessage::Start() { m_Time = platform::clock::Time(); }

// Opacity follows from the age alone: 0.5 at 0.25 s, 1 from 0.5 s, 0.5 again at 5.75 s, and from 6
// s on the whole object is destroyed.
void HelpMessage::Update() {
  const double t = platform::clock::Time() - m_Time;
  float alpha = 0;
  if (t < DurationPhase1) alpha = static_cast<float>(t / DurationPhase1);
  else if (t < DurationPhase1 + DurationPhase2) alpha = 1;
  else if (t < DurationPhase1 + DurationPhase2 + DurationPhase3)
    alpha = 1 - static_cast<float>((t - DurationPhase1 - DurationPhase2) / DurationPhase3);
  else {
    platform::Destroy(Object());
    return;
  }
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = alpha;
}

void HelpMessage::Set(std::string text, std::string topic) {
  ui::SetText(Object(), "Text", std::move(text));
  m_Topic = std::move(topic);
}

void HelpMessage::OnClick() { HelpPanel::Show(m_Topic); }

void HelpMessage::HideAll() {
  for (HelpMessage* bubble : platform::FindObjectsOfType<HelpMessage>()) platform::Destroy(bubble->Object());
}

HelpPanel* HelpPanel::Show(std::string key) {
  HelpPanel* panel = Open();
  // Open has already run Awake when it returns, so the key arrives after it. That is why the text
  // is filled in Start and not in Awake.
  if (panel) panel->m_Key = std::move(key);
  return panel;
}

void HelpPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Text, "Panel/Text");
}

void HelpPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("HelpPanel.Headline"));
}

void HelpPanel::Start() {
  ui::SetText(m_Text, Language::Get(m_Key));
  // A topic read before is not added again, so the list holds no duplicates and the settings are
  // not saved for nothing.
  if (Seen(m_Key)) return;
  Config::m_Help.push_back(m_Key);
  Config::Save();
}

/*
 * Runs a rotating banner over the shared list Data::m_Show, with Data::m_ShowPosition as the place
 * in it. Until Initialize has found shows, Update stops early and taps are ignored. After that
 * Update moves to the next show when its time is up, SetElement puts that show's picture and text
 * into the bound widgets, and SetAlpha fades them in from m_StartTime. OnClick reads the same
 * position, so a tap acts on the show the rotation has reached. Null entries in the list are
 * passed over.
 */
#include "home/show_control.h"

#include <string>
#include <string_view>

#include "duel/duel_panel.h"
#include "dungeon/adventure_panel.h"
#include "guild/guild_start_panel.h"
#include "net/server.h"
#include "platform/device/bundle.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/ui/layout.h"
#include "events/competition_panels.h"
#include "events/event_panels.h"
#include "shell/color_helper.h"
#include "home/news_panel.h"
#include "shell/ui.h"
#include "home/user_icon_panel.h"
#include "state/data.h"

VARNHOLD_COMPONENT(ShowControl);

namespace {
float Now() { return static_cast<float>(platform::clock::Time()); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The server's link reaches the phone's browser only as a web address, never as another scheme.
bool IsWebLink(std::string_view link) { return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://"); }

// The bundle's file is looked up in the data directory by this name, so it must not lead out of it.
bool IsPlainName(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

platform::FontStyle StyleOf(std::string_view style) {
  if (style == "Bold") return platform::FontStyle::Bold;
  if (style == "Italic") return platform::FontStyle::Italic;
  if (style == "BoldAndItalic") return platform::FontStyle::BoldAndItalic;
  return platform::FontStyle::Normal;
}
}  // namespace

void ShowControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Element, "ShowElement");
  parts.Bind(m_CanvasGroup, "ShowElement");
  parts.Bind(m_Image, "ShowElement");
  parts.Bind(m_Text, "ShowElement/Text");
  parts.Operation("OnClick", [this] { OnClick(); });
}

void ShowControl::Awake() {
  BindParts("scene/Main ShowControl");
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
  OfferClick();
}

// The control itself is transparent: while no banner shows it has no click, so a tap there
// reaches what is drawn below it.
void ShowControl::OfferClick() {
  const bool showing = m_Initialized && !Data::m_Show.empty();
  // Update calls this each frame, so the button is touched only when its state has to change.
  if (auto* button = GetComponent<platform::Button>(); button && button->Enabled() != showing) button->SetEnabled(showing);
}

void ShowControl::Initialize() {
  m_Initialized = !Data::m_Show.empty();
  OfferClick();
  if (!m_Initialized) return;
  const auto count = static_cast<int32_t>(Data::m_Show.size());
  // The kept position may lie outside a new, shorter list: position 4 with 3 shows becomes 1. In
  // C++ the remainder of a negative number keeps its sign, so -1 stays -1 and the addition makes
  // it 2.
  Data::m_ShowPosition %= count;
  if (Data::m_ShowPosition < 0) Data::m_ShowPosition += count;
  if (const auto& show = Data::m_Show[static_cast<size_t>(Data::m_ShowPosition)]) SetElement(*show);
  // Backdating the start by the fade time lets SetAlpha give full opacity at once. With the
  // defaults of 5.5 and 1.0 the first show therefore changes after about 4.5 seconds.
  m_StartTime = Now() - m_FadeDuration;
  SetAlpha();
}

void ShowControl::Update() {
  // Runs before the early return, so a list that has become empty also loses its click.
  OfferClick();
  if (!m_Initialized || Data::m_Show.empty()) return;
  if (Now() - m_StartTime > m_ShowDuration) {
    const auto count = static_cast<int32_t>(Data::m_Show.size());
    // With 3 shows, position 2 goes on to 0. A single show follows itself and fades in again.
    Data::m_ShowPosition = ((Data::m_ShowPosition + 1) % count + count) % count;
    if (const auto& show = Data::m_Show[static_cast<size_t>(Data::m_ShowPosition)]) SetElement(*show);
    m_StartTime = Now();
  }
  SetAlpha();
}

void ShowControl::SetAlpha() {
  platform::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  const float passed = Now() - m_StartTime;
  // Half a second into a fade of 1.0 gives 0.5. With a fade of 0 the comparison fails from the
  // start, so nothing is divided by zero.
  group->alpha = passed < m_FadeDuration ? passed / m_FadeDuration : 1.0f;
}

// The picture comes from the resources or from a bundle file named by m_ImgSource. A name that is
// not plain, or a bundle that cannot be opened, returns early and leaves the earlier picture and
// text.
void ShowControl::SetElement(DataShow& element) {
  const std::string text = element.GetText();
  const std::string path = element.GetPath();
  if (element.m_ImgSource == "Resources") {
    if (platform::Image* image = m_Image.Get()) {
      image->sprite = path.empty() ? nullptr : platform::LoadSprite(path);
      image->color = ui::ToPlatform(ColorHelper::GetColorFromString(element.m_ImgColor));
    }
  } else if (!IsPlainName(element.m_ImgSource)) {
    platform::log::Warning("ShowControl: the bundle name \"" + element.m_ImgSource + "\" is not a plain name");
    return;
  } else {
    const std::string file = "/" + element.m_ImgSource + ".asset";
    auto bundle = platform::files::Exists(file) ? platform::Bundle::Open(file) : nullptr;
    if (!bundle) {
      Server::Log("Bundle " + element.m_ImgSource + " not found!");
      return;
    }
    if (bundle->Contains(path)) {
      if (platform::Image* image = m_Image.Get()) {
        image->sprite = bundle->LoadSprite(path);
        image->color = ui::ToPlatform(ColorHelper::GetColorFromString(element.m_ImgColor));
      }
    } else {
      Server::Log("File " + path + " not found in bundle + " + element.m_ImgSource + ".asset!");
    }
    // Reached whether or not the bundle holds the path, so a bundle opened above is closed in both
    // cases.
    bundle->Close(false);
  }

  platform::Text* line = m_Text.Get();
  if (!line) return;
  if (text.empty()) {
    line->Object()->SetActive(false);
    return;
  }
  // An earlier show without text may have switched the line off.
  line->Object()->SetActive(true);
  line->alignment = platform::ParseTextAnchor(element.m_TextAnchor).value_or(platform::TextAnchor::MiddleCenter);
  line->fontStyle = StyleOf(element.m_FontStyle);
  line->fontSize = static_cast<float>(element.m_FontSize);
  line->color = ui::ToPlatform(ColorHelper::GetColorFromString(element.m_FontColor));
  line->SetText(text);
}

void ShowControl::OnClick() {
  if (!m_Initialized || Data::m_Show.empty()) return;
  const auto count = static_cast<int32_t>(Data::m_Show.size());
  // The list can have been replaced since the last switch, so the position is wrapped again before
  // use.
  const auto& show = Data::m_Show[static_cast<size_t>(((Data::m_ShowPosition % count) + count) % count)];
  if (!show) return;
  const std::string& type = show->m_Type;
  if (type == "link") {
    const std::string& target = show->GetTarget();
    if (IsWebLink(target)) platform::device::OpenLink(target);
    else platform::log::Warning("ShowControl: the link \"" + target + "\" is no web address; not opened");
  } else if (type == "news") {
    if (NewsPanel* news = NewsPanel::Show()) news->SetAutoOpen(show->GetTarget());
  } else if (type == "duel") {
    DuelPanel::Show();
  } else if (type == "competition") {
    CompetitionPanel::Show();
  } else if (type == "usericon") {
    UserIconPanel::Show();
  } else if (type == "event") {
    EventListPanel::Show();
  } else if (type == "adventure") {
    AdventurePanel::Show();
  } else if (type == "guild") {
    // Only a player without a guild gets the panel; for others the tap does nothing.
    if (Data::m_GuildId == 0) GuildStartPanel::Show();
  }
}

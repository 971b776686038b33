/*
 * Turns an emblem code into tinted images on the border, inside and symbol layers. Set cuts the
 * code into two-character fields, looks up images through Helper and colours in the two tables
 * below, and passes both to Draw. SetMenuGuildless fills the same layers with fixed values
 * instead, and Show only switches the layers on or off. BindParts has to run first, in Awake,
 * because a layer that is not bound is skipped.
 */
#include "guild/guild_icon.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(GuildIcon);

namespace {

struct NamedColor {
  std::string_view code;
  Color32 color;
};

constexpr std::array<NamedColor, 21> kShield{{
    {"a1", {255, 255, 255, 255}}, {"a2", {191, 191, 191, 255}}, {"a3", {127, 127, 127, 255}},
    {"b1", {255, 255, 177, 255}}, {"b2", {255, 255, 127, 255}}, {"b3", {255, 255, 63, 255}},
    {"c1", {255, 127, 177, 255}}, {"c2", {255, 220, 127, 255}}, {"c3", {255, 191, 63, 255}},
    {"d1", {255, 177, 177, 255}}, {"d2", {255, 127, 127, 255}}, {"d3", {255, 63, 63, 255}},
    {"e1", {177, 255, 177, 255}}, {"e2", {127, 255, 127, 255}}, {"e3", {63, 255, 63, 255}},
    {"f1", {177, 177, 255, 255}}, {"f2", {127, 127, 255, 255}}, {"f3", {63, 63, 255, 255}},
    {"g1", {177, 255, 255, 255}}, {"g2", {127, 255, 255, 255}}, {"g3", {63, 255, 255, 255}},
}};

// Symbol colours all carry alpha 191, about three quarters opaque, so the inside layer shines
// through. The same code can differ between the tables: "b1" is pale yellow for a shield but red
// here.
constexpr std::array<NamedColor, 17> kSymbol{{
    {"a1", {255, 255, 255, 191}}, {"a2", {127, 127, 127, 191}}, {"a3", {64, 64, 64, 191}},
    {"b1", {255, 0, 0, 191}},     {"b2", {127, 0, 0, 191}},     {"c1", {0, 255, 0, 191}},
    {"c2", {0, 127, 0, 191}},     {"d1", {0, 0, 255, 191}},     {"d2", {0, 0, 127, 191}},
    {"e1", {255, 255, 0, 191}},   {"e2", {127, 191, 0, 191}},   {"f1", {255, 0, 255, 191}},
    {"f2", {127, 0, 127, 191}},   {"g1", {0, 255, 255, 191}},   {"g2", {0, 127, 127, 191}},
    {"h1", {255, 127, 0, 191}},   {"h2", {191, 95, 0, 191}},
}};

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kGuildless{218, 207, 186, 255};

// Linear search; an unknown code gives opaque white rather than failing, for symbols too, although
// their own "a1" is translucent.
template <size_t N>
Color32 Lookup(const std::array<NamedColor, N>& table, std::string_view code) {
  for (const NamedColor& entry : table)
    if (entry.code == code) return entry.color;
  return kWhite;
}

// Scales bytes to the 0 to 1 range: 191 becomes about 0.75.
platform::Color Tint(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

void Draw(const platform::Ref<platform::Image>& layer, const Image& image, Color32 color) {
  platform::Image* target = layer.Get();
  if (!target) return;
  ui::SetImage(target, image);
  target->color = Tint(color);
}

}  // namespace

void GuildIcon::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Border, "Border");
  parts.Bind(m_Inside, "Inside");
  parts.Bind(m_Symbol, "Symbol");
  parts.Bind(m_Rivet, "Rivet");
}

void GuildIcon::Awake() { BindParts("GuildIcon"); }

Color32 GuildIcon::GetShieldColor(std::string_view code) { return Lookup(kShield, code); }
Color32 GuildIcon::GetSymbolColor(std::string_view code) { return Lookup(kSymbol, code); }

void GuildIcon::Set(std::string_view code) {
  using T = BaseIconType;
  if (code.size() != kDefaultCode.size())
    platform::log::Warning("GuildIcon: emblem code \"" + std::string(code) + "\" is not " +
                           std::to_string(kDefaultCode.size()) + " characters; drawn with the default's colours");
  // Too short to name a shield: the default code's.
  const std::string_view shield = code.size() >= 2 ? code.substr(0, 2) : kDefaultCode.substr(0, 2);
  // Either the whole code supplies the colours and symbol or the default does, never a mix. For
  // the input "c2" the shield is c2 and each other field is a1.
  const std::string_view fields = code.size() == kDefaultCode.size() ? code : kDefaultCode;
  // Border and inside share the shield's name so that their shapes fit. "b1c2d3e1a20000" draws
  // border b1 in c2, inside b1 in d3 and symbol e1 in a2; the last four characters are not read.
  Draw(m_Border, Helper::GetIcon(T::TYPE_GUILD_BORDER, shield), GetShieldColor(fields.substr(2, 2)));
  Draw(m_Inside, Helper::GetIcon(T::TYPE_GUILD_INSIDE, shield), GetShieldColor(fields.substr(4, 2)));
  Draw(m_Symbol, Helper::GetIcon(T::TYPE_GUILD_SYMBOL, fields.substr(6, 2)), GetSymbolColor(fields.substr(8, 2)));
  // Each shield frames its symbol in its own way; a shield without definition leaves it where it is.
  platform::Image* symbol = m_Symbol.Get();
  // Scale and offset come from the border's record, so they depend on the shield and not on the
  // symbol.
  if (auto frame = Helper::GetBaseIcon(T::TYPE_GUILD_BORDER, shield); frame && symbol) {
    symbol->Object()->localScale = {frame->m_Scale, frame->m_Scale, frame->m_Scale};
    symbol->Object()->anchoredPosition = {frame->m_PosX, frame->m_PosY};
  }
}

// Symbol and rivet get a transparent image instead of being disabled, so this leaves the state set
// by Show alone.
void GuildIcon::SetMenuGuildless() {
  Draw(m_Border, Helper::GetIcon(BaseIconType::TYPE_GUILD_BORDER, "b1"), kGuildless);
  Draw(m_Inside, Helper::GetIcon(BaseIconType::TYPE_GUILD_INSIDE, "b1"), kGuildless);
  if (platform::Image* symbol = m_Symbol.Get()) ui::SetImage(symbol, assets::Resource(assets::kTransparent));
  if (platform::Image* rivet = m_Rivet.Get()) ui::SetImage(rivet, assets::Resource(assets::kTransparent));
}

void GuildIcon::Show(bool visible) {
  for (auto* layer : {&m_Border, &m_Inside, &m_Symbol})
    if (platform::Image* image = layer->Get()) image->SetEnabled(visible);
  if (platform::Image* rivet = m_Rivet.Get()) rivet->SetEnabled(false);
}

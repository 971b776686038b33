/*
 * Turns the "theme" template into a Theme and answers questions about colour. Current loads the
 * template on first use and keeps the outcome until the resource root changes; Parse finds the
 * nodes by name and Read copies each one's properties into a Look. Contrast and Over work only on
 * the colours they are given, so they need no loaded theme.
 */
#include "platform/ui/theme.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

namespace platform {
namespace {
// The theme file's nodes carry their look in this component; copied onto an object it does nothing.
class ThemeLook : public Component {};
VARNHOLD_COMPONENT_NAMED(ThemeLook, "Look", ThemeLook);
}  // namespace
VARNHOLD_COMPONENT_NAMED(Spinner, "Spinner", Spinner);
VARNHOLD_COMPONENT_NAMED(Tab, "Tab", Tab);
namespace {

constexpr Color kNone{0, 0, 0, 0};

Look Read(const Properties& p) {
  Look look;
  look.fill = p.ColorValue("fill", kNone);
  look.back = p.ColorValue("back", kNone);
  look.frame = p.ColorValue("frame", kNone);
  look.frameWidth = static_cast<float>(p.Number("frameWidth", 0));
  look.text = p.ColorValue("text", kNone);
  look.width = static_cast<float>(p.Number("width", 0));
  look.sprite = p.String("sprite");
  return look;
}

Theme Parse(const Template& tmpl) {
  Theme theme;
  // Pairs a node's name with the field it fills. These looks are required: a missing one is logged
  // and its field keeps the default.
  std::pair<const char*, Look*> kinds[] = {
      {"Screen", &theme.screen},   {"Panel", &theme.panel},         {"Card", &theme.card},
      {"Inset", &theme.inset},     {"Button", &theme.button},       {"ButtonOff", &theme.buttonOff},
      {"Input", &theme.input},     {"Placeholder", &theme.placeholder},
      {"Toggle", &theme.toggle},   {"Bar", &theme.bar},             {"Life", &theme.life},
      {"ScrollBar", &theme.scrollBar}, {"Spinner", &theme.spinner}, {"Fade", &theme.fade},
      {"Plate", &theme.plate},
  };
  // Searches only the root's direct children and returns the first "Look" under that name. The
  // pointer leads into the template, so it is read at once and not kept.
  auto lookOf = [&tmpl](std::string_view name, bool required = true) -> const Properties* {
    for (const TemplateNode& node : tmpl.root.children)
      if (node.name == name)
        for (const ComponentSpec& c : node.components)
          if (c.type == "Look") return &c.properties;
    if (required) log::Error("theme: no look for " + Quoted(name));
    return nullptr;
  };
  for (auto& [name, look] : kinds)
    if (const Properties* p = lookOf(name)) *look = Read(*p);
  // This node uses a Look's fields for other things: fill is the light text colour, back the dark
  // one, and width the smallest text size, raised to 1 if it is lower or left out.
  if (const Properties* p = lookOf("Text")) {
    const Look text = Read(*p);
    theme.lightText = text.fill;
    theme.darkText = text.back;
    theme.minTextSize = std::max(1.0f, text.width);
  }
  if (const Properties* p = lookOf("Headline", false)) theme.headline = Read(*p);
  if (const Properties* p = lookOf("Tab", false)) theme.tab = Read(*p);
  if (const Properties* p = lookOf("TabOn", false)) theme.tabOn = Read(*p);
  if (const Properties* p = lookOf("Close", false)) {
    theme.close = Read(*p);
    // A picture the resources lack leaves the close control a button face; LoadSprite says so.
    if (!theme.close.sprite.empty()) theme.closePicture = LoadSprite(theme.close.sprite);
  }
  return theme;
}

// Undoes the sRGB curve, so 0.5 gives about 0.214. The clamp also keeps a negative base out of the
// power.
float Linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
}  // namespace

namespace theme {
// The result points into a static that is refilled when the root changes, so fetch it again
// instead of storing it.
const Theme* Current() {
  struct Loaded {
    std::filesystem::path root;
    std::shared_ptr<const Template> file;
    std::optional<Theme> theme;
    bool read = false;
  };
  static Loaded loaded;
  if (loaded.read && loaded.root == resources::Root()) return loaded.theme ? &*loaded.theme : nullptr;
  // Marked as read before the lookup, so a missing or unloadable theme is remembered too and not
  // tried again on each call.
  loaded = {resources::Root(), nullptr, std::nullopt, true};
  if (!TemplateExists("theme")) return nullptr;
  loaded.file = LoadTemplate("theme");
  if (loaded.file) loaded.theme = Parse(*loaded.file);
  return loaded.theme ? &*loaded.theme : nullptr;
}

// Runs from 1 for equal luminance to 21 for black and white (1.05 / 0.05), in either argument
// order. Alpha plays no part.
float Contrast(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Mixes by the top colour's alpha: white at 0.25 over opaque black gives a grey of 0.25. The
// resulting alpha is the larger of the two.
Color Over(Color below, Color top) {
  const float t = std::clamp(top.a, 0.0f, 1.0f);
  if (t == 1) return top;
  return {below.r + (top.r - below.r) * t, below.g + (top.g - below.g) * t, below.b + (top.b - below.b) * t,
          std::max(below.a, t)};
}
}  // namespace theme

}  // namespace platform

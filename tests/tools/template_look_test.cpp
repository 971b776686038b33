#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "build_config.h"
#include "platform/engine/resources.h"
#include "platform/ui/draw.h"
#include "platform/ui/driver.h"
#include "platform/ui/theme.h"
#include "platform/ui/widgets.h"

// What the templates under resources/ must say for their screens to read: no screen sets a
// picture on a tick or on the mark of a holding, so the template names one; a row's label sits
// on its line; a bar's value reads however full the bar is.
namespace {

const std::filesystem::path kResources = std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources";

struct Visit {
  const std::string& file;
  const std::string& path;
  const platform::TemplateNode& node;
  const platform::TemplateNode* parent;
  bool inControl;  // below a button, a toggle or a field, whose label the theme centres
};

void Walk(const std::function<void(const Visit&)>& visit) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kResources)) {
    if (entry.path().extension() != ".json") continue;
    const std::string file = std::filesystem::relative(entry.path(), kResources).replace_extension().generic_string();
    if (file == "theme") continue;
    const auto tmpl = platform::LoadTemplate(file);
    if (!tmpl) continue;
    std::function<void(const platform::TemplateNode&, const platform::TemplateNode*, const std::string&, bool)> walk =
        [&](const platform::TemplateNode& node, const platform::TemplateNode* parent, const std::string& path, bool inControl) {
          visit({file, path, node, parent, inControl});
          bool control = inControl;
          for (const auto& c : node.components) control |= c.type == "Button" || c.type == "Toggle" || c.type == "InputField";
          for (const auto& child : node.children) walk(child, &node, path + "/" + child.name, control);
        };
    walk(tmpl->root, nullptr, tmpl->root.name, false);
  }
}

const platform::ComponentSpec* Find(const platform::TemplateNode& node, const char* type) {
  for (const auto& c : node.components)
    if (c.type == type) return &c;
  return nullptr;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

class TemplateLook : public ::testing::Test {
 protected:
  void SetUp() override { platform::resources::SetRoot(kResources); }
  void TearDown() override { platform::resources::SetRoot("resources"); }
};

// A tick the screens only show or hide, and the picture beside a holding or a price (guild
// coins, tokens, tickets, gold, healing points): an image without a sprite or a colour of its
// own would be the theme's plain surface where the player looks for a mark.
TEST_F(TemplateLook, TicksAndTheMarksOfHoldingsNameTheirPicture) {
  std::vector<std::string> bare;
  size_t seen = 0;
  Walk([&](const Visit& v) {
    const platform::ComponentSpec* image = Find(v.node, "Image");
    if (!image || !v.parent) return;
    const bool tick = OneOf(v.node.name, {"Checked", "Check"});
    const bool holding = (v.node.name == "Icon" && OneOf(v.parent->name, {"Coins", "Gold", "Token", "HealingPoints", "SkillTickets", "UpgradeTickets"})) ||
                         v.node.name == "Ticket" || (v.node.name == "Item" && v.parent->name == "Button" && !Find(v.node, "Button"));
    if (!tick && !holding) return;
    ++seen;
    if (!image->properties.Has("sprite") && !image->properties.Has("color")) bare.push_back(v.file + ": " + v.path);
  });
  EXPECT_GT(seen, 30u);
  EXPECT_TRUE(bare.empty()) << ::testing::PrintToString(bare);
}

// The dungeon's potion button and move sticks have nothing set by the run: they show their own.
TEST_F(TemplateLook, TheDungeonsPotionAndSticksShowTheirPictures) {
  std::vector<std::string> found;
  Walk([&](const Visit& v) {
    if (v.file != "scene/Dungeon") return;
    const bool potion = v.path.ends_with("/Skill3/Button/Icon"), stick = v.path.ends_with("Stick/Background");
    if (!potion && !stick) return;
    const platform::ComponentSpec* image = Find(v.node, "Image");
    ASSERT_NE(image, nullptr) << v.path;
    found.push_back(image->properties.String("sprite"));
  });
  ASSERT_FALSE(found.empty());
  for (const std::string& sprite : found) EXPECT_TRUE(sprite == "misc/potion" || sprite == "misc/joystick") << sprite;
}

// A row's label in a box of one to a few lines left at the default corner would hang at the
// top of its row; a longer box is a paragraph, which reads from the top.
TEST_F(TemplateLook, ARowsLabelIsCentredOnItsLine) {
  std::vector<std::string> top;
  size_t rows = 0;
  Walk([&](const Visit& v) {
    if (v.file.find("Element") == std::string::npos || !v.parent || v.inControl || !v.node.rect) return;
    const platform::ComponentSpec* text = Find(v.node, "Text");
    if (!text || v.node.name == "Amount") return;
    const double size = text->properties.Number("fontSize", 30), h = v.node.rect->h;
    if (h <= 1.3 * size || h > 4 * size) return;
    ++rows;
    const std::string alignment = text->properties.String("alignment");
    if (alignment.empty() || alignment.starts_with("Upper")) top.push_back(v.file + ": " + v.path);
  });
  EXPECT_GT(rows, 50u);
  EXPECT_TRUE(top.empty()) << ::testing::PrintToString(top);
}

using platform::Color;

// The colour a walk left at a point of the screen: its images in their order, each over its
// rectangle's left part that its fill shows.
Color Composite(const platform::draw::Recorder& walk, platform::Vec2 at, Color ground) {
  Color c = ground;
  for (const auto& item : walk.items) {
    const auto* d = std::get_if<platform::ImageDraw>(&item);
    if (!d || d->sprite) continue;
    const platform::Rect& r = d->rect;
    if (at.x >= r.x && at.x < r.x + r.w * d->fillAmount && at.y >= r.y && at.y < r.y + r.h) c = platform::theme::Over(c, d->color);
  }
  return c;
}

// Every progress bar that shows its value on itself (a bar with a "Progress" or "Filler" image
// and a text over it), drawn by the theme on a dialog's bare surface, the lightest ground a bar
// lies on: the value reads on the empty bar, on the full one, and on both parts of a half-full one.
TEST_F(TemplateLook, ABarsValueReadsOnItsFillAndOnItsEmptyPart) {
  struct Bar {
    std::string file, path;
    platform::TemplateNode node;
    std::string fill, value;
  };
  std::vector<Bar> bars;
  Walk([&](const Visit& v) {
    const platform::TemplateNode *fill = nullptr, *value = nullptr;
    for (const auto& child : v.node.children) {
      if (Find(child, "Image") && OneOf(child.name, {"Progress", "Filler"})) fill = &child;
      else if (Find(child, "Text")) value = &child;
    }
    if (!fill || !value) return;
    // Over the fill, not a caption beside or above the bar: a child without a rectangle covers it.
    const float middle = value->rect ? value->rect->y + value->rect->h / 2 : -1;
    if (value->rect && fill->rect && (middle < fill->rect->y || middle > fill->rect->y + fill->rect->h)) return;
    bars.push_back({v.file, v.path, v.node, fill->name, value->name});
  });
  EXPECT_GT(bars.size(), 8u);

  for (const Bar& bar : bars) {
    for (float filled : {0.0f, 0.5f, 1.0f}) {
      platform::HeadlessDriver driver;
      platform::GameObject* canvas = platform::GameObject::Create("Canvas");
      canvas->AddComponent<platform::Canvas>();
      platform::GameObject* dialog = platform::GameObject::Create("Panel", canvas);
      dialog->SetRect({0, 0, 1080, 1920});
      dialog->AddComponent<platform::Image>();
      platform::TemplateNode node = bar.node;
      node.rect = platform::Rect{40, 400, node.rect ? node.rect->w : 600, node.rect ? node.rect->h : 50};
      platform::GameObject* shown = platform::Instantiate(platform::Template{bar.file, node}, dialog);
      ASSERT_NE(shown, nullptr) << bar.file;
      shown->Find<platform::Image>(bar.fill)->SetFillAmount(filled);
      shown->Find<platform::Text>(bar.value)->SetText("37 / 120");
      driver.Step();
      platform::draw::Recorder walk;
      platform::draw::Walk(walk);
      const platform::Theme* theme = platform::theme::Current();
      ASSERT_NE(theme, nullptr);

      const platform::TextDraw* value = nullptr;
      for (const auto& item : walk.items)
        if (const auto* t = std::get_if<platform::TextDraw>(&item); t && t->object->Name() == bar.value) value = t;
      ASSERT_NE(value, nullptr) << bar.file << ": " << bar.path;
      const platform::Rect r = shown->WorldRect();
      for (float across : {0.05f, 0.95f}) {
        const Color under = Composite(walk, {r.x + r.w * across, r.y + r.h / 2}, theme->screen.fill);
        EXPECT_GE(platform::theme::Contrast(value->runs[0].color, under), 4.5f)
            << bar.file << ": " << bar.path << " filled " << filled << ", at " << across << " of its width";
      }
    }
  }
}

}  // namespace

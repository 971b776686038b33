/*
 * Checks that an emblem code turns into the right pictures, colours and symbol placement, and that
 * the screen templates give the rivet layer a picture. The fixture writes stub images and part
 * definitions, builds one object with four image layers and puts the emblem component on it; its
 * tests feed that component codes and read the layers back. The definitions sit in the static
 * Base::m_Icon, which outlasts a test, so it is cleared before and after each one. The template
 * test uses none of this and walks the JSON files under the source directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <functional>
#include <string>

#include "guild/guild_icon.h"
#include "platform/json/json.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "state/base.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Takes channels from 0 to 255 and scales them to 0 to 1, so an alpha of 191 becomes about 0.749.
platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
const platform::Color kWhite = Rgba(255, 255, 255, 255);

// An emblem whose part definitions draw resource images named after their ids
// ("emblem/guild_border_b2"), so each layer shows which definition it got.
class GuildIconTest : public ShellTest {
 protected:
  // Only the border definitions b2 and c1 carry a scale and offset of their own; insides and
  // symbols are all 1, 0, 0. A symbol drawn at 0.8 can therefore have got that only from its
  // shield.
  void SetUp() override {
    Base::m_Icon.Clear();
    std::filesystem::create_directories(resources_.Path() / "emblem");
    Define("guild_border_a1", 1.0f, 0, 0);
    Define("guild_border_b1", 1.0f, 0, 0);
    Define("guild_border_b2", 0.8f, 4, -6);
    Define("guild_border_c1", 0.6f, 2, 3);
    for (const char* id : {"guild_inside_a1", "guild_inside_b1", "guild_inside_b2", "guild_inside_c1", "guild_symbol_a1",
                           "guild_symbol_c1"})
      Define(id, 1.0f, 0, 0);
    WriteResource("emblem/rivet.png", "png");
    platform::resources::SetRoot(resources_.Path());
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* view = platform::GameObject::Create("GuildIcon", canvas);
    for (const char* layer : {"Border", "Inside", "Symbol", "Rivet"}) {
      auto* image = platform::GameObject::Create(layer, view)->AddComponent<platform::Image>();
      // The rivet alone starts with a picture, so a test can tell whether a call left it as it was
      // or replaced it.
      if (std::string(layer) == "Rivet") image->SetSprite("emblem/rivet");
    }
    // Added last, when the four layers are already children of its object.
    icon_ = view->AddComponent<GuildIcon>();
  }
  void TearDown() override { Base::m_Icon.Clear(); }

  // Registers one part and writes its image file. The name is the last two characters of the id,
  // "b2" for "guild_border_b2", so an id needs at least two.
  void Define(const std::string& id, float scale, float x, float y) {
    auto icon = Base::m_Icon.GetOrAdd(id);
    icon->m_Id = id;
    icon->m_Name = id.substr(id.size() - 2);
    icon->m_Sprite = Image{AssetSource::Resources, "emblem/" + id};
    icon->m_Scale = scale;
    icon->m_PosX = x;
    icon->m_PosY = y;
    WriteResource("emblem/" + id + ".png", "png");
  }

  platform::Image* Layer(const std::string& name) const { return icon_->Object()->Find<platform::Image>(name); }
  // An empty result means no layer or no sprite at all, which differs from "misc/transparent", a
  // sprite that is set but shows nothing.
  std::string Drawn(const std::string& name) const {
    const platform::Image* image = Layer(name);
    return image && image->sprite ? image->sprite->path : "";
  }
  // Expects the name of one of the layers SetUp creates.
  platform::Color Colour(const std::string& name) const { return Layer(name)->color; }

  GuildIcon* icon_ = nullptr;
};

// In a code of 14 characters each pair is one field: "b2d3g1c1h20000" is shield b2, border colour
// d3, inside colour g1, symbol c1 and symbol colour h2, then the rivet. All cases run on the same
// icon and their order matters: a shield without definition leaves the placement of the case
// before, so the first "zz" case expects 1, 0, 0 after the default shield and the last one 0.8, 4,
// -6 after b2.
TEST_F(GuildIconTest, ACodeDrawsItsShieldColoursAndSymbolPlacedByItsShield) {
  struct Case {
    const char* code;
    const char* shield;
    const char* symbol;
    platform::Color border, inside, symbolColour;
    float scale, x, y;
  } cases[] = {
      {"a1a1a1a1a10000", "a1", "a1", kWhite, kWhite, Rgba(255, 255, 255, 191), 1, 0, 0},
      {"b2d3g1c1h20000", "b2", "c1", Rgba(255, 63, 63, 255), Rgba(177, 255, 255, 255), Rgba(191, 95, 0, 191), 0.8f, 4, -6},
      // The "c" row of the shields is no single hue; "a3" of the symbols is 64.
      {"a1c1c2a1a30000", "a1", "a1", Rgba(255, 127, 177, 255), Rgba(255, 220, 127, 255), Rgba(64, 64, 64, 191), 1, 0, 0},
      // Colours outside their tables: white, and the symbol then opaque; "g3" is a shield colour only.
      {"a1zzzza1zz0000", "a1", "a1", kWhite, kWhite, kWhite, 1, 0, 0},
      {"a1g3g3a1g30000", "a1", "a1", Rgba(63, 255, 255, 255), Rgba(63, 255, 255, 255), kWhite, 1, 0, 0},
      // The rivet fields are never read.
      {"b2d3g1c1h2zz!x", "b2", "c1", Rgba(255, 63, 63, 255), Rgba(177, 255, 255, 255), Rgba(191, 95, 0, 191), 0.8f, 4, -6},
      // A code of another length: its own shield, the default code's colours and symbol.
      {"c1e1e1e1e100", "c1", "a1", kWhite, kWhite, Rgba(255, 255, 255, 191), 0.6f, 2, 3},
      // Too short to name a shield: the default shield.
      {"b", "a1", "a1", kWhite, kWhite, Rgba(255, 255, 255, 191), 1, 0, 0},
      {"", "a1", "a1", kWhite, kWhite, Rgba(255, 255, 255, 191), 1, 0, 0},
      // Parts without definition draw the transparent image; the symbol keeps the last shield's placement.
      {"zzd3g1qqh20000", nullptr, nullptr, Rgba(255, 63, 63, 255), Rgba(177, 255, 255, 255), Rgba(191, 95, 0, 191), 1, 0, 0},
      {"b2d3g1qqh20000", "b2", nullptr, Rgba(255, 63, 63, 255), Rgba(177, 255, 255, 255), Rgba(191, 95, 0, 191), 0.8f, 4, -6},
      {"zzd3g1c1h20000", nullptr, "c1", Rgba(255, 63, 63, 255), Rgba(177, 255, 255, 255), Rgba(191, 95, 0, 191), 0.8f, 4, -6},
  };
  // A null name in a case stands for a part without definition, which is expected as the
  // transparent image.
  auto part = [](const char* kind, const char* name) {
    return name ? std::string("emblem/guild_") + kind + "_" + name : std::string("misc/transparent");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    icon_->Set(c.code);
    EXPECT_EQ(Drawn("Border"), part("border", c.shield));
    EXPECT_EQ(Drawn("Inside"), part("inside", c.shield));
    EXPECT_EQ(Drawn("Symbol"), part("symbol", c.symbol));
    EXPECT_EQ(Colour("Border"), c.border);
    EXPECT_EQ(Colour("Inside"), c.inside);
    EXPECT_EQ(Colour("Symbol"), c.symbolColour);
    const platform::GameObject* symbol = Layer("Symbol")->Object();
    EXPECT_EQ(symbol->localScale.x, c.scale);
    EXPECT_EQ(symbol->localScale.z, c.scale);
    EXPECT_EQ(symbol->anchoredPosition.x, c.x);
    EXPECT_EQ(symbol->anchoredPosition.y, c.y);
    EXPECT_EQ(Drawn("Rivet"), "emblem/rivet");  // never touched
  }
}

// The first Set places the symbol by shield b2. With the table emptied even the default shield
// cannot be found, so the second Set has no placement to apply and 0.8 and 4 must survive.
TEST_F(GuildIconTest, WithoutAnyShieldDefinitionTheSymbolKeepsItsPlaceAndTheLayersDrawNothing) {
  icon_->Set("b2d3g1c1h20000");
  Base::m_Icon.Clear();
  icon_->Set("b2d3g1c1h20000");
  EXPECT_EQ(Drawn("Border"), "misc/transparent");
  EXPECT_EQ(Drawn("Symbol"), "misc/transparent");
  EXPECT_EQ(Layer("Symbol")->Object()->localScale.x, 0.8f);
  EXPECT_EQ(Layer("Symbol")->Object()->anchoredPosition.x, 4.0f);
}

// Starts from a full emblem so that the symbol has a picture to lose. Unlike Set, the neutral
// emblem also replaces the rivet's picture.
TEST_F(GuildIconTest, TheNeutralEmblemHidesTheSymbolWhateverWasShownBefore) {
  icon_->Set("b2d3g1c1h20000");
  icon_->SetMenuGuildless();
  EXPECT_EQ(Drawn("Border"), "emblem/guild_border_b1");
  EXPECT_EQ(Drawn("Inside"), "emblem/guild_inside_b1");
  EXPECT_EQ(Colour("Border"), Rgba(218, 207, 186, 255));
  EXPECT_EQ(Colour("Inside"), Rgba(218, 207, 186, 255));
  EXPECT_EQ(Drawn("Symbol"), "misc/transparent");
  EXPECT_EQ(Drawn("Rivet"), "misc/transparent");
  EXPECT_EQ(Layer("Symbol")->Object()->localScale.x, 0.8f);  // placement kept

  // Showing the neutral emblem turns the border on, but the rivet must end up disabled.
  icon_->Show(true);
  EXPECT_TRUE(Layer("Border")->Enabled());
  EXPECT_FALSE(Layer("Rivet")->Enabled());
  icon_->Show(false);
  EXPECT_FALSE(Layer("Symbol")->Enabled());
}

// An image without a picture is painted as a plain square by the theme: a layer of an emblem drawn
// so, over the others, hides the whole emblem. The layers the code never draws (the rivet) must
// bring a picture of their own, in every screen that shows an emblem.
TEST(GuildIconTemplatesTest, EveryEmblemLayerOfEveryScreenDrawsAPictureOrNothing) {
  std::vector<std::string> faults;
  size_t emblems = 0;
  // A std::function rather than auto, because the lambda calls itself by name through the
  // reference capture.
  std::function<void(const platform::JsonValue&, const std::string&)> walk = [&](const platform::JsonValue& node,
                                                                                 const std::string& where) {
    const std::string name(node["name"].GetString().value_or(""));
    bool emblem = false;
    // A node counts as an emblem when one of its components has the type GuildIcon, whatever the
    // node is called.
    for (const platform::JsonValue& c : node["components"].Items()) emblem = emblem || c["type"].GetString() == "GuildIcon";
    if (emblem) {
      ++emblems;
      // Looks at direct children only. A rivet is at fault when its Image has no "sprite" key at
      // all.
      for (const platform::JsonValue& layer : node["children"].Items())
        for (const platform::JsonValue& c : layer["components"].Items())
          if (c["type"].GetString() == "Image" && layer["name"].GetString() == "Rivet" && c["sprite"].IsMissing())
            faults.push_back(where + "/" + name + "/Rivet");
    }
    // Goes on below emblems too, and lengthens the path so that a fault names its file and every
    // parent.
    for (const platform::JsonValue& child : node["children"].Items()) walk(child, where + "/" + name);
  };
  const std::filesystem::path root = std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources";
  for (const char* folder : {"prefab", "scene"})
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      platform::JsonDocument doc;
      // The assertion ends the test at the first file that does not parse, and names it.
      ASSERT_TRUE(doc.Parse(text.str())) << entry.path();
      walk(doc.Root(), entry.path().stem().string());
    }
  // Without this lower bound the test would pass on finding no emblem at all, for instance after a
  // change of folder or component name.
  EXPECT_GE(emblems, 9u) << "the screens that show an emblem were not all found";
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace

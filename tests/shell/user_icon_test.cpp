/*
 * Checks how an avatar code, a string of two-character fields, turns into the sprites and colours
 * of a stack of image layers. The fixture fills the static icon table, writes a file for each
 * definition and builds the view by hand; a test then calls Set with a code and reads each layer's
 * sprite path and colour. Codes that are too short, name no definition or carry an unknown skin
 * must still give a defined picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/user_icon.h"
#include "state/base.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The children of the view, by name. The background is not among them: it is drawn by the image on
// the view object itself.
const char* const kLayers[] = {"Head", "Hair1", "Hair2", "Eyes", "Lashes", "Nose", "Mouth",
                               "Ears", "Chin", "Collar", "Neck", "Accessory", "Wrinkle", "Tattoo"};

// An avatar view whose part definitions draw resource images named after their ids
// ("avatar/user_head_a1"), so each layer shows which definition it got.
class UserIconTest : public ShellTest {
 protected:
  void SetUp() override {
    Base::m_Icon.Clear();
    std::filesystem::create_directories(resources_.Path() / "avatar");
    for (const char* id : {"user_head_a1", "user_hair1_h1", "user_hair2_h1", "user_hair1_h2", "user_eyes_e1",
                           "user_lashes_l1", "user_nose_n1", "user_mouth_m1", "user_ears_r1", "user_chin_c1",
                           "user_collar_o1", "user_accessory_x1", "user_wrinkle_w1", "user_tattoo_t1",
                           "user_background_b1"})
      Define(id);
    WriteResource("avatar/neck.png", "png");
    platform::resources::SetRoot(resources_.Path());
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::GameObject* view = platform::GameObject::Create("UserIcon", canvas);
    view->AddComponent<platform::Image>();
    // The layers are in place before UserIcon is added, so it can find them whenever it looks.
    // Their grey differs from white and from the skin colours, which shows whether a layer was
    // tinted, whitened or left alone.
    for (const char* layer : kLayers) {
      auto* image = platform::GameObject::Create(layer, view)->AddComponent<platform::Image>();
      image->color = {0.5f, 0.5f, 0.5f, 1};  // a colour of the layer's own
      if (std::string(layer) == "Neck") image->SetSprite("avatar/neck");
    }
    icon_ = view->AddComponent<UserIcon>();
  }
  void TearDown() override { Base::m_Icon.Clear(); }

  void Define(const std::string& id) {
    auto icon = Base::m_Icon.GetOrAdd(id);
    icon->m_Id = id;
    // The last two characters are the field a code carries: "user_head_a1" gives "a1".
    icon->m_Name = id.substr(id.size() - 2);
    icon->m_Sprite = Image{AssetSource::Resources, "avatar/" + id};
    // The sprite path has no extension, the file does. The file's content is plain text, as the
    // tests look only at the path.
    WriteResource("avatar/" + id + ".png", "png");
  }

  platform::Image* Layer(const std::string& name) const {
    return name == "Background" ? icon_->Object()->GetComponent<platform::Image>()
                                : icon_->Object()->Find<platform::Image>(name);
  }
  // Gives an empty string for a layer that is missing or has no sprite, so a test fails on the
  // comparison instead of crashing.
  std::string Drawn(const std::string& name) const {
    const platform::Image* image = Layer(name);
    return image && image->sprite ? image->sprite->path : "";
  }
  bool White(const std::string& name) const { return Layer(name)->color == platform::Color{1, 1, 1, 1}; }

  UserIcon* icon_ = nullptr;
};

// head hair eyes lashes nose mouth ears chin collar | accessory wrinkle tattoo | skin background
constexpr const char* kFull = "a1h1e1l1n1m1r1c1o1x1w1t107b1";

TEST_F(UserIconTest, AFullCodeDrawsEveryLayerAndTintsTheSkinLayersOnly) {
  // The code has 28 characters: twelve part fields, then "07" for the skin and "b1" for the
  // background. The one hair field "h1" fills both hair layers.
  icon_->Set(kFull);
  const std::map<std::string, std::string> expected{
      {"Head", "user_head_a1"},       {"Hair1", "user_hair1_h1"},         {"Hair2", "user_hair2_h1"},
      {"Eyes", "user_eyes_e1"},       {"Lashes", "user_lashes_l1"},       {"Nose", "user_nose_n1"},
      {"Mouth", "user_mouth_m1"},     {"Ears", "user_ears_r1"},           {"Chin", "user_chin_c1"},
      {"Collar", "user_collar_o1"},   {"Accessory", "user_accessory_x1"}, {"Wrinkle", "user_wrinkle_w1"},
      {"Tattoo", "user_tattoo_t1"},   {"Background", "user_background_b1"}};
  for (const auto& [layer, id] : expected) EXPECT_EQ(Drawn(layer), "avatar/" + id) << layer;
  EXPECT_EQ(Drawn("Neck"), "avatar/neck");  // the code only tints it
  EXPECT_EQ(icon_->m_SkinColor, 7);
  const platform::Color skin{192 / 255.0f, 175 / 255.0f, 145 / 255.0f, 1};
  for (const char* layer : {"Head", "Neck", "Ears", "Mouth"}) EXPECT_EQ(Layer(layer)->color, skin) << layer;
  for (const char* layer : {"Eyes", "Hair1", "Hair2", "Lashes", "Nose", "Chin", "Collar", "Accessory"})
    EXPECT_EQ(Layer(layer)->color, (platform::Color{0.5f, 0.5f, 0.5f, 1})) << layer;
}

TEST_F(UserIconTest, ShorterCodesFallBackAndAShortCodeAfterALongOneClearsWhatItDoesNotCarry) {
  const struct {
    const char* code;
    bool extras;  // accessory, wrinkle and tattoo drawn
  } cases[] = {{"a1h1e1l1n1m1r1c1o1", false},            // 18: head to collar
               {"a1h1e1l1n1m1r1c1o1x1w1t1", true},       // 24: all twelve part fields
               {"a1h1e1l1n1m1r1c1o1x1w1t107b", true}};   // 27: still no skin or background
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The full code goes first so that its accessory, wrinkle, tattoo, skin 7 and background are
    // there to be cleared; on a fresh view, leftovers would go unnoticed.
    icon_->Set(kFull);
    icon_->Set(c.code);
    EXPECT_EQ(Drawn("Collar"), "avatar/user_collar_o1");
    const std::pair<const char*, const char*> extras[] = {
        {"Accessory", "avatar/user_accessory_x1"}, {"Wrinkle", "avatar/user_wrinkle_w1"}, {"Tattoo", "avatar/user_tattoo_t1"}};
    for (const auto& [layer, drawn] : extras) EXPECT_EQ(Drawn(layer), c.extras ? drawn : "misc/transparent") << layer;
    // Skin and background are read only from a complete code. At 27 characters the "07" is there
    // but the background field is cut in half, so both fall back: index 0, which is white, and
    // "bg0".
    EXPECT_EQ(icon_->m_SkinColor, 0);
    EXPECT_EQ(Drawn("Background"), "bg0");
    for (const char* layer : {"Head", "Neck", "Ears", "Mouth"}) EXPECT_TRUE(White(layer)) << layer;
  }
}

TEST_F(UserIconTest, SkinIndexesOutsideTheTableAreWhite) {
  // The table runs from 1 to 12, so 0 and 13 are the nearest indexes outside it. Each code here is
  // a full 28 characters, or the skin field would not be read.
  for (const char* skin : {"00", "13", "99"}) {
    icon_->Set(std::string("a1h1e1l1n1m1r1c1o1x1w1t1") + skin + "b1");
    EXPECT_TRUE(White("Head")) << skin;
  }
  EXPECT_EQ(UserIcon::GetSkinColor(1), (Color32{255, 244, 225, 255}));
  EXPECT_EQ(UserIcon::GetSkinColor(12), (Color32{155, 155, 155, 255}));
  EXPECT_EQ(UserIcon::GetSkinColor(-1), (Color32{255, 255, 255, 255}));
}

TEST_F(UserIconTest, APartWithoutADefinitionIsTransparentAndTheOthersStillDraw) {
  icon_->Set("zzh2e1l1n1m1r1c1o1x1w1t107b1");  // no head "zz"; hair "h2" only as the first hair layer
  EXPECT_EQ(Drawn("Head"), "misc/transparent");
  // Each layer looks for its own definition: the field "h2" finds "user_hair1_h2" for the first
  // hair layer and nothing for the second, which turns transparent alone.
  EXPECT_EQ(Drawn("Hair1"), "avatar/user_hair1_h2");
  EXPECT_EQ(Drawn("Hair2"), "misc/transparent");
  EXPECT_EQ(Drawn("Eyes"), "avatar/user_eyes_e1");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "home/show_control.h"
#include "platform/engine/scene.h"
#include "platform/ui/draw.h"
#include "platform/ui/widgets.h"
#include "state/data.h"
#include "tests/support/fresh_process.h"
#include "tools/screen_gallery/gallery.h"
#include "tools/screen_gallery/screen_check.h"

// The scenes' and dialogs' layouts as a new player meets them, through their real templates
// staged as the gallery stages them: what must be seen or tapped stays uncovered, and the room
// is used.
namespace {

using platform::GameObject;
using platform::Rect;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class LayoutTest : public test_support::FreshProcess {
 protected:
  LayoutTest() : stage_(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources") {}
  void Open(const std::string& id) {
    const gallery::Screen* screen = gallery::FindScreen(id);
    ASSERT_TRUE(screen) << id;
    std::string reason;
    ASSERT_TRUE(stage_.Open(*screen, &reason)) << reason;
  }
  static GameObject* Part(const std::string& path) {
    GameObject* found = platform::FindObject(path);
    EXPECT_TRUE(found) << path;
    return found;
  }
  static Rect At(const std::string& path) {
    GameObject* found = Part(path);
    return found ? found->WorldRect() : Rect{};
  }
  gallery::Stage stage_;
};

TEST_F(LayoutTest, TheMainMenuTilesFillTheWidthRightOfTheAccountColumn) {
  Open("Main/Scene");
  const Rect canvas = At("Canvas");
  const Rect account = At("Canvas/AccountControl");
  float left = canvas.x + canvas.w, right = canvas.x;
  for (const char* tile : {"Group1/MenuMailbox", "Group1/MenuEvents", "Group2/MenuTasks", "Group2/MenuTavern",
                           "Group3/MenuCompetition", "Group3/MenuCalendar", "Group4/MenuAdventure", "Group5/MenuDuels",
                           "Group6/MenuGuild"}) {
    const Rect r = At(std::string("Canvas/TopMenuButtons/") + tile);
    left = std::min(left, r.x);
    right = std::max(right, r.x + r.w);
  }
  EXPECT_GE(left, account.x + account.w);
  // The same margin on the right as the account column keeps on the left.
  EXPECT_NEAR(canvas.x + canvas.w - right, At("Canvas/AccountControl/MenuWiki").x - canvas.x, 1);
}

// The grid begins right under the info row (the card, hidden until a cell is tapped, lies below
// the grid), and neither runs under the bottom menu.
TEST_F(LayoutTest, StorageAndTradingShowTheirGridRightUnderTheInfoRow) {
  for (const auto& [screen, info] : {std::pair{"Storage/Scene", "Canvas/Panel/StorageInfoControl"},
                                     std::pair{"Trading/Scene", "Canvas/Panel/SellInfoControl"}}) {
    SCOPED_TRACE(screen);
    Open(screen);
    const Rect row = At(info), grid = At("Canvas/Panel/StorageControl"), card = At("Canvas/Panel/ItemInfoControl");
    const float gap = grid.y - (row.y + row.h);
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 40);
    EXPECT_GE(card.y, grid.y + grid.h);
    EXPECT_LE(card.y + card.h, At("Canvas/BottomMenuDefault").y);
  }
}

TEST_F(LayoutTest, TheChatTickerLeavesTheGuildNewsButtonAndHeadlineFree) {
  Open("Guild/Scene");
  const Rect ticker = At("Canvas/ChatControl");
  EXPECT_FALSE(Overlap(ticker, At("Canvas/Panel/PanelPlus/Button")));
  EXPECT_FALSE(Overlap(ticker, At("Canvas/Panel/Headline")));
}

TEST_F(LayoutTest, TheDungeonExitDialogFramesItsQuestionAndBothButtons) {
  Open("Dungeon/DungeonExitPanel");
  GameObject* box = Part("DungeonExitPanel/Panel");
  ASSERT_TRUE(box);
  // No colour of its own: it wears the theme's dialog box with its frame.
  EXPECT_EQ(box->GetComponent<platform::Image>()->color, (platform::Color{1, 1, 1, 1}));
  const Rect frame = box->WorldRect();
  for (const char* button : {"DungeonExitPanel/ButtonContinue", "DungeonExitPanel/ButtonLeave"}) {
    SCOPED_TRACE(button);
    const Rect r = At(button);
    EXPECT_GE(r.x, frame.x);
    EXPECT_GE(r.y, frame.y);
    EXPECT_LE(r.x + r.w, frame.x + frame.w);
    EXPECT_LE(r.y + r.h, frame.y + frame.h);
  }
}

TEST_F(LayoutTest, TheHeroPictureLeavesEveryEquipmentSlotFree) {
  Open("Heroes/HeroPanel");
  const std::string equipment = "HeroPanel/Panel/InfoControl/Equipment/Image";
  const Rect picture = At(equipment);
  for (int slot = 0; slot < 10; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(Overlap(picture, At(equipment + "/Slot" + std::to_string(slot))));
  }
  EXPECT_FLOAT_EQ(picture.w, picture.h);  // the square picture is not stretched
}

TEST_F(LayoutTest, TheHeroesSceneBoxesNameTheItemTheyCount) {
  Open("Heroes/Scene");
  for (const auto& [box, name] : {std::pair{"MissionTickets", "Mission Ticket"}, std::pair{"MercenaryStone", "Mercenary Stone"}}) {
    SCOPED_TRACE(box);
    const std::string at = std::string("Canvas/Panel/") + box;
    EXPECT_EQ(Part(at + "/Label")->GetComponent<platform::Text>()->GetText(), name);
    EXPECT_TRUE(Part(at + "/Icon")->GetComponent<platform::Image>()->sprite);
    EXPECT_EQ(Part(at + "/Amount")->GetComponent<platform::Text>()->GetText(), "0");
    EXPECT_FALSE(Overlap(At(at + "/Label"), At(at + "/Amount")));
  }
}

TEST_F(LayoutTest, TheDuelLevelBoxesWearTheLevelBadge) {
  Open("Duel/Scene");
  for (const char* side : {"Canvas/UserPanel/Headline/Icon", "Canvas/EnemyPanel/Headline/Icon"}) {
    SCOPED_TRACE(side);
    auto* badge = Part(side)->GetComponent<platform::Image>();
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->sprite);
    EXPECT_EQ(badge->sprite->path, "misc/topbar_level");
  }
}

// The chat ticker and the main scene's banner belong to the scene: a dialog's dimming is drawn
// over them.
TEST_F(LayoutTest, ADialogDimsTheChatTickerAndTheBanner) {
  Open("Main/NewsPanel");
  const GameObject* dialog = Part("Canvas/NewsPanel");
  ASSERT_TRUE(dialog);
  for (const char* part : {"Canvas/ChatControl", "Canvas/ShowControl"})
    EXPECT_LT(Part(part)->SiblingIndex(), dialog->SiblingIndex()) << part;
  // And as drawn: the ticker's picture comes before the dialog's dimming.
  platform::draw::Recorder recorder;
  platform::draw::Walk(recorder);
  auto firstDraw = [&](const GameObject* root) {
    for (size_t i = 0; i < recorder.items.size(); ++i) {
      const auto* image = std::get_if<platform::ImageDraw>(&recorder.items[i]);
      const GameObject* o = image ? image->object : nullptr;
      while (o && o != root) o = o->Parent();
      if (o) return i;
    }
    return recorder.items.size();
  };
  const size_t dimming = firstDraw(dialog), ticker = firstDraw(Part("Canvas/ChatControl"));
  ASSERT_LT(dimming, recorder.items.size());
  EXPECT_LT(ticker, dimming);
}

// The server picks the banner's picture and the text's colour, anchor and size: whatever it picks,
// the text reads and stays in its rectangle inside the picture's frame at every phone shape.
TEST_F(LayoutTest, TheBannerTextReadsInsideItsFrameWhateverThePictureAndColour) {
  Open("Main/Scene");
  ShowControl* banner = platform::FindObjectOfType<ShowControl>();
  ASSERT_TRUE(banner);
  struct Case {
    const char* picture;
    const char* anchor;
    const char* colour;
    int size;
    const char* text;
  };
  const Case cases[] = {
      {"bg1", "LowerCenter", "#DACFBA", 40, "The harvest festival is on"},
      {"misc/white", "UpperLeft", "#DACFBA", 48,
       "Who crafts the most this week, and who sells the most furs before the winter market closes?"},
      {"misc/white", "MiddleCenter", "#FFF", 48, "Winter market"},
      {"bg4", "LowerRight", "#DACFBA", 60, "The dungeon awaits the bold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto show = std::make_shared<DataShow>();
    show->m_ImgSource = "Resources";
    show->m_ImgPath = {c.picture};
    show->m_TextEn = show->m_TextDe = c.text;
    show->m_TextAnchor = c.anchor;
    show->m_FontColor = c.colour;
    show->m_FontSize = c.size;
    Data::m_Show.clear();
    Data::m_Show.push_back(show);
    banner->Initialize();
    for (const gallery::Shape& shape : gallery::kShapes) {
      SCOPED_TRACE(shape.name);
      gallery::ScreenCapture capture(shape.width, shape.height);
      ASSERT_TRUE(capture.Ready());
      capture.Draw();
      for (const gallery::Finding& f : capture.Check(Part("Canvas/ShowControl")))
        ADD_FAILURE() << f.check << " " << f.subject << ": " << f.detail;
    }
  }
}

}  // namespace

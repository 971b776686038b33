#include <gtest/gtest.h>

#include <string>

#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/show_control.h"
#include "home/main_controller.h"
#include "home/news_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/png.h"
#include "tests/support/zip.h"

namespace {

// The main scene with its banner, started by the shows of the "main.php" answer.
class BannerTest : public test_support::GameFixture {
 protected:
  BannerTest() {
    Config::m_TutorialDone = 1;
    Server::LOGGING = true;
    Data::m_LangId = 2;
  }

  // Loads the main scene with these shows and waits until the answer has started the banner.
  ShowControl* Enter(const std::string& shows) {
    server.SetJson("main.php", R"({"rc":1,"aShow":[)" + shows + "]}");
    MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
    driver.Step();
    EXPECT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr && Started(); }));
    platform::GameObject* banner = platform::FindObject("Canvas/ShowControl");
    return banner ? banner->GetComponent<ShowControl>() : nullptr;
  }
  static bool Started() {
    platform::GameObject* banner = platform::FindObject("Canvas/ShowControl");
    return banner && banner->GetComponent<ShowControl>() && banner->GetComponent<ShowControl>()->m_Initialized;
  }
  // Frames until the game clock reaches `time`.
  void RunTo(double time) {
    while (platform::clock::Time() < time) driver.Step();
  }

  float Alpha() const { return platform::FindObject("Canvas/ShowControl/ShowElement")->GetComponent<platform::CanvasGroup>()->alpha; }
  platform::Text* Line() const { return platform::FindObject("Canvas/ShowControl/ShowElement/Text")->GetComponent<platform::Text>(); }
  platform::Image* Picture() const { return platform::FindObject("Canvas/ShowControl/ShowElement")->GetComponent<platform::Image>(); }
  std::string Shown() const { return Line()->Object()->ActiveSelf() ? Line()->GetText() : "(hidden)"; }
};

TEST_F(BannerTest, InvisibleUntilShowsArriveThenRotatesFromTheSavedPosition) {
  server.SetJson("main.php", R"({"rc":1})");
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
  driver.Step();
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  RunFor(1);
  EXPECT_FALSE(platform::FindObject("Canvas/ShowControl")->GetComponent<ShowControl>()->m_Initialized);
  EXPECT_EQ(Alpha(), 0.0f);
  // An idle banner shows nothing and does nothing: a tap there reaches what is drawn below it.
  platform::GameObject* beneath = platform::GameObject::Create("Beneath", platform::FindObject("Canvas"));
  beneath->SetRect(platform::FindObject("Canvas/ShowControl")->WorldRect());
  platform::FindObject("Canvas/ShowControl")->SetAsLastSibling();
  beneath->AddComponent<platform::Image>();
  int taps = 0;
  beneath->AddComponent<platform::Button>()->onClick.AddListener([&taps] { ++taps; });
  EXPECT_FALSE(driver.Tap("Canvas/ShowControl"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(platform::FindObject("Canvas/NewsPanel"), nullptr);
  platform::Destroy(beneath);

  Data::m_ShowPosition = 4;
  ShowControl* banner = Enter(R"({"img_source":"Resources","text_en":"A"},{"img_source":"Resources","text_en":"B"},)"
                               R"({"img_source":"Resources","text_en":"C"})");
  ASSERT_NE(banner, nullptr);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  const double start = banner->m_StartTime + banner->m_FadeDuration;  // the moment it was started
  EXPECT_EQ(Data::m_ShowPosition, 1);
  EXPECT_EQ(Shown(), "B");
  EXPECT_EQ(Alpha(), 1.0f);  // no fade for the first show

  RunTo(start + 4.4);
  EXPECT_EQ(Shown(), "B");
  EXPECT_EQ(Alpha(), 1.0f);
  RunTo(start + 4.55);
  EXPECT_EQ(Data::m_ShowPosition, 2);
  EXPECT_EQ(Shown(), "C");
  EXPECT_LT(Alpha(), 0.2f);  // the next one fades in over a second
  RunTo(start + 5.0);
  EXPECT_NEAR(Alpha(), 0.5f, 0.1f);
  RunTo(start + 5.6);
  EXPECT_EQ(Alpha(), 1.0f);
  RunTo(start + 9.9);
  EXPECT_EQ(Shown(), "C");
  // Each switch comes in the first frame after its moment, so the frames' steps add up.
  RunTo(start + 10.1);
  EXPECT_EQ(Data::m_ShowPosition, 0);
  EXPECT_EQ(Shown(), "A");
  RunTo(start + 15.65);
  EXPECT_EQ(Shown(), "B");

  // A list that has become empty stops the rotation and the taps.
  Data::m_Show.clear();
  RunFor(6);
  EXPECT_EQ(Data::m_ShowPosition, 1);
}

TEST_F(BannerTest, PicturesComeFromTheResourcesOrFromANamedBundle) {
  test_support::MakeZip(dataDir.Path() / "Resource.asset", {{"face.png", test_support::MakePng(4, 4)}});
  test_support::MakeZip(dataDir.Path() / "promo.asset", {{"sale.png", test_support::MakePng(2, 2)}});
  // One show at a time: each switch draws the same show with its next path.
  ShowControl* banner = Enter(R"({"img_source":"Resources","img_color":"#F00","img_path":["bg1","bg2"]})");
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(Picture()->sprite);
  EXPECT_EQ(Picture()->sprite->path, "bg1");
  EXPECT_EQ(Picture()->color, (platform::Color{1, 0, 0, 1}));
  const double start = banner->m_StartTime + banner->m_FadeDuration;
  RunTo(start + 4.55);
  EXPECT_EQ(Picture()->sprite->path, "bg2");
  RunTo(start + 10.1);
  EXPECT_EQ(Picture()->sprite->path, "bg1");

  struct Case {
    const char* show;
    const char* logged;  // the line of a picture that was not found, or none
    bool replaced;       // the picture is a new sprite
    bool opened;         // a bundle was opened
  } cases[] = {
      // Without "img_source" the record's "Resource" names a bundle file, unlike "Resources".
      {R"({"img_path":["face"]})", nullptr, true, true},
      {R"({"img_source":"promo","img_path":["sale"]})", nullptr, true, true},
      {R"({"img_source":"promo","img_path":["gone"]})", "File gone not found in bundle + promo.asset!", false, true},
      {R"({"img_source":"other","img_path":["sale"]})", "Bundle other not found!", false, false},
      {R"({"img_source":"../promo","img_path":["sale"]})", "is not a plain name", false, false},
      {R"({"img_source":"x/promo","img_path":["sale"]})", "is not a plain name", false, false},
      {R"({"img_source":"x\\promo","img_path":["sale"]})", "is not a plain name", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    Data::m_ShowPosition = 0;
    ShowControl* fresh = Enter(R"({"img_source":"Resources","img_path":["bg3"],"text_en":"old"},)" + std::string(c.show));
    ASSERT_NE(fresh, nullptr);
    log.Clear();
    const auto before = Picture()->sprite;
    RunTo(fresh->m_StartTime + fresh->m_FadeDuration + 4.55);
    EXPECT_EQ(Data::m_ShowPosition, 1);
    EXPECT_EQ(Picture()->sprite != before && Picture()->sprite != nullptr, c.replaced);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    // A bundle that is not opened leaves the text as it was too; an opened one draws the new (empty) line.
    EXPECT_EQ(Shown(), c.opened ? "(hidden)" : "old");
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  }
}

TEST_F(BannerTest, TheTextLineTakesItsLanguageAnchorSizeStyleAndColour) {
  struct Case {
    const char* show;
    const char* text;
    platform::TextAnchor anchor;
    platform::FontStyle style;
    float size;
    platform::Color colour;
  } cases[] = {
      {R"({"text_en":"Hello"})", "Hello", platform::TextAnchor::MiddleCenter, platform::FontStyle::Normal, 48,
       {218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1}},
      {R"({"text_en":"Hi","text_anchor":"UpperLeft","font_style":"Bold","font_size":30,"font_color":"#00F8"})", "Hi",
       platform::TextAnchor::UpperLeft, platform::FontStyle::Bold, 30, {0, 0, 1, 0x88 / 255.0f}},
      {R"({"text_en":"Hi","text_anchor":"LowerRight","font_style":"bold","font_color":"red"})", "Hi",
       platform::TextAnchor::LowerRight, platform::FontStyle::Normal, 48, {1, 1, 1, 1}},
      {R"({"text_en":"Hi","text_anchor":"middleleft","font_style":"BoldAndItalic"})", "Hi",
       platform::TextAnchor::MiddleCenter, platform::FontStyle::BoldAndItalic, 48, {218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1}},
      {R"({"text_en":"Hi","text_anchor":"MiddleRight","font_style":"Italic"})", "Hi", platform::TextAnchor::MiddleRight,
       platform::FontStyle::Italic, 48, {218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1}},
  };
  // Pictures from the resources, so that the text of each show is drawn.
  const auto withPicture = [](const std::string& show) { return R"({"img_source":"Resources",)" + show.substr(1); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    ASSERT_NE(Enter(withPicture(c.show)), nullptr);
    EXPECT_EQ(Shown(), c.text);
    EXPECT_EQ(Line()->alignment, c.anchor);
    EXPECT_EQ(Line()->fontStyle, c.style);
    EXPECT_EQ(Line()->fontSize, c.size);
    EXPECT_NEAR(Line()->color.r, c.colour.r, 1e-3);
    EXPECT_NEAR(Line()->color.g, c.colour.g, 1e-3);
    EXPECT_NEAR(Line()->color.b, c.colour.b, 1e-3);
    EXPECT_NEAR(Line()->color.a, c.colour.a, 1e-3);
  }

  // German for language 1, English for any other; an empty text hides the line.
  Data::m_LangId = 1;
  ASSERT_NE(Enter(withPicture(R"({"text_de":"Hallo","text_en":"Hello"})")), nullptr);
  EXPECT_EQ(Shown(), "Hallo");
  ASSERT_NE(Enter(withPicture(R"({"text_en":"Hello"})")), nullptr);
  EXPECT_EQ(Shown(), "(hidden)");
}

TEST_F(BannerTest, ATapOpensTheShowsLinkOrPanelOnce) {
  for (const char* page : {"news.php", "competition.php", "event.php", "guild_start.php", "adventure2.php"})
    server.SetJson(page, R"({"rc":1})");
  struct Case {
    const char* show;
    const char* opens;  // a panel under the canvas or none
  } cases[] = {
      {R"({"type":"news","target_android":"12"})", "NewsPanel"},
      {R"({"type":"competition"})", "CompetitionPanel"},
      {R"({"type":"event"})", "EventListPanel"},
      {R"({"type":"guild"})", "GuildStartPanel"},
      {R"({"type":"duel"})", "DuelPanel"},
      {R"({"type":"usericon"})", "UserIconPanel"},
      {R"({"type":"adventure"})", "AdventurePanel"},
      {R"({"type":"none"})", nullptr},
      {R"({"type":"Duel"})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    ShowControl* banner = Enter(c.show);
    ASSERT_NE(banner, nullptr);
    log.Clear();
    // Opened twice (the second time under the open panel): the second copy replaces the first.
    ASSERT_TRUE(driver.Tap("Canvas/ShowControl"));
    banner->OnClick();
    driver.Step();
    const std::string opens = c.opens ? c.opens : "";
    const size_t panels = MainController::Instance->m_PanelList.size();
    if (opens.ends_with("()")) {
      EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, opens));
      EXPECT_EQ(panels, 0u);
    } else if (!opens.empty()) {
      EXPECT_NE(platform::FindObject("Canvas/" + opens), nullptr);
      EXPECT_EQ(panels, 1u);
    } else {
      EXPECT_EQ(panels, 0u);
    }
    if (opens == "NewsPanel") {
      EXPECT_EQ(NewsPanel::Instance->m_AutoOpen, "12");
    }
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  }

  // A guild member's tap on a guild show opens nothing.
  Data::m_GuildId = 5;
  ASSERT_NE(Enter(R"({"type":"guild"})"), nullptr);
  ASSERT_TRUE(driver.Tap("Canvas/ShowControl"));
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/GuildStartPanel"), nullptr);
  EXPECT_TRUE(platform::device::OpenedLinks().empty());
}

TEST_F(BannerTest, OnlyWebLinksAreOpened) {
  const struct {
    const char* target;
    bool opened;
  } cases[] = {{"https://varnhold.example/sale", true},
               {"http://varnhold.example/", true},
               {"HTTPS://varnhold.example/", true},
               {"market://details?id=varnhold", false},
               {"javascript:alert(1)", false},
               {"file:///data/config.json", false},
               {"", false},
               {" https://x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const size_t before = platform::device::OpenedLinks().size();
    ASSERT_NE(Enter(std::string(R"({"type":"link","target_ios":"https://ios","target_android":")") + c.target + "\"}"), nullptr);
    ASSERT_TRUE(driver.Tap("Canvas/ShowControl"));
    const auto& links = platform::device::OpenedLinks();
    ASSERT_EQ(links.size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(links.back(), c.target);
    }
  }
}

}  // namespace

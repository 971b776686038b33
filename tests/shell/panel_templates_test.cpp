/*
 * Opens panels through PanelOpeners and compares that table with the panel templates in both
 * directions, so a panel known to one side alone fails. Row and bubble templates are instantiated
 * straight under the Canvas instead. Where error lines matter, a LogCapture is set up before the
 * opening, so that what is logged while the object is being made counts too. A frame is stepped
 * after an opening so that start steps run, and after a destruction so that the object is gone
 * before the next one comes. Further tests cover a template with a missing part, the login panel's
 * single instance and whether a panel can be left by tapping.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "ads/ads_user_consent_panel.h"
#include "duel/duel.h"
#include "duel/duel_panel.h"
#include "duel/duel_reward_panel.h"
#include "duel/duel_start_panel.h"
#include "dungeon/adventure_panel.h"
#include "guild/guild_admin_panel.h"
#include "guild/guild_bank_panel.h"
#include "guild/guild_buff_panel.h"
#include "guild/guild_exchange_create_panel.h"
#include "guild/guild_exchange_panel.h"
#include "guild/guild_icon_panel.h"
#include "guild/guild_member_count_panel.h"
#include "guild/guild_member_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_panel.h"
#include "guild/guild_raid_panel.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/guild_search_panel.h"
#include "guild/guild_settings_panel.h"
#include "guild/guild_shop_panel.h"
#include "guild/guild_start_panel.h"
#include "guild/guild_task_panel.h"
#include "guild/raid_attack_panel.h"
#include "guild/raid_hero_panel.h"
#include "guild/raid_panel.h"
#include "heroes/equip_panel.h"
#include "heroes/healing_panel.h"
#include "heroes/hero_market_panel.h"
#include "heroes/hero_optic_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/hero_upgrade_panel.h"
#include "heroes/mercenary.h"
#include "items/stable_panel.h"
#include "items/artisan_info_panel.h"
#include "items/item_done_panel.h"
#include "items/item_reset_panel.h"
#include "items/loot_panel.h"
#include "items/recipe_panel.h"
#include "items/sell_panel.h"
#include "items/set_panel.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "events/calendar_panel_v2.h"
#include "chests/chests_controller.h"
#include "events/competition_panels.h"
#include "events/event_panels.h"
#include "missions/hero_selection_panel.h"
#include "missions/mission_done_panel.h"
#include "missions/mission_selection_panel.h"
#include "chests/present_panel.h"
#include "home/promotion_panels.h"
#include "chests/task_panel.h"
#include "tavern/tavern_panel.h"
#include "tavern/tavern_raradoved_panel.h"
#include "tavern/tavern_task_element.h"
#include "home/account_panels.h"
#include "shell/approval_panel.h"
#include "home/blocked_panel.h"
#include "home/chat_panel.h"
#include "shell/confirmation_panel.h"
#include "home/eula_acceptance_panel.h"
#include "home/eula_panel.h"
#include "shell/help.h"
#include "home/loading_assets_panel.h"
#include "shell/loading_panel.h"
#include "home/login_panel.h"
#include "home/mail_panel.h"
#include "shell/message_panel.h"
#include "home/news_panel.h"
#include "home/settings_panel.h"
#include "home/story_panel.h"
#include "shell/tutorial_panel.h"
#include "home/user_icon_panel.h"
#include "home/user_panel.h"
#include "shell/yes_no_panel.h"
#include "state/base.h"
#include "state/data.h"
#include "state/data.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/panel_openers.h"
#include "tools/player/monkey_player.h"

namespace {

using test_support::PanelOpeners;

class PanelTemplatesTest : public ShellTest {
 protected:
  // The panels need a scene with a Canvas to hang under, and the paths looked up below start from
  // it.
  void SetUp() override { Enter(MySceneManager::SCENE_HEROES); }
};

TEST_F(PanelTemplatesTest, EveryPanelTemplateOpensThroughItsShowWithoutAnErrorLine) {
  // PanelTemplates puts the files it can't load in here, so a damaged template is reported by its
  // file name and the check goes on with the others.
  std::vector<std::string> broken;
  const std::set<std::string> panels = test_support::PanelTemplates(resources_.Path(), &broken);
  for (const std::string& file : broken) ADD_FAILURE() << file << " does not load";
  // The reverse direction: an opener whose name no template carries, as after a renamed template,
  // fails here. The loop below only walks the templates and would pass over it.
  for (const auto& [name, open] : PanelOpeners()) EXPECT_TRUE(panels.count(name)) << "no template carries " << name;
  for (const std::string& name : panels) {
    SCOPED_TRACE(name);
    // The iterator is compared with the end() of a second call, which is valid only while
    // PanelOpeners() returns the same map object each time and not a fresh copy.
    const auto opener = PanelOpeners().find(name);
    if (opener == PanelOpeners().end()) {
      ADD_FAILURE() << "no way to open prefab/" << name << " in this test";
      continue;
    }
    // A new capture for each panel keeps an error line from being charged to a later one. It has
    // to exist before the opener runs, or errors logged during Show would be missed.
    platform::LogCapture log;
    EXPECT_TRUE(opener->second());
    driver_.Step();  // its start step
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    // The consent panel alone may stand at the root of the scene. For any other name, being found
    // outside the Canvas is a failure.
    EXPECT_TRUE(platform::FindObject("Canvas/" + name) || (name == "AdsUserConsentPanel" && platform::FindObject(name)));
  }
}

// These templates are parts that panels fill in, so the test makes them by path, without a Show. A
// part that is declared but absent gives an Error line, as the MessagePanel test below
// demonstrates, and that is what the loop looks for.
TEST_F(PanelTemplatesTest, TheRowsAndBubblesOfThePanelsHoldThePartsTheyRead) {
  for (const char* path : {"prefab/MailElement", "prefab/NewsElement", "prefab/HelpMessage",
                           "prefab/TutorialCrosshair", "prefab/GuildListElement", "prefab/GuildMemberListElement",
                           "prefab/GuildNewsElement", "prefab/GuildLogElement", "prefab/BottomMenuButton",
                           "prefab/GuildRequestListElement", "prefab/GuildBankListElement", "prefab/MissionElement",
                           "prefab/MissionSelectionElement", "prefab/MissionDoneHero", "prefab/MissionDoneReward",
                           "prefab/HeroSkillElement", "prefab/SkillSelectionElement", "prefab/HeroSkillEpic",
                           "prefab/ChatElement", "prefab/BlockedElement", "prefab/ChatClipboard",
                           "prefab/GuildRaidListElement", "prefab/RaidListElement", "prefab/TavernPanelButton",
                           "prefab/TavernGameElement", "prefab/TavernTaskElement", "prefab/TavernRewardElement",
                           "prefab/TavernItem", "prefab/TavernRaradovedElement", "prefab/GuildBuffElement",
                           "prefab/GuildShopListElement", "prefab/GuildTaskElement", "prefab/AdventureElement",
                           "prefab/GuildExchangeListElement"}) {
    SCOPED_TRACE(path);
    platform::LogCapture log;
    EXPECT_NE(platform::Instantiate(path, platform::FindObject("Canvas")), nullptr);
    // Lines from instantiation and from the first frame are judged together, because the capture
    // spans both.
    driver_.Step();
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  }
  // The lookups rely on the instances made in the loop: nothing destroyed them, and each hangs
  // under the Canvas by its template's name.
  for (const char* part : {"Label", "Date"}) EXPECT_NE(platform::FindObject("Canvas/NewsElement")->TryFind(part), nullptr);
  EXPECT_NE(platform::FindObject("Canvas/NewsElement")->GetComponent<platform::Button>(), nullptr);
  EXPECT_NE(platform::FindObject("Canvas/HelpMessage")->TryFind("Text"), nullptr);
}

// The message dialog without its headline's text.
constexpr const char* kMessageWithoutHeadlineText = R"({"name": "MessagePanel", "components": [{"type": "MessagePanel"}], "children": [
  {"name": "Panel", "rect": [90, 660, 900, 600], "components": [{"type": "Image"}], "children": [
    {"name": "Headline", "rect": [0, 0, 900, 120]},
    {"name": "Content", "rect": [0, 120, 900, 480], "children": [
      {"name": "Text", "rect": [40, 0, 820, 320], "components": [{"type": "Text", "raycastTarget": false}]},
      {"name": "Button", "rect": [250, 340, 400, 110], "components": [{"type": "Image"}, {"type": "Button"}], "children": [
        {"name": "Text", "components": [{"type": "Text", "raycastTarget": false}]}]}]}]}]})";

// The label is left out while its parent "Headline" stays, so the path in the error line ends in
// the one part that is absent.
TEST_F(PanelTemplatesTest, AMissingDeclaredPartIsOneErrorLineAndThePanelWorksWithoutIt) {
  // This overwrites the template in the test's own copy of the resources, so the source tree and
  // other tests keep the full dialog.
  WriteResource("prefab/MessagePanel.json", kMessageWithoutHeadlineText);
  platform::resources::SetRoot(resources_.Path());  // templates are cached: read the new one
  // Capturing starts only after the scene is up, so the exact count of one line below covers
  // nothing but the panel's own life.
  platform::LogCapture log;
  int closed = 0;
  MessagePanel* panel = MessagePanel::Show("Headline", "Content");  // the headline has nowhere to go
  ASSERT_NE(panel, nullptr);
  panel->OnClose.AddListener([&] { ++closed; });
  // A second write to the absent label must stay silent. If each use reported the gap again, the
  // count below would be above one.
  panel->SetHeadline("again");
  driver_.Step();
  EXPECT_EQ(driver_.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "Content");
  EXPECT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  EXPECT_EQ(closed, 1);
  // ASSERT and not EXPECT, since the next two lines index the first entry and would read past the
  // end of an empty list.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, R"(prefab/MessagePanel: part "Panel/Headline/Text" (Text) is missing)");
}

// Unlike MessagePanel, where a second Show replaces the first object, Hide keeps this one alive
// and the next Show has to return the same pointer.
TEST_F(PanelTemplatesTest, TheLoginPanelIsMadeOnceThenShownAndHidden) {
  LoginPanel* panel = LoginPanel::Show();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Object()->Name(), "LoginPanel");
  LoginPanel::Hide();
  EXPECT_FALSE(panel->IsVisible());
  driver_.Step();
  // A hidden login panel still exists under the Canvas, so the path is valid and the tap must fail
  // because the panel takes no touches.
  EXPECT_FALSE(driver_.Tap("Canvas/LoginPanel/Panel/StartControl/Button"));
  EXPECT_EQ(LoginPanel::Show(), panel);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(platform::FindObjectsOfType<LoginPanel>().size(), 1u);
  EXPECT_EQ(Controller()->GetPanel(), "None");  // never on the panel stack
  // The scene change ends the panel. From here on the raw pointer must not be used, and only
  // Instance can tell that the object is gone.
  Enter(MySceneManager::SCENE_MAIN);
  EXPECT_FALSE(LoginPanel::Instance);
}

}  // namespace

// A phone without a back key leaves a shown panel only by what it offers to tap.
TEST_F(PanelTemplatesTest, EveryShownPanelOffersSomethingToTapWithoutABackKey) {
  // The fixture starts on Android. The switch comes before the first opener runs, so that panels
  // are built for a phone without the key.
  platform::device::SetPlatformId(platform::device::PlatformId::IPhone);
  // LoadingPanel is skipped before its opener is called, because the left side of the || decides
  // first, so no spinner is left to cover later panels.
  for (const auto& [name, open] : PanelOpeners()) {
    SCOPED_TRACE(name);
    // The spinner is left by its request's end, not by a tap.
    if (name == "LoadingPanel" || !open()) continue;
    driver_.Step();
    platform::GameObject* panel = platform::FindObject("Canvas/" + name);
    // Falls back to the root of the scene for a panel that doesn't hang under the Canvas. If
    // neither lookup finds it, there is nothing on screen to leave.
    if (!panel) panel = platform::FindObject(name);
    if (!panel) continue;
    const auto* group = panel->GetComponent<platform::CanvasGroup>();
    // A panel counts as hidden when it or a parent is inactive, or when its group is practically
    // transparent. A panel without a CanvasGroup is judged by its active state alone.
    if (!panel->ActiveInHierarchy() || (group && group->alpha < 0.01f)) {
      platform::Destroy(panel);
      driver_.Step();
      continue;  // waits for its answer
    }
    // Climbs from each reachable control through its parents until it meets the panel. For a
    // button at MessagePanel/Panel/Content/Button the steps are Button, Content, Panel,
    // MessagePanel, and the fourth comparison matches. Controls of the scene behind run out of
    // parents without a match, so they can't make the test pass.
    bool reachable = false;
    for (platform::Selectable* control : monkey::Reachable())
      for (const platform::GameObject* o = control->Object(); o && !reachable; o = o->Parent()) reachable = o == panel;
    EXPECT_TRUE(reachable) << name << " offers nothing to tap";
    // The panel is removed by force and a frame is stepped, so that it neither covers the next
    // panel nor lends it its controls.
    platform::Destroy(panel);
    driver_.Step();
  }
}

/*
 * Checks what the shell's controller does across scenes: how the back key unwinds the panel stack,
 * how the bottom menu changes scene and shows its badges and event labels, and what a return from
 * pause asks of the chat. The tests enter a scene through the fixture, let its first request end,
 * and then drive input and frames by hand. Flags live in the static Data and Config, which the
 * controller reads again as frames pass, so a test changes a flag, steps, and then looks at the
 * menu.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "platform/device/audio.h"
#include "platform/device/device.h"
#include "platform/engine/frame.h"
#include "shell/color_helper.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "shell/yes_no_panel.h"
#include "state/data_player.h"
#include "state/data_world.h"
#include "tests/shell/shell_fixture.h"

class ControllerTest : public ShellTest {
 protected:
  // Also until the main scene's own request has given up, so its spinner is gone.
  void EnterAndSettle(int scene) {
    Enter(scene);
    driver_.RunFor(1);
    // The request needs real time to fail, which frames alone don't give it, so each turn sleeps a
    // millisecond and then steps. After 2000 turns it goes on even if the spinner is still there.
    for (int i = 0; i < 2000 && platform::FindObject("ServerRequest"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      driver_.Step();
    }
  }
  // Reads the badge's own switch. The button must have a "New" child with an "Icon" below it,
  // since neither lookup is checked for null.
  bool BadgeOn(const std::string& button) {
    platform::GameObject* badge = platform::FindObject("Canvas/BottomMenuDefault/" + button + "/New");
    bool icon = badge->TryFind("Icon")->ActiveSelf();
    EXPECT_EQ(badge->ActiveSelf(), icon) << button;  // the badge and its icon go together
    return badge->ActiveSelf();
  }
  platform::Color BadgeColour(const std::string& button) {
    return platform::FindObject("Canvas/BottomMenuDefault/" + button + "/New/Icon")->GetComponent<platform::Image>()->color;
  }
};

TEST_F(ControllerTest, AHeldBackKeyClosesThePanelsOneByOneAndThenGoesToTheMainScene) {
  EnterAndSettle(MySceneManager::SCENE_HEROES);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_HEROES);
  MessagePanel::Show("a");
  YesNoPanel::Show();
  MessagePanel::Show("b");  // replaces "a": two entries
  YesNoPanel::Show();
  // The second YesNoPanel replaces the first in the same way, which leaves the message below and
  // the question on top.
  ASSERT_EQ(Controller()->m_PanelList.size(), 2u);
  platform::input::SetBackKey(true);
  driver_.Step();
  // The first frame with the key down acts at once and closes the topmost panel, the question.
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");
  driver_.RunFor(0.45);
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");  // at most once per 0.5 s
  // Now 0.55 s have passed since the first close, so the held key acts again and takes the
  // message.
  driver_.RunFor(0.1);
  EXPECT_EQ(Controller()->GetPanel(), "None");
  EXPECT_EQ(platform::SceneName(), "Heroes");
  // With the stack empty, the next repeat, about 1.1 s after the first, leaves the scene instead.
  driver_.RunFor(0.55);
  EXPECT_EQ(platform::SceneName(), "Main");
}

// A press lasts some frames (the window lets the key go a frame after it came up); the main scene
// it leads to sees the key still down and must not take it as a press of its own.
TEST_F(ControllerTest, OnePressOfTheBackKeyInASubSceneIsOneBack) {
  // The frame counts are lengths of a press. Twelve frames for 0.4 s make a frame 1/30 s, so even
  // the longest case ends before the 0.5 s after which a held key repeats.
  const struct {
    const char* name;
    int scene;
    int frames;
  } cases[] = {{"storage, one frame", MySceneManager::SCENE_STORAGE, 1},
               {"storage, a short press", MySceneManager::SCENE_STORAGE, 4},
               {"craftsmen, a press of 0.4 s", MySceneManager::SCENE_CRAFTSMEN, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnterAndSettle(c.scene);
    ASSERT_NE(platform::SceneName(), "Main");
    platform::input::SetBackKey(true);
    for (int i = 0; i < c.frames; ++i) driver_.Step();
    platform::input::SetBackKey(false);
    // Runs on past the 0.5 s limit, so that a second back, had one been taken from the same press,
    // would have opened the question by now.
    driver_.RunFor(1);
    EXPECT_EQ(platform::SceneName(), "Main");
    EXPECT_FALSE(YesNoPanel::Instance) << "the quit question opened";
  }
}

TEST_F(ControllerTest, TheBackKeyInTheMainSceneAsksWhetherToQuit) {
  // Only the headline gets a translation. The other texts come out as their bare keys, which shows
  // exactly which key each of them asks for.
  Language::Add("YesNoPanel.Quit.Headline", "Leave Varnhold?");
  EnterAndSettle(MySceneManager::SCENE_MAIN);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_MAIN);
  PressBack();
  ASSERT_TRUE(YesNoPanel::Instance);
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/Headline/Text"), "Leave Varnhold?");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/Content"), "YesNoPanel.Quit.Content");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/ButtonYes/Text"), "YesNoPanel.Quit.Yes");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/ButtonNo/Text"), "All.Cancel");
  // A second press within 0.5 s of the last would be ignored, so the test waits a little longer
  // than that.
  driver_.RunFor(0.6);
  PressBack();  // the question is on the stack like any panel
  EXPECT_FALSE(YesNoPanel::Instance);
  // Backing out of the question counts as a no: neither a quit nor a change of scene follows.
  EXPECT_FALSE(platform::device::QuitRequested());
  EXPECT_EQ(platform::SceneName(), "Main");

  driver_.RunFor(0.6);
  PressBack();
  driver_.Step();
  EXPECT_TRUE(driver_.Tap("Canvas/YesNoPanel/Panel/ButtonYes"));
  EXPECT_TRUE(platform::device::QuitRequested());
}

TEST_F(ControllerTest, TheBackKeyWaitsForTheSpinnerAndWorksOnlyOnAndroid) {
  EnterAndSettle(MySceneManager::SCENE_STORAGE);
  MessagePanel::Show("under the spinner");
  LoadingPanel::Show(true);
  PressBack();
  // The wait takes the 0.5 s limit out of play, so only the overlay can be what kept the message
  // open.
  driver_.RunFor(0.6);
  EXPECT_TRUE(MessagePanel::Instance);
  LoadingPanel::Close();
  PressBack();
  EXPECT_FALSE(MessagePanel::Instance);

  platform::device::SetPlatformId(platform::device::PlatformId::IPhone);
  driver_.RunFor(0.6);
  // No panel is left on the stack, so on Android this press would lead to the main scene. With the
  // iPhone's id the scene must stay.
  PressBack();
  driver_.RunFor(0.6);
  EXPECT_EQ(platform::SceneName(), "Storage");
}

TEST_F(ControllerTest, TheBottomMenuLeadsToTheOtherScenesWithTheirSound) {
  Language::Add("Menu.Trading", "Market");
  Config::m_VolumeSound = 1;
  EnterAndSettle(MySceneManager::SCENE_HEROES);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_HEROES);
  EXPECT_EQ(driver_.TextOf("Canvas/BottomMenuDefault/MenuTrading/Label"), "Market");
  // The home button's label key is Menu.Home, not one built from the button's name; without a
  // translation the key itself is shown.
  EXPECT_EQ(driver_.TextOf("Canvas/BottomMenuDefault/MenuMain/Label"), "Menu.Home");
  const platform::Color grey{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(platform::FindObject("Canvas/BottomMenuDefault/MenuHeroes/Label")->GetComponent<platform::Text>()->color, grey);
  EXPECT_EQ(platform::FindObject("Canvas/BottomMenuDefault/MenuHeroes/Icon")->GetComponent<platform::Image>()->color, grey);
  driver_.Tap("Canvas/BottomMenuDefault/MenuHeroes");  // the current scene's button does nothing
  EXPECT_EQ(platform::SceneName(), "Heroes");
  // Nothing has sounded so far, so the one entry expected further down can only come from the tap
  // on the trading button.
  EXPECT_TRUE(platform::audio::History().empty());

  driver_.Tap("Canvas/BottomMenuDefault/MenuTrading");
  EXPECT_EQ(platform::SceneName(), "Trading");
  // The sound is looked for only after the new scene has had a step.
  driver_.Step();
  ASSERT_EQ(platform::audio::History().size(), 1u);
  EXPECT_EQ(platform::audio::History()[0].clip, "sfx/Trading_Open_Tab");
}

TEST_F(ControllerTest, BadgesFollowTheFlagsEveryStep) {
  EnterAndSettle(MySceneManager::SCENE_MAIN);
  Data::m_NewHeroes = true;
  Controller()->DrawBottomMenu(MySceneManager::SCENE_MAIN);
  // No step lies between drawing the menu and this check, so drawing alone must already set the
  // badges.
  EXPECT_TRUE(BadgeOn("MenuHeroes"));
  EXPECT_FALSE(BadgeOn("MenuCraftsmen"));
  Data::m_NewHeroes = false;
  Data::m_NewCraftsmen = true;
  Data::m_NewTrading = true;
  // Changing a flag does not touch the menu by itself; the badges catch up during this step.
  driver_.Step();
  EXPECT_FALSE(BadgeOn("MenuHeroes"));
  EXPECT_TRUE(BadgeOn("MenuCraftsmen"));
  EXPECT_TRUE(BadgeOn("MenuTrading"));
  EXPECT_FALSE(BadgeOn("MenuMain"));
  EXPECT_FALSE(BadgeOn("MenuStorage"));
}

// The badges are found once and then only set; what replaces or hides them is seen at the next step.
TEST_F(ControllerTest, ABadgeReplacedOrSwitchedByOthersFollowsTheFlagsAgainAtTheNextStep) {
  EnterAndSettle(MySceneManager::SCENE_MAIN);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_MAIN);
  Data::m_NewHeroes = true;
  driver_.Step();
  ASSERT_TRUE(BadgeOn("MenuHeroes"));

  // Switched off by someone else while the flag stands: back on.
  platform::FindObject("Canvas/BottomMenuDefault/MenuHeroes/New")->SetActive(false);
  driver_.Step();
  EXPECT_TRUE(BadgeOn("MenuHeroes"));

  // Gone: nothing is left to set, and the steps go on.
  platform::GameObject* button = platform::FindObject("Canvas/BottomMenuDefault/MenuHeroes");
  platform::Destroy(button->TryFind("New"));
  // The first of these frames removes the badge, and the later ones run with the flag still set
  // and no object to show it on.
  driver_.RunFrames(3);
  EXPECT_FALSE(button->TryFind("New"));

  // A new one in its place, made switched off, shows the flag that did not change.
  platform::GameObject* badge = platform::GameObject::Create("New", button);
  badge->AddComponent<platform::Image>();
  platform::GameObject* icon = platform::GameObject::Create("Icon", badge);
  icon->AddComponent<platform::Image>();
  badge->SetActive(false);
  icon->SetActive(false);
  // The heroes flag has been true since the start, so the new badge lights up only if its actual
  // state is compared, not just a change of the flag.
  driver_.Step();
  EXPECT_TRUE(BadgeOn("MenuHeroes"));
  Data::m_NewHeroes = false;
  driver_.Step();
  EXPECT_FALSE(BadgeOn("MenuHeroes"));

  // The chests badge's icon is tinted on the new one too.
  platform::GameObject* chests = platform::FindObject("Canvas/BottomMenuDefault/MenuChests");
  // This time only the icon goes and the badge itself stays, so the replacement has to be noticed
  // at the icon's level too.
  platform::Destroy(chests->TryFind("New/Icon"));
  // Lets the old icon leave before another of the same name is made.
  driver_.Step();
  platform::GameObject* tinted = platform::GameObject::Create("Icon", chests->TryFind("New"));
  tinted->AddComponent<platform::Image>();
  Config::m_MarkerChest = true;
  Data::m_NewChests = true;
  driver_.Step();
  EXPECT_TRUE(BadgeOn("MenuChests"));
  EXPECT_EQ(BadgeColour("MenuChests"), ui::ToPlatform(ColorHelper::GetColorFromString("#DCB300")));
}

TEST_F(ControllerTest, TheChestsBadgeShowsRedAtTheKeyLimitYellowWithTheMarkerAndOtherwiseNever) {
  struct Case {
    int32_t keys;
    bool marker;
    bool shown;
    const char* colour;
  };
  // The limit is 200 keys. At 200 the badge is red with or without the marker; at 199 it is yellow
  // with the marker and hidden without it.
  const Case cases[] = {
      {200, false, true, "#FF0000"}, {200, true, true, "#FF0000"}, {199, true, true, "#DCB300"}, {199, false, false, nullptr}};
  EnterAndSettle(MySceneManager::SCENE_MAIN);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_MAIN);
  auto key = std::make_shared<DataItem>();
  key->m_Id = 7;
  // The keys are counted from the item with base id 23; its own id, 7, is just the slot in the
  // map.
  key->m_BaseId = 23;
  Data::m_Item[key->m_Id] = key;
  for (const Case& c : cases) {
    key->m_Amount = c.keys;
    Config::m_MarkerChest = c.marker;
    // Each case begins with the flag down. This also shows that neither 200 keys nor the marker
    // lights the badge without the flag.
    Data::m_NewChests = false;
    driver_.Step();
    EXPECT_FALSE(BadgeOn("MenuChests")) << c.keys << c.marker;
    Data::m_NewChests = true;
    driver_.Step();
    EXPECT_EQ(BadgeOn("MenuChests"), c.shown) << c.keys << c.marker;
    // A null colour marks the case in which the badge stays hidden, so there is no tint to
    // compare.
    if (c.colour) {
      EXPECT_EQ(BadgeColour("MenuChests"), ui::ToPlatform(ColorHelper::GetColorFromString(c.colour)));
    }
  }
}

TEST_F(ControllerTest, RunningEventsLabelTheirMenuButtons) {
  auto event = std::make_shared<DataEvent>();
  // The event started an hour ago and ends in an hour, so it is running however long the test
  // takes.
  event->m_TimestampStart = platform::clock::Now() - std::chrono::hours(1);
  event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(1);
  // The labels are not the button names: "Chest" belongs to MenuChests.
  event->m_LabelList = {"Trading", "Chest"};
  Data::m_Event[1] = event;
  EnterAndSettle(MySceneManager::SCENE_MAIN);
  Controller()->DrawBottomMenu(MySceneManager::SCENE_MAIN);
  Controller()->UpdateBottomMenuEvent();  // again, as after the main scene's answer
  // Counting by prefix would catch a second label left by the repeated update.
  EXPECT_EQ(platform::FindObject("Canvas/BottomMenuDefault/MenuTrading")->ChildrenWithPrefix("EventLabel").size(), 1u);
  for (const char* button : {"MenuCraftsmen", "MenuStorage", "MenuHeroes", "MenuTrading", "MenuChests"}) {
    bool labelled = std::string(button) == "MenuTrading" || std::string(button) == "MenuChests";
    EXPECT_EQ(platform::FindObject(std::string("Canvas/BottomMenuDefault/") + button + "/EventLabel") != nullptr, labelled)
        << button;
  }
}

TEST_F(ControllerTest, ReturningFromAPauseAsksTheActiveSocketForTheMissedChat) {
  // A port that refuses connections keeps whatever is queued in the queue, where the test can look
  // at it.
  test_support::RefusedPort refused;
  ChatServer::SetEndpoint("127.0.0.1", refused.Port());
  EnterAndSettle(MySceneManager::SCENE_GUILD);
  platform::SetApplicationPaused(true);
  platform::SetApplicationPaused(false);
  EXPECT_TRUE(ChatServer::Sending().empty());  // no connection wanted: nothing to ask

  ChatServer::SetActive(true);
  platform::SetApplicationPaused(true);
  // Going into the pause queues nothing; the request is made on the way back.
  EXPECT_TRUE(ChatServer::Sending().empty());
  platform::SetApplicationPaused(false);
  ASSERT_EQ(ChatServer::Sending().size(), 1u);
  EXPECT_THAT(ChatServer::Sending().front(), ::testing::HasSubstr("\"global\""));
  driver_.RunFor(0.5);  // the pump keeps it queued while the server refuses
  EXPECT_EQ(ChatServer::Sending().size(), 1u);
}

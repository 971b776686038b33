/*
 * Exercises the avatar editor: choosing parts with arrows, pricing and buying unowned ones, random
 * avatars, saving and the video that earns tickets. AddParts defines the parts, the fixture sets
 * the player's avatar and one owned part, and Open answers the data request so that the editor
 * appears. An avatar is a code of two-character pairs, and the panel's selections, code and price
 * have to change together. Definitions must be added before the editor opens, and the server's
 * answer set before the action that asks for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "shell/approval_panel.h"
#include "shell/user_icon.h"
#include "home/user_icon_panel.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kPanel = "Canvas/UserIconPanel/Panel/";

// Two heads (the second costs 4 tickets), three hairs, one of each other part, two backgrounds.
void AddParts() {
  struct Part {
    const char* prefix;
    BaseIconType type;
    const char* name;
    int price;
  };
  // Background "03" is entered before "00", so "00" has index 1, and the tests rely on that order.
  const Part parts[] = {
      {"user_head", BaseIconType::TYPE_USER_HEAD, "01", 0},       {"user_head", BaseIconType::TYPE_USER_HEAD, "02", 4},
      {"user_hair1", BaseIconType::TYPE_USER_HAIR1, "01", 0},     {"user_hair1", BaseIconType::TYPE_USER_HAIR1, "02", 0},
      {"user_hair1", BaseIconType::TYPE_USER_HAIR1, "03", 6},     {"user_hair2", BaseIconType::TYPE_USER_HAIR2, "01", 0},
      {"user_eyes", BaseIconType::TYPE_USER_EYES, "01", 0},       {"user_lashes", BaseIconType::TYPE_USER_LASHES, "01", 0},
      {"user_nose", BaseIconType::TYPE_USER_NOSE, "01", 0},       {"user_mouth", BaseIconType::TYPE_USER_MOUTH, "01", 0},
      {"user_ears", BaseIconType::TYPE_USER_EARS, "01", 0},       {"user_chin", BaseIconType::TYPE_USER_CHIN, "01", 0},
      {"user_collar", BaseIconType::TYPE_USER_COLLAR, "01", 0},   {"user_accessory", BaseIconType::TYPE_USER_ACCESSORY, "01", 0},
      {"user_wrinkle", BaseIconType::TYPE_USER_WRINKLE, "01", 0}, {"user_tattoo", BaseIconType::TYPE_USER_TATTOO, "01", 1},
      {"user_background", BaseIconType::TYPE_USER_BACKGROUND, "03", 0},
      {"user_background", BaseIconType::TYPE_USER_BACKGROUND, "00", 0},
  };
  for (const Part& p : parts) {
    // Gives ids such as user_head_02, the same form in which the player's owned parts are listed.
    const std::string id = std::string(p.prefix) + "_" + p.name;
    auto icon = Base::m_Icon.GetOrAdd(id);
    icon->m_Id = id;
    icon->m_Name = p.name;
    icon->m_Type = static_cast<int32_t>(p.type);
    icon->m_Price = p.price;
  }
}

std::string Tickets(int amount) {
  return R"({"rc":1,"aItem":[{"id":"500","base_id":"18","amount":")" + std::to_string(amount) + R"("}]})";
}

class AvatarEditorTest : public test_support::GameFixture {
 protected:
  // The ads controller is created before any editor opens, because the video test raises its event
  // by hand.
  AvatarEditorTest() {
    ads = platform::GameObject::Create("AdsController")->AddComponent<AdsController>();
    Data::m_UserIcon = {"user_tattoo_01"};  // the one paid part the player owns
    // The code has 28 characters: the first pair is the head, the second the hair, characters 24
    // and 25 the skin colour (here 5) and the last two the background (here "03").
    Data::m_Icon = "0101010101010101010101010503";
  }

  bool Answered() {
    driver.Step();
    const bool answered = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; });
    driver.Step();
    return answered;
  }
  // Sets the answer before Show and returns the panel after the data has arrived. It uses EXPECT
  // because ASSERT can't be used in a function that returns a value.
  UserIconPanel* Open(const std::string& answer = Tickets(5)) {
    server.SetJson("user_icon.php", answer);
    UserIconPanel* panel = UserIconPanel::Show();
    EXPECT_NE(panel, nullptr);
    EXPECT_TRUE(Answered());
    return panel;
  }
  static bool Enabled(const std::string& path) {
    return platform::FindObject(kPanel + path)->GetComponent<platform::Button>()->interactable;
  }
  // Keeps only the requests of the editor's page, without sid and rvc, in the order sent.
  std::vector<test_support::Fields> Forms() const {
    std::vector<test_support::Fields> forms;
    for (const auto& r : server.Requests())
      if (r.page == "user_icon.php") {
        test_support::Fields f;
        for (const auto& kv : r.fields)
          if (kv.first != "sid" && kv.first != "rvc") f.push_back(kv);
        forms.push_back(f);
      }
    return forms;
  }

  AdsController* ads = nullptr;
};

using Form = test_support::Fields;

TEST_F(AvatarEditorTest, TheEditorShowsThePlayersAvatarOnceItsDataArrived) {
  AddParts();
  server.SetJson("user_icon.php", R"({"rc":0,"msg":"Response.Error"})");
  UserIconPanel* panel = UserIconPanel::Show();
  ASSERT_TRUE(Answered());
  EXPECT_FLOAT_EQ(panel->GetComponent<platform::CanvasGroup>()->alpha, 0.0f) << "a refused data request keeps it hidden";
  EXPECT_FALSE(panel->GetComponent<platform::CanvasGroup>()->blocksRaycasts);

  panel = Open();
  EXPECT_FLOAT_EQ(panel->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(Forms().back(), (Form{{"do", "data"}}));
  EXPECT_EQ(panel->m_Icon, "0101010101010101010101010503");
  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "PortraitControl/UserIcon")->GetComponent<UserIcon>()->m_SkinColor, 5);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Tickets/Amount"), "5");
  // The avatar wears the tattoo, which has a price of 1, but the player owns it, so nothing is
  // due.
  EXPECT_EQ(panel->m_Price, 0);
  EXPECT_TRUE(Enabled("ConfigControl/SaveButton"));
  EXPECT_FLOAT_EQ(platform::FindObject(std::string(kPanel) + "CosmeticControl")->GetComponent<platform::CanvasGroup>()->alpha, 0);
}

TEST_F(AvatarEditorTest, ShortAndUnknownCodesSelectTheFirstEntriesAndSavingWritesAFullCode) {
  AddParts();
  // Pair "02" finds the head at index 1 and "03" the hair at index 2. The code ends before the
  // skin colour, which becomes 0, and the background is looked up as "00" and found at index 1.
  // The editor then holds a full 28-character code.
  Data::m_Icon = "020301010101010101010101";  // 24 characters, hair "03" and background by "00"
  UserIconPanel* panel = Open();
  EXPECT_EQ(panel->m_SelectHead, 1);
  EXPECT_EQ(panel->m_SelectHair, 2);
  EXPECT_EQ(panel->m_SelectSkinColor, 0);
  EXPECT_EQ(panel->m_SelectBackground, 1);
  EXPECT_EQ(panel->m_Icon, "0203010101010101010101010000");

  // No part is called "99", so head and hair fall back to index 0 and are written out as "01".
  Data::m_Icon = "99990101010101010101";  // unknown parts, too short for accessory and the rest
  panel = Open();
  EXPECT_EQ(panel->m_SelectHead, 0);
  EXPECT_EQ(panel->m_SelectHair, 0);
  EXPECT_EQ(panel->m_Icon, "0101010101010101010101010000");
  server.SetJson("user_icon.php", R"({"rc":1,"User":{"icon":"0101010101010101010101010000"}})");
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "ConfigControl/SaveButton"));
  ASSERT_TRUE(Answered());
  // The completed code is sent, not the short one the player came with.
  EXPECT_EQ(Forms().back(), (Form{{"do", "save"}, {"icon", "0101010101010101010101010000"}}));
  EXPECT_FALSE(UserIconPanel::Instance) << "saved: the editor closes";
}

TEST_F(AvatarEditorTest, ArrowsWrapAroundAndTheSkinColourCyclesThroughThirteen) {
  AddParts();
  UserIconPanel* panel = Open();
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "ConfigControl/HeadLeft"));
  EXPECT_EQ(panel->m_SelectHead, 1) << "back from the first head: the last";
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "ConfigControl/HeadRight"));
  EXPECT_EQ(panel->m_SelectHead, 0) << "on from the last head: the first";
  // Steps larger than the list must wrap as well: with three hairs, 0 - 7 = -7 leaves a remainder
  // of -1 in C++, which has to be brought back to 2.
  panel->ClickHair(-7);
  EXPECT_EQ(panel->m_SelectHair, 2);
  // Starting at 11 reaches the end quickly: the taps give 12, the last of the thirteen, then 0 and
  // 1.
  panel->m_SelectSkinColor = 11;
  std::vector<int32_t> colours;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(driver.Tap(std::string(kPanel) + "ConfigControl/SkinColorNext"));
    colours.push_back(panel->m_SelectSkinColor);
  }
  EXPECT_EQ(colours, (std::vector<int32_t>{12, 0, 1}));
  // The colour is always written with two digits, so the pairs behind it keep their places.
  EXPECT_EQ(panel->m_Icon.substr(24, 2), "01");
}

TEST_F(AvatarEditorTest, UnownedPartsHaveAPriceThatIsBoughtThroughTheApprovalBeforeSaving) {
  AddParts();
  // Nine tickets are enough for the head at 4 but not for head and hair together at 10.
  UserIconPanel* panel = Open(Tickets(9));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "ConfigControl/HeadRight"));  // 4 tickets
  EXPECT_EQ(panel->m_Price, 4);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "CosmeticControl/Name"), "UserIconPanel.Config.Head");
  // As long as something is unpaid, saving is blocked and only buying is offered.
  EXPECT_FALSE(Enabled("ConfigControl/SaveButton"));
  EXPECT_TRUE(Enabled("CosmeticControl/Button"));
  panel->ClickHair(2);  // 6 more: 10 in all, one more than held
  EXPECT_EQ(panel->m_Price, 10);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "CosmeticControl/Name"), "UserIconPanel.Config.Head, UserIconPanel.Config.Hair");
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "CosmeticControl/Button/Price"), "10");
  EXPECT_FALSE(Enabled("CosmeticControl/Button"));
  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "CosmeticControl/Button/Price")->GetComponent<platform::Text>()->color,
            (platform::Color{1, 0, 0, 1}));
  // With the tattoo unowned, three parts have to be paid. Two were listed by name; three are
  // replaced by one general text.
  Data::m_UserIcon.clear();  // the tattoo is no longer owned: three parts to buy
  panel->Refresh();
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "CosmeticControl/Name"), "UserIconPanel.Cosmetic.Elements");

  // With ten tickets the price is just enough.
  Data::m_UserIcon = {"user_tattoo_01"};
  // Opening again starts from the stored avatar, so head and hair are chosen anew. Holding exactly
  // the price of 10 is enough to buy.
  panel = Open(Tickets(10));
  panel->ClickHead(1);
  panel->ClickHair(2);
  EXPECT_TRUE(Enabled("CosmeticControl/Button"));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "CosmeticControl/Button"));
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  // The answer to the purchase lists the parts now owned and the tickets left, so the price falls
  // to 0 and saving becomes possible.
  server.SetJson("user_icon.php", R"({"rc":1,"aUserIcon":["user_tattoo_01","user_head_02","user_hair1_03"],)"
                                  R"("aItem":[{"id":"500","base_id":"18","amount":"0"}]})");
  ApprovalPanel::Instance->ApproveButtonOnClick();
  ASSERT_TRUE(Answered());
  // The purchase sends the whole new code: head "02", hair "03", and the rest as before.
  EXPECT_EQ(Forms().back(), (Form{{"do", "buy"}, {"icon", "0203010101010101010101010503"}}));
  EXPECT_EQ(panel->m_Price, 0);
  EXPECT_TRUE(Enabled("ConfigControl/SaveButton"));
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Tickets/Amount"), "0");
}

TEST_F(AvatarEditorTest, ARandomAvatarUsesOnlyFreeOrOwnedParts) {
  AddParts();
  UserIconPanel* panel = Open();
  // The draws differ from round to round, so one lucky avatar without a paid part proves little;
  // twenty are made.
  for (int round = 0; round < 20; ++round) {
    panel->ButtonRandomOnClick();
    ASSERT_EQ(panel->m_Price, 0) << panel->m_Icon;
    ASSERT_EQ(panel->m_Icon.size(), 28u);
  }
  // The draws pick in each category's available list: the last head and hair available.
  platform::random::Script({9, 9});  // clamped into each list of available parts
  panel->ButtonRandomOnClick();
  EXPECT_EQ(panel->m_SelectHead, 0) << "the paid head is not available";
  EXPECT_EQ(panel->m_SelectHair, 1);
}

TEST_F(AvatarEditorTest, EmptyCategoriesNeitherDivideByZeroNorPickFromNothing) {
  // No definitions at all: every category is empty.
  UserIconPanel* panel = Open();
  // A category without parts is written as "00". The skin colour needs no definitions and keeps
  // the player's 5.
  EXPECT_EQ(panel->m_Icon, "0000000000000000000000000500");
  // Stepping through an empty list would take a remainder by zero, and a random pick would index
  // nothing, so all of these must leave the code whole.
  panel->ClickHead(1);
  panel->ClickBackground(-1);
  panel->ButtonRandomOnClick();
  EXPECT_EQ(panel->m_Icon.size(), 28u);
  EXPECT_EQ(panel->m_Price, 0);
  EXPECT_TRUE(Enabled("ConfigControl/SaveButton"));
}

TEST_F(AvatarEditorTest, TicketVideoWaitsForItsMomentAndAWatchedVideoBringsTickets) {
  AddParts();
  // The texts aren't defined yet, so the button shows the bare key; that is enough to tell the
  // waiting state from the ready one.
  Data::m_IconTimestamp = platform::clock::Now() + std::chrono::seconds(3600 + 120 + 3);
  int others = 0;
  ads->OnRewardedVideoCompleted.AddListener([&] { ++others; });  // an earlier screen's handler
  UserIconPanel* panel = Open(Tickets(5));
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button/Text"), "UserIconPanel.Ticket.ButtonTime");
  EXPECT_FALSE(Enabled("Button"));
  Language::Add("UserIconPanel.Ticket.ButtonTime", "{0}:{1:00}:{2:00}");
  Language::Add("UserIconPanel.Ticket.ButtonTickets", "{0} for {1}");
  // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds. The half second leaves room for the next
  // frame, so the text still reads 1:02:03.
  Data::m_IconTimestamp = platform::clock::Now() + std::chrono::milliseconds(3723500);
  driver.Step();
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button/Text"), "1:02:03");
  // The frame of 3724 seconds is longer than the 3723.5 left, so the button must turn to its ready
  // state within this one step.
  driver.Step(3724.0);  // one long frame: the moment has passed
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button/Text"), "2 for 5");
  EXPECT_TRUE(Enabled("Button"));

  server.SetJson("user_icon.php", Tickets(7));
  ads->OnRewardedVideoCompleted.Invoke();  // a video watched to the end
  // Opening the editor has to remove handlers left on the event, or an earlier screen would react
  // to this video too.
  EXPECT_EQ(others, 0);
  ASSERT_TRUE(Answered());
  ASSERT_FALSE(Forms().empty());
  EXPECT_EQ(Forms().back()[0], (std::pair<std::string, std::string>("do", "ticket")));
  // Only the name of the second field is checked; its value is left open.
  EXPECT_EQ(Forms().back()[1].first, "avc");
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "UserIconPanel.Message.GainTickets");
  EXPECT_EQ(panel->m_Tickets, 7);
}

// A running event labelled "UserIcon" doubles the ticket video's numbers and marks its button;
// one that has ended, or carries other labels, does neither.
TEST_F(AvatarEditorTest, AnAvatarEventDoublesTheTicketVideoAndMarksItsButton) {
  AddParts();
  Language::Add("UserIconPanel.Ticket.ButtonTickets", "{0} for {1}");
  // The first case has the fitting label in second place, so the whole list must be searched. The
  // numbers 2 and 5 become 4 and 10 there.
  const struct {
    std::vector<std::string> labels;
    int endsIn;  // hours
    const char* button;
    bool marked;
  } cases[] = {{{"Mission.All.Normal", "UserIcon"}, 1, "4 for 10", true},
               {{"UserIcon"}, -1, "2 for 5", false},
               {{"Mission.All.Normal"}, 1, "2 for 5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto event = std::make_shared<DataEvent>();
    event->m_Id = 1;
    // Every event began two hours ago. With endsIn at -1 it ended an hour ago, so its label fits
    // but its time is over.
    event->m_TimestampStart = platform::clock::Now() - std::chrono::hours(2);
    event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(c.endsIn);
    event->m_LabelList = c.labels;
    // Each pass overwrites the event under the same key, so there is only one at a time.
    Data::m_Event[1] = event;
    UserIconPanel* panel = Open(Tickets(5));
    EXPECT_EQ(panel->m_IsEvent, c.marked);
    EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button/Text"), c.button);
    // The mark is an object of its own under the button, and without an event it must not be found
    // at all.
    EXPECT_EQ(platform::FindObject(std::string(kPanel) + "Button/EventLabel") != nullptr, c.marked);
    // The panel is closed and a frame run, so that the next pass opens a new one that looks at the
    // replaced event.
    panel->ClosePanel();
    driver.Step();
  }
}

}  // namespace

/*
 * Plays the guild panels against the sandbox's guild pages, served over HTTP on a loopback port,
 * where the raid tests use scripted answers. A test points Server at that address, founds a guild
 * and then works through the menus as a player would. The steps form a chain: gold, coins, members
 * and ranks left by one step are the starting point of the next, so their order cannot be changed
 * freely. Panels and messages are closed in between, because they would cover what is tapped next.
 */
#include <httplib.h>

#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <thread>

#include "guild/guild_admin_panel.h"
#include "guild/guild_bank_panel.h"
#include "guild/guild_buff_panel.h"
#include "guild/guild_controller.h"
#include "guild/guild_member_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_settings_panel.h"
#include "guild/guild_shop_panel.h"
#include "guild/guild_start_panel.h"
#include "guild/guild_task_panel.h"
#include "net/server.h"
#include "shell/message_panel.h"
#include "shell/yes_no_panel.h"
#include "state/helper.h"
#include "state/my_scene_manager.h"
#include "tests/guild/guild_fixture.h"
#include "tests/support/loopback_pages.h"
#include "tools/sandbox/guild_pages.h"

namespace {

// The sandbox's guild pages on a loopback port of their own, every caller being one player.
class SandboxGuilds {
 public:
  // The pages' guilds live as long as the process: each test plays an account of its own.
  explicit SandboxGuilds(int32_t account = 77) {
    // Whoever calls is taken for the one account, and any id has the name Mira and the same purse.
    // The purse is handed out as a pointer into this object, so a SandboxGuilds must stay where it
    // was built. The pages are added before the server starts.
    sandbox::AddGuildPages(pages_.Server(), pages_.Mutex(),
                           {[account](const std::string&) { return account; }, [](int32_t) { return std::string("Mira"); },
                            [this](int32_t) { return &gold_; }, nullptr});
    pages_.Start();
  }
  std::string BaseUrl() const { return pages_.BaseUrl(); }

 private:
  int32_t gold_ = 3000;  // the player's
  // Declared after gold_ and therefore destroyed before it, so the pages' server goes first and
  // the gold it points to last.
  test_support::LoopbackPages pages_;
};

// Plays account 77. A further test on this fixture would find the guild this one founded still
// there, so it would need an account of its own.
class GuildSandboxTest : public GuildTest {
 protected:
  SandboxGuilds sandbox_;
};

class GuildAdminSandboxTest : public GuildTest {
 protected:
  SandboxGuilds sandbox_{78};
};

TEST_F(GuildSandboxTest, APlayerFindsTheSampleGuildsFoundsHisOwnAndWritesItsFirstNews) {
  // The host is switched before the first panel opens, since Show already sends a request. The
  // same holds for the other sandbox tests.
  Server::SetHost(sandbox_.BaseUrl());
  GuildStartPanel::Show();
  Settle();
  ASSERT_TRUE(GuildStartPanel::Instance);
  const platform::GameObject* guilds =
      platform::FindObject("Canvas/GuildStartPanel/Panel/GuildSearchControl/List/Scrollable/Rect/Content");
  ASSERT_EQ(guilds->ChildCount(), 3u);
  EXPECT_EQ(TextAt(guilds->Child(0), "Name"), "Ironwood Traders");
  EXPECT_EQ(TextAt(guilds->Child(2), "Button1/Text"), "GuildStartPanel.Request.Closed");
  const platform::GameObject* requests =
      platform::FindObject("Canvas/GuildStartPanel/Panel/GuildRequestControl/List/Scrollable/Rect/Content");
  ASSERT_EQ(requests->ChildCount(), 1u);  // the invitation of the guild that takes applications
  EXPECT_TRUE(requests->Child(0)->TryFind("Button2")->ActiveSelf());

  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildCreationControl/NameInputField", "Hawks"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  driver.Step();
  // Founding the guild leads into the guild scene. The controller's existence is the sign that the
  // scene has been loaded; the Settle after it lets the scene's own requests finish.
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(GuildController::Instance); }));
  Settle();
  EXPECT_EQ(Data::m_GuildRank, 9);
  EXPECT_EQ(Data::m_Guild->m_Name, "Hawks");
  EXPECT_TRUE(platform::FindObject("Canvas/Panel/PanelPlus")->ActiveSelf());
  const platform::GameObject* log = platform::FindObject("Canvas/Panel/LogControl/Scrollable/Rect/Content");
  ASSERT_EQ(log->ChildCount(), 1u);
  EXPECT_THAT(TextAt(log->Child(0), "Text"), ::testing::EndsWith("Mira joined"));

  ASSERT_TRUE(driver.Tap("Canvas/Panel/PanelPlus/Button"));
  driver.Step();
  platform::FindObject("Canvas/GuildNewsPanel/Panel/InputField")->GetComponent<platform::InputField>()->SetText("Welcome!");
  ASSERT_TRUE(driver.Tap("Canvas/GuildNewsPanel/Panel/ButtonSave"));
  Settle();
  EXPECT_FALSE(GuildNewsPanel::Instance);
  const platform::GameObject* news = platform::FindObject("Canvas/Panel/NewsControl/Scrollable/Rect/Content");
  ASSERT_EQ(news->ChildCount(), 1u);
  // Two matchers leave the part between the brackets open and pin only the author in front and the
  // message behind.
  EXPECT_THAT(TextAt(news->Child(0), "Text"), ::testing::StartsWith("Mira ("));
  EXPECT_THAT(TextAt(news->Child(0), "Text"), ::testing::EndsWith(") Welcome!"));
}

TEST_F(GuildAdminSandboxTest, AFounderAcceptsAnApplicantGivesARankSetsTheTaxDonatesAndFinallyDissolvesTheGuild) {
  Server::SetHost(sandbox_.BaseUrl());
  // Must be the account given to sandbox_: further down the admin panel is opened for 78, the
  // player's own id, to dissolve the guild.
  Data::m_Id = 78;
  GuildStartPanel::Show();
  Settle();
  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildCreationControl/NameInputField", "Falcons"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  driver.Step();
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(GuildController::Instance); }));
  Settle();

  // The members: the founder, an application and an invitation of the sample players.
  ASSERT_TRUE(driver.Tap("Canvas/MenuMembers"));
  Settle();
  const char* members = "Canvas/GuildMemberPanel/Panel/MemberControl/List/Scrollable/Rect/Content";
  const char* requests = "Canvas/GuildMemberPanel/Panel/RequestControl/List/Scrollable/Rect/Content";
  ASSERT_EQ(platform::FindObject(members)->ChildCount(), 1u);
  ASSERT_EQ(platform::FindObject(requests)->ChildCount(), 2u);
  EXPECT_EQ(TextAt(platform::FindObject(requests)->Child(0), "Name"), "Edda");
  // Accepting moves the application to the members: one member and two requests become two members
  // and one request.
  ButtonAt(platform::FindObject(requests)->Child(0), "Button2")->onClick.Invoke();  // accept
  Settle();
  ASSERT_EQ(platform::FindObject(members)->ChildCount(), 2u);
  EXPECT_EQ(platform::FindObject(requests)->ChildCount(), 1u);
  ASSERT_EQ(Data::m_GuildMember.size(), 2u);
  // The founder stands at index 0 and the accepted player follows. Her id is read from the answer
  // because the sandbox assigns it.
  const int64_t edda = Data::m_GuildMember[1]->m_Id;

  // Her profile as the profile panel loads it, then a rank for her.
  Data::m_UserInfo->m_Id = static_cast<int32_t>(edda);
  // The admin panel is opened here without the profile panel, so the test fills in the profile by
  // hand.
  Data::m_UserInfo->m_Name = "Edda";
  Data::m_UserInfo->m_GuildRank = 1;
  GuildAdminPanel::Show(edda);
  driver.Step();
  platform::FindObject("Canvas/GuildAdminPanel/Panel/RankControl/Rank5")->GetComponent<platform::Toggle>()->SetIsOn(true);
  ASSERT_TRUE(driver.Tap("Canvas/GuildAdminPanel/Panel/RankControl/Button"));
  Settle();
  EXPECT_FALSE(GuildAdminPanel::Instance);
  EXPECT_EQ(Data::m_GuildMember[1]->m_Rank, 5);
  // The message and the member panel lie over the scene and would keep the next tap from reaching
  // the menu.
  MessagePanel::Instance->ClosePanel();
  GuildMemberPanel::Instance->ClosePanel();
  Settle();

  // The tax.
  ASSERT_TRUE(driver.Tap("Canvas/MenuSettings"));
  Settle();
  GuildSettingsPanel::Instance->ClickChangeTax(12);
  ASSERT_TRUE(driver.Tap("Canvas/GuildSettingsPanel/Panel/TaxControl/Button"));
  Settle();
  EXPECT_EQ(Data::m_Guild->m_Tax, 12);
  MessagePanel::Instance->ClosePanel();
  GuildSettingsPanel::Instance->ClosePanel();

  // A donation of 1000 of the player's 3000 gold: 20 guild coins more.
  platform::FindObject("Canvas/BottomMenu")->Child(2)->GetComponent<platform::Button>()->onClick.Invoke();
  Settle();
  ASSERT_TRUE(GuildBankPanel::Instance);
  EXPECT_EQ(Data::m_Gold, 3000);
  // The clicks add up: twice 500 makes the donation of 1000.
  GuildBankPanel::Instance->ClickDonation(500);
  GuildBankPanel::Instance->ClickDonation(500);
  ASSERT_TRUE(driver.Tap("Canvas/GuildBankPanel/Panel/DonationControl/Button"));
  // The tap on the donation button only raises the question; the approval is what carries it out.
  YesNoPanel::Instance->ApproveButtonOnClick();
  Settle();
  EXPECT_EQ(Data::m_Gold, 2000);
  // 1000 gold bring 20 coins, one for every 50, so 400 become 420. The guild's 61000 include the
  // 1000 just given.
  EXPECT_EQ(Data::m_GuildCoins, 420);  // 400 held from the start
  EXPECT_EQ(Data::m_Guild->m_Gold, 61000);
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildBankPanel/Panel/MemberControl/List/Scrollable/Rect/Content")->Child(0), "Gold"),
            "1.000");
  GuildBankPanel::Instance->ClosePanel();

  // The leader cannot leave while a member stays; he dissolves the guild.
  ASSERT_TRUE(driver.Tap("Canvas/MenuMembers"));
  Settle();
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberPanel/Panel/Button"));
  YesNoPanel::Instance->ApproveButtonOnClick();
  Settle();
  // Still in the guild scene: leaving was refused because Edda is a member. The refusal's message
  // has to be closed before going on.
  EXPECT_EQ(platform::SceneName(), "Guild");
  MessagePanel::Instance->ClosePanel();
  // Now the leader's own profile, with the top rank 9, takes the place of Edda's.
  Data::m_UserInfo->m_Id = 78;
  Data::m_UserInfo->m_GuildRank = 9;
  GuildAdminPanel::Show(78);
  driver.Step();
  // Dissolving asks no yes-or-no question. The toggle takes that part, so it is set and given a
  // frame before the button is tapped.
  platform::FindObject("Canvas/GuildAdminPanel/Panel/DeleteControl/Toggle")->GetComponent<platform::Toggle>()->SetIsOn(true);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/GuildAdminPanel/Panel/DeleteControl/Button"));
  Settle();
  EXPECT_EQ(platform::SceneName(), "Main");
  EXPECT_EQ(Data::m_GuildId, 0);
}

class GuildEconomySandboxTest : public GuildTest {
 protected:
  // Account 79, so that neither the guild of 77 nor the one 78 founded and dissolved plays a part
  // here.
  SandboxGuilds sandbox_{79};
};

TEST_F(GuildEconomySandboxTest, AFoundersGuildStartsABuffBuysInItsShopAndShowsItsWeek) {
  Server::SetHost(sandbox_.BaseUrl());
  GuildStartPanel::Show();
  Settle();
  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildCreationControl/NameInputField", "Falcons"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  driver.Step();
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(GuildController::Instance); }));
  Settle();

  ASSERT_TRUE(driver.Tap("Canvas/MenuBuffs"));
  Settle();
  ASSERT_TRUE(GuildBuffPanel::Instance);
  // No buff has been selected by the test, so this starts the one the panel chose on opening,
  // which is 101.
  ASSERT_TRUE(driver.Tap("Canvas/GuildBuffPanel/Panel/BuffControl/Button"));
  Settle();
  EXPECT_TRUE(GuildBuffPanel::IsRunning(*Helper::GetBuff(101)));
  EXPECT_EQ(Data::m_Guild->m_Gold, 40000);
  GuildBuffPanel::Instance->SetSelection(102);  // one buff at a time at level 1
  EXPECT_FALSE(ButtonAt(platform::FindObject("Canvas/GuildBuffPanel/Panel/BuffControl"), "Button")->interactable);
  GuildBuffPanel::Instance->ClosePanel();

  platform::FindObject("Canvas/BottomMenu")->Child(3)->GetComponent<platform::Button>()->onClick.Invoke();
  Settle();
  ASSERT_TRUE(GuildShopPanel::Instance);
  const platform::GameObject* offers = platform::FindObject("Canvas/GuildShopPanel/Panel/OfferControl");
  ASSERT_EQ(offers->ChildCount(), 7u);
  EXPECT_TRUE(ButtonAt(offers->Child(0), "Button")->interactable);
  EXPECT_FALSE(ButtonAt(offers->Child(2), "Button")->interactable);  // from guild level 10
  EXPECT_TRUE(ButtonAt(platform::FindObject("Canvas/GuildShopPanel/Panel/InfoControl"), "Button")->interactable);
  // The coins are noted before the purchase, so the check tests the price of 30 and not the amount
  // held at the start.
  const int32_t coins = Data::m_GuildCoins;
  ButtonAt(offers->Child(0), "Button")->onClick.Invoke();
  Settle();
  EXPECT_EQ(Data::m_GuildCoins, coins - 30);
  // The offers are looked up anew instead of through the pointer from before, as the purchase may
  // have rebuilt the panel's rows.
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildShopPanel/Panel/OfferControl")->Child(0), "Button/Text"),
            "GuildShopPanel.Offer.Sold");
  GuildShopPanel::Instance->ClosePanel();

  ASSERT_TRUE(driver.Tap("Canvas/MenuTasks"));
  Settle();
  ASSERT_TRUE(GuildTaskPanel::Instance);
  // A week other than 0 shows that the task data has arrived from the sandbox; its number is left
  // open.
  EXPECT_NE(Data::m_GuildTask->m_Week, 0);
  EXPECT_EQ(platform::FindObject("Canvas/GuildTaskPanel/Panel/Tasks")->ChildCount(), 5u);
}

}  // namespace

/*
 * Plays one guild raid session through the client's panels against the sandbox's pages, served
 * over HTTP on a loopback port rather than from canned answers. SandboxRaids holds the server
 * side, and the fixture fills the local tables that the panels read. The single test is a chain in
 * which a guild is founded, a raid summoned, the boss attacked and a schedule saved. Each stage
 * needs the state left by the one before, so its steps cannot be reordered.
 */
#include <httplib.h>

#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <thread>

#include "guild/guild_raid_panel.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/raid_attack_panel.h"
#include "guild/raid_hero_panel.h"
#include "guild/raid_panel.h"
#include "heroes/hero_selection_element.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "state/base.h"
#include "tests/guild/guild_fixture.h"
#include "tests/support/loopback_pages.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/raid_pages.h"
#include "tools/sandbox/world.h"

namespace {

constexpr int32_t kPlayer = 78;

// The sandbox's guild and raid pages on a loopback port of their own, every caller being one
// player who owns the free hero 501, Brannoc.
class SandboxRaids {
 public:
  SandboxRaids() {
    // Ignores who is calling: every request is taken as coming from kPlayer, so no login is
    // needed.
    const auto account = [](const std::string&) { return kPlayer; };
    const auto name = [](int32_t) { return std::string("Mira"); };
    sandbox::AddGuildPages(pages_.Server(), pages_.Mutex(), {account, name, nullptr, nullptr});
    // The raid pages ask the sandbox's guild functions for guild, rank and level, so a guild
    // founded through the guild pages is the one they see. Both sets share one mutex for that
    // state.
    sandbox::AddRaidPages(pages_.Server(), pages_.Mutex(),
                          {account, name, sandbox::GuildOf, sandbox::GuildRankOf, sandbox::GuildLevelOf,
                           [](int32_t, int64_t hero) { return hero == 501; },
                           [](int32_t, int64_t) { return std::string("Brannoc"); }});
    // Started last, so that both sets of pages are in place before the first request can arrive.
    pages_.Start();
  }
  std::string BaseUrl() const { return pages_.BaseUrl(); }

 private:
  test_support::LoopbackPages pages_;
};

class RaidSandboxTest : public GuildTest {
 protected:
  RaidSandboxTest() {
    for (const auto& [key, text] : sandbox::EnglishTexts()) Language::Add(key, text);
    // The client's raid table is copied from the sandbox's own list, so that both sides agree on
    // ids, levels and gold.
    for (const sandbox::SampleRaid& r : sandbox::Raids()) {
      auto raid = Base::m_Raid.GetOrAdd(r.id);
      raid->m_Id = r.id;
      raid->m_Level = r.level;
      raid->m_Gold = r.gold;
    }
    auto hero = std::make_shared<DataHero>();
    // Has to be 501, the only id the ownership check in SandboxRaids accepts.
    hero->m_Id = 501;
    hero->m_Name = "Brannoc";
    hero->m_Level = 4;
    Data::m_Hero[501] = hero;
  }
  // Built before the constructor body runs and destroyed before the GuildTest base, so the pages
  // never outlive the base fixture.
  SandboxRaids sandbox_;
};

TEST_F(RaidSandboxTest, ANewGuildSummonsTheTrollAttacksItAndKeepsASchedule) {
  // Must come before the first request, since it points the client at the sandbox's port.
  Server::SetHost(sandbox_.BaseUrl());
  // The callback does nothing; the outcome is read from Data, where the founder's rank appears as
  // 9.
  RequestFactory::GuildCreate(platform::Unowned([](bool) {}), "Ravens");
  Settle();
  ASSERT_EQ(Data::m_GuildRank, 9);

  GuildRaidPanel::Show();
  Settle();
  ASSERT_TRUE(GuildRaidPanel::Instance);
  const platform::GameObject* rows =
      platform::FindObject("Canvas/GuildRaidPanel/Panel/ListControl/List/Scrollable/Rect/Content");
  ASSERT_EQ(rows->ChildCount(), 3u);
  EXPECT_EQ(TextAt(rows->Child(2), "Name"), "Cave Troll");
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildRaidPanel/Panel/RaidControl"), "Summon"), "3 (23:59:59)");

  // No row is tapped first, and the raid that gets summoned is the Cave Troll of the last row.
  ASSERT_TRUE(driver.Tap("Canvas/GuildRaidPanel/Panel/RaidControl/Button"));
  // Settled twice because one tap sets off two stages: the summon, then the raid panel that takes
  // this panel's place.
  Settle();
  Settle();
  ASSERT_TRUE(RaidPanel::Instance);
  EXPECT_FALSE(GuildRaidPanel::Instance);
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/RaidPanel/Panel/RaidControl"), "Life/Value"), "100.0%");
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/RaidPanel/Panel/RaidControl"), "Attack"), "3");

  ASSERT_TRUE(driver.Tap("Canvas/RaidPanel/Panel/Button"));
  driver.Step();
  ASSERT_TRUE(RaidHeroPanel::Instance);
  // The hero has to be picked before the attack button is tapped.
  RaidHeroPanel::Instance->m_Heroes.at(0)->OnClick();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/RaidHeroPanel/Panel/HeroControl/Button"));
  Settle();
  ASSERT_TRUE(RaidAttackPanel::Instance);
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/RaidAttackPanel/Panel/RaidControl"), "AttackSum"), "750 damage");
  // Only the start of the log is compared. The first hit makes up 400 of the 750 damage; the rest
  // comes later in the fight.
  EXPECT_THAT(TextAt(platform::FindObject("Canvas/RaidAttackPanel/Panel/LogControl"), "Scrollable/Rect/Text"),
              ::testing::StartsWith("The boss attacks\nBrannoc hits Cave Troll for 400\n"));
  // The hero the fight names is the one listed, once.
  const platform::GameObject* heroes = platform::FindObject("Canvas/RaidAttackPanel/Panel/HeroControl");
  ASSERT_EQ(heroes->ChildCount(), 1u);
  EXPECT_EQ(TextAt(heroes->Child(0), "Name"), "Brannoc");
  EXPECT_EQ(TextAt(heroes->Child(0), "Level/Text"), "4");
  // This list belongs to the raid panel underneath, which the attack has already brought up to
  // date: one player ranked, and attacks down from 3 to 2.
  const platform::GameObject* ranking = platform::FindObject("Canvas/RaidPanel/Panel/List/Scrollable/Rect/Content");
  ASSERT_EQ(ranking->ChildCount(), 1u);
  EXPECT_EQ(TextAt(ranking->Child(0), "Name"), "Mira");
  EXPECT_EQ(TextAt(ranking->Child(0), "Percentage"), "3.8%");
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/RaidPanel/Panel/RaidControl"), "Attack"), "2");

  // Closed first, because the next tap is meant for the raid panel below it.
  RaidAttackPanel::Instance->ClosePanel();
  ASSERT_TRUE(driver.Tap("Canvas/RaidPanel/Panel/ButtonRaidPlan"));
  Settle();
  ASSERT_TRUE(GuildRaidPlanPanel::Instance);
  ASSERT_TRUE(driver.Tap("Canvas/GuildRaidPlanPanel/Panel/Plan2/Active"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildRaidPlanPanel/Panel/Plan2/Control/Time/Prev"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildRaidPlanPanel/Panel/Plan2/Button"));
  Settle();
  // Asserted before the lookups by [2], which would insert an empty entry for a missing plan and
  // then dereference it.
  ASSERT_EQ(Data::m_GuildRaidPlan.count(2), 1u);
  // Minutes since midnight: 17 * 60 + 30 = 1050, shown below as 17:30.
  EXPECT_EQ(Data::m_GuildRaidPlan[2]->m_TimeStart, 1050);
  EXPECT_TRUE(Data::m_GuildRaidPlan[2]->m_Active);
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildRaidPlanPanel/Panel/Plan2/Control"), "Time"), "17:30");
}

}  // namespace

/*
 * Sends the game's requests to the sandbox and checks after each that the purse changed by exactly
 * the expected amount. Both tests run a table of cases: a case sends its request, its change is
 * added to a running expectation, and the main page is then fetched to compare. The answers fill
 * the global Data and Base, so StartAsDemo has to come before anything is read from them. The
 * cases share one player and build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/request_factory.h"
#include "platform/engine/clock.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "tests/support/sandbox_fixture.h"

// The sample player's one purse across the sandbox's pages: what a page charges is priced by the
// world's definitions, and the next answer of any other page shows the same gold, diamonds and
// items.
namespace {

using Page = std::function<void(RequestFactory::Callback)>;

class SandboxEconomyTest : public test_support::SandboxGameFixture {
 protected:
  // A new player's start fetches the world's definitions; then the sample player signs in.
  bool StartAsDemo() {
    if (!StartAsNewPlayer()) return false;
    const bool signedIn = Send([](RequestFactory::Callback done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); });
    // The name is checked as well, since the new player's start has already filled Data and a
    // sign-in must have replaced that player.
    return signedIn && Data::m_Name == "demo";
  }

  // The purse and the held items, as the main page answers them.
  struct Purse {
    int32_t gold = 0, cash = 0;
    std::map<int32_t, int32_t> items;
  };
  Purse PurseOnMainPage(const std::vector<int32_t>& bases) {
    // Main is fetched first, so the figures read below come from that answer and not from the page
    // just tested. EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(Send([](RequestFactory::Callback done) { RequestFactory::Main(std::move(done)); }));
    Purse purse{Data::m_Gold, Data::m_Cash, {}};
    // Every base asked for gets an entry, even at amount 0, so two purses taken with the same list
    // have the same keys.
    for (int32_t base : bases) purse.items[base] = Helper::GetItemAmount(base);
    return purse;
  }

  static std::shared_ptr<DataHero> HeroNamed(const std::string& name) {
    for (const auto& [id, hero] : Data::m_Hero)
      if (hero && hero->m_Name == name) return hero;
    return nullptr;
  }
};

constexpr int32_t kMissionTickets = 12, kSkillTickets = 14, kUpgradeTickets = 16, kPortraitTickets = 18, kMercenaryStones = 41;

TEST_F(SandboxEconomyTest, EveryPurchaseIsPricedByTheDefinitionsAndShowsOnAnotherPage) {
  ASSERT_TRUE(StartAsDemo());
  const auto astrid = HeroNamed("Astrid"), dara = HeroNamed("Dara"), brann = HeroNamed("Brann");
  ASSERT_TRUE(astrid && dara && brann);
  const auto slot = Base::GetBaseCosts(2, Data::m_HeroSlot + 1);
  const auto knight = Base::m_Hero.Find(11);
  const auto portrait = Base::m_HeroIcon.Find(11);
  ASSERT_TRUE(slot && knight && portrait);
  const int64_t astridId = astrid->m_Id, daraId = dara->m_Id, brannId = brann->m_Id;
  ASSERT_EQ(Data::m_Mission.size(), 1u);  // an hour to go
  const int64_t missionId = Data::m_Mission.begin()->first;
  const auto mission = Base::m_Mission.Find(Data::m_Mission.begin()->second->m_BaseId);
  ASSERT_TRUE(mission && mission->m_RewardId == 1);  // paid in gold

  // Send has to return the value of granted. A refused case leaves its changes at the defaults,
  // which also proves that a refusal costs nothing.
  struct Case {
    const char* what;
    Page page;
    bool granted;
    int32_t gold = 0, cash = 0;                 // the change of the purse
    std::map<int32_t, int32_t> items = {};      // and of the items
  };
  // The order counts: the mercenary is refused only once he is hired, and Dara's first slot must
  // hold 301 before 302 is refused. The mission has up to 3600 s left, and 3600 / 240 = 15
  // tickets; as a part counts in full, it stays 15 while more than 3360 s remain, so a few seconds
  // spent on earlier cases do not change it. Prices from the definitions are read when the table
  // is built, the lambdas' arguments when a case runs.
  const Case cases[] = {
      {"a hero slot at its row's price", [&](auto done) { RequestFactory::HeroSlot(std::move(done), Data::m_HeroSlot + 1); }, true,
       -slot->m_Gold, -slot->m_Cash},
      {"a knight at his diamond price", [&](auto done) { RequestFactory::HeroHire(std::move(done), 11); }, true, 0, -knight->m_Cash},
      {"the mercenary for a stone", [](auto done) { RequestFactory::MercHire(std::move(done)); }, true, 0, 0, {{kMercenaryStones, -1}}},
      {"the mercenary while he is hired", [](auto done) { RequestFactory::MercHire(std::move(done)); }, false},
      {"a first duel skill, chosen for free", [&](auto done) { RequestFactory::HeroSkill(std::move(done), "change1", daraId, 301); },
       true},
      {"a skill of another class", [&](auto done) { RequestFactory::HeroSkill(std::move(done), "change11", daraId, 1111); }, false},
      {"another skill for a slot the lowest quality has chosen",
       [&](auto done) { RequestFactory::HeroSkill(std::move(done), "change1", daraId, 302); }, false},
      {"the second duel slot below the third quality",
       [&](auto done) { RequestFactory::HeroSkill(std::move(done), "change2", daraId, 302); }, false},
      {"a duel skill from level 3: a ticket and 4 diamonds",
       [&](auto done) { RequestFactory::HeroSkill(std::move(done), "upgrade1", astridId, 101); }, true, 0, -4, {{kSkillTickets, -1}}},
      {"a dungeon skill from level 2: a ticket and 1500 gold",
       [&](auto done) { RequestFactory::HeroSkill(std::move(done), "upgrade11", astridId, 1111); }, true, -1500, 0,
       {{kSkillTickets, -1}}},
      {"a skill the slot does not hold", [&](auto done) { RequestFactory::HeroSkill(std::move(done), "upgrade1", astridId, 102); },
       false},
      {"a portrait at its ticket price", [&](auto done) { RequestFactory::HeroOptic(std::move(done), astridId, 11); }, true, 0, 0,
       {{kPortraitTickets, -portrait->m_Costs}}},
      {"a portrait of another attack", [&](auto done) { RequestFactory::HeroOptic(std::move(done), astridId, 12); }, false},
      {"healing a hero who is whole", [&](auto done) { RequestFactory::HeroHeal(std::move(done), astridId, 1); }, false},
      {"speeding the hour's mission up: a ticket for every 240 s begun",
       [&](auto done) { RequestFactory::MissionDone(std::move(done), missionId, true); }, true, mission->m_RewardAmount, 0,
       {{kMissionTickets, -15}}},
      {"a craftsman the player has already", [](auto done) { RequestFactory::ArtisanActivate(std::move(done), 3); }, false},
      {"an upgrade below its level", [&](auto done) { RequestFactory::HeroUpgrade(std::move(done), astridId); }, false},
      {"the first upgrade: 5 tickets and 100 diamonds", [&](auto done) { RequestFactory::HeroUpgrade(std::move(done), brannId); },
       true, 0, -100, {{kUpgradeTickets, -5}}},
  };
  // A base that appears in a case's items must be listed here; otherwise expected gains a key that
  // shown lacks, and the maps differ.
  const std::vector<int32_t> tracked = {kMissionTickets, kSkillTickets, kUpgradeTickets, kPortraitTickets, kMercenaryStones};
  Purse expected = PurseOnMainPage(tracked);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.page), c.granted);
    // The expectation is never set back to what was shown, so one wrong price also fails the cases
    // after it.
    expected.gold += c.gold;
    expected.cash += c.cash;
    for (const auto& [base, by] : c.items) expected.items[base] += by;
    const Purse shown = PurseOnMainPage(tracked);
    EXPECT_EQ(shown.gold, expected.gold);
    EXPECT_EQ(shown.cash, expected.cash);
    EXPECT_EQ(shown.items, expected.items);
  }

  // What the pages granted stays with the records.
  EXPECT_GT(Data::m_MercTimestamp, platform::clock::Now());
  ASSERT_TRUE(HeroNamed("Dara") && HeroNamed("Astrid") && HeroNamed("Brann"));
  EXPECT_EQ(HeroNamed("Dara")->m_SkillId1, 301);
  EXPECT_EQ(HeroNamed("Astrid")->m_SkillLevel1, 4);
  EXPECT_EQ(HeroNamed("Astrid")->m_SkillLevel11, 3);
  EXPECT_EQ(HeroNamed("Astrid")->m_IconId, 11);
  EXPECT_EQ(HeroNamed("Brann")->m_BaseId, 11);
  EXPECT_EQ(HeroNamed("Brann")->m_Level, 12);
  EXPECT_EQ(HeroNamed("Brann")->m_Life, HeroNamed("Brann")->m_LifeMax);
  // Two heroes have base 11 in the end: the knight hired above and Brann, whose upgrade gave him
  // that base.
  int32_t knights = 0;
  for (const auto& [id, hero] : Data::m_Hero) knights += hero && hero->m_BaseId == 11 ? 1 : 0;
  EXPECT_EQ(knights, 2);
  // The skill list brings the levels of every skill the hero has had.
  ASSERT_TRUE(Send([&](auto done) { RequestFactory::HeroSkillList(std::move(done), astridId); }));
  EXPECT_EQ(Data::m_HeroSkill[101], 4);
  EXPECT_EQ(Data::m_HeroSkill[1111], 3);
}

TEST_F(SandboxEconomyTest, AnEndedSalePaysItsPriceLessTheGuildsTaxAndACancelledOneGivesTheItemsBack) {
  ASSERT_TRUE(StartAsDemo());
  ASSERT_NE(Data::m_GuildId, 0);
  ASSERT_TRUE(Send([](auto done) { RequestFactory::Guild(std::move(done), true, false, false); }));
  const int32_t tax = Data::m_Guild->m_Tax;
  // With no tax the paid price would equal the asked one, and a tax left out would go unnoticed.
  ASSERT_GT(tax, 0);
  const auto ore = Base::m_Item.Find(101);
  ASSERT_TRUE(ore);
  // Searches Data::m_Sell anew at each call and gives the first sale of that base, so the result
  // is clear only while a single sale of the base is listed.
  const auto saleOf = [](int32_t base) -> std::shared_ptr<DataItem> {
    for (const auto& [id, sale] : Data::m_Sell)
      if (sale && sale->m_BaseId == base) return sale;
    return nullptr;
  };
  // Rounds the tax up to whole gold: at 5 percent a price of 50 gives (250 + 99) / 100 = 3, a
  // price of 40 exactly 2.
  const auto taxOn = [tax](int32_t price) { return (price * tax + 99) / 100; };
  const auto wood = saleOf(102), running = saleOf(101);
  ASSERT_TRUE(wood && running);
  ASSERT_LE(wood->m_Timestamp, platform::clock::Now());

  // A new sale of one piece of ore at half its value, over in a second.
  const int32_t halfPrice = (ore->m_ValueGold + 1) / 2;
  // The result of act tells whether the step went as it should, so a refusal is written as !Send.
  // There is no field for diamonds, and the loop does not compare them.
  struct Case {
    const char* what;
    std::function<bool()> act;
    int32_t gold = 0;
    std::map<int32_t, int32_t> items = {};
  };
  const int64_t woodId = wood->m_Id, runningId = running->m_Id, runningAmount = running->m_Amount;
  // The running ore sale has to be cancelled before the new one starts, or saleOf(101) could
  // return the old one.
  const Case cases[] = {
      {"the ended sale pays its price less the tax",
       [&] { return Send([&](auto done) { RequestFactory::SellDone(std::move(done), woodId); }); }, wood->m_PriceGold - taxOn(wood->m_PriceGold)},
      {"a running sale cannot be collected",
       [&] { return !Send([&](auto done) { RequestFactory::SellDone(std::move(done), runningId); }); }},
      {"a cancelled sale gives its items back",
       [&] { return Send([&](auto done) { RequestFactory::SellCancel(std::move(done), runningId); }); }, 0,
       {{101, static_cast<int32_t>(runningAmount)}}},
      {"a sale takes the items out of storage at the chosen price",
       [&] {
         // The 50 asks for half the value; halfPrice rounds up, so a value of 7 gives (7 + 1) / 2
         // = 4.
         const bool started = Send([](auto done) { RequestFactory::SellStart(std::move(done), true, 101, 1, 50); });
         const auto sale = saleOf(101);
         return started && sale && sale->m_PriceGold == halfPrice && sale->m_Amount == 1;
       },
       0, {{101, -1}}},
      {"once over, it pays too",
       [&] {
         // The sale lasts a second; the 200 ms on top keep the request from coming too early.
         std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the sandbox runs on the wall clock
         const auto sale = saleOf(101);
         return sale && Send([&](auto done) { RequestFactory::SellDone(std::move(done), sale->m_Id); });
       },
       halfPrice - taxOn(halfPrice)},
      {"more than is held is refused",
       [&] { return !Send([](auto done) { RequestFactory::SellStart(std::move(done), true, 101, 1000, 100); }); }},
  };
  Purse expected = PurseOnMainPage({101, 102});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.act());
    expected.gold += c.gold;
    for (const auto& [base, by] : c.items) expected.items[base] += by;
    const Purse shown = PurseOnMainPage({101, 102});
    EXPECT_EQ(shown.gold, expected.gold);
    EXPECT_EQ(shown.items, expected.items);
  }
  // The wood and the new ore sale were collected and the old ore sale cancelled; the refused start
  // must leave no record behind.
  EXPECT_TRUE(Data::m_Sell.empty());
}

}  // namespace

/*
 * Loads the guild shop panel from canned JSON answers and checks what its rows and refresh button
 * show and which requests it sends. ShopAnswer builds the shop payload, the fixture registers the
 * texts and items it refers to, and Open shows the panel and lets the load finish. An answer has
 * to be set before the frames that deliver it run, and rows can be looked up only once that load
 * has built them. Requests are read back from the server by page name, so the list's own ask is
 * counted along with what follows.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <string>

#include "ads/ads_controller.h"
#include "guild/guild_shop_panel.h"
#include "platform/engine/clock.h"
#include "state/base.h"
#include "tests/guild/guild_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Key;
using ::testing::Pair;
using test_support::Fields;

constexpr const char* kPanel = "Canvas/GuildShopPanel";
constexpr const char* kRows = "Canvas/GuildShopPanel/Panel/OfferControl";
constexpr const char* kInfo = "Canvas/GuildShopPanel/Panel/InfoControl";

// Seven offers of item 1001 (level 3) and 1002 (no level); offer 2 and 3 are sold.
std::string ShopAnswer(int guildLevel, int shopSeconds) {
  // The shop time is given in seconds relative to now: -60 stands for offers a minute old, -5 *
  // 3600 for offers five hours old, 0 for new ones.
  return R"({"rc":1,"Guild":{"id":1,"level":)" + std::to_string(guildLevel) + R"(,"shop_ts":)" + std::to_string(shopSeconds) +
         R"(},"aGuildShop":[
    {"base_id":1001,"amount":0,"price":1500,"sold":0},{"base_id":1002,"amount":5,"price":20,"sold":1},
    {"base_id":1002,"amount":5,"price":20,"sold":1},{"base_id":1002,"amount":1,"price":30,"sold":0},
    {"base_id":1002,"amount":1,"price":30,"sold":0},{"base_id":1002,"amount":1,"price":30,"sold":0},
    {"base_id":1002,"amount":1,"price":30,"sold":0}]})";
}

class GuildShopTest : public GuildTest {
 protected:
  // A key without a text comes out as the key itself, which is why some captions below are
  // expected as plain keys such as GuildShopPanel.Offer.Sold.
  GuildShopTest() {
    Language::Add("BaseItem:1001", "Sword");
    Language::Add("BaseItem:1002", "Herb");
    Language::Add("GuildShopPanel.Offer.Available", "From level {0}");
    Language::Add("GuildShopPanel.Info.Timer", "{0:00}:{1:00}:{2:00}");
    Language::Add("RecipePanel.Crafting.RandomAttributes", "{0} random attributes");
    // GetOrAdd makes the entry that Find on the next line dereferences, so the order matters. Item
    // 1002 gets no level here, and the hidden Level line of its rows depends on that.
    Base::m_Item.GetOrAdd(1001)->m_Level = 3;
    Base::m_Item.Find(1001)->m_Quality = 2;
    ads = platform::GameObject::Create("AdsController")->AddComponent<AdsController>();
  }
  GuildShopPanel* Open(const std::string& answer) {
    server.SetJson("guild_shop.php", answer);
    GuildShopPanel* panel = GuildShopPanel::Show();
    EXPECT_NE(panel, nullptr);
    Settle();
    return panel;
  }
  static const platform::GameObject* Row(size_t i) { return platform::FindObject(kRows)->Child(i); }
  static bool On(const platform::GameObject* row, const char* path) { return row->TryFind(path)->ActiveSelf(); }
  static platform::Button* Refresh() { return ButtonAt(platform::FindObject(kInfo), "Button"); }

  AdsController* ads = nullptr;
};

TEST_F(GuildShopTest, OffersFollowTheGuildLevelThenTheSoldMark) {
  Data::m_NewGuildShop = true;
  GuildShopPanel::Show();
  EXPECT_EQ(platform::FindObject(kPanel)->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  // Set only after Show, so that the alpha check above sees the panel while it is still waiting
  // for its offers.
  server.SetJson("guild_shop.php", ShopAnswer(9, -60));
  Settle();
  EXPECT_FALSE(Data::m_NewGuildShop);
  EXPECT_EQ(platform::FindObject(kPanel)->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  ASSERT_EQ(platform::FindObject(kRows)->ChildCount(), 7u);
  // The guild is at level 9, one short of the 10 that the third offer needs, so the second row can
  // show its sold mark while the third shows its level.
  const struct {
    size_t row;
    std::string caption;  // "-" when the price is shown instead
    std::string coins;
    bool tappable;
  } cases[] = {{0, "-", "1.500", true},
               {1, "GuildShopPanel.Offer.Sold", "-", false},
               {2, "From level 10", "-", false},  // sold too, but the level comes first
               {3, "From level 20", "-", false},
               {6, "From level 50", "-", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const platform::GameObject* row = Row(c.row);
    // A hidden widget reads as "-", so a row that showed both caption and price, or neither, would
    // fail one of these two checks.
    EXPECT_EQ(On(row, "Button/Text") ? TextAt(row, "Button/Text") : "-", c.caption);
    EXPECT_EQ(On(row, "Button/Coins") ? TextAt(row, "Button/Coins") : "-", c.coins);
    EXPECT_EQ(ButtonAt(row, "Button")->interactable, c.tappable);
  }
  // Amount 0: the name with the random-attributes line; a level only for an item that has one.
  EXPECT_EQ(TextAt(Row(0), "Name"), "Sword");
  EXPECT_EQ(TextAt(Row(0), "Info"), "3 random attributes");
  EXPECT_EQ(TextAt(Row(0), "Level"), "Level 3");
  EXPECT_EQ(TextAt(Row(1), "Name"), "5 Herb");
  EXPECT_FALSE(On(Row(1), "Info"));
  EXPECT_FALSE(On(Row(1), "Level"));
}

TEST_F(GuildShopTest, ABuyableOfferIsBoughtByItsPositionWithTheAdCode) {
  // Level 50 is what the last offer needs, so no row is held back by its level and only the sold
  // marks remain.
  Open(ShopAnswer(50, -60));
  // Purchase and list share one page, so the answer to the purchase is set under the same name.
  server.SetJson("guild_shop.php", ShopAnswer(50, -60));
  ButtonAt(Row(3), "Button")->onClick.Invoke();
  Settle();
  const auto sent = Sent("guild_shop.php");
  ASSERT_EQ(sent.size(), 2u);
  // The fields in their order: the list's ask, then the purchase of the fourth offer.
  EXPECT_THAT(Own(sent[0]), ElementsAre(Pair("ads", "0"), Pair("id", "0"), Key("avc")));
  // The position counts from 1, so child 3 goes out as 4, and 0 is left for a request that buys
  // nothing. Rows 3 to 6 hold identical offers; only the position tells them apart.
  EXPECT_THAT(Own(sent[1]), ElementsAre(Pair("ads", "0"), Pair("id", "4"), Key("avc")));
}

TEST_F(GuildShopTest, TheRefreshIsDueOnlyAfterFourHoursAndCountsDownUntilThen) {
  Open(ShopAnswer(9, -60));
  EXPECT_FALSE(Refresh()->interactable);
  // 4 h less 60 s leaves 14340 s, shown as 03:59:00. Step(0) runs a frame without moving the
  // clock, which keeps the expected text exact.
  Data::m_Guild->m_ShopTimestamp = platform::clock::Now() - std::chrono::seconds(60);
  driver.Step(0);
  EXPECT_EQ(TextAt(platform::FindObject(kInfo), "Button/Text"), "03:59:00");
  Data::m_Guild->m_ShopTimestamp = platform::clock::Now() - std::chrono::hours(4);
  driver.Step(0);
  EXPECT_FALSE(Refresh()->interactable);  // exactly four hours: not yet
  EXPECT_EQ(TextAt(platform::FindObject(kInfo), "Button/Text"), "00:00:00");
  driver.Step(1);
  EXPECT_TRUE(Refresh()->interactable);
  EXPECT_EQ(TextAt(platform::FindObject(kInfo), "Button/Text"), "GuildShopPanel.Info.Button");
}

TEST_F(GuildShopTest, OnlyAVideoWatchedToTheEndAsksForNewOffers) {
  int others = 0;
  // The counter must stay at 0: listeners left on the event have to be gone before the video
  // completes, or they would be run for this reward too.
  ads->OnRewardedVideoCompleted.AddListener([&] { ++others; });  // an earlier screen's listener
  // Five hours is past the four-hour wait, so the refresh is due.
  Open(ShopAnswer(9, -5 * 3600));
  Refresh()->onClick.Invoke();  // the video starts; nothing is sent for it
  RunFor(1);
  EXPECT_EQ(Sent("guild_shop.php").size(), 1u);
  server.SetJson("guild_shop.php", ShopAnswer(9, 0));
  // Fired by hand as the end of the video. Only now does a second request go out, with ads set to
  // 1 and no offer position.
  ads->OnRewardedVideoCompleted.Invoke();
  Settle();
  EXPECT_EQ(others, 0);
  const auto sent = Sent("guild_shop.php");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_THAT(Own(sent[0]), ElementsAre(Pair("ads", "0"), Pair("id", "0"), Key("avc")));
  EXPECT_THAT(Own(sent[1]), ElementsAre(Pair("ads", "1"), Pair("id", "0"), Key("avc")));
  EXPECT_FALSE(Refresh()->interactable);  // the new offers' time is now
}

TEST_F(GuildShopTest, ARefusedFirstLoadClosesARefusedPurchaseKeepsTheShop) {
  server.SetJson("guild_shop.php", R"({"rc":0,"msg":"Response.Guild.NoGuild"})");
  GuildShopPanel::Show();
  Settle();
  EXPECT_FALSE(GuildShopPanel::Instance);

  Open(ShopAnswer(9, -60));
  server.SetJson("guild_shop.php", R"({"rc":0,"msg":"Response.Guild.Coins"})");
  ButtonAt(Row(0), "Button")->onClick.Invoke();
  Settle();
  ASSERT_TRUE(GuildShopPanel::Instance);
  // The refusal carries no offers, so seven rows mean that the ones from the first load were left
  // standing.
  EXPECT_EQ(platform::FindObject(kRows)->ChildCount(), 7u);
}

}  // namespace

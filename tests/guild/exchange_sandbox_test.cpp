/*
 * Plays a guild member's dealings on the exchange through the client's own panels, against the
 * sandbox's guild and exchange pages served over HTTP on a loopback port. SandboxExchange keeps
 * what each player holds and hands the pages callbacks to read and change it, while the fixture
 * gives the client the same texts and exchange rows the sandbox uses. The test is one continuous
 * story: coins, items and remaining actions carry over from step to step, so a step moved or added
 * changes the numbers expected after it.
 */
#include <httplib.h>

#include <gmock/gmock.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "guild/guild_controller.h"
#include "guild/guild_exchange_create_panel.h"
#include "guild/guild_exchange_panel.h"
#include "guild/guild_start_panel.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "state/base.h"
#include "state/helper.h"
#include "tests/guild/guild_fixture.h"
#include "tests/support/loopback_pages.h"
#include "tools/sandbox/exchange_pages.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/world.h"

namespace {

using ::testing::ElementsAre;

// The pages see this id as the caller of every request, and TearDown names it when it dissolves
// the guild.
constexpr int32_t kPlayer = 80;

// The sandbox's guild and exchange pages on a loopback port of their own, every caller being
// one player who holds the sandbox's start materials.
class SandboxExchange {
 public:
  SandboxExchange() {
    // The argument is ignored, so no login is needed before the first request.
    const auto account = [](const std::string&) { return kPlayer; };
    const auto name = [](int32_t id) { return id == kPlayer ? std::string("Mira") : "Player" + std::to_string(id); };
    sandbox::AddGuildPages(pages_.Server(), pages_.Mutex(), {account, name, nullptr, nullptr});
    // The amount passed to the second callback is signed, so the same callback both gives and
    // takes items.
    sandbox::AddExchangePages(pages_.Server(), pages_.Mutex(),
                              {account, name, [this](int32_t id, int32_t base) { return HeldOf(id)[base]; },
                               [this](int32_t id, int32_t base, int32_t by) { HeldOf(id)[base] += by; },
                               [this](int32_t id) { return Answer(id); }});
    // Started last, once every page has been added, so no request can arrive before its page is
    // there.
    pages_.Start();
  }
  std::string BaseUrl() const { return pages_.BaseUrl(); }

 private:
  // The user object is built up in layers, the id first, then the guild and exchange fields,
  // before the held items make the answer from it. Coins and remaining actions thus reach the
  // client along with the items.
  platform::JsonNode Answer(int32_t id) {
    platform::JsonNode user = platform::JsonNode::Object();
    user.Set("id", id);
    sandbox::AddGuildUserFields(id, user);
    sandbox::AddExchangeUserFields(id, user);
    return HeldOf(id).Answer(user);
  }
  // Every other player starts with nothing.
  test_support::HeldItems& HeldOf(int32_t id) { return held_.try_emplace(id, std::map<int32_t, int32_t>{}).first->second; }

  // The amounts the test expects later start from the 6 ore (101) and 6 wood (102) given here. The
  // map is declared before the pages and so destroyed after them, which matters because the pages'
  // callbacks use it.
  std::map<int32_t, test_support::HeldItems> held_ = {
      {kPlayer, test_support::HeldItems({{101, 6}, {102, 6}, {51, 2}, {52, 2}})}};
  test_support::LoopbackPages pages_;
};

class ExchangeSandboxTest : public GuildTest {
 protected:
  ExchangeSandboxTest() {
    for (const auto& [key, text] : sandbox::EnglishTexts()) Language::Add(key, text);
    for (int32_t base : {101, 102, 1111, 2711}) Base::m_Item.GetOrAdd(base)->m_Level = 1;
    for (int32_t base : {42, 51, 52}) Base::m_Item.GetOrAdd(base);
    // The client's exchange definitions are copied from the sandbox's own list, so both sides work
    // out prices and amounts from the same rows.
    for (const sandbox::SampleExchange& e : sandbox::Exchanges()) {
      auto row = Base::m_Exchange.GetOrAdd(e.id);
      row->m_Id = e.id;
      row->m_Offer = e.offer;
      row->m_Request = e.request;
      row->m_Amount = e.amount;
      row->m_Price = e.price;
    }
  }
  // The sandbox's guilds outlive the test: the one founded here goes again.
  void TearDown() override {
    // No guild was founded, or it is already gone, so there is nothing to dissolve.
    if (Data::m_GuildId == 0) return;
    // Rank -1 dissolves the guild. Settle lets the request finish while the sandbox still runs,
    // since it is a member of this fixture.
    RequestFactory::GuildAdmin(platform::Unowned([](bool) {}), kPlayer, -1);
    Settle();
  }
  // Reads one text from each row, with the path relative to the row. A list that is not there
  // gives an empty vector instead of a crash.
  static std::vector<std::string> Rows(const char* path) {
    std::vector<std::string> rows;
    const platform::GameObject* list = platform::FindObject(kRows);
    for (size_t i = 0; list && i < list->ChildCount(); ++i) rows.push_back(TextAt(list->Child(i), path));
    return rows;
  }
  // The list changes with each action, so the row is looked up anew on each call. The index must
  // be that of an existing row.
  static platform::Button* RowButton(size_t i) { return ButtonAt(platform::FindObject(kRows)->Child(i), "Button"); }
  static std::string List(const char* path) { return TextAt(platform::FindObject("Canvas/GuildExchangePanel/Panel"), path); }
  // Taps the row's button, then the action of the entry's panel.
  void Act(size_t row) {
    RowButton(row)->onClick.Invoke();
    driver.Step();
    ASSERT_TRUE(GuildExchangeInfoPanel::Instance);
    ASSERT_TRUE(driver.Tap("Canvas/GuildExchangeInfoPanel/Panel/Button"));
    Settle();
  }

  static constexpr const char* kRows = "Canvas/GuildExchangePanel/Panel/ItemControl/List/Scrollable/Rect/Content";
  SandboxExchange sandbox_;
};

TEST_F(ExchangeSandboxTest, AMemberAcceptsAnOfferFulfilsARequestAndMakesAndCancelsEntriesOfHisOwn) {
  // The host has to be set before the start panel is shown, so that each request goes to the
  // sandbox.
  Server::SetHost(sandbox_.BaseUrl());
  GuildStartPanel::Show();
  Settle();
  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildCreationControl/NameInputField", "Otters"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  driver.Step();
  // The guild controller appears only after the founding has been answered, so its instance is
  // what to wait for.
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(GuildController::Instance); }));
  Settle();

  platform::FindObject("Canvas/BottomMenu")->Child(4)->GetComponent<platform::Button>()->onClick.Invoke();
  Settle();
  ASSERT_TRUE(GuildExchangePanel::Instance);
  // The sample guilds' offers; the other guilds' members written lighter.
  EXPECT_THAT(Rows("ItemName"), ElementsAre("10 Iron Ore", "2 Precision Shard", "1 Iron Sword"));
  EXPECT_THAT(Rows("Button/Coins"), ElementsAre("30", "46", "75"));
  EXPECT_FLOAT_EQ(platform::FindObject(kRows)->Child(0)->TryFind("UserName")->GetComponent<platform::Text>()->color.a,
                  92 / 255.0f);
  EXPECT_EQ(List("ButtonMode1/Text"), "Offers (3)");
  EXPECT_EQ(List("Actions"), "Exchange actions left: 3");

  // Hilda's ore for 30 of the 400 coins.
  Act(0);
  EXPECT_FALSE(GuildExchangeInfoPanel::Instance);
  EXPECT_EQ(Data::m_GuildCoins, 370);
  // The 10 ore bought are added to the 6 held at the start.
  EXPECT_EQ(Helper::GetItemAmount(101), 16);
  EXPECT_THAT(Rows("ItemName"), ElementsAre("2 Precision Shard", "1 Iron Sword"));

  // Bram asks 5 wood for 15 coins, four fifths of them for the one who brings it.
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangePanel/Panel/ButtonMode2"));
  // Each price is four fifths of what the asking player pays: 15 gives 12, and 50 for the shield
  // gives 40.
  EXPECT_THAT(Rows("Button/Coins"), ElementsAre("12", "40", "72"));
  Act(0);
  // 370 coins and the 12 earned make 382; 5 of the 6 wood are handed over, which leaves 1.
  EXPECT_EQ(Data::m_GuildCoins, 382);
  EXPECT_EQ(Helper::GetItemAmount(102), 1);

  // An own offer of 2 ore at the base price, shown with its cancelling, then cancelled.
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangePanel/Panel/ButtonMode1"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangePanel/Panel/ButtonCreate"));
  driver.Step();
  ASSERT_TRUE(GuildExchangeCreatePanel::Instance);
  GuildExchangeCreatePanel::Instance->SetItem(101);
  // One step up makes the amount 2. The 6 coins are 3 for each ore, the same rate as 30 for 10.
  GuildExchangeCreatePanel::Instance->ButtonAmountNav(1);
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildExchangeCreatePanel/Panel/SellControl"), "Price"), "6");
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangeCreatePanel/Panel/SellControl/SellButton"));
  Settle();
  EXPECT_FALSE(GuildExchangeCreatePanel::Instance);
  EXPECT_THAT(Rows("ItemName"), ElementsAre("2 Precision Shard", "1 Iron Sword", "2 Iron Ore"));
  EXPECT_EQ(TextAt(platform::FindObject(kRows)->Child(2), "Button/Text"), "Cancel");
  // Making an entry uses up an action; accepting the two entries above did not, as 3 were still
  // left until now.
  EXPECT_EQ(List("Actions"), "Exchange actions left: 2");
  // The 2 ore on offer leave the bag at once, 16 down to 14, and cancelling brings them back.
  EXPECT_EQ(Helper::GetItemAmount(101), 14);
  Act(2);
  EXPECT_EQ(Helper::GetItemAmount(101), 16);
  EXPECT_EQ(Rows("ItemName").size(), 2u);

  // A request for the shield holds its price in coins.
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangePanel/Panel/ButtonMode2"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangePanel/Panel/ButtonCreate"));
  driver.Step();
  GuildExchangeCreatePanel::Instance->SetItem(2711);
  ASSERT_TRUE(driver.Tap("Canvas/GuildExchangeCreatePanel/Panel/SellControl/SellButton"));
  Settle();
  // The 50 coins are taken when the request is made, not when somebody fulfils it: 382 - 50 = 332.
  EXPECT_EQ(Data::m_GuildCoins, 332);
  EXPECT_THAT(Rows("ItemName"), ElementsAre("1 Oak Shield", "3 Masterpiece Shard", "1 Oak Shield"));
  // Down from 2 to 1 for this request, so the cancelled offer did not give its action back.
  EXPECT_EQ(List("Actions"), "Exchange actions left: 1");
}

}  // namespace

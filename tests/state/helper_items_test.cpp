/*
 * Checks the item side of Helper: icons, amounts, prices, selling and crafting times, recipe
 * requirements and equipment slots. Definitions go into Base, while possessions and craftsmen go
 * into Data, and Helper joins the two by base id at the moment of the call. A selling time passes
 * through three records, from the item to the recipe with the same id and on to the craftsman of
 * the kind that the recipe names. The expected numbers depend on rounding direction and single
 * precision, so a change in the order of arithmetic can break a case without changing the formula.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <set>
#include <string>

#include "platform/engine/log.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/state/state_fixture.h"

namespace {

class HelperItemsTest : public StateTest {
 protected:
  // Base is emptied so that ids a test leaves undefined, such as 99 or 999, really are unknown to
  // Helper.
  void SetUp() override {
    StateTest::SetUp();
    Base::Reset();
    Language::Reset();
    assets::SetLookup(nullptr);
  }
  void TearDown() override {
    assets::SetLookup(nullptr);
    Base::Reset();
    StateTest::TearDown();
  }

  // Calling this again with the same id rewrites the same record, which lets a loop change the
  // type of one item. Fields it does not take, such as m_Icon, m_Quality and m_Selling, are set
  // through the returned pointer.
  static std::shared_ptr<BaseItem> Define(int32_t id, int32_t gold, int32_t cash = 0, int32_t type = 0) {
    auto item = Base::m_Item.GetOrAdd(id);
    item->m_Id = id;
    item->m_ValueGold = gold;
    item->m_ValueCash = cash;
    item->m_Type = type;
    return item;
  }
  // The first id is the stack's own key and baseId says what it holds, so several stacks of one
  // item can exist side by side.
  static void Own(int64_t id, int32_t baseId, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    Data::m_Item[id] = item;
  }
  // A recipe refers to baseId, the kind of craftsman, and not to the key id.
  static void Craftsman(int32_t id, int32_t baseId, int32_t reputation, int32_t speed) {
    auto craftsman = std::make_shared<DataCraftsman>();
    craftsman->m_Id = id;
    craftsman->m_BaseId = baseId;
    craftsman->m_Reputation = reputation;
    craftsman->m_Speed = speed;
    Data::m_Craftsman[id] = craftsman;
  }
  // The recipe id equals the id of the item it makes; that is how a selling time finds its
  // craftsman.
  static std::shared_ptr<BaseRecipe> Recipe(int32_t id, int32_t craftsman, int32_t duration) {
    auto recipe = Base::m_Recipe.GetOrAdd(id);
    recipe->m_Id = id;
    recipe->m_Craftsman = craftsman;
    recipe->m_Duration = duration;
    return recipe;
  }
  // Builds a loose item that is not stored in Data. Value, rating, slot and duration are worked
  // out from the object passed in together with its Base definition.
  static DataItem Item(int32_t baseId, int32_t quality = 0, int32_t masterpiece = 0) {
    DataItem item;
    item.m_BaseId = baseId;
    item.m_Quality = quality;
    item.m_Masterpiece = masterpiece;
    return item;
  }
};

TEST_F(HelperItemsTest, IconsAndBackgrounds) {
  // App resources always count as present and the item bundle has just the six names listed. The
  // icon name lost is not among them, so item 101 ends at the question mark.
  assets::SetLookup([](AssetSource source, std::string_view name) {
    static const std::set<std::string_view> bundle = {"gold", "cash", "gcoin", "healing", "buffexp", "sword1"};
    return source == AssetSource::Resources || bundle.count(name) > 0;
  });
  Define(100, 0)->m_Icon = "sword1";
  Define(101, 0)->m_Icon = "lost";
  Base::m_Item.Find(100)->m_Quality = 4;
  struct Case {
    int32_t baseId;
    Image icon;
    Image background;
  };
  auto item = [](const char* name) { return Image{AssetSource::ItemBundle, name}; };
  auto res = [](const char* name) { return Image{AssetSource::Resources, name}; };
  // Ids 1 to 5 get their icons without any definition in Base. The background follows the quality,
  // with 4 giving bg4, except for id 5, which has one of its own.
  const Case cases[] = {
      {1, item("gold"), res("bg0")},       {2, item("cash"), res("bg0")},     {3, item("gcoin"), res("bg0")},
      {4, item("healing"), res("bg0")},    {5, item("buffexp"), res("gbg")},  {100, item("sword1"), res("bg4")},
      {101, res("symbol/question"), res("bg0")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Helper::GetItemIcon(c.baseId), c.icon) << c.baseId;
    EXPECT_EQ(Helper::GetItemBackground(c.baseId), c.background) << c.baseId;
  }
  // Capturing starts only here, so the count covers just the two calls for id 999. Together they
  // may log one warning, not one each.
  platform::LogCapture log;
  EXPECT_EQ(Helper::GetItemIcon(999), res("symbol/question"));
  EXPECT_EQ(Helper::GetItemBackground(999), res("bg0"));
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("BaseItem[999] does not exist!"));
  // Quality backgrounds end at 4; values on either side use bg0 instead of naming a picture that
  // does not exist.
  for (int q : {-1, 0, 5}) EXPECT_EQ(Helper::GetQualityBackground(q), res("bg0")) << q;
}

TEST_F(HelperItemsTest, AmountsOfCurrenciesAndItems) {
  Data::m_Gold = 9999;
  Data::m_Cash = 10000;
  Data::m_GuildCoins = 12999;
  Data::m_Hp = 4;
  Data::m_Guild->m_BuffPoints = 55;
  Own(7, 300, 3);
  Own(8, 300, 9);  // a second stack: the first one counts
  Own(9, 22, 5);
  struct Case {
    int32_t baseId;
    int32_t amount;
    const char* formatted;
  };
  // Ids 1 to 5 read their own counters in Data rather than the item stacks. From 10000 on the text
  // is in whole thousands and cuts off the rest, so 12999 reads 12k and not 13k.
  const Case cases[] = {{1, 9999, "9999"}, {2, 10000, "10k"}, {3, 12999, "12k"}, {4, 4, "4"},
                        {5, 55, "55"},     {300, 3, "3"},      {301, 0, "0"},     {22, 5, "5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Helper::GetItemAmount(c.baseId), c.amount) << c.baseId;
    EXPECT_EQ(Helper::GetItemAmountFormatted(c.baseId), c.formatted) << c.baseId;
  }
  // The key count is that of item 22, of which there are 5: a limit of 5 is reached, a limit of 6
  // is not.
  EXPECT_TRUE(Helper::IsKeysMax(5));
  EXPECT_FALSE(Helper::IsKeysMax(6));
  Data::m_Item.clear();
  // With no stack at all the count is 0, which still reaches a limit of 0.
  EXPECT_TRUE(Helper::IsKeysMax(0));
  EXPECT_FALSE(Helper::IsKeysMax(1));
}

TEST_F(HelperItemsTest, ValuesAndRatingInSinglePrecision) {
  Define(10, 100);
  Define(11, 100, 50);
  Define(12, 3);
  struct Case {
    DataItem item;
    int32_t value;
    int32_t rating;
  };
  // The quality factor is 0.8 + quality / 10000, and a masterpiece multiplies by 1.2 and adds 1000
  // to the rating. Item 11 has a cash value, which replaces the gold value: 50 * 1.8 * 1.2 = 108.
  // Item 12 shows the cut to a whole number, 3 * 0.8001 = 2.4003 giving 2. Item 99 has no
  // definition and so no value, but its rating needs only the quality.
  const Case cases[] = {
      {Item(10), 100, 0},           {Item(10, 2000), 100, 2000}, {Item(10, 2000, 1), 120, 3000},
      {Item(10, 10000), 180, 10000}, {Item(11), 50, 0},          {Item(11, 10000, 1), 108, 11000},
      {Item(12, 1), 2, 1},          {Item(99, 5000), 0, 5000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Helper::GetItemValue(c.item), c.value) << c.item.m_BaseId << " q" << c.item.m_Quality;
    EXPECT_EQ(Helper::GetItemRating(c.item), c.rating);
  }
  struct QualityCase {
    int32_t value, quality, expected;
  };
  // Quality 0 leaves the value as it is instead of applying the factor 0.8, so 37 stays 37.
  // Quality 1 already uses the formula: 7 * 0.8001 = 5.6007, cut to 5.
  for (const auto& c : {QualityCase{37, 0, 37}, QualityCase{100, 2000, 100}, QualityCase{100, 5000, 130},
                        QualityCase{7, 1, 5}}) {
    EXPECT_EQ(Helper::GetQualityValue(c.value, c.quality), c.expected) << c.value << " " << c.quality;
  }
}

TEST_F(HelperItemsTest, SellingAndCraftingTimes) {
  struct ReputationCase {
    int32_t level;
    double factor;
  };
  // The factor falls by 0.01 per level up to 20, by 0.005 up to 40, by 0.0025 up to 80 and by
  // 0.001 after that, until it stops at 0.2 from level 480. The cases sit on both sides of each
  // bend.
  const ReputationCase reputation[] = {{0, 1.0},     {20, 0.8},  {21, 0.795}, {40, 0.7},  {41, 0.6975},
                                       {80, 0.6},    {81, 0.599}, {479, 0.201}, {480, 0.2}, {1000, 0.2}};
  for (const auto& c : reputation) EXPECT_NEAR(Helper::GetArtisanReputationMultiply(c.level), c.factor, 1e-12) << c.level;

  Define(50, 0)->m_Selling = 3600;  // crafted by craftsman kind 2
  Define(51, 0)->m_Selling = 3600;  // no recipe
  Recipe(50, 2, 1000);
  // This craftsman is of kind 1 and has a far higher reputation; he must not affect item 50, whose
  // recipe names kind 2.
  Craftsman(1, 1, 90, 0);
  Craftsman(2, 2, 20, 50);
  // Reputation 20 gives 0.8, so 3600 becomes 2880. Item 51 has no recipe and keeps its full time,
  // and item 52 has no definition and takes 0.
  EXPECT_EQ(Helper::GetSellDuration(Item(50)), 2880);
  EXPECT_EQ(Helper::GetSellDuration(Item(51)), 3600);
  EXPECT_EQ(Helper::GetSellDuration(Item(52)), 0);
  // Reputation 33 gives the factor 0.735: in single precision 2646 s, in double 2647.
  Data::m_Craftsman[2]->m_Reputation = 33;
  EXPECT_EQ(Helper::GetSellDuration(Item(50)), 2646);
  Data::m_Craftsman.clear();
  EXPECT_EQ(Helper::GetSellDuration(Item(50)), 3600);

  struct RecipeCase {
    int32_t duration, speed, expected;
  };
  // Each point of speed takes off 0.2 percent, and a fraction of a second counts as a whole one:
  // 333 * (1 - 7 * 0.002) = 328.338 becomes 329.
  for (const auto& c : {RecipeCase{1000, 50, 900}, RecipeCase{1000, 10, 980}, RecipeCase{1000, 0, 1000},
                        RecipeCase{333, 7, 329}}) {
    // The map is emptied on each pass so that exactly one craftsman of kind 2 exists and his speed
    // is the one used.
    Data::m_Craftsman.clear();
    Craftsman(3, 2, 0, c.speed);
    EXPECT_EQ(Helper::GetRecipeDuration(*Recipe(50, 2, c.duration)), c.expected) << c.duration << " " << c.speed;
  }
  Data::m_Craftsman.clear();
  EXPECT_EQ(Helper::GetRecipeDuration(*Recipe(50, 2, 1000)), 1000);
}

// Server values beyond what the rules were made for end at the int range instead of in an
// undefined conversion (the sanitizer build stops at one).
TEST_F(HelperItemsTest, ExtremeServerValuesStayWithinTheIntRange) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  Define(60, kMax);
  struct ValueCase {
    DataItem item;
    int32_t value;
  };
  // Quality 2000 is the factor 1, yet the largest value rounds up past the range in floats.
  for (const auto& c : {ValueCase{Item(60, kMax, 1), kMax}, ValueCase{Item(60, kMin), kMin},
                        ValueCase{Item(60, 2000), kMax}}) {
    EXPECT_EQ(Helper::GetItemValue(c.item), c.value) << c.item.m_BaseId << " q" << c.item.m_Quality;
  }
  EXPECT_EQ(Helper::GetQualityValue(kMax, kMax), kMax);
  // At this quality the factor itself is negative, so a positive value ends at the lower limit.
  EXPECT_EQ(Helper::GetQualityValue(kMax, kMin), kMin);

  // Factor 1 of an unknown reputation: the largest duration rounds up past the range in floats.
  Define(62, 0)->m_Selling = kMax;
  Recipe(62, 4, kMax);
  EXPECT_EQ(Helper::GetSellDuration(Item(62)), kMax);
  Define(62, 0)->m_Selling = kMin;
  EXPECT_EQ(Helper::GetSellDuration(Item(62)), kMin);

  struct RecipeCase {
    int32_t duration, speed, expected;
  };
  // An extreme speed pushes the factor far past 1 or below 0: 1000 with the lowest speed comes to
  // about 4.3 billion and ends at the upper limit, and with the highest speed at the lower one. In
  // the last case a negative duration meets a large positive factor.
  for (const auto& c : {RecipeCase{kMax, 0, kMax}, RecipeCase{1000, kMin, kMax}, RecipeCase{1000, kMax, kMin},
                        RecipeCase{kMin, kMin, kMin}}) {
    Data::m_Craftsman.clear();
    Craftsman(3, 4, 0, c.speed);
    EXPECT_EQ(Helper::GetRecipeDuration(*Recipe(62, 4, c.duration)), c.expected) << c.duration << " " << c.speed;
  }
}

TEST_F(HelperItemsTest, CraftingRequirementsAndEquipmentSlots) {
  auto recipe = Recipe(60, 1, 10);
  // Requirements are parallel lists of id and amount, and a pair of zeros is an unused place. Id 1
  // is gold, so its 50 are checked against Data::m_Gold and not against a stack.
  recipe->m_RequiredItemId = {300, 1, 0, 0};
  recipe->m_RequiredItemAmount = {2, 50, 0, 0};
  Data::m_Gold = 50;
  Own(1, 300, 2);
  EXPECT_TRUE(Helper::IsRecipeCraftable(60));
  // Each requirement is then missed by exactly one while the other is met, so both have to be
  // checked and an exact amount is enough.
  Data::m_Gold = 49;
  EXPECT_FALSE(Helper::IsRecipeCraftable(60));
  Data::m_Gold = 50;
  Data::m_Item[1]->m_Amount = 1;
  EXPECT_FALSE(Helper::IsRecipeCraftable(60));
  // A recipe that does not exist is not craftable, although it has no requirement that could fail.
  EXPECT_FALSE(Helper::IsRecipeCraftable(61));

  struct SlotCase {
    int32_t type, slot;
    bool twoHanded;
  };
  // Different types can share a slot, such as 121 and 131 in slot 2. Types 112 to 114 use slot 0
  // like 111 and differ only in the two-handed flag.
  const SlotCase slots[] = {{111, 0, false}, {112, 0, true}, {113, 0, true},  {114, 0, true},  {121, 2, false},
                            {122, 4, false}, {123, 3, false}, {124, 7, false}, {125, 8, false}, {126, 9, false},
                            {131, 2, false}, {136, 9, false}, {141, 1, false}, {151, 5, false}, {152, 6, false},
                            {200, 0, false}};
  for (const auto& c : slots) {
    Define(400, 0, 0, c.type);
    EXPECT_EQ(Helper::GetItemSlot(Item(400)), c.slot) << c.type;
    EXPECT_EQ(Helper::IsItem2HSlot(Item(400)), c.twoHanded) << c.type;
  }
  // Slot 0 is also the answer for the unknown type 200 and for an undefined item, so 0 alone does
  // not prove that an item is a weapon of type 111.
  EXPECT_EQ(Helper::GetItemSlot(Item(401)), 0);
}

}  // namespace

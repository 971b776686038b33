/*
 * Checks the static tables in Base and the records they hold: defaults, insertion order, lookup by
 * key or by first match, and the helpers that turn a record into an image, colour, name or
 * template. Tables, language texts and the asset lookup are shared by the whole process, so the
 * fixture resets all three before and after each test. A test decides which assets exist by
 * installing a lookup function, and the helpers then find their name or fall back.
 */
#include "state/base.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/log.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/support/server_logging.h"

namespace {

class BaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base::Reset();
    Language::Reset();
    // Without a lookup the image helpers behave as if no bundle were open.
    assets::SetLookup(nullptr);
  }
  void TearDown() override {
    Base::Reset();
    Language::Reset();
    assets::SetLookup(nullptr);
  }

  // Bundles open and holding exactly `names`; resources holding exactly `resources`.
  static void UseAssets(std::set<std::string> names, std::set<std::string> resources = {}) {
    // The sets are captured by value because the lookup is called after this function has
    // returned. Each source other than Resources shares `names`, so only the source in the
    // returned Image shows which bundle a helper asked.
    assets::SetLookup([names, resources](AssetSource source, std::string_view name) {
      const auto& held = source == AssetSource::Resources ? resources : names;
      return held.count(std::string(name)) > 0;
    });
  }

  // The table is keyed by row, not by entity or value, so several rows may describe the same
  // entity and value. Writing through the returned pointer changes the record the table holds.
  static std::shared_ptr<BaseCosts> AddCosts(int32_t row, int32_t entity, int32_t value, int32_t gold) {
    auto costs = Base::m_Costs.GetOrAdd(row);
    costs->m_EntityId = entity;
    costs->m_Value = value;
    costs->m_Gold = gold;
    return costs;
  }
};

TEST_F(BaseTest, StartsEmptyExceptTheNinePortraits) {
  EXPECT_TRUE(Base::m_Item.Empty());
  EXPECT_TRUE(Base::m_Costs.Empty());
  EXPECT_TRUE(Base::m_Icon.Empty());
  // The columns are id, attack type, gender and costs, in the order the table must enumerate them.
  const int32_t expected[][4] = {{1, 1, 1, 20},  {2, 2, 1, 20},   {3, 3, 2, 20},   {11, 1, 2, 50}, {12, 2, 2, 50},
                                 {13, 3, 1, 50}, {31, 1, 1, 150}, {32, 2, 2, 150}, {33, 3, 2, 150}};
  ASSERT_EQ(Base::m_HeroIcon.Size(), 9u);
  size_t i = 0;
  for (const auto& [id, icon] : Base::m_HeroIcon) {
    EXPECT_EQ(id, expected[i][0]);
    EXPECT_EQ(icon->m_Id, expected[i][0]);
    EXPECT_EQ(icon->m_AttackType, expected[i][1]);
    EXPECT_EQ(icon->m_Gender, expected[i][2]);
    EXPECT_EQ(icon->m_Costs, expected[i][3]);
    ++i;
  }
  EXPECT_FALSE(Base::m_HeroIcon.Contains(21));
}

TEST_F(BaseTest, TablesKeepFirstInsertionOrderAndRecordsOutliveAReload) {
  Base::m_Item.GetOrAdd(30)->m_Level = 1;
  Base::m_Item.GetOrAdd(10)->m_Level = 2;
  Base::m_Item.GetOrAdd(30)->m_Level = 3;  // merged in place
  std::vector<int32_t> order;
  for (const auto& [id, item] : Base::m_Item) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int32_t>{30, 10}));
  EXPECT_EQ(Base::m_Item.Find(30)->m_Level, 3);
  EXPECT_EQ(Base::m_Item.Find(99), nullptr);

  auto kept = Base::m_Item.Find(10);
  // Clear only drops the table's share of each record. `kept` still owns the old one with level 2,
  // while the next GetOrAdd(10) makes a separate record that gets level 9.
  Base::m_Item.Clear();
  Base::m_Item.GetOrAdd(10)->m_Level = 9;
  EXPECT_EQ(kept->m_Level, 2);
  EXPECT_EQ(Base::m_Item.Find(10)->m_Level, 9);
}

TEST_F(BaseTest, CostsLookupTakesTheFirstMatchingRow) {
  AddCosts(1, BaseCosts::HERO_SLOT, 4, 100);
  auto first = AddCosts(2, BaseCosts::STORAGE_SLOT, 4, 200);
  AddCosts(3, BaseCosts::STORAGE_SLOT, 4, 300);
  // Row 1 has the right value but another entity, and rows 2 and 3 both match. Comparing pointers
  // proves that row 2 was taken.
  EXPECT_EQ(Base::GetBaseCosts(BaseCosts::STORAGE_SLOT, 4), first);
  EXPECT_EQ(Base::GetBaseCosts(BaseCosts::STORAGE_SLOT, 5), nullptr);
  EXPECT_EQ(Base::GetBaseCosts(BaseCosts::CRAFTSMAN, 4), nullptr);
}

TEST_F(BaseTest, NewRecordsCarryTheirDefaults) {
  EXPECT_EQ(BaseItem().m_Icon, "none");
  EXPECT_EQ(BaseMission().m_Icon, "none");
  BaseRaid raid;
  EXPECT_EQ(raid.m_AttackBoss, 1);
  EXPECT_EQ(raid.m_AttackAdd, 1);
  BaseIcon icon;
  EXPECT_EQ(icon.m_Scale, 1.0f);
  BaseDungeonEnemy enemy;
  EXPECT_EQ(enemy.m_Id, 1);
  EXPECT_EQ(enemy.m_ChaseRadius, 8.0f);
  EXPECT_EQ(enemy.m_AttackRadius, 8.0f);
  EXPECT_EQ(enemy.m_AttackDelay, 4.0f);
  EXPECT_EQ(enemy.m_AttackHeight, 1.0f);
  EXPECT_EQ(enemy.m_AgentSpeed, 1.5f);
  EXPECT_EQ(enemy.m_AgentAngularSpeed, 180.0f);
  EXPECT_EQ(enemy.m_AgentAcceleration, 20.0f);
  BaseDungeonDecorationPosition position;
  EXPECT_EQ(position.m_Scale, (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(position.m_Position, (std::array<float, 3>{0, 0, 0}));
  EXPECT_FALSE(BaseHero().m_WearFlags[7]);
}

TEST_F(BaseTest, BundleImagesFallBackToTheQuestionMark) {
  BaseItem item;
  item.m_Icon = "sword1";
  BaseMission mission;
  mission.m_Icon = "forest";
  BaseRaid raid;
  raid.m_Icon = "dragon";
  const Image question{AssetSource::Resources, "symbol/question"};

  // No bundle open yet.
  EXPECT_EQ(item.GetIcon(), question);
  EXPECT_EQ(mission.GetIcon(), question);
  EXPECT_EQ(BaseItem::GetIconByName("gold"), question);

  // The mission's icon is looked up with "_icon" added, while the raid's image uses the bare name.
  // The names held here satisfy only one of the two helpers on each record, so the other must fall
  // back.
  UseAssets({"sword1", "forest_icon", "dragon"});
  EXPECT_EQ(item.GetIcon(), (Image{AssetSource::ItemBundle, "sword1"}));
  EXPECT_EQ(mission.GetIcon(), (Image{AssetSource::MissionBundle, "forest_icon"}));
  EXPECT_EQ(mission.GetImage(), question);
  EXPECT_EQ(raid.GetImage(), (Image{AssetSource::RaidBundle, "dragon"}));
  EXPECT_EQ(raid.GetIcon(), question);
  EXPECT_EQ(BaseItem().GetIcon(), question);
}

TEST_F(BaseTest, RecordHelpers) {
  struct ColorCase {
    int32_t type;
    Color32 color;
  };
  // Type 7 stands for a value without a colour of its own and gets the colour of type 1.
  for (const auto& c : {ColorCase{1, {0, 127, 0, 255}}, ColorCase{2, {0, 120, 220, 255}},
                        ColorCase{3, {255, 105, 0, 255}}, ColorCase{4, {220, 0, 100, 255}},
                        ColorCase{7, {0, 127, 0, 255}}}) {
    BaseMission mission;
    mission.m_Type = c.type;
    EXPECT_EQ(mission.GetTypeColor(), c.color) << c.type;
  }

  BaseSkill skill;
  skill.m_Value = 5;
  skill.m_ValueGain = 2.5f;
  // The gain counts for the full argument: 5 + 3 * 2.5 = 12.5, not 10 as it would be with one
  // level less.
  EXPECT_FLOAT_EQ(skill.GetValue(3), 12.5f);

  BaseHero hero;
  hero.m_Quality = 3;
  EXPECT_EQ(hero.GetBackground(), (Image{AssetSource::Resources, "bg3"}));
  struct WearCase {
    int32_t itemType;
    int flag;  // -1: never wearable
  };
  // Flags do not simply follow the item types: 113 needs flag 3 and 114 needs flag 2, while 121
  // and 126 share flag 4. Type 127 lies just past that pair and fits no flag.
  const WearCase wear[] = {{111, 0}, {112, 1}, {113, 3}, {114, 2}, {121, 4}, {126, 4}, {131, 5},
                           {136, 5}, {141, 6}, {127, -1}, {151, -1}, {0, -1}};
  for (const auto& c : wear) {
    // Just one flag is set at a time, so the test proves both that the right flag is enough and
    // that no other one lets the item through. For the -1 rows all eight tries must fail.
    for (size_t flag = 0; flag < 8; ++flag) {
      BaseHero h;
      h.m_WearFlags[flag] = true;
      EXPECT_EQ(h.CanEquip(c.itemType), static_cast<int>(flag) == c.flag) << c.itemType << " flag " << flag;
    }
  }

  // The text key is the record's class name, a colon and its id.
  Language::Add("BaseRaid:4", "Dragon");
  BaseRaid raid;
  raid.m_Id = 4;
  EXPECT_EQ(raid.GetName(), "Dragon");
}

TEST_F(BaseTest, DecorationPositionTakesTheEarlierVariant) {
  BaseDungeonDecoration decoration;
  decoration.m_Positions.resize(3);
  decoration.m_Positions[0].m_Type = BaseDungeonDecorationPosition::SMALL_E;
  decoration.m_Positions[1].m_Type = BaseDungeonDecorationPosition::SMALL_N;
  decoration.m_Positions[1].m_Position = {1, 0, 0};
  decoration.m_Positions[2].m_Type = BaseDungeonDecorationPosition::SMALL_N;
  // Positions 1 and 2 have the same type and the lower index wins. The result points into
  // m_Positions, so it must not be kept across a change of that vector's size.
  EXPECT_EQ(decoration.GetPosition(BaseDungeonDecorationPosition::SMALL_N), &decoration.m_Positions[1]);
  EXPECT_EQ(decoration.GetPosition(BaseDungeonDecorationPosition::SMALL_W), nullptr);
}

TEST_F(BaseTest, TemplatesAreCachedAndAMissingOneIsLoggedAndTriedAgain) {
  ServerLogging logging;
  BaseDungeonEnemy enemy;
  enemy.m_TemplatePath = "dungeon/orc";
  UseAssets({});
  {
    platform::LogCapture log;
    EXPECT_EQ(enemy.GetTemplate(), nullptr);
    EXPECT_TRUE(log.Contains("dungeon/orc"));
  }
  // The failed try above must not be remembered, or this call would still return null.
  UseAssets({}, {"dungeon/orc", "dungeon/tree"});
  auto loaded = enemy.GetTemplate();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Path, "dungeon/orc");
  // With the asset taken away, the same pointer can only come from the record's own cache. Unload
  // empties that cache, so the next call asks the lookup again and gets null.
  UseAssets({});
  EXPECT_EQ(enemy.GetTemplate(), loaded);
  enemy.Unload();
  EXPECT_EQ(enemy.GetTemplate(), nullptr);

  BaseDungeonDecoration decoration;
  decoration.m_TemplatePath = "dungeon/tree";
  platform::LogCapture log;
  // Unlike the enemy, a decoration with a missing template returns null without a log line.
  EXPECT_EQ(decoration.GetTemplate(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BaseTest, IconPartsByTypeAndName) {
  ServerLogging logging;
  auto eyes = Base::m_Icon.GetOrAdd("user_eyes_03");
  eyes->m_Id = "user_eyes_03";
  eyes->m_Sprite = Image{AssetSource::IconBundle, "user_eyes_03"};
  // An id is the type's prefix, an underscore and the given text, as in "user_eyes" and "03". The
  // value 4 has no prefix, which leaves "_03".
  auto noPrefix = Base::m_Icon.GetOrAdd("_03");
  noPrefix->m_Id = "_03";

  EXPECT_EQ(Helper::GetBaseIcon(BaseIconType::TYPE_USER_EYES, "03"), eyes);
  EXPECT_EQ(Helper::GetBaseIcon(static_cast<BaseIconType>(4), "03"), noPrefix);
  EXPECT_EQ(BaseIcon::GetTypePrefix(BaseIconType::TYPE_GUILD_BORDER), "guild_border");
  EXPECT_EQ(BaseIcon::GetTypePrefix(BaseIconType::TYPE_USER_BACKGROUND), "user_background");

  const Image transparent{AssetSource::Resources, "misc/transparent"};
  EXPECT_EQ(Helper::GetIcon(BaseIconType::TYPE_USER_EYES, "03"), *eyes->m_Sprite);
  {
    platform::LogCapture log;
    EXPECT_EQ(Helper::GetIcon(BaseIconType::TYPE_USER_HAIR1, "07"), transparent);
    EXPECT_TRUE(log.Contains("Id not found: user_hair1_07"));
  }
  // The records stay in the table and lose only their sprites. The lookup below therefore still
  // finds its record, but falls back to the transparent image because there is no sprite.
  Base::UnloadIcons();
  EXPECT_EQ(Base::m_Icon.Size(), 2u);
  EXPECT_FALSE(eyes->m_Sprite.has_value());
  EXPECT_EQ(Helper::GetIcon(BaseIconType::TYPE_USER_EYES, "03"), transparent);

  auto part = [](std::string id) {
    auto icon = std::make_shared<BaseIcon>();
    icon->m_Id = std::move(id);
    return icon;
  };
  std::vector<std::shared_ptr<BaseIcon>> list = {part("user_eyes_01"), part("user_eyes_02"), part("user_eyes_03")};
  EXPECT_EQ(Helper::GetIconListElement(list, "03"), 2);
  EXPECT_EQ(Helper::GetIconListElement(list, "01"), 0);
  // A missing id gives 0 just as a match at the first place does, so the result alone does not
  // tell whether the id was found. An empty list gives 0 as well, which is then no valid index.
  EXPECT_EQ(Helper::GetIconListElement(list, "09"), 0);
  EXPECT_EQ(Helper::GetIconListElement({}, "01"), 0);
}

}  // namespace

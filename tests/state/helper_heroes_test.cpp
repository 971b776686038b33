/*
 * Checks the static Helper functions for heroes, missions, skills and buffs by writing small
 * records into the global Base and Data tables and comparing what Helper derives from them. Base
 * holds definitions and Data the player's own records, and Helper takes only ids, so the records
 * have to be in place before the call. Base, the resource root and the asset lookup are global and
 * outlive a test, which is why the fixture sets them before each test and puts them back
 * afterwards. Several case tables add ids just outside the known range to pin the fallback value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/engine/resources.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "tests/state/state_fixture.h"
#include "tests/support/test_support.h"

namespace {

class HelperHeroesTest : public StateTest {
 protected:
  // The base fixture goes first, then the globals are cleared. The root is switched last, once the
  // directory has its one icon, so an icon test sees exactly one skill image.
  void SetUp() override {
    StateTest::SetUp();
    Base::Reset();
    assets::SetLookup(nullptr);
    // The skill icons the tests name that the app's resources have; any other is missing.
    std::filesystem::create_directories(resources_.Path() / "skill");
    test_support::WriteWholeFile(resources_.Path() / "skill/fireball.png", "png");
    platform::resources::SetRoot(resources_.Path());
  }
  // Undoes SetUp in reverse, with the base fixture last. Without the SetRoot call, later tests in
  // the same process would look for resources in this test's temporary directory.
  void TearDown() override {
    platform::resources::SetRoot("resources");
    assets::SetLookup(nullptr);
    Base::Reset();
    StateTest::TearDown();
  }

  // A new fixture object is built for each test, so each has its own directory, and it stays alive
  // until TearDown has moved the root away.
  test_support::TempDir resources_;

  static Image Res(const std::string& name) { return Image{AssetSource::Resources, name}; }
  static Image Item(const std::string& name) { return Image{AssetSource::ItemBundle, name}; }

  static void Hero(int64_t id, int32_t classId) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = classId;
    Data::m_Hero[id] = hero;
  }
  // Returns the record that is in the table, so a test can go on to set further fields, such as
  // m_HeroBaseId3, and Helper will see them.
  static std::shared_ptr<BaseSkill> Skill(int32_t id, int32_t hero1, int32_t hero2, int32_t slot) {
    auto skill = Base::m_Skill.GetOrAdd(id);
    skill->m_Id = id;
    skill->m_HeroBaseId1 = hero1;
    skill->m_HeroBaseId2 = hero2;
    skill->m_Slot = slot;
    return skill;
  }
};

TEST_F(HelperHeroesTest, HeroCountsMissionsAndMercenary) {
  // The list type is deduced from the first element alone, so that one must be spelled std::pair;
  // the bare braces after it convert to the same type.
  for (auto [id, cls] : {std::pair{1, 11}, {2, 21}, {3, 23}, {4, 31}, {5, 33}, {6, 34}}) Hero(id, cls);
  EXPECT_EQ(Helper::getHeroBlueCount(), 4);
  EXPECT_EQ(Helper::getHeroEpicCount(), 2);

  auto mission = std::make_shared<DataMission>();
  mission->m_HeroId1 = 0;
  // Hero 3 sits in the second place and the first holds 0, so the search must not stop at an empty
  // place.
  mission->m_HeroId2 = 3;
  Data::m_Mission[1] = mission;
  EXPECT_TRUE(Helper::IsHeroBusy(3));
  EXPECT_FALSE(Helper::IsHeroBusy(2));
  EXPECT_FALSE(Helper::IsMercBusy());
  // The mission is shared with Data, so this edit reaches the stored record. The mercenary takes a
  // hero place under a reserved id rather than having a field of its own.
  mission->m_HeroId3 = DataMission::MERCENARY;
  EXPECT_TRUE(Helper::IsMercBusy());

  EXPECT_FALSE(Helper::IsMercActive());
  Data::m_MercTimestamp = Now() + std::chrono::seconds(2);
  EXPECT_TRUE(Helper::IsMercActive());
  // This brings the clock exactly to the timestamp, and the mercenary is already inactive there:
  // the end time itself is excluded.
  Advance(2);
  EXPECT_FALSE(Helper::IsMercActive());
}

TEST_F(HelperHeroesTest, HeroCraftsmanAttackAndMountImages) {
  struct Case {
    Image actual, expected;
  };
  // Only hero 21 gets a definition, so its quality 2 selects bg2, while the undefined hero 99
  // falls back to bg0.
  Base::m_Hero.GetOrAdd(21)->m_Quality = 2;
  // Classes 22 and 23 use the pictures numbered ten lower, hero12 and hero13, while 2 and 31 keep
  // their own number. Attack icons exist for 1 to 3 and mounts for 1 to 5; the numbers on either
  // side give the question mark.
  const Case cases[] = {
      {Helper::GetHeroIcon(2), Res("hero/hero2_icon")},   {Helper::GetHeroIcon(22), Res("hero/hero12_icon")},
      {Helper::GetHeroIcon(31), Res("hero/hero31_icon")}, {Helper::GetHeroImage(23), Res("hero/hero13")},
      {Helper::GetHeroImage(1), Res("hero/hero1")},       {Helper::GetAttackIcon(1), Res("misc/attack1")},
      {Helper::GetAttackIcon(3), Res("misc/attack3")},    {Helper::GetAttackIcon(4), Res("symbol/question")},
      {Helper::GetAttackIcon(0), Res("symbol/question")}, {Helper::GetHeroBackground(21), Res("bg2")},
      {Helper::GetHeroBackground(99), Res("bg0")},        {Helper::GetArtisanIcon(6), Res("craftsman/craftsman6")},
      {Helper::GetMountIcon(1), Res("mounts/mount1")},    {Helper::GetMountIcon(5), Res("mounts/mount5")},
      {Helper::GetMountIcon(0), Res("symbol/question")},  {Helper::GetMountIcon(6), Res("symbol/question")},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;

  struct MountCase {
    int32_t mount, change;
  };
  // Mounts 1 to 5 change the duration by -5 * (mount + 1), so mount 1 gives -10 and mount 5 gives
  // -30. Outside that range the change is 0, not an extrapolated value.
  for (const auto& c : {MountCase{0, 0}, MountCase{1, -10}, MountCase{2, -15}, MountCase{3, -20}, MountCase{4, -25},
                        MountCase{5, -30}, MountCase{6, 0}}) {
    EXPECT_EQ(Helper::GetMissionDuration(c.mount), c.change) << c.mount;
  }
}

TEST_F(HelperHeroesTest, SkillLookups) {
  Skill(30, 5, 0, 2);
  Skill(10, 0, 5, 1);
  Skill(20, 5, 0, 1);
  auto third = Skill(40, 7, 8, 1);
  third->m_HeroBaseId3 = 5;
  // The three matches name hero 5 in different fields: skill 10 in the second, 20 in the first and
  // 40 in the third. Skill 30 also belongs to hero 5 but has slot 2, so it appears only in the
  // next list.
  EXPECT_EQ(Helper::GetSkillList(5, 1), (std::vector<int32_t>{10, 20, 40}));
  EXPECT_EQ(Helper::GetSkillList(5, 2), (std::vector<int32_t>{30}));
  EXPECT_TRUE(Helper::GetSkillList(6, 1).empty());

  auto skill = Base::m_Skill.Find(10);
  skill->m_Value = 5;
  skill->m_ValueGain = 2.5f;
  skill->m_Cooldown = 12.5f;
  skill->m_TargetType = 3;
  skill->m_Icon = "fireball";
  struct DurationCase {
    float seconds;
    int32_t shown;
  };
  // Durations beyond the int range end at its limits.
  for (const auto& c : {DurationCase{2.5f, 2}, DurationCase{3.5f, 4}, DurationCase{2.6f, 3}, DurationCase{0.4f, 0},
                        DurationCase{3e9f, INT32_MAX}, DurationCase{2147483648.0f, INT32_MAX},
                        DurationCase{-3e9f, INT32_MIN}, DurationCase{1e38f, INT32_MAX},
                        DurationCase{16777216.0f, 16777216}}) {
    // Halves go to the even neighbour, so 2.5 shows 2 and 3.5 shows 4. The float 2147483648 is one
    // above INT32_MAX and has to be caught before the conversion, which would be undefined for it.
    skill->m_Duration = c.seconds;
    EXPECT_EQ(Helper::GetSkillDuration(10), c.shown) << c.seconds;
  }
  // The value grows by one gain per level: 5 + 3 * 2.5 = 12.5. The cooldown below is the same
  // number only by the choice of test data.
  EXPECT_FLOAT_EQ(Helper::GetSkillValue(10, 3), 12.5f);
  EXPECT_FLOAT_EQ(Helper::GetSkillGain(10), 2.5f);
  EXPECT_FLOAT_EQ(Helper::GetSkillCooldown(10), 12.5f);
  EXPECT_EQ(Helper::GetSkillTarget(10), 3);
  // No lookup is set at this point, so the fireball.png written in SetUp is what makes the name
  // count as present.
  EXPECT_EQ(Helper::GetSkillIcon(10), Res("skill/fireball"));
  skill->m_Icon = "frost";  // in no resource: the question mark, before any bundle is loaded too
  EXPECT_EQ(Helper::GetSkillIcon(10), Res("symbol/question"));
  skill->m_Icon = "fireball";
  // An unknown skill id yields zeros and the question mark, so callers need no check of their own
  // before asking.
  for (auto missing : {Helper::GetSkillValue(99, 3), Helper::GetSkillGain(99), Helper::GetSkillCooldown(99)})
    EXPECT_EQ(missing, 0.0f);
  EXPECT_EQ(Helper::GetSkillDuration(99), 0);
  EXPECT_EQ(Helper::GetSkillTarget(99), 0);
  EXPECT_EQ(Helper::GetSkillIcon(99), Res("symbol/question"));
  // The icon name is fireball again and its file still exists, yet the question mark comes back: a
  // lookup, once set, decides instead of the files.
  assets::SetLookup([](AssetSource, std::string_view) { return false; });
  EXPECT_EQ(Helper::GetSkillIcon(10), Res("symbol/question"));

  // The number picks the colour and the flag only the alpha, 255 when false and 150 when true.
  // Numbers 1 and 2 share one colour, 0 and 11 the other.
  EXPECT_EQ(Helper::GetSkillColor(1, false), (Color32{192, 132, 8, 255}));
  EXPECT_EQ(Helper::GetSkillColor(2, true), (Color32{192, 132, 8, 150}));
  EXPECT_EQ(Helper::GetSkillColor(11, false), (Color32{8, 176, 192, 255}));
  EXPECT_EQ(Helper::GetSkillColor(0, true), (Color32{8, 176, 192, 150}));
}

TEST_F(HelperHeroesTest, BuffValuesPricesDurationsAndLabels) {
  struct Case {
    int32_t baseId, level;
    float value;
    int32_t price, duration;
  };
  // Buffs 101 to 107 start from a base value and add a bonus per level: 106 at level 3 gives 20 +
  // 3 * 2 = 26, and 105 at level 4 gives 5 + 4 * 0.25 = 6. For the other ids here the value is the
  // level itself and the price is 0. Ids 0 and 108 show that an unknown buff still gets a duration
  // of 1 rather than 0.
  const Case cases[] = {
      {101, 0, 5, 20000, 86400},   {102, 2, 7, 20000, 86400},   {103, 1, 11, 30000, 86400},
      {104, 3, 13, 15000, 86400},  {105, 4, 6, 30000, 86400},   {106, 3, 26, 25000, 86400},
      {107, 0, 10, 15000, 86400},  {1, 2, 2, 0, 10800},         {5, 3, 3, 0, 1},
      {7, 3, 3, 0, 10800},         {0, 4, 4, 0, 1},             {108, 2, 2, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Helper::GetBuffValue(c.baseId, c.level), c.value) << c.baseId;
    EXPECT_EQ(Helper::GetBuffCosts(c.baseId), c.price) << c.baseId;
    EXPECT_EQ(Helper::GetBuffDuration(c.baseId), c.duration) << c.baseId;
  }
  EXPECT_EQ(Helper::GetBuffBaseValue(106), 20);
  EXPECT_FLOAT_EQ(Helper::GetBuffBonusValue(105, 3), 0.75f);

  struct LabelCase {
    int32_t baseId;
    float value;
    const char* text;
  };
  // Buff 5 turns its value into a fixed percentage instead of printing it. 2.9 gives -15% and 3
  // gives -20%, so a fraction is not rounded up to the next step, and 9 gives 0%. Other kinds
  // print the number without trailing zeros, and unknown ids give a plain 0.
  const LabelCase labels[] = {{5, 3, "-20%"},     {5, 2.9f, "-15%"},  {5, 9, "0%"},       {106, 26, "+26m"},
                              {3, 12.5f, "+12.5%"}, {1, 4, "+4"},       {2, 0.5f, "+0.5"},  {105, 6.25f, "+6.25%"},
                              {107, 10, "+10%"},   {8, 1, "0"},        {100, 1, "0"}};
  for (const auto& c : labels) EXPECT_EQ(Helper::GetBuffInfoShort(c.baseId, c.value), c.text) << c.baseId;

  const Color personal{130 / 255.0f, 180 / 255.0f, 140 / 255.0f, 1};
  const Color guild{50 / 255.0f, 180 / 255.0f, 1, 1};
  EXPECT_EQ(Helper::GetBuffBorderColor(1), personal);
  EXPECT_EQ(Helper::GetBuffBorderColor(7), personal);
  EXPECT_EQ(Helper::GetBuffBorderColor(101), guild);
  // Id 8 lies just past the personal buffs, which end at 7, and gets a default Color.
  EXPECT_EQ(Helper::GetBuffBorderColor(8), Color{});

  struct ConcurrentCase {
    int32_t level, count;
  };
  // Another buff is allowed from levels 15, 25 and 35. Each threshold counts as reached at the
  // level itself, and the count stays at 4 from there on.
  for (const auto& c : {ConcurrentCase{0, 1}, ConcurrentCase{14, 1}, ConcurrentCase{15, 2}, ConcurrentCase{24, 2},
                        ConcurrentCase{25, 3}, ConcurrentCase{35, 4}, ConcurrentCase{90, 4}}) {
    EXPECT_EQ(Helper::GetConcurrentBuffs(c.level), c.count) << c.level;
  }
}

TEST_F(HelperHeroesTest, BuffImagesAndTheBuffOfAKind) {
  // Each asset is reported as present, so an expected image shows the choice made for the buff id.
  // The question mark for id 0 therefore comes from the id, not from a missing picture.
  assets::SetLookup([](AssetSource, std::string_view) { return true; });
  struct Case {
    int32_t baseId;
    Image image;
  };
  const Case cases[] = {{1, Res("misc/skill1")},       {2, Res("misc/skill3")},    {3, Item("sword1")},
                        {4, Item("shield2")},          {5, Res("craftsman/craftsman6")}, {6, Item("potion_artisan")},
                        {7, Item("potion_hero")},      {101, Item("sword1")},      {103, Item("healing")},
                        {104, Res("misc/exp")},        {105, Res("menu/mission")}, {106, Res("hero/dwarf")},
                        {107, Res("misc/exp")},        {0, Res("symbol/question")}};
  for (const auto& c : cases) EXPECT_EQ(Helper::GetBuffIcon(c.baseId), c.image) << c.baseId;

  auto buff = std::make_shared<DataBuff>();
  buff->m_Id = 9;
  buff->m_BaseId = 104;
  buff->m_Level = 3;
  Data::m_Buff[9] = buff;
  // The search goes by m_BaseId, not by the map key 9, and hands back the stored object itself.
  EXPECT_EQ(Helper::GetBuff(104), buff);
  // A kind the player lacks yields a placeholder with that base id and level 0, never null. It
  // must not be added to Data::m_Buff, or the missing buff would count as owned; the size check
  // guards this.
  auto none = Helper::GetBuff(105);
  EXPECT_EQ(none->m_BaseId, 105);
  EXPECT_EQ(none->m_Level, 0);
  EXPECT_EQ(Data::m_Buff.size(), 1u);
}

}  // namespace

/*
 * Enters the dungeon scene on small hand-made levels and checks what gets built: floor, ceiling
 * and walls, decorations, monsters, the hero, the portrait, the control layout, light and sound. A
 * test first writes its level and records into the static Base, Data and Config state, then enters
 * the scene, then reads the nodes back by path or by parent. That order matters, since the scene
 * is built from that state on entry. Tests that loop over cases rewrite the level and enter again
 * in each round. Cells are 2 units wide, and cell (x, y) has its centre at (2x + 1, 0, 2y - 1), so
 * (3, 5) lies around (7, 0, 9).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/player_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/nav.h"
#include "shell/sound.h"
#include "state/base.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/server_logging.h"

namespace {

using platform::Vec3;

// The dungeon scene over the client's resources, its layout already chosen (landscape), with
// a decoration kind 71 (a barrel advancing task 4, variants 10 and 11) and an enemy kind 61.
class DungeonSceneTest : public ShellTest {
 protected:
  DungeonSceneTest() {
    // A stored mode of 0 counts as a first visit: the scene would store portrait-right and open
    // the settings panel. Tests that need another mode set it again before they enter.
    Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_LANDSCAPE;
    auto barrel = std::make_shared<BaseDungeonDecoration>();
    barrel->m_Id = 71;
    barrel->m_TemplatePath = "dungeon/prefab/Barrel";
    barrel->m_TaskId = 4;
    // A variant's position is an offset from the cell's corner at (2x, 0, 2y), so (1, 0, -1) is
    // the cell centre. Variant 11 stands off-centre, which lets a test tell the two apart by
    // position alone.
    barrel->m_Positions.push_back(Variant(10, {1, 0, -1}, {0, 90, 0}));
    barrel->m_Positions.push_back(Variant(11, {0.5f, 0, -0.5f}, {0, 0, 0}));
    Base::m_DungeonDecoration.Set(71, barrel);
    auto rat = std::make_shared<BaseDungeonEnemy>();
    rat->m_Id = 61;
    rat->m_TemplatePath = "dungeon/prefab/Rat";
    rat->m_TemplatePositionY = 0.25f;
    Base::m_DungeonEnemy.Set(61, rat);
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = 44;
    hero->m_BaseId = 3;
    // Level() names hero 44, so it has to be in this table: a run hero who is missing here makes
    // the portrait log an error, and the wall test accepts no error line.
    Data::m_Hero[44] = hero;
  }

  // The type is the key a placed decoration uses to pick its variant. The rotation holds Euler
  // angles in degrees, so {0, 90, 0} turns the piece to face +x.
  static BaseDungeonDecorationPosition Variant(int32_t type, std::array<float, 3> position,
                                               std::array<float, 3> rotation) {
    BaseDungeonDecorationPosition variant;
    variant.m_Type = type;
    variant.m_Position = position;
    variant.m_Rotation = rotation;
    return variant;
  }

  // The run's level: a square map of `size` with these cells, starting in (startX, startY).
  static DataDungeon& Level(int32_t size, std::vector<int32_t> cells, int32_t startX = 0, int32_t startY = 0) {
    DataDungeon& dungeon = *Data::m_Dungeon;
    // Reset comes before the assignments, so that a level from an earlier round of a loop is
    // cleared without touching the values set here.
    dungeon.Reset();
    dungeon.m_Id = 900;
    dungeon.m_Size = size;
    dungeon.m_Map = std::move(cells);
    dungeon.m_StartX = startX;
    dungeon.m_StartY = startY;
    dungeon.m_Hero->m_Id = 44;
    return dungeon;
  }

  void EnterDungeon() { Enter(MySceneManager::SCENE_DUNGEON); }

  static DungeonController* Scene() { return DungeonController::Instance.Get(); }
  static platform::GameObject* Parent(const char* name) { return platform::FindObject(name); }
  // Gives the children in child order, which the tests compare as the build order. A parent that
  // does not exist gives an empty list, so a count of 0 does not prove that the parent is there.
  static std::vector<platform::GameObject*> Children(const char* parent) {
    std::vector<platform::GameObject*> out;
    platform::GameObject* node = Parent(parent);
    for (size_t i = 0; node && i < node->ChildCount(); ++i)
      if (!node->Child(i)->IsDestroyed()) out.push_back(node->Child(i));
    return out;
  }
  static bool Near(Vec3 a, Vec3 b) { return platform::Distance(a, b) < 1e-4f; }
  // A quaternion and its negative are the same rotation, so the dot product is taken without its
  // sign. The limit of 0.9999 lets turns that differ by up to about 1.6 degrees pass as equal.
  static bool SameTurn(platform::Quaternion a, Vec3 euler) {
    const platform::Quaternion b = platform::Euler(euler);
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) > 0.9999f;
  }
  platform::GameObject* Node(const std::string& path) const { return platform::FindObject(path); }
};

// Torch defaults to false, so the floor and ceiling lists can leave it out and still check that
// those pieces carry no torch.
struct Piece {
  std::string name;
  Vec3 position;
  Vec3 rotation;
  bool torch = false;
};

// Compares by index, so the pieces must come in the expected order as well as in the expected
// places. The size check stops a shorter list from being read past its end; it leaves this
// function only, and the calling test goes on with its next parent.
void ExpectPieces(const std::vector<platform::GameObject*>& built, const std::vector<Piece>& expected) {
  ASSERT_EQ(built.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(built[k]->Name(), expected[k].name);
    EXPECT_LT(platform::Distance(built[k]->Position(), expected[k].position), 1e-4f);
    const platform::Quaternion a = built[k]->Rotation(), b = platform::Euler(expected[k].rotation);
    EXPECT_GT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.9999f);
    EXPECT_EQ(built[k]->TryFind("Torch") != nullptr, expected[k].torch);
  }
}

}  // namespace

// In this map cell (0, 0) has floor to its right and rock above it in the next row, cell (1, 0)
// has floor to its left and in the next row, and cell (1, 1) has rock to its left. That leaves 3 +
// 2 + 3 = 8 walls.
TEST_F(DungeonSceneTest, FloorCellsGetFloorCeilingAndAWallOnEverySideThatBordersRock) {
  // Row 0: two floor cells side by side; row 1: rock, then floor. The rolls decide each wall in
  // table order, around the torch threshold.
  Level(2, {1, 1, 0, 1});
  // One roll for each of the eight walls, and a wall gets its torch from 926 upwards: 925 leaves
  // Wall1_x0_z0 plain, and 926 lights Wall3_x0_z0. Another draw taken from the script before or
  // between the walls would shift every later result.
  platform::random::Script({925, 926, 1, 999, 500, 926, 925, 999});
  platform::LogCapture log;
  EnterDungeon();
  ASSERT_TRUE(Scene());
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  ExpectPieces(Children("Floor"), {{"Floor_x0_z0", {0, 0, 0}, {-90, 0, 0}},
                                   {"Floor_x1_z0", {2, 0, 0}, {-90, 0, 0}},
                                   {"Floor_x1_z1", {2, 0, 2}, {-90, 0, 0}}});
  ExpectPieces(Children("Ceil"), {{"Ceil_x0_z0", {0, 2, 0}, {90, 0, 0}},
                                  {"Ceil_x1_z0", {2, 2, 0}, {90, 0, 0}},
                                  {"Ceil_x1_z1", {2, 2, 2}, {90, 0, 0}}});
  // The number in the name gives the side: 1 faces the previous column, 2 the next column, 3 the
  // previous row and 4 the next row. Each wall starts at a different corner of its cell, so
  // Wall4_x0_z0 stands at x = 2 although its cell begins at x = 0. A cell's walls are built in
  // number order before the next cell's.
  ExpectPieces(Children("Wall"), {{"Wall1_x0_z0", {0, 2, 0}, {0, 90, 0}, false},
                                  {"Wall3_x0_z0", {0, 2, -2}, {0, 0, 0}, true},
                                  {"Wall4_x0_z0", {2, 2, 0}, {0, 180, 0}, false},
                                  {"Wall2_x1_z0", {4, 2, -2}, {0, -90, 0}, true},
                                  {"Wall3_x1_z0", {2, 2, -2}, {0, 0, 0}, false},
                                  {"Wall1_x1_z1", {2, 2, 2}, {0, 90, 0}, true},
                                  {"Wall2_x1_z1", {4, 2, 0}, {0, -90, 0}, false},
                                  {"Wall4_x1_z1", {4, 2, 2}, {0, 180, 0}, true}});
  // The floor tiles lie on layer 9, the other pieces on the default layer.
  for (platform::GameObject* tile : Children("Floor")) EXPECT_EQ(tile->Layer(), 9) << tile->Name();
  for (const char* parent : {"Ceil", "Wall"})
    for (platform::GameObject* piece : Children(parent)) EXPECT_EQ(piece->Layer(), 0) << piece->Name();
}

// Looking up neighbours by index alone would join the end of one row to the start of the next. The
// cases place floor where that mistake, or a read past the end of the cell list, would lose a
// wall.
TEST_F(DungeonSceneTest, TheMapEdgeDecidesBeforeTheNeighbourInTheNextOrPreviousRow) {
  struct Case {
    const char* what;
    int32_t size;
    std::vector<int32_t> cells;
    std::vector<std::string> walls;
  };
  // No floor cell here touches another one along a side, so each has its full four walls. New
  // cases must keep to this, because the floor count below is worked out from the wall count.
  const Case cases[] = {
      {"a single floor cell", 1, {1}, {"Wall1_x0_z0", "Wall2_x0_z0", "Wall3_x0_z0", "Wall4_x0_z0"}},
      // Cell 1 ends row 0 and cell 2 starts row 1: their index neighbours are floor, the edge is not.
      {"diagonal cells", 2, {0, 1, 1, 0},
       {"Wall1_x1_z0", "Wall2_x1_z0", "Wall3_x1_z0", "Wall4_x1_z0", "Wall1_x0_z1", "Wall2_x0_z1", "Wall3_x0_z1",
        "Wall4_x0_z1"}},
      // A map shorter than the size: the missing cells are rock.
      {"a short map", 3, {0, 0, 0, 0, 1}, {"Wall1_x1_z1", "Wall2_x1_z1", "Wall3_x1_z1", "Wall4_x1_z1"}},
      {"no cells", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level(c.size, c.cells);
    EnterDungeon();
    std::vector<std::string> walls;
    for (platform::GameObject* wall : Children("Wall")) walls.push_back(wall->Name());
    EXPECT_EQ(walls, c.walls);
    // Four walls for each floor cell: the diagonal map lists eight walls and so has two floor
    // tiles. The empty map has to give no tiles at all.
    EXPECT_EQ(Children("Floor").size(), c.walls.empty() ? 0u : c.walls.size() / 4);
    EXPECT_EQ(Children("Ceil").size(), Children("Floor").size());
  }
}

TEST_F(DungeonSceneTest, DecorationsStandByTheirVariantAndCarryTheirLoot) {
  ServerLogging logging;
  // Floor everywhere, so a closed spot in the walking grid further down comes from a decoration
  // and not from rock.
  DataDungeon& level = Level(8, std::vector<int32_t>(64, 1));
  auto broken = std::make_shared<BaseDungeonDecoration>();
  broken->m_Id = 72;
  broken->m_TemplatePath = "dungeon/prefab/Missing";
  broken->m_Positions.push_back(Variant(10, {0, 0, 0}, {0, 0, 0}));
  Base::m_DungeonDecoration.Set(72, broken);
  // The arguments are the cell's x and y, the kind, the variant and then the loot's id and amount.
  // The faulty entries stand between two good ones, which shows that a failed entry is skipped and
  // the entries after it are still placed.
  level.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(3, 5, 71, 10, 451, 2));
  level.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(1, 1, 71, 12));  // no such variant
  level.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(2, 2, 99, 10));  // no such kind
  level.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(2, 3, 72, 10));  // no template
  level.m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(6, 1, 71, 11));
  platform::LogCapture log;
  EnterDungeon();

  std::vector<std::string> errors;
  for (const auto& line : log.Lines())
    if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
  // The comparison is exact: one error for each faulty entry, in list order, and none for the good
  // ones.
  EXPECT_EQ(errors, (std::vector<std::string>{"Invalid position", "DungeonController.GenerateDecoration() Invalid id: 99",
                                              "Invalid prefab"}));
  const auto placed = Children("Decoration");
  ASSERT_EQ(placed.size(), 2u);
  // Cell (3, 5) starts at (6, 0, 10), and variant 10 adds (1, 0, -1), which gives (7, 0, 9).
  EXPECT_TRUE(Near(placed[0]->Position(), {7, 0, 9}));
  EXPECT_TRUE(SameTurn(placed[0]->Rotation(), {0, 90, 0}));
  EXPECT_TRUE(Near(placed[0]->Forward(), {1, 0, 0}));
  auto* loot = placed[0]->GetComponent<DecorationLoot>();
  ASSERT_TRUE(loot);
  // The task id comes from the decoration kind, while the loot's id and amount come from the
  // level's own entry.
  EXPECT_EQ(loot->m_TaskId, 4);
  EXPECT_EQ(loot->m_BaseId, 451);
  EXPECT_EQ(loot->m_Amount, 2);
  // Cell (6, 1) starts at (12, 0, 2), and variant 11 adds (0.5, 0, -0.5). The entry names no loot,
  // yet the component is still there, with a base id of 0.
  EXPECT_TRUE(Near(placed[1]->Position(), {12.5f, 0, 1.5f}));
  EXPECT_EQ(placed[1]->GetComponent<DecorationLoot>()->m_BaseId, 0);

  // The walking grid was built with the decorations in it.
  platform::NavGrid* grid = platform::NavGrid::Current();
  ASSERT_TRUE(grid && grid->IsBuilt());
  // (7, 0, 9) is where the first barrel stands, and (9, 0, 9) is the centre of the empty cell next
  // to it. A grid built before the decorations would have both open.
  EXPECT_FALSE(grid->IsOpen({7, 0, 9}));
  EXPECT_TRUE(grid->IsOpen({9, 0, 9}));
}

TEST_F(DungeonSceneTest, MonstersStandAtTheirCellCentresWithLootAndStats) {
  ServerLogging logging;
  DataDungeon& level = Level(8, std::vector<int32_t>(64, 1), 1, 2);
  // As with decorations, the cell comes first, then the kind, then the loot's id and amount. The
  // six damage and armour values all differ, so a mix-up between two fields shows in the stats
  // below.
  auto rat = std::make_shared<DataDungeonMonster>(3, 5, 61, 451, 1);
  rat->m_Type = 2;
  rat->m_Life = 40;
  rat->m_Dmg1 = 5, rat->m_Dmg2 = 6, rat->m_Dmg3 = 7;
  rat->m_Arm1 = 8, rat->m_Arm2 = 9, rat->m_Arm3 = 10;
  level.m_MonsterList.push_back(rat);
  level.m_MonsterList.push_back(std::make_shared<DataDungeonMonster>(4, 4, 62));  // no such kind
  level.m_MonsterList.push_back(std::make_shared<DataDungeonMonster>(0, 1, 61));
  platform::LogCapture log;
  EnterDungeon();

  EXPECT_TRUE(log.Contains("BaseDungeonEnemy:62 does not exist."));
  const auto enemies = Children("Enemy");
  ASSERT_EQ(enemies.size(), 2u);
  // A monster has no variants: it stands at the cell centre, here (2 * 3 + 1, 2 * 5 - 1) = (7, 9),
  // and its height of 0.25 comes from the enemy kind.
  EXPECT_TRUE(Near(enemies[0]->Position(), {7, 0.25f, 9}));
  EXPECT_TRUE(SameTurn(enemies[0]->Rotation(), {0, 0, 0}));
  auto* enemy = enemies[0]->GetComponent<EnemyController>();
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->m_EnemyId, 61);
  EXPECT_EQ(enemy->m_BaseId, 451);
  EXPECT_EQ(enemy->m_Amount, 1);
  EXPECT_EQ(enemy->m_Stats->m_Type, 2);
  EXPECT_EQ(enemy->m_Stats->m_Life, 40);
  EXPECT_EQ(enemy->m_Stats->m_Name, "DungeonMonster:61");  // the key, as no text is loaded
  const Stats& stats = *enemy->m_Stats;
  EXPECT_EQ((std::vector<int32_t>{stats.m_DamageVsMelee, stats.m_DamageVsRanged, stats.m_DamageVsMagic}),
            (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ((std::vector<int32_t>{stats.m_ArmorVsMelee, stats.m_ArmorVsRanged, stats.m_ArmorVsMagic}),
            (std::vector<int32_t>{8, 9, 10}));
  // The unknown kind 62 left no gap, so the third entry is the second enemy. Nothing was set on it
  // beyond its cell and kind, and it still ends up with a life of 1 and no loot.
  auto* plain = enemies[1]->GetComponent<EnemyController>();
  EXPECT_TRUE(Near(enemies[1]->Position(), {1, 0.25f, 1}));
  EXPECT_EQ(plain->m_BaseId, 0);
  EXPECT_EQ(plain->m_Stats->m_Life, 1);

  // The hero stands in the centre of the start cell, holding the controller's combat record.
  ASSERT_TRUE(Scene()->m_Player);
  // Settled on the floor by its mover: within a hair of the cell centre.
  EXPECT_LT(platform::Distance(Scene()->m_Player->Object()->Position(), {3, 0, 3}), 1e-3f);
  // Both sides must be the same record and not two equal ones, so that a change made through the
  // player shows in the controller.
  EXPECT_EQ(Scene()->m_PlayerStats, Scene()->m_Player->m_Stats);
}

TEST_F(DungeonSceneTest, ThePortraitShowsTheRunHeroOnlyWhenThePlayerHasIt) {
  auto cls = std::make_shared<BaseHero>();
  cls->m_Id = 3;
  cls->m_Quality = 2;
  Base::m_Hero.Set(3, cls);
  Data::m_Hero[44]->m_IconId = 12;
  // 44 is the player's, 45 is not, 0 names no hero at all (no line for it).
  for (const int32_t heroId : {44, 45, 0}) {
    SCOPED_TRACE(heroId);
    // Level() puts hero 44 back, so the id for this round has to be written after it.
    Level(1, {1});
    Data::m_Dungeon->m_Hero->m_Id = heroId;
    Data::m_Dungeon->m_Hero->m_BaseId = 3;
    // A new capture for each round keeps the error for hero 45 out of the count for hero 0.
    platform::LogCapture log;
    EnterDungeon();
    auto* background = Node("Canvas/Hero/Background")->GetComponent<platform::Image>();
    auto* icon = Node("Canvas/Hero/Icon")->GetComponent<platform::Image>();
    ASSERT_TRUE(background->sprite);
    // The background follows the quality of the hero's class, here 2, and shows in all three
    // rounds; only the icon depends on the player having the hero.
    EXPECT_EQ(background->sprite->path, "bg2");
    if (heroId == 44) {
      EXPECT_TRUE(icon->sprite);
      EXPECT_FALSE(log.Contains("is not among the player's heroes"));
    } else {
      EXPECT_FALSE(icon->sprite);
      EXPECT_EQ(log.Contains("the run's hero 45 is not among the player's heroes"), heroId == 45);
      EXPECT_EQ(log.Count(platform::LogLevel::Error), heroId == 45 ? 1u : 0u);
    }
  }
}

TEST_F(DungeonSceneTest, TheFirstVisitStoresThePortraitRightLayoutAndOpensTheSettings) {
  struct Case {
    int32_t stored;
    int32_t mode;
    bool settingsOpened;
    const char* slots;  // the control set whose slots are bound
  };
  // Stored mode 0 turns into 2, while any other value is kept as it is. The unknown value 7 is
  // neither landscape nor portrait-right, so it gets the left-hand portrait controls.
  const Case cases[] = {
      {0, 2, true, "Canvas/ControllerPortrait/Right"},
      {1, 1, false, "Canvas/ControllerLandscape"},
      {2, 2, false, "Canvas/ControllerPortrait/Right"},
      {3, 3, false, "Canvas/ControllerPortrait/Left"},
      {7, 7, false, "Canvas/ControllerPortrait/Left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Config::m_AdventureScreenMode = c.stored;
    Level(1, {1});
    EnterDungeon();
    EXPECT_EQ(Scene()->m_ScreenMode, c.mode);
    EXPECT_EQ(Config::m_AdventureScreenMode, c.mode);
    const bool landscape = c.mode == 1;
    EXPECT_EQ(Node("Canvas/ControllerLandscape")->ActiveSelf(), landscape);
    EXPECT_EQ(Node("Canvas/ControllerPortrait")->ActiveSelf(), !landscape);
    if (!landscape) {
      EXPECT_EQ(Node("Canvas/ControllerPortrait/Right")->ActiveSelf(), c.mode == 2);
      EXPECT_EQ(Node("Canvas/ControllerPortrait/Left")->ActiveSelf(), c.mode != 2);
    }
    const platform::Vec2 resolution = Scene()->GetComponent<platform::Canvas>()->ReferenceResolution();
    EXPECT_EQ(resolution.x, landscape ? 1920 : 1080);
    EXPECT_EQ(resolution.y, landscape ? 1080 : 1920);
    EXPECT_EQ(platform::device::GetOrientation(), landscape ? platform::device::Orientation::LandscapeLeft
                                                            : platform::device::Orientation::Portrait);
    const char* kSlots[] = {"Attack", "Skill1", "Skill2", "Skill3"};
    for (int k = 0; k < 4; ++k) {
      // The slots are bound by index, Attack first and then the three skills, and must come from
      // the visible control set: the other sets have slots with the same names.
      EXPECT_EQ(Scene()->m_HeroAttack[k].Get(), Node(std::string(c.slots) + "/" + kSlots[k]));
      EXPECT_EQ(Scene()->m_HeroAttackFiller[k].Get(),
                Node(std::string(c.slots) + "/" + kSlots[k] + "/Filler")->GetComponent<platform::Image>());
    }
    platform::GameObject* settings = Node("Canvas")->TryFind("DungeonSettingsPanel");
    EXPECT_EQ(settings != nullptr, c.settingsOpened);
    // The start panel and the loading overlay come after the settings, so they lie above them.
    platform::GameObject* canvas = Node("Canvas");
    const size_t last = canvas->ChildCount();
    // The count is unsigned, so with fewer than two children the index last - 2 would wrap around
    // to a huge number.
    ASSERT_GE(last, 2u);
    EXPECT_EQ(canvas->Child(last - 2)->Name(), "DungeonStartPanel");
    EXPECT_EQ(canvas->Child(last - 1)->Name(), "DungeonLoad");
    EXPECT_FALSE(Node("Canvas/Backpack")->GetComponent<platform::Button>()->interactable);
  }
  // The chosen layout was saved with the settings.
  Config::m_AdventureScreenMode = 7;
  Config::Load();
  EXPECT_EQ(Config::m_AdventureScreenMode, 2);
}

TEST_F(DungeonSceneTest, BrightnessSetsTheAmbientLightAndVolumeTheSceneSoundAndMutesTheMusic) {
  // The music object is made by hand before the scene is entered, since the mute check needs a
  // Music::Instance to look at.
  WriteResource("prefab/Music.json", R"({"name": "Music", "components": [{"type": "Music", "clips": ["music/Theme"]}]})");
  platform::Instantiate("prefab/Music");
  driver_.Step();
  ASSERT_TRUE(Music::Instance);
  struct Case {
    float brightness;
    platform::Color light;
  };
  // The light is (0.8, 0.9, 1) times the brightness, which is held between 0 and 0.8. So 0.5 gives
  // (0.4, 0.45, 0.5), 1.0 gives the same as 0.8, and -1 is as black as 0.
  const Case cases[] = {{0.5f, {0.4f, 0.45f, 0.5f, 1}}, {1.0f, {0.64f, 0.72f, 0.8f, 1}}, {0.8f, {0.64f, 0.72f, 0.8f, 1}},
                        {0, {0, 0, 0, 1}}, {-1, {0, 0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brightness);
    Config::m_AdventureBrightness = c.brightness;
    Level(1, {1});
    EnterDungeon();
    const platform::Color light = platform::lighting::AmbientLight();
    EXPECT_NEAR(light.r, c.light.r, 1e-6);
    EXPECT_NEAR(light.g, c.light.g, 1e-6);
    EXPECT_NEAR(light.b, c.light.b, 1e-6);
    EXPECT_EQ(light.a, 1);
  }
  EXPECT_FLOAT_EQ(Scene()->GetComponent<platform::AudioSource>()->Source().Volume(), 0.2f);
  EXPECT_TRUE(Music::Instance->m_AudioSource->Mute());

  // The settings panel's calls store, save and apply.
  Scene()->SetBrightness(0.25f);
  Scene()->SetVolume(1);
  Scene()->SetScreenMode(DungeonController::SCREEN_MODE_LANDSCAPE);
  // Green is 0.9 * 0.25 = 0.225. The source plays at 0.4 when the volume setting is 1, so the
  // setting is scaled down before it reaches the source.
  EXPECT_NEAR(platform::lighting::AmbientLight().g, 0.225f, 1e-6);
  EXPECT_FLOAT_EQ(Scene()->GetComponent<platform::AudioSource>()->Source().Volume(), 0.4f);
  EXPECT_TRUE(Node("Canvas/ControllerLandscape")->ActiveSelf());
  // Clearing the settings and setting them up again shows that the three calls wrote their values
  // to storage and did not just change them in memory.
  Config::Reset();
  Config::SetUp();
  EXPECT_FLOAT_EQ(Config::m_AdventureBrightness, 0.25f);
  EXPECT_FLOAT_EQ(Config::m_AdventureVolume, 1);
  EXPECT_EQ(Config::m_AdventureScreenMode, 1);
}

TEST_F(DungeonSceneTest, TheSettingsButtonOpensTheSettingsPanel) {
  Level(1, {1});
  EnterDungeon();
  // The stored landscape mode keeps the panel from opening by itself, so finding it after the tap
  // shows that the button opened it.
  ASSERT_EQ(Node("Canvas")->TryFind("DungeonSettingsPanel"), nullptr);
  ASSERT_TRUE(driver_.Tap("Canvas/Settings"));
  EXPECT_NE(Node("Canvas")->TryFind("DungeonSettingsPanel"), nullptr);
}

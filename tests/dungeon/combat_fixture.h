#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_effects.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/player_controller.h"
#include "platform/device/audio.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "state/base.h"
#include "tests/shell/shell_fixture.h"

// The dungeon scene in the landscape layout over an open 8 × 8 level, the hero in cell (3, 3),
// that is at (7, 0, 5) looking along +z, with 40 of 80 life. Enemies are made by hand from a
// test kind 61 whose upright body (radius 0.1, 2 high) stands in the hero's line of sight.
class CombatTest : public ShellTest {
 protected:
  static constexpr const char* kMove = "Canvas/ControllerLandscape/MoveStick";
  static constexpr const char* kView = "Canvas/ControllerLandscape/ViewStick";
  static constexpr const char* kCasual = "Canvas/ControllerPortrait/MoveStick";

  CombatTest() {
    Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_LANDSCAPE;
    WriteResource("dungeon/prefab/TestEnemy.json",
                  R"({"name": "TestEnemy", "components": [{"type": "Collider", "shape": "capsule", "center": [0, 1, 0],)"
                  R"( "radius": 0.1, "height": 2}, {"type": "Renderer"}, {"type": "Animator"}, {"type": "EnemyCreatureController"}]})");
    auto kind = std::make_shared<BaseDungeonEnemy>();
    kind->m_Id = 61;
    kind->m_TemplatePath = "dungeon/prefab/TestEnemy";
    Base::m_DungeonEnemy.Set(61, kind);
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = 44;
    Data::m_Hero[44] = hero;
    DataDungeon& dungeon = *Data::m_Dungeon;
    dungeon.Reset();
    dungeon.m_Id = 900;
    dungeon.m_Size = 8;
    dungeon.m_Map = std::vector<int32_t>(64, 1);
    dungeon.m_StartX = 3;
    dungeon.m_StartY = 3;
    DataDungeonHero& snapshot = *dungeon.m_Hero;
    snapshot.m_Id = 44;
    snapshot.m_Life = 40;
    snapshot.m_LifeMax = 80;
    snapshot.m_Potion = 1;
    snapshot.m_DamageMelee = snapshot.m_DamageRanged = snapshot.m_DamageMagic = 100;
  }

  // A weapon of this item type for the hero.
  static void Weapon(int32_t itemType) {
    auto item = std::make_shared<BaseItem>();
    item->m_Id = 7000 + itemType;
    item->m_Type = itemType;
    Base::m_Item.Set(item->m_Id, item);
    Data::m_Dungeon->m_Hero->m_WeaponBaseId = item->m_Id;
  }

  static void Skill(int32_t id, float cooldown, float value, float duration, bool target = false,
                    float distance = 0, float gain = 0) {
    auto skill = std::make_shared<BaseSkill>();
    skill->m_Id = id;
    skill->m_Cooldown = cooldown;
    skill->m_Value = value;
    skill->m_ValueGain = gain;
    skill->m_Duration = duration;
    skill->m_RequireTarget = target;
    skill->m_RequireDistance = distance;
    Base::m_Skill.Set(id, skill);
  }

  void EnterDungeon() {
    Enter(MySceneManager::SCENE_DUNGEON);
    // The start panel and the loading overlay are not built yet; leave them out of the way.
    for (const char* name : {"Canvas/DungeonStartPanel", "Canvas/DungeonLoad", "Canvas/DungeonSettingsPanel"})
      if (platform::GameObject* node = platform::FindObject(name)) platform::Destroy(node);
    driver_.Step();
  }

  // A barrel of the level, standing in the middle of cell (x, y); before the level is built.
  static void PlaceBarrel(int32_t x, int32_t y) {
    auto barrel = std::make_shared<BaseDungeonDecoration>();
    barrel->m_Id = 71;
    barrel->m_TemplatePath = "dungeon/prefab/Barrel";
    BaseDungeonDecorationPosition centre;
    centre.m_Type = 10;
    centre.m_Position = {1, 0, -1};
    barrel->m_Positions.push_back(centre);
    Base::m_DungeonDecoration.Set(71, barrel);
    Data::m_Dungeon->m_DecorationList.push_back(std::make_shared<DataDungeonDecoration>(x, y, 71, 10));
  }

  static DungeonController* Scene() { return DungeonController::Instance.Get(); }
  static PlayerController* Hero() { return PlayerController::instance.Get(); }
  static Stats& HeroStats() { return *Hero()->m_Stats; }

  // An enemy standing at this point of the ground.
  static EnemyController* EnemyAt(platform::Vec3 at, int32_t life = 40) {
    platform::GameObject* copy =
        platform::Instantiate("dungeon/prefab/TestEnemy", platform::FindObject("Enemy"), at, platform::Quaternion{});
    auto* enemy = copy->GetComponent<EnemyController>();
    enemy->SetStats(1, life, 100, 100, 100, 100, 100, 100);
    enemy->m_Stats->m_Name = "Rat";
    return enemy;
  }
  // An enemy `distance` ahead of the hero, turned `degrees` to the right of its heading.
  static EnemyController* EnemyAhead(float distance, float degrees = 0, int32_t life = 40) {
    const platform::Vec3 hero = Hero()->Object()->Position();
    const platform::Vec3 direction = platform::AngleAxis(degrees, {0, 1, 0}) * platform::Vec3{0, 0, 1};
    return EnemyAt({hero.x + direction.x * distance, 0, hero.z + direction.z * distance}, life);
  }

  static size_t Played(const std::string& clip) {
    size_t n = 0;
    for (const auto& played : platform::audio::History()) n += played.clip == clip;
    return n;
  }
  static std::vector<DungeonBuffElement*> Badges() {
    std::vector<DungeonBuffElement*> out;
    for (DungeonBuffElement* badge : platform::FindObjectsOfType<DungeonBuffElement>())
      if (!badge->IsDestroyed()) out.push_back(badge);
    return out;
  }
  static platform::CanvasGroup* Slot(const char* name) {
    return platform::FindObject(std::string("Canvas/ControllerLandscape/") + name)->GetComponent<platform::CanvasGroup>();
  }
};

/*
 * Test base that seeds the game's static state directly and then reads the result back from the
 * scene and from the loopback server. A test first places records with the builders, which write
 * into the static Base and Data maps, then builds the scene with EnterHeroes. After that, the
 * lookup helpers read objects by path, and Sent, LastForm and Named examine the requests the
 * server recorded.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

// The heroes scene against the loopback game server, with builders for missions, heroes and
// enemies.
class MissionsTest : public test_support::GameFixture {
 protected:
  MissionsTest() {
    Config::m_TutorialDone = 1;  // no overlay over the dialogs
    Config::m_RegionDefault = 1;
    Data::m_Level = 30;
  }

  void EnterHeroes() {
    MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
    driver.Step();
    driver.Step();
  }

  // The id also picks the map place: 101 % 5 is 1, which gives x = 270. Ids that differ by a
  // multiple of 5 land on the same spot.
  static std::shared_ptr<BaseMission> DefineMission(int32_t id, int32_t region, int32_t type, int32_t level = 1,
                                                    int32_t duration = 3600) {
    auto mission = std::make_shared<BaseMission>();
    mission->m_Id = id;
    mission->m_Region = region;
    mission->m_Type = type;
    mission->m_Level = level;
    mission->m_Duration = duration;
    mission->m_MapX = 100 + 170 * (id % 5);
    mission->m_MapY = 200;
    Base::m_Mission.Set(id, mission);
    return mission;
  }
  // The returned hero is the stored one, so a test can still change it after the call.
  static std::shared_ptr<DataHero> AddHero(int64_t id, const std::string& name, int32_t bonusDuration = 0) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = 1;
    hero->m_Name = name;
    hero->m_Level = 4;
    hero->m_Life = hero->m_LifeMax = 100;
    hero->m_BonusDuration = bonusDuration;
    Data::m_Hero[id] = hero;
    return hero;
  }
  static void AddEnemy(int64_t id, int32_t missionId, std::chrono::seconds left) {
    auto enemy = std::make_shared<DataEnemy>();
    enemy->m_Id = id;
    enemy->m_BaseId = missionId;
    enemy->m_Timestamp = platform::clock::Now() + left;
    Data::m_Enemy[id] = enemy;
  }
  // A hero id of 0 leaves that place empty, and -1 stands for the mercenary.
  static std::shared_ptr<DataMission> AddRunning(int64_t id, int32_t missionId, std::chrono::milliseconds left,
                                                 int64_t hero1, int64_t hero2 = 0, int64_t hero3 = 0) {
    auto mission = std::make_shared<DataMission>();
    mission->m_Id = id;
    mission->m_BaseId = missionId;
    mission->m_Timestamp = platform::clock::Now() + left;
    mission->m_HeroId1 = hero1;
    mission->m_HeroId2 = hero2;
    mission->m_HeroId3 = hero3;
    Data::m_Mission[id] = mission;
    return mission;
  }
  // The item id follows from the base id, 12 giving 9012, so a second call for the same base
  // replaces the amount instead of adding to it.
  static void Own(int32_t baseId, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = 9000 + baseId;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    Data::m_Item[item->m_Id] = item;
  }

  std::string Text(const std::string& path) const { return driver.TextOf(path); }
  // A missing object also counts as inactive, so a false result does not prove that the path
  // exists.
  static bool Active(const std::string& path) {
    platform::GameObject* go = platform::FindObject(path);
    return go && go->ActiveInHierarchy();
  }
  template <class T>
  static T* Part(const std::string& path) {
    platform::GameObject* go = platform::FindObject(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  static bool Interactable(const std::string& path) {
    auto* button = Part<platform::Button>(path);
    return button && button->IsInteractable();
  }
  // The fields of the last request to a page, in order.
  test_support::Fields LastForm(const std::string& page) const {
    // Each match overwrites the one before, so the latest remains; without a match the result is
    // empty.
    test_support::Fields fields;
    for (const auto& r : server.Requests())
      if (r.page == page) fields = r.fields;
    return fields;
  }
  size_t Sent(const std::string& page) const {
    size_t n = 0;
    // The comparison adds 1 or 0.
    for (const auto& r : server.Requests()) n += r.page == page;
    return n;
  }
  // The named fields of a form, in the order sent, without the default ones.
  static test_support::Fields Named(const test_support::Fields& form) {
    test_support::Fields out;
    for (const auto& field : form)
      if (field.first != "sid" && field.first != "rvc") out.push_back(field);
    return out;
  }
};

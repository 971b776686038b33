#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "duel/duel.h"
#include "duel/duel_controller.h"
#include "duel/duel_hero_control.h"
#include "net/chat_server.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "state/base.h"
#include "state/data.h"
#include "tests/shell/shell_fixture.h"

// The engine over the client's resources, a fresh duel state and a player (user 7, "Me", level 30)
// with three heroes: 11 a melee class (1), 12 a ranged class (2), 13 a magic class (3).
class DuelTest : public ShellTest {
 protected:
  DuelTest() {
    Data::m_Id = 7;
    Data::m_Name = "Me";
    Data::m_Level = 30;
    Data::m_DuelPoints = 120;
    for (int32_t classId : {1, 2, 3, 11, 12, 13, 21, 22, 31, 32, 41}) AddClass(classId, classId / 10 % 4);
    AddHero(11, 1, "Brom");
    AddHero(12, 2, "Ysa");
    AddHero(13, 3, "Mirt");
    std::filesystem::create_directories(resources_.Path() / "skill");
    std::filesystem::copy_file(resources_.Path() / "misc/black.png", resources_.Path() / "skill/fixture.png");
  }

  static void AddClass(int32_t id, int32_t quality) {
    auto hero = std::make_shared<BaseHero>();
    hero->m_Id = id;
    hero->m_Quality = quality;
    Base::m_Hero.Set(id, hero);
  }
  static DataHero& AddHero(int64_t id, int32_t baseId, std::string name) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = baseId;
    hero->m_Name = std::move(name);
    hero->m_Level = 20;
    hero->m_Life = 80;
    hero->m_LifeMax = 100;
    Data::m_Hero[id] = hero;
    return *hero;
  }
  static void AddSkill(int32_t id, int32_t targetType, float cooldown) {
    auto skill = std::make_shared<BaseSkill>();
    skill->m_Id = id;
    skill->m_TargetType = targetType;
    skill->m_Cooldown = cooldown;
    skill->m_Icon = "fixture";
    Base::m_Skill.Set(id, skill);
  }

  // One entry of a socket frame's "r" list, handed to a handler as the socket client would.
  static void Handle(void (*handler)(const platform::JsonValue&), std::string_view json) {
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(json)) << json;
    handler(document.Root());
  }

  // A hero object of a user object.
  static std::string HeroJson(int64_t id, int32_t baseId, int32_t life = 100, int32_t lifeMax = 100) {
    return R"({"id":")" + std::to_string(id) + R"(","name":"H)" + std::to_string(id) + R"(","level":"9","base_id":")" +
           std::to_string(baseId) + R"(","icon_id":"1","life":")" + std::to_string(life) + R"(","life_max":")" +
           std::to_string(lifeMax) + R"(","weapon":"0","timer0":"0","timer1":"0","timer2":"0","timer3":"0"})";
  }
  static std::string UserJson(int64_t id, const std::string& name, const std::string& h1, const std::string& h2,
                              const std::string& h3) {
    return R"({"id":")" + std::to_string(id) + R"(","name":")" + name + R"(","level":"12","rank":"3","points":"77",)" +
           R"("hero1":)" + h1 + R"(,"hero2":)" + h2 + R"(,"hero3":)" + h3 + "}";
  }
  // The player's three heroes against the opponent's (user 8) of the given classes, ids 21 to 23.
  static std::string StartJson(int32_t enemy1, int32_t enemy2, int32_t enemy3, const std::string& extra = "") {
    return R"({"msg":"42","id":"500",)" + extra + R"("user1":)" +
           UserJson(7, "server name", HeroJson(11, 1), HeroJson(12, 2), HeroJson(13, 3)) + R"(,"user2":)" +
           UserJson(8, "Rival", HeroJson(21, enemy1), HeroJson(22, enemy2), HeroJson(23, enemy3)) + "}";
  }

  // Starts a duel and runs the fight scene's first frame.
  void StartDuel(int32_t enemy1 = 1, int32_t enemy2 = 2, int32_t enemy3 = 2, const std::string& extra = "") {
    Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
    Handle(&Duel::ResponseDuelStart, StartJson(enemy1, enemy2, enemy3, extra));
    driver_.Step();
  }

  static DuelController* Scene() { return DuelController::Instance.Get(); }
  static DuelHeroControl* Tile(int64_t heroId) { return Scene() ? Scene()->GetDuelHeroControl(heroId) : nullptr; }
  // What the socket client has queued, oldest first, then forgotten.
  static std::vector<std::string> TakeSent() {
    std::vector<std::string> sent(ChatServer::Sending().begin(), ChatServer::Sending().end());
    ChatServer::Reset();
    return sent;
  }
};

// The duel against a peer on real TCP, which runs in real time: each frame also yields a moment.
class DuelPeerTest : public DuelTest {
 protected:
  // Frames until `done` holds, bounded by `limit` of real time.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      driver_.Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // Taps a hero's tile as a player would.
  bool TapHero(int64_t heroId) {
    DuelHeroControl* tile = Tile(heroId);
    if (!tile) return false;
    std::string path = tile->Row()->Name();
    for (const platform::GameObject* p = tile->Row()->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return driver_.Tap(path);
  }
};

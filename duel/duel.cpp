/*
 * Turns the duel messages of the chat socket into the static state of Duel and into calls on the
 * fight scene, and hands the player's requests to ChatServer as JSON objects. A search answer
 * empties both sides, a start or reconnect message fills them through ParseDuelUser, and the
 * scene's tiles then share those DuelHero records. The player's side has to be parsed first,
 * because an empty m_User1 takes whichever user comes next. The end of a duel also writes the
 * heroes' remaining life to Data, whether or not the scene is open.
 */
#include "duel/duel.h"

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "duel/duel_controller.h"
#include "duel/duel_start_panel.h"
#include "items/item_type.h"
#include "net/chat_server.h"
#include "net/core_msg_type.h"
#include "net/server.h"
#include "platform/engine/scene.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/json_read.h"
#include "state/my_scene_manager.h"

using platform::JsonNode;
using platform::JsonValue;

namespace {

// Timers arrive as milliseconds still to run and become local points in time, so the two clocks
// need not agree: 1500 means a second and a half from now, 0 means now.
platform::WallTime InMilliseconds(int32_t ms) { return platform::clock::Now() + std::chrono::milliseconds(ms); }

void Arrived(std::string_view handler, const JsonValue& entry) {
  Server::Log("Duel." + std::string(handler) + "(" + entry.ToJson() + ")");
}

// The fight scene while it is open; events for a closed scene are dropped.
DuelController* Scene() { return DuelController::Instance.Get(); }

// Returns the slot itself, so that ParseDuelUser can put a new record into it. An index other than
// 1 or 2 gives the third hero.
std::shared_ptr<DuelHero>& Hero(DuelUser& user, int index) {
  return index == 1 ? user.m_Hero1 : index == 2 ? user.m_Hero2 : user.m_Hero3;
}

// The duels' messages reach the socket client's dispatch when the program starts, before any
// message can arrive.
const bool routed = [] {
  // The initialiser runs for its side effect, the registration. A new response handler needs a row
  // here, or its code gets no route from this table.
  constexpr std::pair<int32_t, ChatServer::MessageHandler> kRoutes[] = {
      {CoreMsgType::RESPONSE_DUEL_SEARCH, &Duel::ResponseDuelSearch},
      {CoreMsgType::RESPONSE_DUEL_START, &Duel::ResponseDuelStart},
      {CoreMsgType::RESPONSE_DUEL_CANCEL, &Duel::ResponseDuelCancel},
      {CoreMsgType::RESPONSE_DUEL_ATTACK, &Duel::ResponseDuelAttack},
      {CoreMsgType::RESPONSE_DUEL_DEFEND, &Duel::ResponseDuelDefend},
      {CoreMsgType::RESPONSE_DUEL_TARGET, &Duel::ResponseDuelTarget},
      {CoreMsgType::RESPONSE_DUEL_SKILL_ACTIVATE, &Duel::ResponseDuelSkillActivate},
      {CoreMsgType::RESPONSE_DUEL_SKILL_TARGET, &Duel::ResponseDuelSkillTarget},
      {CoreMsgType::RESPONSE_DUEL_SKILL_EFFECT_INSERT, &Duel::ResponseDuelSkillEffectInsert},
      {CoreMsgType::RESPONSE_DUEL_SKILL_EFFECT_REMOVE, &Duel::ResponseDuelSkillEffectRemove},
      {CoreMsgType::RESPONSE_DUEL_END, &Duel::ResponseDuelEnd},
      {CoreMsgType::RESPONSE_DUEL_RECONNECT, &Duel::ResponseDuelReconnect},
      {CoreMsgType::RESPONSE_DUEL_HEAL, &Duel::ResponseDuelHeal},
      {CoreMsgType::RESPONSE_DUEL_EVADE, &Duel::ResponseDuelEvade},
  };
  for (const auto& [code, handler] : kRoutes) ChatServer::AddRoute(code, handler);
  return true;
}();

}  // namespace

// --- DuelHero ---

void DuelHero::Set(const JsonValue& node) {
  // Skill ids, levels and cooldowns are not read from the node and stay as they were; Enrich fills
  // them.
  m_Id = JsonRead::Int(node["id"]);
  m_Name = JsonRead::Text(node["name"]);
  m_Level = JsonRead::Int(node["level"]);
  m_BaseId = JsonRead::Int(node["base_id"]);
  m_IconId = JsonRead::Int(node["icon_id"]);
  m_Life = JsonRead::Int(node["life"]);
  m_LifeMax = JsonRead::Int(node["life_max"]);
  m_WeaponBaseId = JsonRead::Int(node["weapon"]);
  m_Timer0 = InMilliseconds(JsonRead::Int(node["timer0"]));
  m_Timer1 = InMilliseconds(JsonRead::Int(node["timer1"]));
  m_Timer2 = InMilliseconds(JsonRead::Int(node["timer2"]));
  m_Timer3 = InMilliseconds(JsonRead::Int(node["timer3"]));
  m_Attack = m_BaseId % 10;
}

// Looks the hero up by m_Id, so Set has to run first. Life, icon and timers keep the values of the
// message, since they belong to the running duel; an id that is not in Data leaves the record
// unchanged.
void DuelHero::Enrich() {
  const auto found = Data::m_Hero.find(m_Id);
  if (found == Data::m_Hero.end() || !found->second) return;
  const DataHero& hero = *found->second;
  m_Name = hero.m_Name;
  m_BaseId = hero.m_BaseId;
  m_Level = hero.m_Level;
  m_LifeMax = hero.m_LifeMax;
  m_WeaponBaseId = GetWeaponBaseId(m_Id);
  m_SkillId1 = hero.m_SkillId1;
  m_SkillId2 = hero.m_SkillId2;
  m_SkillId3 = hero.m_SkillId3;
  m_SkillLevel1 = hero.m_SkillLevel1;
  m_SkillLevel2 = hero.m_SkillLevel2;
  m_SkillLevel3 = hero.m_SkillLevel3;
  m_SkillCooldown1 = Helper::GetSkillCooldown(m_SkillId1);
  m_SkillCooldown2 = Helper::GetSkillCooldown(m_SkillId2);
  m_SkillCooldown3 = Helper::GetSkillCooldown(m_SkillId3);
  // Derived again because m_BaseId may just have been replaced: a base id ending in 2 gives 2,
  // ranged.
  m_Attack = m_BaseId % 10;
}

int32_t DuelHero::GetWeaponBaseId(int64_t heroId) {
  // The link runs from item to hero, so the whole item map is walked. An item without a base entry
  // is passed over and the search goes on.
  for (const auto& [id, item] : Data::m_Item) {
    if (!item || item->m_HeroId != heroId) continue;
    const auto base = Base::m_Item.Find(item->m_BaseId);
    if (base && ItemType::IsWeapon(base->m_Type)) return item->m_BaseId;
  }
  return 0;
}

// --- sending ---

void Duel::RequestDuelSearch(int64_t hero1, int64_t hero2, int64_t hero3) {
  // The hero ids travel in the message only; this record gets no DuelHero objects.
  auto user = std::make_shared<DuelUser>();
  user->m_Id = Data::m_Id;
  user->m_Name = Data::m_Name;
  user->m_Level = Data::m_Level;
  user->m_Points = Data::m_DuelPoints;
  m_User1 = user;
  m_User2.reset();
  ChatServer::AddSending(JsonNode::Object()
                             .Set("msg", CoreMsgType::REQUEST_DUEL_SEARCH)
                             .Set("id", user->m_Id)
                             .Set("h1", hero1)
                             .Set("h2", hero2)
                             .Set("h3", hero3));
}

void Duel::RequestDuelCancel() {
  ChatServer::AddSending(JsonNode::Object().Set("msg", CoreMsgType::REQUEST_DUEL_CANCEL));
}

void Duel::RequestDuelTarget(int64_t sourceId, int64_t targetId) {
  ChatServer::AddSending(JsonNode::Object()
                             .Set("msg", CoreMsgType::REQUEST_DUEL_TARGET)
                             .Set("source_id", sourceId)
                             .Set("target_id", targetId));
}

void Duel::RequestDuelSkill(int64_t sourceId, int32_t skill, int64_t targetId) {
  ChatServer::AddSending(JsonNode::Object()
                             .Set("msg", CoreMsgType::REQUEST_DUEL_SKILL)
                             .Set("source_id", sourceId)
                             .Set("skill", skill)
                             .Set("target_id", targetId));
}

// --- search and start ---

void Duel::ResponseDuelSearch(const JsonValue&) {
  m_SearchTimestamp = platform::clock::Now();
  m_Start = false;
  m_Search = true;
  // Both sides are emptied so that the first user of the start message finds m_User1 free. With
  // two old sides left in place, ParseDuelUser would refuse a new opponent's id.
  m_User1.reset();
  m_User2.reset();
  // The search panel lives on the main scene's canvas; elsewhere the acknowledgement only sets
  // the state.
  if (platform::FindObject("Canvas")) DuelSearchPanel::Show();
}

void Duel::ResponseDuelStart(const JsonValue& entry) {
  const auto now = platform::clock::Now();
  // Twenty seconds stand unless the message carries "wait": a wait of 5 moves the start to five
  // seconds from now. The scene's countdown reads this time, so it is set before the scene is
  // loaded.
  m_StartTimestamp = now + std::chrono::seconds(20);
  m_Start = true;
  m_Search = false;
  JsonRead::Get(entry, "id", m_Id);
  if (entry.Has("wait")) m_StartTimestamp = now + std::chrono::seconds(JsonRead::Int(entry["wait"]));
  // The order of the two users matters: with both sides empty, the first one parsed becomes the
  // player.
  if (entry.Has("user1")) {
    ParseDuelUser(entry["user1"]);
    EnrichUser1();
  }
  if (entry.Has("user2")) ParseDuelUser(entry["user2"]);
  // Comes last, because the scene builds its tiles from the two sides filled above.
  MySceneManager::LoadScene(MySceneManager::SCENE_DUEL);
}

void Duel::ResponseDuelCancel(const JsonValue& entry) {
  Arrived("ResponseDuelCancel", entry);
  if (DuelSearchPanel* search = DuelSearchPanel::Instance.Get()) search->ClosePanel();
}

void Duel::ResponseDuelReconnect(const JsonValue& entry) {
  Arrived("ResponseDuelReconnect", entry);
  m_Start = true;
  m_Search = false;
  JsonRead::Get(entry, "id", m_Id);
  if (entry.Has("user1")) ParseDuelUser(entry["user1"]);
  if (entry.Has("user2")) ParseDuelUser(entry["user2"]);
  // Parsing wrote the server's values over the own side, so the player's records are laid over it
  // again.
  if (m_User1) EnrichUser1();
  // An open scene is rebuilt in place. The selection is dropped first, since the rebuild replaces
  // the tiles that carry its marks.
  if (DuelController* scene = Scene()) {
    scene->ResetSelection();
    scene->Refresh();
  } else {
    MySceneManager::LoadScene(MySceneManager::SCENE_DUEL);
  }
}

void Duel::ParseDuelUser(const JsonValue& node) {
  const int64_t id = JsonRead::Int64(node["id"]);
  std::shared_ptr<DuelUser> user;
  // With both sides empty, ids 7 and 9 become m_User1 and m_User2 in that order. A later object
  // with id 9 updates m_User2, and one with id 12 is logged and ignored.
  if (!m_User1) {
    user = m_User1 = std::make_shared<DuelUser>();
  } else if (m_User1->m_Id == id) {
    user = m_User1;
  } else if (!m_User2) {
    user = m_User2 = std::make_shared<DuelUser>();
  } else if (m_User2->m_Id == id) {
    user = m_User2;
  } else {
    Server::LogError("ParseDuelUser() user is null");
    return;
  }
  JsonRead::Get(node, "id", user->m_Id);
  JsonRead::Get(node, "name", user->m_Name);
  JsonRead::Get(node, "level", user->m_Level);
  JsonRead::Get(node, "rank", user->m_Rank);
  JsonRead::Get(node, "points", user->m_Points);
  for (int i = 1; i <= 3; ++i) {
    std::shared_ptr<DuelHero>& hero = Hero(*user, i);
    // Only an empty slot gets a new record. Replacing an existing one would leave open tiles
    // reading the old object.
    if (!hero) hero = std::make_shared<DuelHero>();
    hero->Set(node["hero" + std::to_string(i)]);
  }
}

// Rank is not replaced and keeps the parsed value. Must follow ParseDuelUser, which would
// otherwise overwrite the result.
void Duel::EnrichUser1() {
  if (!m_User1) return;
  m_User1->m_Name = Data::m_Name;
  m_User1->m_Level = Data::m_Level;
  m_User1->m_Points = Data::m_DuelPoints;
  for (int i = 1; i <= 3; ++i) {
    if (const auto& hero = Hero(*m_User1, i)) hero->Enrich();
  }
}

// --- fight events ---

void Duel::ResponseDuelAttack(const JsonValue& entry) {
  Arrived("ResposeDuelAttack", entry);
  // This event only says who strikes whom; damage and remaining life come with the defend event.
  if (DuelController* scene = Scene())
    scene->DuelAttack(JsonRead::Int64(entry["att_id"]), JsonRead::Int64(entry["def_id"]));
}

void Duel::ResponseDuelDefend(const JsonValue& entry) {
  Arrived("ResposeDuelDefend", entry);
  // Damage and life are both passed on as received; nothing is subtracted here, so the server's
  // life value counts.
  if (DuelController* scene = Scene())
    scene->DuelDefend(JsonRead::Int64(entry["def_id"]), JsonRead::Int(entry["dmg"]), JsonRead::Int(entry["life"]));
}

void Duel::ResponseDuelTarget(const JsonValue& entry) {
  Arrived("ResposeDuelTarget", entry);
  if (DuelController* scene = Scene())
    scene->DuelTarget(JsonRead::Int64(entry["source_id"]), JsonRead::Int64(entry["target_id"]));
}

void Duel::ResponseDuelSkillActivate(const JsonValue& entry) {
  Arrived("ResposeDuelSkillActivate", entry);
  if (DuelController* scene = Scene())
    scene->DuelSkillActivate(JsonRead::Int64(entry["hero_id"]), JsonRead::Int(entry["skill"]),
                             JsonRead::Int(entry["timer"]));
}

void Duel::ResponseDuelSkillTarget(const JsonValue& entry) {
  Arrived("ResposeDuelSkillTarget", entry);
  // Read from "skill_id", while the activation event above uses the key "skill".
  if (DuelController* scene = Scene())
    scene->DuelSkillTarget(JsonRead::Int64(entry["hero_id"]), JsonRead::Int(entry["skill_id"]));
}

void Duel::ResponseDuelSkillEffectInsert(const JsonValue& entry) {
  Arrived("ResposeDuelSkillEffectInsert", entry);
  if (DuelController* scene = Scene())
    scene->DuelSkillEffectInsert(JsonRead::Int64(entry["hero_id"]), JsonRead::Int(entry["id"]),
                                 JsonRead::Int(entry["type"]), JsonRead::Int(entry["duration"]));
}

void Duel::ResponseDuelSkillEffectRemove(const JsonValue& entry) {
  Arrived("ResposeDuelSkillEffectRemove", entry);
  // No hero is named: the effect is found by the id that its insert event brought.
  if (DuelController* scene = Scene()) scene->DuelSkillEffectRemove(JsonRead::Int(entry["id"]));
}

void Duel::ResponseDuelHeal(const JsonValue& entry) {
  Arrived("ResposeDuelHeal", entry);
  if (DuelController* scene = Scene())
    scene->DuelHeal(JsonRead::Int64(entry["def_id"]), JsonRead::Int(entry["heal"]), JsonRead::Int(entry["life"]));
}

void Duel::ResponseDuelEvade(const JsonValue& entry) {
  Arrived("ResposeDuelEvade", entry);
  if (DuelController* scene = Scene()) scene->DuelEvade(JsonRead::Int64(entry["def_id"]));
}

void Duel::ResponseDuelEnd(const JsonValue& entry) {
  Arrived("ResposeDuelEnd", entry);
  const int32_t result = JsonRead::Int(entry["result"]);
  struct Left {
    int64_t id = 0;
    int32_t life = 0;
    bool hasLife = false;
  };
  Left left[3];
  // The three entries are read once and used twice, for the heroes in Data and for the tiles.
  // Index 0 reads "hero1", index 2 reads "hero3".
  for (int i = 0; i < 3; ++i) {
    const JsonValue hero = entry["hero" + std::to_string(i + 1)];
    left[i].id = JsonRead::Int64(hero["id"]);
    // An entry without "life" says nothing about it: the hero keeps the life it has.
    left[i].hasLife = JsonRead::Get(hero, "life", left[i].life);
  }
  for (const Left& hero : left) {
    if (!hero.hasLife) continue;
    // Data's heroes outlast the fight scene, so they are updated even when no scene is open. An id
    // without a hero there is skipped.
    const auto found = Data::m_Hero.find(hero.id);
    if (found == Data::m_Hero.end() || !found->second) continue;
    found->second->m_Life = hero.life;
    // Life and its time are set together, so that the time tells when the value arrived.
    found->second->m_LifeTimestamp = platform::clock::Now();
  }
  if (DuelController* scene = Scene()) {
    // The tiles' heroes get their final life before DuelEnd brings up the result dialog.
    for (const Left& hero : left) {
      if (hero.hasLife) scene->UpdateHero(hero.id, hero.life);
    }
    scene->DuelEnd(result);
  }
}

void Duel::Reset() {
  m_Id = 0;
  m_SearchTimestamp = {};
  m_Search = false;
  // The earliest possible time, as in the field's initialiser, lies before any current time, so
  // InitCountdown shows no countdown.
  m_StartTimestamp = platform::WallTime::min();
  m_Start = false;
  m_User1.reset();
  m_User2.reset();
}

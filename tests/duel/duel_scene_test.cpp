/*
 * Checks how the duel scene shows the state of a fight and answers taps, without a server behind
 * it. A test prepares heroes and skills in the shared static data, then starts a duel, which
 * builds the tiles from that data, so later changes to the data come too late for the slots. From
 * there input arrives as taps through the driver, as server messages handed to the response
 * handlers, or as direct calls on a tile. The results are read back from the scene's selection
 * state, the widgets and the list of sent messages. Animations move only when the driver steps the
 * clock, so most checks on them follow a step of chosen length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "duel/duel_controller.h"
#include "duel/duel_effect_element.h"
#include "duel/duel_effects.h"
#include "duel/duel_hero_control.h"
#include "heroes/skill_type.h"
#include "net/chat_server.h"
#include "platform/device/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "shell/effects.h"
#include "tests/duel/duel_fixture.h"

namespace {

// Adds lookups by hero id to the duel fixture. The static ones go through the tile of the hero, so
// they look at what the scene built and not at the data it was built from.
class DuelSceneTest : public DuelTest {
 protected:
  // The tile's hero element part, found through the tile.
  template <class T = platform::GameObject>
  static T* Part(int64_t heroId, std::string_view path) {
    // Starts from the hero element, which the tile refers to separately, and not from the tile's
    // root. A hero without a tile, or a tile without its element, gives null instead of a crash
    // here; callers that dereference the result rely on both being there.
    DuelHeroControl* tile = Tile(heroId);
    platform::GameObject* element = tile ? tile->m_HeroElement.Get() : nullptr;
    return element ? element->Find<T>(path) : nullptr;
  }
  // The buttons hang below the tile's root, outside the hero element, so Part cannot reach them.
  // Slot 0 is the weapon, slots 1 to 3 are the skills.
  static platform::CanvasGroup* Button(int64_t heroId, int slot) {
    DuelHeroControl* tile = Tile(heroId);
    platform::GameObject* root = tile ? tile->Object() : nullptr;
    return root ? root->Find<platform::CanvasGroup>("Skills/Skill" + std::to_string(slot)) : nullptr;
  }
  // Recognises a mark by the exact highlight colour of the tile's visible row, so a change of that
  // yellow or its alpha makes every hero look unmarked. The ids come in tile order, which lets the
  // tests compare them directly with the list of candidates.
  static std::vector<int64_t> Marked(const std::vector<platform::Ref<DuelHeroControl>>& side) {
    std::vector<int64_t> ids;
    for (const auto& ref : side) {
      DuelHeroControl* tile = ref.Get();
      auto* row = tile ? tile->Row()->GetComponent<platform::Image>() : nullptr;
      if (row && row->color == platform::Color{1, 1, 0, 0.6f}) ids.push_back(tile->GetHeroId());
    }
    return ids;
  }
  // Changes only the life value and does not refresh the tile, so the tile keeps its living look.
  // Tests that use it therefore prove that the rules read the life itself. The hero must have a
  // tile.
  static void Kill(int64_t heroId) { Tile(heroId)->m_Hero->m_Life = 0; }
  // A tap on the hero's tile through the screen.
  bool TapHero(int64_t heroId) {
    DuelHeroControl* tile = Tile(heroId);
    return tile && driver_.Tap(Path(tile->Row()));
  }
  // Builds the path from the object up to its root by putting each parent in front, giving the
  // form with slashes that the driver's taps and text lookups take.
  static std::string Path(const platform::GameObject* go) {
    std::string path = go->Name();
    for (const platform::GameObject* p = go->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
  }
};

using Ids = std::vector<int64_t>;

}  // namespace

// The three numbers are the classes of the opponent's heroes 21, 22 and 23, in that order; the
// player's own are 11, 12 and 13.
TEST_F(DuelSceneTest, TheSceneBuildsBothSidesFromTheDuelState) {
  platform::LogCapture log;
  StartDuel(11, 2, 31);
  ASSERT_TRUE(Scene());
  // The capture is created before the duel starts, so errors logged while the scene is being built
  // are caught here too.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  EXPECT_EQ(driver_.TextOf("Canvas/UserPanel/Headline/Text"), "Me");
  EXPECT_EQ(driver_.TextOf("Canvas/UserPanel/Headline/Icon/Level"), "30");
  EXPECT_EQ(driver_.TextOf("Canvas/EnemyPanel/Headline/Text"), "Rival");
  EXPECT_EQ(driver_.TextOf("Canvas/EnemyPanel/Headline/Icon/Level"), "12");
  ASSERT_EQ(Scene()->m_UserControl.size(), 3u);
  ASSERT_EQ(Scene()->m_EnemyControl.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Scene()->m_UserControl[i]->GetHeroId(), 11 + i);
    EXPECT_EQ(Scene()->m_EnemyControl[i]->GetHeroId(), 21 + i);
    // Mode 2 marks a tile of the opponent; mode 1 stands for the player's side in the calls on the
    // scene.
    EXPECT_EQ(Scene()->m_EnemyControl[i]->m_Mode, 2);
  }
  EXPECT_EQ(driver_.TextOf(Path(Tile(12)->Object()) + "/Name"), "Ysa");
  EXPECT_EQ(Tile(21)->Object()->TryFind("Skills"), nullptr) << "an opponent's tile has no buttons";
  EXPECT_EQ(Part<platform::Text>(11, "Level/Text")->GetText(), "20");
  EXPECT_EQ(Part<platform::Image>(11, "Icon")->sprite->path, "hero/hero1");
  EXPECT_FALSE(Part(11, "Touch")->ActiveSelf());
  driver_.Step();
  EXPECT_EQ(driver_.TextOf("Canvas/Countdown"), "20");
  EXPECT_EQ(platform::FindObject("Canvas/UserPanel/Grid/Placeholder"), nullptr);
}

TEST_F(DuelSceneTest, EachHeroStandsInTheRowOfItsClass) {
  for (int32_t baseId : {1, 11, 21, 31, 2, 10, 12, 41}) {
    // The first row takes classes ending in 1 below 40. So 1, 11, 21 and 31 pass, 10 and 12 fail
    // on the last digit, and 41 has the right digit but is over the limit.
    EXPECT_EQ(DuelHeroControl::IsHeroRow1(baseId), baseId % 10 == 1 && baseId < 40) << baseId;
  }
  StartDuel(1, 12, 31);
  EXPECT_EQ(Tile(21)->Row()->Name(), "Row1");
  EXPECT_FALSE(Tile(21)->Object()->Find("Row2")->ActiveSelf());
  EXPECT_EQ(Tile(22)->Row()->Name(), "Row2");
  EXPECT_FALSE(Tile(22)->Object()->Find("Row1")->ActiveSelf());
}

TEST_F(DuelSceneTest, TheAttackIconIsTintedByTheClassQuality) {
  // Classes 1 (quality 0), 11 (1), 21 (2), 31 (3), and 7 without a definition.
  StartDuel(11, 21, 7);
  struct Case {
    int64_t hero;
    platform::Color tint;
  };
  // A class without a definition has no quality to choose a tint by, so its icon must keep the
  // colour it came with. Hero 23 gets class 7 for this case.
  const platform::Color templateColour = platform::Color{};
  for (const Case& c : {Case{11, {0, 0, 0, 64 / 255.0f}}, Case{21, {0, 127 / 255.0f, 0, 127 / 255.0f}},
                        Case{22, {0, 47 / 255.0f, 1, 127 / 255.0f}}, Case{23, templateColour}}) {
    EXPECT_EQ(Part<platform::Image>(c.hero, "AttackType")->color, c.tint) << c.hero;
  }
  EXPECT_EQ(Part<platform::Image>(21, "AttackType")->sprite->path, "misc/attack1");
  EXPECT_EQ(Part<platform::Image>(23, "AttackType")->sprite->path, "symbol/question") << "attack kind 7";
}

// A melee or magic hero may reach only the opponent's living melee heroes while there is one; with
// none left, or none from the start, all living opponents are open to it. A ranged hero is not
// bound by this.
TEST_F(DuelSceneTest, AnAttackChoiceOffersTheTargetsTheMeleeRuleAllows) {
  struct Case {
    const char* what;
    int64_t chooser;  // 11 melee, 12 ranged, 13 magic
    int32_t enemy1, enemy2, enemy3;
    bool meleeDead;
    Ids candidates;
  };
  const Case cases[] = {
      {"melee against one melee, two ranged", 11, 1, 2, 2, false, {21}},
      {"ranged against the same", 12, 1, 2, 2, false, {21, 22, 23}},
      {"magic follows the melee rule", 13, 1, 2, 2, false, {21}},
      {"melee once the melee hero is dead", 11, 1, 2, 2, true, {22, 23}},
      {"melee against no melee at all", 11, 3, 2, 2, false, {21, 22, 23}},
  };
  for (const Case& c : cases) {
    // Starting a new duel for each case gives fresh tiles and lives, so the hero killed in one
    // case is alive again in the next.
    StartDuel(c.enemy1, c.enemy2, c.enemy3);
    // The kill has to come after the start, which builds the tile, and before the tap, which works
    // out the candidates. With 21 dead the melee hero gets 22 and 23: the dead one drops out and
    // no longer shields the others.
    if (c.meleeDead) Kill(21);
    ASSERT_TRUE(TapHero(c.chooser)) << c.what;
    EXPECT_EQ(Scene()->m_SelectionAction, 1) << c.what;
    EXPECT_EQ(Scene()->m_SelectionHeroId, c.chooser) << c.what;
    EXPECT_EQ(Scene()->m_SelectTargets, c.candidates) << c.what;
    EXPECT_EQ(Marked(Scene()->m_EnemyControl), c.candidates) << c.what;
    // The pick goes out and every mark goes.
    ASSERT_TRUE(TapHero(c.candidates.back())) << c.what;
    // The text is compared as a whole, spaces and quoted numbers included. In the first case hero
    // 11 picks 21, the only candidate, so the one message sent has source_id 11 and target_id 21.
    EXPECT_EQ(TakeSent(), std::vector<std::string>{R"({"msg":"33", "source_id":")" + std::to_string(c.chooser) +
                                                   R"(", "target_id":")" + std::to_string(c.candidates.back()) + R"("})"})
        << c.what;
    EXPECT_EQ(Scene()->m_SelectionAction, 0);
    EXPECT_TRUE(Marked(Scene()->m_EnemyControl).empty()) << c.what;
  }
}

// A pending choice takes exactly one more tap. A wrong tap is used up by ending the choice: it
// neither sends anything nor begins another choice, even when it falls on an own hero that could
// begin one.
TEST_F(DuelSceneTest, ATapOutsideTheCandidatesEndsTheChoiceWithoutSending) {
  StartDuel(1, 2, 2);
  ASSERT_TRUE(TapHero(11));
  ASSERT_TRUE(TapHero(22));  // ranged, no candidate for a melee hero
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(Scene()->m_SelectionAction, 0);
  EXPECT_TRUE(Marked(Scene()->m_EnemyControl).empty());
  ASSERT_TRUE(TapHero(12));
  EXPECT_EQ(Scene()->m_SelectionAction, 1) << "the next tap begins a new choice";
  EXPECT_EQ(Scene()->m_SelectionHeroId, 12);
  ASSERT_TRUE(TapHero(11));
  EXPECT_EQ(Scene()->m_SelectionAction, 0) << "an own hero while a choice is pending ends it too";
  EXPECT_TRUE(TakeSent().empty());
  ASSERT_TRUE(TapHero(22));
  EXPECT_EQ(Scene()->m_SelectionAction, 0) << "a tap on an opponent begins nothing";
  Kill(12);
  // The result of the tap is left unchecked on purpose, since what counts is that no choice has
  // begun, whether or not the tile took the tap.
  TapHero(12);
  EXPECT_EQ(Scene()->m_SelectionAction, 0) << "a dead hero takes no taps";
}

TEST_F(DuelSceneTest, SkillsAimedAtOneHeroAskForTheTargetOthersGoAtOnce) {
  AddSkill(601, SkillTargetType::SINGLE_FRIEND, 10);
  AddSkill(602, SkillTargetType::SINGLE_ENEMY, 10);
  AddSkill(603, SkillTargetType::ALL_ENEMY, 10);
  Data::m_Hero[11]->m_SkillId1 = 601;
  Data::m_Hero[11]->m_SkillId2 = 602;
  Data::m_Hero[11]->m_SkillId3 = 603;
  // The id has no definition added, so the skill has no known kind of target. It is then treated
  // like a skill that needs no choice and goes out at once with target 0.
  Data::m_Hero[12]->m_SkillId1 = 777;  // no definition: kind 0
  StartDuel(1, 2, 2);
  // One dead hero on each side shows that both candidate lists leave out the fallen: 13 is missing
  // from the friends, 22 from the enemies.
  Kill(13);
  Kill(22);
  const std::string skills = Path(Tile(11)->Object()) + "/Skills/Skill";

  ASSERT_TRUE(driver_.Tap(skills + "1"));
  // Action 2 means a target is being chosen for a skill, where 1 means one for an attack.
  EXPECT_EQ(Scene()->m_SelectionAction, 2);
  EXPECT_EQ(Scene()->m_SelectTargets, (Ids{11, 12})) << "living own heroes, the caster included";
  EXPECT_EQ(Marked(Scene()->m_UserControl), (Ids{11, 12}));
  // The tap on the third skill must leave the first one pending, which the next tap proves: it
  // still sends skill 1, aimed at the caster himself.
  ASSERT_TRUE(driver_.Tap(skills + "3"));
  EXPECT_TRUE(TakeSent().empty()) << "a skill button does nothing while a choice is pending";
  ASSERT_TRUE(TapHero(11));
  EXPECT_EQ(TakeSent(), std::vector<std::string>{R"({"msg":"34", "source_id":"11", "skill":"1", "target_id":"11"})"});
  EXPECT_TRUE(Marked(Scene()->m_UserControl).empty());

  ASSERT_TRUE(driver_.Tap(skills + "2"));
  EXPECT_EQ(Scene()->m_SelectTargets, (Ids{21, 23})) << "living opponents, no melee rule";
  ASSERT_TRUE(TapHero(12));
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_TRUE(Marked(Scene()->m_UserControl).empty() && Marked(Scene()->m_EnemyControl).empty());

  ASSERT_TRUE(driver_.Tap(skills + "3"));
  ASSERT_TRUE(driver_.Tap(Path(Tile(12)->Object()) + "/Skills/Skill1"));
  // These calls skip the buttons to reach cases no button offers. Slot 7 is passed on unchanged
  // with target 0, while the call for an opponent's hero in mode 2 sends nothing, so three
  // messages are expected from four attempts.
  Scene()->OnClickSkill(*Tile(11)->m_Hero, 1, 7);
  Scene()->OnClickSkill(*Tile(21)->m_Hero, 2, 1);
  EXPECT_EQ(TakeSent(), (std::vector<std::string>{R"({"msg":"34", "source_id":"11", "skill":"3", "target_id":"0"})",
                                                  R"({"msg":"34", "source_id":"12", "skill":"1", "target_id":"0"})",
                                                  R"({"msg":"34", "source_id":"11", "skill":"7", "target_id":"0"})"}));
  EXPECT_EQ(Scene()->m_SelectionAction, 0);
}

TEST_F(DuelSceneTest, TheOwnTileShowsWeaponAndSkillSlots) {
  Data::m_Hero[12]->m_SkillId2 = 602;
  AddSkill(602, SkillTargetType::SELF, 15);
  StartDuel();
  const auto* weapon = Tile(12)->m_Skill0->Find<platform::Image>("Background");
  EXPECT_EQ(weapon->sprite->path, "bg0") << "no weapon: the quality-0 background";
  // Hero 12 has only its second skill, so slots 1 and 3 are empty. An empty slot stays in the tile
  // but is fully transparent and cannot be pressed.
  for (int slot : {1, 3}) {
    EXPECT_EQ(Button(12, slot)->alpha, 0) << slot;
    EXPECT_FALSE(Button(12, slot)->interactable) << slot;
    EXPECT_EQ(Tile(12)->Object()->Find<platform::Image>("Skills/Skill" + std::to_string(slot) + "/Icon")->sprite->path,
              "misc/transparent");
  }
  EXPECT_EQ(Button(12, 2)->alpha, 1);
  EXPECT_TRUE(Button(12, 2)->interactable);

  // Blocking dims the filled skill slots to half and turns them off. Lifting the block has to look
  // at each slot again: if it simply set all of them to visible, the empty slots 1 and 3 would
  // appear as buttons.
  Tile(12)->SetPreventSkills(true);
  EXPECT_EQ(Button(12, 2)->alpha, 0.5f);
  EXPECT_FALSE(Button(12, 2)->interactable);
  EXPECT_EQ(Button(12, 0)->alpha, 1) << "the weapon button is not blocked";
  Tile(12)->SetPreventSkills(false);
  EXPECT_EQ(Button(12, 2)->alpha, 1);
  EXPECT_TRUE(Button(12, 2)->interactable);
  EXPECT_EQ(Button(12, 1)->alpha, 0) << "an empty slot stays invisible";
  EXPECT_FALSE(Button(12, 3)->interactable);
}

TEST_F(DuelSceneTest, FillersRunDownWithTheAttackCycleAndTheCooldown) {
  AddSkill(602, SkillTargetType::SELF, 15);
  AddSkill(603, SkillTargetType::SELF, 0);
  Data::m_Hero[12]->m_SkillId2 = 602;
  Data::m_Hero[12]->m_SkillId3 = 603;
  StartDuel();
  DuelHeroControl& tile = *Tile(12);
  tile.Attacker();
  tile.SkillActivate(2, 15000);
  // The third skill gets a running timer of 15 s, but its definition has a cooldown of 0. The
  // filler shows the time left as a share of the defined cooldown, so zero needs its own answer,
  // an empty filler, and not a division.
  tile.SkillActivate(3, 15000);
  // A step of no length runs one frame without using up time, so the fillers are drawn while still
  // full.
  driver_.Step(0);
  EXPECT_FLOAT_EQ(tile.m_Filler0->FillAmount(), 1);
  EXPECT_FLOAT_EQ(tile.m_Filler2->FillAmount(), 1);
  EXPECT_EQ(tile.m_Filler3->FillAmount(), 0) << "a cooldown of 0 shows an empty filler";
  driver_.Step(3);
  // The attack cycle lasts 6 s, so after 3 s half is left. The cooldown lasts 15 s, so 12 of 15
  // are left, which is 0.8. The later steps of 3 s and 9 s bring the two to their ends at 6 s and
  // 15 s.
  EXPECT_NEAR(tile.m_Filler0->FillAmount(), 0.5f, 1e-4);
  EXPECT_NEAR(tile.m_Filler2->FillAmount(), 0.8f, 1e-4);
  const std::string skill2 = Path(tile.Object()) + "/Skills/Skill2";
  driver_.Tap(skill2);
  EXPECT_TRUE(TakeSent().empty()) << "still cooling down";
  driver_.Step(3);
  EXPECT_EQ(tile.m_Filler0->FillAmount(), 0);
  driver_.Step(9);
  EXPECT_EQ(tile.m_Filler2->FillAmount(), 0);
  ASSERT_TRUE(driver_.Tap(skill2));
  EXPECT_EQ(TakeSent(), std::vector<std::string>{R"({"msg":"34", "source_id":"12", "skill":"2", "target_id":"0"})"});
  tile.OnClickSkill(0);
  EXPECT_EQ(TakeSent().size(), 1u) << "slot 0 goes on at once, whatever the attack cycle shows";
}

TEST_F(DuelSceneTest, ADeadHeroIsFadedAndTakesNoTaps) {
  Data::m_Hero[11]->m_SkillId1 = 601;
  AddSkill(601, SkillTargetType::SELF, 5);
  StartDuel();
  // The first number is the damage shown, the second the life that remains. Unlike Kill this goes
  // through the tile, so the tile also updates its look.
  Tile(11)->DefenderDamage(100, 0);
  auto* group = Tile(11)->m_HeroElement->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(group->alpha, 0.25f);
  EXPECT_FALSE(group->interactable);
  EXPECT_EQ(Tile(11)->m_LifeBar->FillAmount(), 0);
  EXPECT_EQ(Button(11, 0)->alpha, 0.25f);
  EXPECT_EQ(Button(11, 1)->alpha, 0.25f);
  // Fading applies to filled slots only; hero 11 has no second skill, so that slot stays at 0 and
  // does not rise to 0.25.
  EXPECT_EQ(Button(11, 2)->alpha, 0);
  for (int slot = 0; slot <= 3; ++slot) EXPECT_FALSE(Button(11, slot)->interactable) << slot;
  // Called directly, past the disabled buttons, because the handlers themselves must refuse a dead
  // hero and not depend on the buttons being off.
  Tile(11)->OnClickSkill(1);
  Tile(11)->OnClickSkill(0);
  Tile(11)->OnClickHero();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(Scene()->m_SelectionAction, 0);
}

TEST_F(DuelSceneTest, ALifeBarWithoutMaximumShowsEmpty) {
  StartDuel();
  Tile(21)->m_Hero->m_LifeMax = 0;
  Tile(21)->Refresh();
  EXPECT_EQ(Tile(21)->m_LifeBar->FillAmount(), 0);
  // The second number replaces the life and is not added to it: 50 out of a maximum of 100 fills
  // half the bar, whatever the amount healed.
  Tile(22)->DefenderHeal(5, 50);
  EXPECT_FLOAT_EQ(Tile(22)->m_LifeBar->FillAmount(), 0.5f);
}

TEST_F(DuelSceneTest, FightEventsReachTheTilesOfTheirHeroes) {
  Data::m_Hero[12]->m_SkillId2 = 602;
  AddSkill(602, SkillTargetType::SELF, 15);
  StartDuel(1, 2, 2);
  // Clears what was played before, so the one entry expected below can only come from the attack.
  platform::audio::Reset();
  Handle(&Duel::ResponseDuelAttack, R"({"msg":"44","att_id":"21","def_id":"12"})");
  Handle(&Duel::ResponseDuelDefend, R"({"msg":"45","def_id":"12","dmg":"35","life":"65"})");
  Handle(&Duel::ResponseDuelHeal, R"({"msg":"61","def_id":"22","heal":"20","life":"100"})");
  Handle(&Duel::ResponseDuelEvade, R"({"msg":"62","def_id":"13"})");
  // Hero 99 is on neither side. The event has to be dropped without harm, and none of the values
  // checked below may change through it.
  Handle(&Duel::ResponseDuelDefend, R"({"msg":"45","def_id":"99","dmg":"1","life":"1"})");  // nobody's
  ASSERT_EQ(platform::audio::History().size(), 1u);
  EXPECT_EQ(platform::audio::History()[0].clip, "dungeon/audio/attackMelee");
  EXPECT_FLOAT_EQ(platform::audio::History()[0].volume, Config::m_VolumeSound * 0.5f);
  // An attack restarts the attacker's 6 s cycle. Comparing with the present time exactly works
  // because the clock stands still between the driver's steps.
  EXPECT_EQ(Tile(21)->m_Hero->m_Timer0, platform::clock::Now() + std::chrono::seconds(6));
  EXPECT_EQ(Tile(12)->m_Hero->m_Life, 65);
  EXPECT_EQ(Part<platform::Text>(12, "Value")->GetText(), "-35");
  EXPECT_EQ(Part<platform::Text>(22, "Value")->GetText(), "+20");
  EXPECT_EQ(Part<platform::Text>(13, "Value")->GetText(), "***");
  EXPECT_EQ(Tile(13)->m_Hero->m_Life, 100);

  // The timer comes in milliseconds, so 15000 sets the second slot's timer 15 s ahead.
  Handle(&Duel::ResponseDuelSkillActivate, R"({"msg":"47","hero_id":"12","skill":"2","timer":"15000"})");
  EXPECT_EQ(Tile(12)->m_Hero->m_Timer2, platform::clock::Now() + std::chrono::seconds(15));
  EXPECT_TRUE(Part<EffectDuelSkillActivate>(12, "SkillActivate")->m_Active);
  Handle(&Duel::ResponseDuelSkillActivate, R"({"msg":"47","hero_id":"21","skill":"1","timer":"15000"})");
  EXPECT_FALSE(Part<EffectDuelSkillActivate>(21, "SkillActivate")->m_Active) << "the opponent's are not looked up";
  // The message for a skill's target names the skill by its id and not by a slot, so it can be
  // shown on an opponent's tile as well.
  Handle(&Duel::ResponseDuelSkillTarget, R"({"msg":"48","hero_id":"23","skill_id":"602"})");
  EXPECT_TRUE(Part<EffectDuelSkillTarget>(23, "SkillTarget")->m_Active);

  Handle(&Duel::ResponseDuelTarget, R"({"msg":"46","source_id":"12","target_id":"22"})");
  EXPECT_TRUE(Tile(12)->Row()->GetComponent<EffectImageBlink>());
  EXPECT_TRUE(Tile(22)->Row()->GetComponent<EffectImageBlink>());
  EXPECT_FALSE(Tile(21)->Row()->GetComponent<EffectImageBlink>());

  Handle(&Duel::ResponseDuelEnd, R"({"msg":"51","result":"1","hero1":{"id":"21","life":"3"}})");
  EXPECT_EQ(Tile(21)->m_Hero->m_Life, 100) << "the end changes only the own side's tiles";
}

TEST_F(DuelSceneTest, AnAttackFliesTheWeaponFromAttackerToDefender) {
  StartDuel(1, 2, 2);
  EffectDuelAttack& flight = *Scene()->m_EffectDuelAttack.Get();
  platform::GameObject* attack = flight.Object();
  auto* group = attack->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(group->alpha, 0);
  const platform::Vec3 from = duel_screen::CenterOf(Tile(11)->m_HeroElement.Get());
  const platform::Vec3 to = duel_screen::CenterOf(Tile(22)->m_HeroElement.Get());
  Scene()->DuelAttack(11, 22);
  EXPECT_TRUE(flight.m_Active);
  EXPECT_EQ(group->alpha, 0.75f);
  // The flight is placed on the attacker at once, before any frame has run.
  EXPECT_EQ(duel_screen::CenterOf(attack).x, from.x);
  EXPECT_EQ(attack->Find<platform::Image>("Background")->sprite->path, "bg0");
  // Just before its end the weapon must be within 2 units of the defender; a tenth of a second
  // later the flight is over and hidden again.
  driver_.RunFor(0.79);
  const platform::Vec3 at = duel_screen::CenterOf(attack);
  EXPECT_NEAR(at.x, to.x, 2);
  EXPECT_NEAR(at.y, to.y, 2);
  driver_.RunFor(0.1);
  EXPECT_FALSE(flight.m_Active);
  EXPECT_EQ(group->alpha, 0);

  Scene()->DuelAttack(11, 99);
  EXPECT_FALSE(flight.m_Active) << "no defender's tile: no flight";
  EXPECT_EQ(Tile(11)->m_Hero->m_Timer0, platform::clock::Now() + std::chrono::seconds(6)) << "the cycle restarts";
}

TEST_F(DuelSceneTest, EffectIconsLeaveWithTheirTimeOrTheirId) {
  Data::m_Hero[11]->m_SkillId1 = 601;
  AddSkill(601, SkillTargetType::SELF, 5);
  StartDuel();
  auto icons = [] { return platform::FindObjectsOfType<DuelEffectElement>(); };
  // Five icons go in: ids 1 and 2 on hero 11, id 3 on both 21 and 22, and id 4 with no duration on
  // 23. The first frame removes id 4 and leaves 4, removing id 3 takes two and leaves 2, and after
  // 5 s more id 1 has run out, leaving only id 2 with its 9 s.
  Handle(&Duel::ResponseDuelSkillEffectInsert, R"({"msg":"49","hero_id":"11","type":"7","id":"1","duration":"5000"})");
  Handle(&Duel::ResponseDuelSkillEffectInsert, R"({"msg":"49","hero_id":"11","type":"7","id":"2","duration":"9000"})");
  Handle(&Duel::ResponseDuelSkillEffectInsert, R"({"msg":"49","hero_id":"21","type":"7","id":"3","duration":"9000"})");
  Handle(&Duel::ResponseDuelSkillEffectInsert, R"({"msg":"49","hero_id":"22","type":"6","id":"3","duration":"9000"})");
  Handle(&Duel::ResponseDuelSkillEffectInsert, R"({"msg":"49","hero_id":"23","type":"12","id":"4","duration":"0"})");
  ASSERT_EQ(icons().size(), 5u);
  EXPECT_EQ(Part(11, "Effects1")->ChildCount(), 2u);
  EXPECT_EQ(Part(22, "Effects2")->ChildCount(), 1u) << "a redirection lies in the second row";
  EXPECT_EQ(Part(23, "Effects1")->Child(0)->GetComponent<platform::Image>()->sprite->path, "symbol/question");
  EXPECT_EQ(Part(11, "Effects1")->Child(0)->GetComponent<platform::Image>()->sprite->path,
            "misc/effect_prevent_skills");
  // Type 7 blocks skills, so its arrival also dims the hero's filled slots, as a direct call to
  // SetPreventSkills does.
  EXPECT_EQ(Button(11, 1)->alpha, 0.5f);
  EXPECT_FALSE(Button(11, 1)->interactable);

  driver_.Step();
  EXPECT_EQ(icons().size(), 4u) << "duration 0 goes on the first frame";
  Handle(&Duel::ResponseDuelSkillEffectRemove, R"({"msg":"50","id":"3"})");
  driver_.Step();
  EXPECT_EQ(icons().size(), 2u) << "every icon of that id, on any hero";
  driver_.RunFor(5);
  EXPECT_EQ(icons().size(), 1u);
  EXPECT_EQ(Button(11, 1)->alpha, 1) << "one block ending frees the buttons though another runs";
  EXPECT_TRUE(Button(11, 1)->interactable);
}

TEST_F(DuelSceneTest, EveryTapMakesOneRipple) {
  StartDuel();
  auto ripples = [] { return platform::FindObjectsOfType<DuelTouch>(); };
  platform::input::Tap({500, 950});
  driver_.Step();
  ASSERT_EQ(ripples().size(), 1u);
  DuelTouch& ripple = *ripples()[0];
  EXPECT_EQ(duel_screen::CenterOf(ripple.Object()).x, 500);
  EXPECT_EQ(duel_screen::CenterOf(ripple.Object()).y, 950);
  driver_.Step(0.0001);
  EXPECT_NEAR(ripple.m_Image->color.a, 0.8f, 1e-3);
  EXPECT_NEAR(duel_screen::ScaleOf(ripple.Object()), 0, 1e-3);
  // A ripple lives about a quarter of a second, growing from scale 0 to 1 while its alpha falls
  // from 0.8 to 0. Halfway, at 0.125 s, it stands at scale 0.5 and alpha 0.4.
  driver_.Step(0.125);
  EXPECT_NEAR(ripple.m_Image->color.a, 0.4f, 1e-3);
  EXPECT_NEAR(duel_screen::ScaleOf(ripple.Object()), 0.5f, 1e-3);
  driver_.Step(0.13);
  driver_.Step();
  EXPECT_TRUE(ripples().empty());

  TapHero(11);  // a choice pending
  Handle(&Duel::ResponseDuelEnd, R"({"msg":"51","result":"1"})");
  // Tapping the hero made a ripple of its own. It has to fade first, or the count after the next
  // tap would include it.
  driver_.RunFor(0.5);
  ASSERT_TRUE(ripples().empty());
  platform::input::Tap({10, 10});
  driver_.Step();
  EXPECT_EQ(ripples().size(), 1u) << "also under the result dialog";
}

TEST_F(DuelSceneTest, TheConnectionLostSignFollowsTheSocket) {
  StartDuel();
  platform::GameObject* sign = platform::FindObject("Canvas/ConnectionLost");
  ASSERT_TRUE(sign);
  EXPECT_EQ(driver_.TextOf("Canvas/ConnectionLost/Text"), "Duel.ConnectionLost");
  EXPECT_TRUE(sign->ActiveSelf()) << "no socket yet";
  ChatServer::m_IsConnected = true;
  // The sign compares itself with the connection flag frame by frame, so setting the flag shows
  // only after a step.
  driver_.Step();
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(DuelSceneTest, ValuesShowAndFadeOut) {
  StartDuel();
  struct Case {
    void (*show)(EffectDuelValue&);
    std::string text;
    platform::Color colour;
  };
  const Case cases[] = {
      {[](EffectDuelValue& v) { v.SetDamage(35); }, "-35", {225 / 255.0f, 0, 0, 1}},
      {[](EffectDuelValue& v) { v.SetHealing(20); }, "+20", {0, 191 / 255.0f, 0, 1}},
      {[](EffectDuelValue& v) { v.SetEvade(); }, "***", {225 / 255.0f, 100 / 255.0f, 0, 1}},
  };
  auto* text = Part<platform::Text>(11, "Value");
  EXPECT_FALSE(text->Enabled());
  for (const Case& c : cases) {
    auto* value = text->GetComponent<EffectDuelValue>();
    // The animation removes its component when it is done, so each case normally adds a new one;
    // one that is still there would be reused.
    if (!value) value = text->Object()->AddComponent<EffectDuelValue>();
    c.show(*value);
    EXPECT_TRUE(text->Enabled());
    EXPECT_EQ(text->GetText(), c.text);
    driver_.Step(0.4);
    EXPECT_EQ(text->color, c.colour) << c.text;
    // The colour is still full at 0.4 s, half gone at 0.75 s and out by 1.05 s. This fits a value
    // that holds for half a second and then fades over the next half.
    driver_.Step(0.35);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-3) << c.text;
    driver_.Step(0.3);
    EXPECT_FALSE(text->Enabled()) << c.text;
    driver_.Step();
    EXPECT_FALSE(text->GetComponent<EffectDuelValue>()) << c.text;
  }
  // Two reports in a row reuse one animation, which restarts with the second.
  Tile(11)->DefenderDamage(5, 90);
  driver_.Step(0.8);
  // The first animation is 0.8 s old here. Had it run on, 0.4 s more would carry it past its end,
  // so full alpha at that point proves that the second report started it anew.
  Tile(11)->DefenderDamage(7, 80);
  driver_.Step(0.4);
  EXPECT_EQ(text->GetText(), "-7");
  EXPECT_EQ(text->Object()->GetComponents<EffectDuelValue>().size(), 1u);
  EXPECT_EQ(text->color.a, 1);
}

TEST_F(DuelSceneTest, TheCountdownShowsTheSecondsLeftAndRemovesItself) {
  StartDuel();
  platform::GameObject* countdown = platform::FindObject("Canvas/Countdown");
  auto* text = countdown->GetComponent<platform::Text>();
  driver_.Step();
  EXPECT_EQ(text->GetText(), "20");
  const auto* effect = countdown->GetComponent<EffectDuelCountdown>();
  // Steps to 2.5 s before the end. The seconds left are rounded up, so the text reads 3, and
  // halfway through that second the number is half faded and at scale 2.
  driver_.Step(effect->m_EndTime - platform::clock::Time() - 2.5);
  EXPECT_EQ(text->GetText(), "3");
  EXPECT_NEAR(text->color.a, 0.5f, 1e-2);
  EXPECT_NEAR(duel_screen::ScaleOf(countdown), 2, 2e-2);
  driver_.RunFor(3);
  EXPECT_EQ(platform::FindObject("Canvas/Countdown"), nullptr);
  Scene()->Refresh();  // a rebuild after the countdown has gone shows none
  driver_.Step();
  EXPECT_EQ(platform::FindObject("Canvas/Countdown"), nullptr);
}

TEST_F(DuelSceneTest, ACountdownWhoseStartHasPassedShowsNothing) {
  // The extra text sets the wait to 0, so the start is due as soon as the scene is built and the
  // countdown object is left switched off.
  StartDuel(1, 2, 2, R"("wait":"0",)");
  platform::GameObject* countdown = Scene()->Object()->TryFind("Countdown");
  ASSERT_TRUE(countdown);
  EXPECT_FALSE(countdown->ActiveSelf());
  // Switched on and given its effect by hand, to test that the effect alone also copes with a
  // start that lies in the past.
  countdown->SetActive(true);
  countdown->AddComponent<EffectDuelCountdown>()->Initialize(platform::clock::Now() - std::chrono::seconds(1));
  // The reference turns false once the object is destroyed, where the plain pointer would be left
  // dangling and could not be checked.
  const platform::ObjectRef ref = countdown;
  driver_.Step();
  EXPECT_FALSE(ref) << "a start already passed removes it on the first frame";
}

TEST_F(DuelSceneTest, SkillAnimationsSwellAndClose) {
  StartDuel();
  auto* activate = Part<EffectDuelSkillActivate>(11, "SkillActivate");
  auto* target = Part<EffectDuelSkillTarget>(11, "SkillTarget");
  EXPECT_EQ(activate->m_CanvasGroup->alpha, 0);
  EXPECT_EQ(target->m_CanvasGroup->alpha, 0);
  // A copy of the hero and not a reference, so that its four timers can be compared with their
  // values from before the calls.
  const DuelHero before = *Tile(11)->m_Hero;
  Tile(11)->SkillActivate(0, 5000);
  Tile(11)->SkillTarget(0);
  EXPECT_EQ(activate->Object()->Find<platform::Image>("Icon")->sprite->path, "symbol/question");
  for (auto timer : {&DuelHero::m_Timer0, &DuelHero::m_Timer1, &DuelHero::m_Timer2, &DuelHero::m_Timer3})
    EXPECT_EQ((*Tile(11)->m_Hero).*timer, before.*timer) << "slot 0 changes no timer";
  // Both animations start in the same frame, but the one on the target lags by 0.35 s: the first
  // reaches alpha 0.45 and scale 2 at 0.4 s, the second only at 0.75 s. By 1.05 s both are over
  // and hidden.
  driver_.Step(0.4);
  EXPECT_NEAR(activate->m_CanvasGroup->alpha, 0.45f, 1e-3);
  EXPECT_NEAR(duel_screen::ScaleOf(activate->Object()), 2, 1e-3);
  EXPECT_EQ(target->m_CanvasGroup->alpha, 0);
  driver_.Step(0.35);
  EXPECT_NEAR(target->m_CanvasGroup->alpha, 0.45f, 1e-3);
  EXPECT_NEAR(duel_screen::ScaleOf(target->Object()), 2, 1e-3);
  driver_.Step(0.3);
  EXPECT_FALSE(activate->m_Active);
  EXPECT_EQ(activate->m_CanvasGroup->alpha, 0);
  EXPECT_FALSE(target->m_Active);
  EXPECT_EQ(target->m_CanvasGroup->alpha, 0);
}

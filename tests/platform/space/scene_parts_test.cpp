/*
 * Checks the parts that scene objects carry: animator flags, materials, particle effects, sounds,
 * and the settings read from JSON templates. Most tests write a template, instantiate it and read
 * the component back, so they cover the template reader along with the component. Where time
 * matters the driver is run forward, and sounds are checked through the recorded history of what
 * was played.
 */
#include <gtest/gtest.h>

#include "platform/device/audio.h"
#include "platform/engine/transform3d.h"
#include "platform/space/animator.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/mover.h"
#include "platform/space/nav.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"
#include "shell/standard_shader_utils.h"
#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;

class SceneParts : public EngineTest {};

TEST_F(SceneParts, AnimatorFlagsAreReadBackByNameOrKey) {
  Animator* animator = GameObject::Create("Bat")->AddComponent<Animator>();
  // The key must depend on the name alone, since a flag set by key is read by name below, and the
  // other way round.
  const int attack = Animator::StringToHash("Attack");
  EXPECT_EQ(attack, Animator::StringToHash("Attack"));
  EXPECT_NE(attack, Animator::StringToHash("Hit"));
  EXPECT_FALSE(animator->GetBool("Move"));  // never set
  animator->SetBool(attack, true);
  animator->SetBool("Hit", true);
  // The later call wins: a flag that was once true must read false again.
  animator->SetBool("Hit", false);
  EXPECT_TRUE(animator->GetBool("Attack"));
  EXPECT_FALSE(animator->GetBool(Animator::StringToHash("Hit")));
}

TEST_F(SceneParts, TintingOneCopyLeavesItsSiblingsAlone) {
  WriteResource("prefab/Enemy.json", R"({"name": "Enemy", "components": [{"type": "Renderer", "color": "#ffffff"}]})");
  GameObject* parent = GameObject::Create("Enemy");
  Renderer* a = Instantiate("prefab/Enemy", parent)->GetComponent<Renderer>();
  Renderer* b = Instantiate("prefab/Enemy", parent)->GetComponent<Renderer>();
  // GetMaterial gives access to the material in place, so this write changes what the renderer
  // holds. The colour is set before the switch to transparent, so that the check below also shows
  // the switch keeps it.
  a->GetMaterial().color = {0, 0, 1, 1};
  StandardShaderUtils::ChangeRenderModeTransparent(a->GetMaterial());
  EXPECT_EQ(a->GetMaterial().color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(a->GetMaterial().renderQueue, 3000);
  EXPECT_EQ(b->GetMaterial().color, (Color{1, 1, 1, 1}));
  // The untouched copy keeps queue -1 and no keywords. A material shared between the copies would
  // show 3000 here.
  EXPECT_EQ(b->GetMaterial().renderQueue, -1);
  EXPECT_TRUE(b->GetMaterial().keywords.empty());
  // A later copy starts from the template, not from a tinted sibling.
  EXPECT_EQ(Instantiate("prefab/Enemy", parent)->GetComponent<Renderer>()->GetMaterial().color, (Color{1, 1, 1, 1}));
}

TEST_F(SceneParts, ParticlesPlayForTheirDurationOrUntilStopped) {
  WriteResource("prefab/Sparks.json", R"({"name": "Sparks", "components": [{"type": "ParticleEffect", "duration": 0.5}]})");
  WriteResource("prefab/Fire.json",
                R"({"name": "Fire", "components": [{"type": "ParticleEffect", "loop": true, "playOnAwake": false}]})");
  // Sparks names no playOnAwake and must start by itself; Fire turns it off and has to wait for
  // Play.
  ParticleEffect* sparks = Instantiate("prefab/Sparks")->GetComponent<ParticleEffect>();
  ParticleEffect* fire = Instantiate("prefab/Fire")->GetComponent<ParticleEffect>();
  EXPECT_TRUE(sparks->IsPlaying());
  EXPECT_FALSE(fire->IsPlaying());
  fire->Play();
  // Past the 0.5 seconds of the sparks, so they end without a Stop, while the looping fire goes
  // on.
  driver_.RunFor(0.6);
  EXPECT_FALSE(sparks->IsPlaying());
  EXPECT_TRUE(fire->IsPlaying());
  fire->Stop();
  EXPECT_FALSE(fire->IsPlaying());
  // An effect that has run out can be played again, and Stop then ends it before its time is up.
  sparks->Play();
  EXPECT_TRUE(sparks->IsPlaying());
  sparks->Stop();
  EXPECT_FALSE(sparks->IsPlaying());
}

TEST_F(SceneParts, SoundsAreRecordedWithClipPointAndVolume) {
  WriteResource("prefab/Spider.json", R"({"name": "Spider", "position": [0, 0, 2],
    "components": [{"type": "AudioSource", "clip": "dungeon/audio/spider", "volume": 0.5}]})");
  GameObject* parent = GameObject::Create("Enemy");
  parent->localPosition = {7, 0, 9};
  AudioSource* source = Instantiate("prefab/Spider", parent)->GetComponent<AudioSource>();
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Replaces the template's volume instead of scaling it: the second entry is expected at 0.25,
  // not 0.5 * 0.25 = 0.125.
  source->Source().SetVolume(0.25f);
  // Each Play records the world position of that moment: (7, 0, 9) + (0, 0, 2) gives z 11 at
  // first, and z 3 after this move. The first entry must stay as it was.
  parent->localPosition = {1, 0, 1};
  source->Play();
  PlayClipAtPoint("dungeon/audio/footstep", {3, 0, -1}, 0.05f);

  const auto& played = audio::History();
  // Stops the test on a wrong count, as the loop below uses the same index for the three expected
  // entries.
  ASSERT_EQ(played.size(), 3u);
  struct Expected {
    const char* clip;
    float x, y, z, volume;
    bool oneShot;
  } expected[] = {
      {"dungeon/audio/spider", 7, 0, 11, 0.5f, false},
      {"dungeon/audio/spider", 1, 0, 3, 0.25f, false},
      {"dungeon/audio/footstep", 3, 0, -1, 0.05f, true},
  };
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(played[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(played[i].point.x, expected[i].x);
    EXPECT_FLOAT_EQ(played[i].point.y, expected[i].y);
    EXPECT_FLOAT_EQ(played[i].point.z, expected[i].z);
    EXPECT_FLOAT_EQ(played[i].volume, expected[i].volume);
    EXPECT_EQ(played[i].oneShot, expected[i].oneShot);
  }
}

TEST_F(SceneParts, TemplatesCarryTheSettingsOfTheSceneParts) {
  WriteResource("prefab/Hero.json", R"({"name": "Hero", "components": [
    {"type": "Camera", "fieldOfView": 70},
    {"type": "CharacterMover", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
    {"type": "NavAgent", "speed": 20, "angularSpeed": 360, "acceleration": 50, "stoppingDistance": 2.5,
     "autoBraking": false},
    {"type": "NavGrid", "cellSize": 4, "divisions": 2, "agentRadius": 0.5, "agentHeight": 1.5},
    {"type": "Collider", "shape": "box", "size": [2, 1, 3], "static": true}]})");
  // Has to exist before the template is instantiated, so that a complaint about any component or
  // setting is caught. The empty log then shows that every key was accepted.
  LogCapture log;
  GameObject* hero = Instantiate("prefab/Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(hero->GetComponent<Camera>()->fieldOfView, 70);
  auto* mover = hero->GetComponent<CharacterMover>();
  // Compared exactly, so the 0.9 in the JSON must become the same float as 0.9f.
  EXPECT_EQ(mover->center, (Vec3{0, 0.9f, 0}));
  EXPECT_FLOAT_EQ(mover->radius, 0.3f);
  EXPECT_FLOAT_EQ(mover->height, 1.8f);
  auto* agent = hero->GetComponent<NavAgent>();
  EXPECT_EQ(agent->speed, 20);
  EXPECT_EQ(agent->angularSpeed, 360);
  EXPECT_EQ(agent->acceleration, 50);
  EXPECT_EQ(agent->stoppingDistance, 2.5f);
  EXPECT_FALSE(agent->autoBraking);
  auto* grid = hero->GetComponent<NavGrid>();
  EXPECT_EQ(grid->cellSize, 4);
  EXPECT_EQ(grid->divisions, 2);
  EXPECT_EQ(grid->agentRadius, 0.5f);
  EXPECT_EQ(grid->agentHeight, 1.5f);
  auto* collider = hero->GetComponent<Collider>();
  EXPECT_EQ(collider->size, (Vec3{2, 1, 3}));
  EXPECT_TRUE(collider->IsStatic());
}

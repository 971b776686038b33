#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/space/renderer.h"

namespace platform {
class ParticleEffect;
}

// A decoration that reacts to a tap within the hero's reach.
class Decoration : public platform::Component {
 public:
  virtual void OnClick() = 0;
};

// The way out of the run: it lights up for good once the hero has come within 5 in the ground
// plane, and a tap opens the exit panel.
class DecorationExit : public Decoration {
 public:
  platform::Ref<platform::ParticleEffect> m_ParticleSystem;
  bool m_Active = false;
  static constexpr float m_Distance = 5.0f;

  void OnClick() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// A chest: looted once at a tap (its task, its loot and the notice at that moment), then it
// fades out and goes.
class DecorationLoot : public Decoration {
 public:
  static constexpr float LOOT_DURATION = 1.5f;

  bool m_Looting = false;
  double m_LootingTime = 0;
  std::vector<platform::Ref<platform::Renderer>> m_Renderer;  // every renderer of the object
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  int32_t m_TaskId = 0;

  void SetLoot(int32_t baseId, int32_t amount);
  // Every material to transparent drawing, so that it can fade.
  void ChangeMaterial();
  void OnClick() override;

 protected:
  void Awake() override;
  void Update() override;
};

// A barrel loots and fades as a chest does. Its fade material stays unused: the chest's own
// switch to transparent drawing does the fading.
class DecorationLootBarrel : public DecorationLoot {
 public:
  platform::Material m_MaterialFade;
};

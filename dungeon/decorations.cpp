/*
 * Implements the tappable exit and the lootable chests and barrels of a run. The exit watches the
 * hero's distance and starts its particles once. A loot object gathers its renderers in Awake,
 * reports task and loot to DungeonController at the tap, then fades in Update and destroys itself.
 */
#include "dungeon/decorations.h"

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/player_controller.h"
#include "dungeon/run_seams.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"
#include "shell/standard_shader_utils.h"

VARNHOLD_COMPONENT(DecorationExit);
VARNHOLD_COMPONENT(DecorationLoot);
VARNHOLD_COMPONENT(DecorationLootBarrel);

namespace {

void CollectRenderers(const platform::GameObject& node, std::vector<platform::Ref<platform::Renderer>>& out) {
  // GetComponents covers this node alone, so the children are visited by recursion.
  for (platform::Renderer* renderer : node.GetComponents<platform::Renderer>()) out.emplace_back(renderer);
  for (size_t i = 0; i < node.ChildCount(); ++i) CollectRenderers(*node.Child(i), out);
}

}  // namespace

void DecorationExit::Awake() {
  if (platform::GameObject* particles = Object()->TryFind("Particle System"))
    m_ParticleSystem = particles->GetComponent<platform::ParticleEffect>();
}

void DecorationExit::Start() {
  if (platform::ParticleEffect* particles = m_ParticleSystem.Get()) particles->Stop();
  m_Active = false;
}

void DecorationExit::Update() {
  if (m_Active) return;
  const PlayerController* hero = PlayerController::instance.Get();
  if (!hero) return;
  platform::Vec3 a = hero->Object()->Position(), b = Object()->Position();
  a.y = b.y = 0;
  if (platform::Distance(a, b) >= m_Distance) return;
  if (platform::ParticleEffect* particles = m_ParticleSystem.Get()) particles->Play();
  m_Active = true;
}

void DecorationExit::OnClick() { dungeon_run::OpenExitPanel(); }

void DecorationLoot::Awake() { CollectRenderers(*Object(), m_Renderer); }

void DecorationLoot::SetLoot(int32_t baseId, int32_t amount) {
  m_BaseId = baseId;
  m_Amount = amount;
}

void DecorationLoot::ChangeMaterial() {
  for (const auto& ref : m_Renderer)
    if (platform::Renderer* renderer = ref.Get())
      for (platform::Material& material : renderer->Materials()) StandardShaderUtils::ChangeRenderModeTransparent(material);
}

void DecorationLoot::OnClick() {
  // Taps during the fade are ignored, so task and loot are reported once.
  if (m_Looting) return;
  DungeonController* run = DungeonController::Instance.Get();
  if (m_TaskId != 0 && run) run->ExecuteDungeonTask(m_TaskId, 1);
  // Comes before Update lowers the alpha, which opaque drawing would not show.
  ChangeMaterial();
  m_Looting = true;
  m_LootingTime = platform::clock::Time();
  // A base id of 0 means no loot: the object still runs its task and fades, but no notice appears.
  if (m_BaseId != 0) {
    dungeon_screen::ShowLoot(m_BaseId, m_Amount);
    if (run) run->Looting(m_BaseId, m_Amount);
  }
}

void DecorationLoot::Update() {
  if (!m_Looting) return;
  const double elapsed = platform::clock::Time() - m_LootingTime;
  // With a duration of 1.5, alpha is 0.5 after 0.75 seconds. The object goes after 1.35 seconds,
  // when alpha has fallen to about 0.1.
  const float alpha = static_cast<float>(1 - elapsed / LOOT_DURATION);
  for (const auto& ref : m_Renderer)
    if (platform::Renderer* renderer = ref.Get())
      for (platform::Material& material : renderer->Materials()) material.color.a = alpha;
  if (elapsed > 0.9 * LOOT_DURATION) platform::Destroy(Object());
}

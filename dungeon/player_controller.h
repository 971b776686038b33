#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dungeon/stats.h"
#include "platform/engine/object.h"
#include "platform/engine/types.h"
#include "platform/ui/widgets.h"

class EnemyController;
namespace platform {
class CharacterMover;
class FixedJoystick;
class FloatingJoystick;
}  // namespace platform

// The dungeon hero: loaded from the run's snapshot, steered by the on-screen sticks of the
// chosen layout, selecting the enemy straight ahead, tapping decorations within reach, taking
// damage and drinking the potion. Damage, skills and buttons are the dungeon controller's.
class PlayerController : public platform::Component {
 public:
  static inline platform::Ref<PlayerController> instance;

  // The sticks, by path from the scene ("moveController", "viewController",
  // "casualMoveController"); found at the hero's start.
  platform::Ref<platform::FloatingJoystick> m_MoveController;
  platform::Ref<platform::FixedJoystick> m_ViewController;
  platform::Ref<platform::FloatingJoystick> m_CasualMoveController;
  float m_MoveSpeed = 1.4f;
  float m_RotationSpeed = 2.75f;  // degrees per frame at a full push
  platform::Ref<platform::CharacterMover> m_Controller;
  platform::Vec3 m_MoveDirection;
  platform::Vec3 m_RotateDirection;
  std::shared_ptr<Stats> m_Stats = std::make_shared<Stats>();
  platform::Ref<EnemyController> m_Enemy;
  int32_t m_Potion = 0;
  std::string m_AudioFootsteps = "dungeon/audio/footstep";
  std::string m_AudioAttackMelee = "dungeon/audio/attackMelee";
  std::string m_AudioAttackRanged = "dungeon/audio/attackRanged";
  std::string m_AudioAttackMagic = "dungeon/audio/attackMagic";
  double m_FootstepsNext = 0;
  std::string m_TemplateAttackMelee = "dungeon/prefab/AttackMelee";
  std::string m_TemplateAttackRanged = "dungeon/prefab/AttackRanged";
  std::string m_TemplateAttackMagic = "dungeon/prefab/AttackMagic";
  platform::Ref<platform::CanvasGroup> m_TargetInfo;
  platform::Ref<platform::Text> m_TargetName;
  platform::Ref<platform::Image> m_TargetFiller;

  // Stands the hero at the centre of map cell (x, y): world (2x + 1, 0, 2y - 1).
  void SetMapPosition(int32_t x, int32_t y);
  void LoadDungeonHero();
  // One tiny step sideways, so that the mover settles on the floor after a placement.
  void RefreshPosition();
  void AttackMelee();
  void AttackRanged();
  void AttackMagic();
  // `enemy` is the attacker, or none; it is not used.
  void ReceiveDamage(EnemyController* enemy, int32_t damage);
  void UsePotion();

 protected:
  void Configure(const platform::Properties& p) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LandscapeMovement(float speed);
  void PortraitMovement(float speed);
  // Moves along `local` (the hero's own axes) at `speed`, limited to length 1 first.
  void Walk(platform::Vec3 local, float speed);
  void Turn(float amount);
  void Footstep();
  void HandleTap();
  void SelectTarget();
  void ShowTarget();
  float Volume() const;
  void Projectile(const std::string& path);

  std::string movePath_, viewPath_, casualPath_;
};

#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class DataDungeon;
class EnemyController;
class PlayerController;
class ServerRequest;
class Stats;
class StatsAttack;

// The dungeon scene (scene 10): the root of its screen canvas, carrying the canvas and the
// dungeon's sound source. It builds the level once from the run's record, applies the player's
// layout, brightness and volume, and is reached by the other dungeon pieces through Instance.
// No panel stack, no back key, no socket or notification pumping.
class DungeonController : public platform::PartsOwner {
 public:
  static constexpr int32_t SCREEN_MODE_LANDSCAPE = 1;
  static constexpr int32_t SCREEN_MODE_PORTRAIT_RIGHT = 2;
  static constexpr int32_t SCREEN_MODE_PORTRAIT_LEFT = 3;
  // The largest side the level is built with; the parser refuses larger levels.
  static constexpr int32_t kMaxSize = 100;

  static inline platform::Ref<DungeonController> Instance;

  int32_t m_Size = 1;
  std::vector<int32_t> m_Map;
  float HERO_RANGE_MELEE = 3;
  // Template paths ("templateFloor", "templateCeil", "templateWall", "templateWallTorch").
  std::string m_TemplateFloor, m_TemplateCeil, m_TemplateWall, m_TemplateWallTorch;
  platform::ObjectRef m_Backpack;
  platform::ObjectRef m_ParentFloor, m_ParentWall, m_ParentCeil, m_ParentDecoration, m_ParentEnemy;
  platform::ObjectRef m_HeroLife;
  std::array<platform::ObjectRef, 4> m_HeroAttack;
  std::array<platform::Ref<platform::Image>, 4> m_HeroAttackFiller;
  platform::Ref<PlayerController> m_Player;
  std::shared_ptr<Stats> m_PlayerStats;
  // The run's bag: (item base id, total amount) in the order of first looting.
  std::vector<std::pair<int32_t, int32_t>> m_Loot;
  int32_t m_Revive = 0;  // revives used in this run
  float m_Volume = 0;
  int32_t m_ScreenMode = 0;
  float m_AmbientIntensityR = 0.8f, m_AmbientIntensityG = 0.9f, m_AmbientIntensityB = 1;

  void PrepareDungeon();
  void GenerateFromMap(const DataDungeon& map);
  void GenerateDungeon(const DataDungeon& map);
  void GenerateDecoration(const DataDungeon& map);
  void GenerateMonster(const DataDungeon& map);

  void RefreshScreenMode();
  void SetScreenMode(int32_t screenMode);
  void RefreshBrightness();
  void SetBrightness(float brightness);
  void RefreshAudio();
  void SetVolume(float volume);
  void OnClickButtonSettings();

  // The hero's life bar, action slots and buffs.
  void UpdatePlayerLife();
  void RefreshHeroControls();
  void UpdatePlayerButtons();
  void OnClickButtonAttack(int32_t id);
  void OnClickPotion();
  void AttackPrimary(EnemyController* enemy);
  void AttackSkill(EnemyController* enemy, const StatsAttack& attack);
  void SetPlayerBuff(const StatsAttack& attack);
  void SetPlayerBuff(int32_t id, float value, float duration);
  void Dispel();

  // One message line at a time under the canvas, the newest replacing the one before.
  void ShowMessage(const std::string& text);
  // The tap ripple at this screen point.
  void Touch(platform::Vec2 position);
  // True while any enemy under the "Enemy" node chases the hero.
  bool EnemiesChasing() const;

  // The run: loot, tasks, death and revive, and its end by exit or cancel.
  void Looting(int32_t baseId, int32_t amount);
  void ExecuteDungeonTask(int32_t taskId, int32_t amount);
  void OnClickButtonBackpack();
  void PlayerDie();
  void PlayerRevive();
  void OnClickButtonDungeonCancel();
  void DungeonCancel();
  void DungeonExit(bool isAlive);
  void RequestAdventureExit(bool result);
  // An exit or cancel has been sent and neither answered nor given up yet.
  bool ExitPending() const;

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One wall of a floor cell, plain or with a torch by a fresh draw.
  void PlaceWall(int32_t x, int32_t z, int side, platform::Vec3 position, float turn);
  void SetHeroPortrait();
  void PlaySkillSound(const char* clip) const;
  void SkillProjectile(const char* path, EnemyController& enemy) const;
  static void SetSlot(const platform::ObjectRef& slot, bool interactable, float alpha);

  platform::ObjectRef m_ControllerLandscape, m_ControllerPortrait, m_PortraitLeft, m_PortraitRight;
  platform::Ref<platform::Image> m_HeroBackground, m_HeroIcon;
  platform::ObjectRef m_BuffList;
  platform::ObjectRef m_Settings, m_Cancel;  // the top buttons beside the backpack
  platform::Ref<ServerRequest> m_ExitRequest;  // the last exit or cancel sent
};

/*
 * Builds the dungeon scene from the level in Data and runs the screen around it: layout,
 * brightness, volume and hero portrait. Awake binds the parts and finds the scene's parent
 * objects; Start takes over the settings and the map, applies the layout and then calls
 * PrepareDungeon. That fills the parents with floor, walls, decorations and monsters, in an order
 * the navigation grid depends on, before the hero is put on the start cell. Cells are 2 units
 * wide, and m_Map holds them row by row, with 0 for rock. The setters store a choice in Config
 * first and then apply it through the matching refresh method.
 */
#include "dungeon/dungeon_controller.h"

#include <algorithm>
#include <string>

#include "dungeon/dungeon_pieces.h"
#include "dungeon/player_controller.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/audio_source.h"
#include "platform/space/camera.h"
#include "platform/space/nav.h"
#include "shell/sound.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(DungeonController);

namespace {

// Rolls from 1 to 999; from this one on a wall carries a torch.
constexpr int kTorchRoll = 926;
// The floor tiles' object layer.
constexpr int32_t kFloorLayer = 9;
// The canvas the portrait layouts are drawn for.
constexpr float kPortraitWidth = 1080, kPortraitHeight = 1920;

// Wall3 at x 4 and z 7 becomes "Wall3_x4_z7".
std::string CellName(const char* piece, int32_t x, int32_t z) {
  return std::string(piece) + "_x" + std::to_string(x) + "_z" + std::to_string(z);
}

platform::GameObject* Place(const std::string& path, platform::GameObject* parent, platform::Vec3 position,
                            platform::Vec3 euler, const std::string& name) {
  // Null means that nothing was placed, be it for want of a parent or because no copy was made; a
  // caller that uses the result must check it.
  if (!parent) return nullptr;
  platform::GameObject* copy = platform::Instantiate(path, parent, position, platform::Euler(euler));
  if (copy) copy->SetName(name);
  return copy;
}

void Show(const platform::ObjectRef& node, bool shown) {
  if (platform::GameObject* go = node.Get()) go->SetActive(shown);
}

}  // namespace

void DungeonController::Configure(const platform::Properties& p) {
  // A property the template lacks falls back to the second argument: a fixed path for the prefabs,
  // the field's present value for the numbers.
  m_TemplateFloor = p.String("templateFloor", "dungeon/prefab/Floor");
  m_TemplateCeil = p.String("templateCeil", "dungeon/prefab/Ceil");
  m_TemplateWall = p.String("templateWall", "dungeon/prefab/Wall");
  m_TemplateWallTorch = p.String("templateWallTorch", "dungeon/prefab/WallTorch");
  HERO_RANGE_MELEE = static_cast<float>(p.Number("heroRangeMelee", HERO_RANGE_MELEE));
  m_AmbientIntensityR = static_cast<float>(p.Number("ambientIntensityR", m_AmbientIntensityR));
  m_AmbientIntensityG = static_cast<float>(p.Number("ambientIntensityG", m_AmbientIntensityG));
  m_AmbientIntensityB = static_cast<float>(p.Number("ambientIntensityB", m_AmbientIntensityB));
}

void DungeonController::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_ControllerLandscape, "ControllerLandscape");
  parts.Bind(m_ControllerPortrait, "ControllerPortrait");
  parts.Bind(m_PortraitLeft, "ControllerPortrait/Left");
  parts.Bind(m_PortraitRight, "ControllerPortrait/Right");
  parts.Bind(m_HeroLife, "Hero/Life");
  parts.Bind(m_HeroBackground, "Hero/Background");
  parts.Bind(m_HeroIcon, "Hero/Icon");
  parts.Bind(m_Backpack, "Backpack");
  parts.Bind(m_BuffList, "BuffList");
  parts.Bind(m_Settings, "Settings");
  parts.Bind(m_Cancel, "Cancel");
  parts.Operation("OnClickButtonSettings", [this] { OnClickButtonSettings(); });
  parts.Operation("OnClickButtonAttack", [this](int32_t id) { OnClickButtonAttack(id); });
  parts.Operation("OnClickPotion", [this] { OnClickPotion(); });
  parts.Operation("OnClickButtonBackpack", [this] { OnClickButtonBackpack(); });
  parts.Operation("OnClickButtonDungeonCancel", [this] { OnClickButtonDungeonCancel(); });
}

void DungeonController::Awake() {
  // Gives decorations their way to the run; OnDestroy takes it back.
  Instance = this;
  // A first setting for the time until Start, where RefreshScreenMode applies the saved layout.
  platform::device::SetOrientation(platform::device::Orientation::LandscapeLeft);
  BindParts("scene/Dungeon");
  // The screen is drawn for the portrait width; in landscape the middle of the top edge belongs
  // to the target panel, so these buttons keep their distance from the right edge instead.
  for (const platform::ObjectRef* ref : {&m_Settings, &m_Backpack, &m_Cancel}) {
    platform::GameObject* button = ref->Get();
    if (!button) continue;
    // Measured against the portrait canvas before the anchors are changed, since the rectangle
    // depends on them.
    const platform::Rect r = button->LocalRectIn({kPortraitWidth, kPortraitHeight});
    button->anchorMin = button->anchorMax = {1, 0};
    button->pivot = {1, 0};
    button->sizeDelta = {r.w, r.h};
    // A button at x 900 with width 120 ends at 1020, so its offset is 1020 - 1080 = -60. Anchored
    // to the right, it keeps those 60 units at any canvas width.
    button->anchoredPosition = {r.x + r.w - kPortraitWidth, r.y};
  }
  m_ParentFloor = platform::FindObject("Floor");
  m_ParentWall = platform::FindObject("Wall");
  m_ParentCeil = platform::FindObject("Ceil");
  m_ParentDecoration = platform::FindObject("Decoration");
  m_ParentEnemy = platform::FindObject("Enemy");
  // The slots stay empty until RefreshScreenMode picks them from the layout in use.
  m_HeroAttack = {};
  m_HeroAttackFiller = {};
  m_Loot.clear();
  m_Revive = 0;
  // Silent for the whole visit; the end of the run turns the music back on.
  if (Music* music = Music::Instance.Get()) music->Mute(true);
}

void DungeonController::Start() {
  m_ScreenMode = Config::m_AdventureScreenMode;
  m_Volume = Config::m_AdventureVolume;
  // Mode 0 means that no layout has been chosen yet: the right-handed portrait one is stored and
  // the settings open at once, so the player can change it.
  if (m_ScreenMode == 0) {
    m_ScreenMode = SCREEN_MODE_PORTRAIT_RIGHT;
    Config::m_AdventureScreenMode = m_ScreenMode;
    Config::Save();
    OnClickButtonSettings();
  }
  const DataDungeon& dungeon = *Data::m_Dungeon;
  // The parser refuses larger levels and makes the map hold size² cells; both are relied on
  // here, and a short map still reads as rock.
  m_Size = std::clamp(dungeon.m_Size, 0, kMaxSize);
  m_Map = dungeon.m_Map.value_or(std::vector<int32_t>{});
  // A size of 4 with 14 values is filled up to 16 with zeros, while a longer map keeps its extra
  // values. The factors are widened before they are multiplied.
  m_Map.resize(std::max(m_Map.size(), static_cast<size_t>(m_Size) * static_cast<size_t>(m_Size)), 0);
  m_Player = PlayerController::instance;
  // Stays null when the scene has no hero, as m_Player does.
  m_PlayerStats = m_Player ? m_Player->m_Stats : nullptr;
  if (platform::GameObject* backpack = m_Backpack.Get()) {
    if (auto* button = backpack->GetComponent<platform::Button>()) button->interactable = false;
  }
  platform::Instantiate("dungeon/prefab/DungeonStartPanel", Object());
  platform::Instantiate("dungeon/prefab/DungeonLoad", Object());
  // Fills the attack slots before PrepareDungeon calls RefreshHeroControls; SetScreenMode keeps
  // the same order.
  RefreshScreenMode();
  RefreshBrightness();
  RefreshAudio();
  PrepareDungeon();
}

void DungeonController::OnDestroy() {
  // Another controller may have taken over Instance by now, and its entry must not be cleared.
  if (Instance.Get() == this) Instance = {};
}

void DungeonController::PrepareDungeon() {
  const DataDungeon& dungeon = *Data::m_Dungeon;
  // The floor and its navigation grid have to be there before the hero is set on the start cell.
  GenerateFromMap(dungeon);
  PlayerController* player = m_Player.Get();
  if (player) {
    player->SetMapPosition(dungeon.m_StartX, dungeon.m_StartY);
    player->LoadDungeonHero();
  } else {
    // A scene without a hero is logged and not given up: the map is built, and the life display
    // and portrait are still handled below.
    Server::LogError("DungeonController.PrepareDungeon() no hero in the scene");
  }
  UpdatePlayerLife();
  SetHeroPortrait();
  RefreshHeroControls();
  if (player) player->RefreshPosition();
}

void DungeonController::SetHeroPortrait() {
  const DataDungeonHero& hero = *Data::m_Dungeon->m_Hero;
  // Needs just the base id, so the background is set even where the icon can't be looked up.
  ui::SetImage(m_HeroBackground.Get(), Helper::GetHeroBackground(hero.m_BaseId));
  // Id 0: the level names no hero (no run was started), so there is nothing to look up.
  if (hero.m_Id == 0) return;
  const auto own = Data::m_Hero.find(hero.m_Id);
  if (own == Data::m_Hero.end() || !own->second) {
    Server::LogError("DungeonController.PrepareDungeon() the run's hero " + std::to_string(hero.m_Id) +
                     " is not among the player's heroes; the portrait keeps its default icon");
    return;
  }
  ui::SetImage(m_HeroIcon.Get(), own->second->GetIcon());
}

void DungeonController::GenerateFromMap(const DataDungeon& map) {
  // Emptying the parents first keeps a second generation from piling its pieces onto those of the
  // first.
  for (const auto* parent : {&m_ParentFloor, &m_ParentWall, &m_ParentCeil, &m_ParentDecoration, &m_ParentEnemy})
    Helper::DestroyChilds(parent->Get());
  GenerateDungeon(map);
  GenerateDecoration(map);
  // After the pieces that stand in the way and before the monsters, which walk on it.
  if (platform::GameObject* floor = m_ParentFloor.Get()) {
    if (auto* nav = floor->GetComponent<platform::NavGrid>()) nav->Build();
  }
  GenerateMonster(map);
}

void DungeonController::PlaceWall(int32_t x, int32_t z, int side, platform::Vec3 position, float turn) {
  // The upper bound is exclusive, so 926 to 999 are 74 of 999 rolls: about 7 walls in 100 carry a
  // torch. Each wall rolls for itself.
  const bool torch = platform::random::Range(1, 1000) >= kTorchRoll;
  const std::string name = CellName(("Wall" + std::to_string(side)).c_str(), x, z);
  Place(torch ? m_TemplateWallTorch : m_TemplateWall, m_ParentWall.Get(), position, {0, turn, 0}, name);
}

void DungeonController::GenerateDungeon(const DataDungeon&) {
  const int32_t size = m_Size;
  // An index outside the map counts as rock, so neighbours can be asked for without a bounds check
  // at the call.
  const auto rock = [this](int64_t i) {
    return i < 0 || i >= static_cast<int64_t>(m_Map.size()) || m_Map[static_cast<size_t>(i)] == 0;
  };
  // The product is formed in 64 bits, as is the index, so neither can overflow.
  for (int64_t i = 0; i < static_cast<int64_t>(size) * size; ++i) {
    if (rock(i)) continue;
    // With size 10, index 23 is x 3 and z 2, which puts the cell's corner at 6 and 4 in the world.
    const int32_t x = static_cast<int32_t>(i % size);
    const int32_t z = static_cast<int32_t>(i / size);
    const float wx = 2.0f * static_cast<float>(x), wz = 2.0f * static_cast<float>(z);
    if (platform::GameObject* floor =
            Place(m_TemplateFloor, m_ParentFloor.Get(), platform::Vec3{wx, 0, wz}, {-90, 0, 0}, CellName("Floor", x, z)))
      floor->SetLayer(kFloorLayer);
    Place(m_TemplateCeil, m_ParentCeil.Get(), platform::Vec3{wx, 2, wz}, {90, 0, 0}, CellName("Ceil", x, z));
    // The edge test has to come first, because i - 1 at x 0 is the last cell of the row before:
    // with size 10, cell 20 would ask cell 19. A wall goes up just where an open cell meets rock
    // or the border, so two open neighbours stay connected.
    if (x == 0 || rock(i - 1)) PlaceWall(x, z, 1, platform::Vec3{wx, 2, wz}, 90);
    // The cell reaches from wx to wx + 2 and from wz - 2 to wz, so this wall starts at the far x
    // side and is turned to face the one above.
    if (x == size - 1 || rock(i + 1)) PlaceWall(x, z, 2, platform::Vec3{wx + 2, 2, wz - 2}, -90);
    if (z == 0 || rock(i - size)) PlaceWall(x, z, 3, platform::Vec3{wx, 2, wz - 2}, 0);
    if (z == size - 1 || rock(i + size)) PlaceWall(x, z, 4, platform::Vec3{wx + 2, 2, wz}, 180);
  }
}

void DungeonController::GenerateDecoration(const DataDungeon& map) {
  for (const auto& entry : map.m_DecorationList) {
    if (!entry) continue;
    const DataDungeonDecoration& placed = *entry;
    const std::string id = std::to_string(placed.m_Id);
    // An unknown id is told apart from one whose definition can't be had, so the log shows which
    // it was. Each failure in this loop skips one decoration and leaves the others to be placed.
    if (!Base::m_DungeonDecoration.Contains(placed.m_Id)) {
      Server::LogError("DungeonController.GenerateDecoration() Invalid id: " + id);
      continue;
    }
    auto definition = Base::m_DungeonDecoration.Find(placed.m_Id);
    if (!definition) {
      Server::LogError("DungeonController.GenerateDecoration() Invalid BaseDungeonDecoration: " + id);
      continue;
    }
    // The placed type selects one of the definition's variants, which brings its own offset and
    // rotation.
    const BaseDungeonDecorationPosition* variant = definition->GetPosition(placed.m_Type);
    if (!variant) {
      Server::LogError("Invalid position");
      continue;
    }
    auto prefab = definition->GetTemplate();
    if (!prefab) {
      Server::LogError("Invalid prefab");
      continue;
    }
    // The variant's offset is added to the cell's corner: offset 1 in cell 3 gives 7. The height
    // comes from the variant alone.
    const platform::Vec3 position{variant->m_Position[0] + 2.0f * static_cast<float>(placed.m_X), variant->m_Position[1],
                                  variant->m_Position[2] + 2.0f * static_cast<float>(placed.m_Y)};
    const platform::Vec3 euler{variant->m_Rotation[0], variant->m_Rotation[1], variant->m_Rotation[2]};
    platform::GameObject* copy = m_ParentDecoration ? platform::Instantiate(prefab->m_Path, m_ParentDecoration.Get(),
                                                                            position, platform::Euler(euler))
                                                    : nullptr;
    if (!copy) continue;
    auto* loot = copy->GetComponent<DecorationLoot>();
    if (!loot) {
      // A decoration without loot needs no DecorationLoot; its absence is an error just when a
      // task or an item would be lost.
      if (definition->m_TaskId != 0 || placed.m_BaseId != 0)
        Server::LogError("DungeonController.GenerateDecoration() " + prefab->m_Path + " has no DecorationLoot");
      continue;
    }
    if (definition->m_TaskId != 0) loot->m_TaskId = definition->m_TaskId;
    if (placed.m_BaseId != 0) loot->SetLoot(placed.m_BaseId, placed.m_Amount);
  }
}

void DungeonController::GenerateMonster(const DataDungeon& map) {
  for (const auto& entry : map.m_MonsterList) {
    if (!entry) continue;
    const DataDungeonMonster& monster = *entry;
    auto definition = Base::m_DungeonEnemy.Find(monster.m_Id);
    if (!definition) {
      Server::Log("BaseDungeonEnemy:" + std::to_string(monster.m_Id) + " does not exist.");
      // A monster without a definition is left out, and the rest of the level goes on.
      continue;
    }
    auto prefab = definition->GetTemplate();
    if (!prefab || !m_ParentEnemy) continue;
    // The added 1 and -1 move the monster from the corner to the middle of its cell: cell 3, 2
    // spans x 6 to 8 and z 2 to 4, so it stands at 7 and 3.
    const platform::Vec3 position{2.0f * static_cast<float>(monster.m_X) + 1, definition->m_TemplatePositionY,
                                  2.0f * static_cast<float>(monster.m_Y) - 1};
    platform::GameObject* copy = platform::Instantiate(prefab->m_Path, m_ParentEnemy.Get(), position, {});
    auto* enemy = copy ? copy->GetComponent<EnemyController>() : nullptr;
    if (!enemy) {
      Server::LogError("DungeonController.GenerateMonster() " + prefab->m_Path + " has no EnemyController");
      continue;
    }
    // Base id 0 stands for a monster that carries nothing, so its loot is left untouched.
    if (monster.m_BaseId != 0) enemy->SetLoot(monster.m_BaseId, monster.m_Amount);
    enemy->SetStats(monster.m_Type, monster.m_Life, monster.m_Dmg1, monster.m_Dmg2, monster.m_Dmg3, monster.m_Arm1,
                    monster.m_Arm2, monster.m_Arm3);
    enemy->SetBaseStats(*definition);
  }
}

void DungeonController::RefreshScreenMode() {
  platform::GameObject* controls = nullptr;
  auto* canvas = GetComponent<platform::Canvas>();
  if (m_ScreenMode == SCREEN_MODE_LANDSCAPE) {
    platform::device::SetOrientation(platform::device::Orientation::LandscapeLeft);
    if (canvas) canvas->SetReferenceResolution({1920, 1080});
    Show(m_ControllerLandscape, true);
    Show(m_ControllerPortrait, false);
    controls = m_ControllerLandscape.Get();
  } else {
    // Any mode other than landscape and right-handed portrait ends up as the left-handed one.
    const bool right = m_ScreenMode == SCREEN_MODE_PORTRAIT_RIGHT;
    platform::device::SetOrientation(platform::device::Orientation::Portrait);
    if (canvas) canvas->SetReferenceResolution({kPortraitWidth, kPortraitHeight});
    Show(m_ControllerPortrait, true);
    Show(m_ControllerLandscape, false);
    Show(m_PortraitRight, right);
    Show(m_PortraitLeft, !right);
    controls = (right ? m_PortraitRight : m_PortraitLeft).Get();
  }
  static constexpr const char* kSlots[] = {"Attack", "Skill1", "Skill2", "Skill3"};
  for (size_t k = 0; k < m_HeroAttack.size(); ++k) {
    // A slot that the layout lacks becomes null, so nothing keeps pointing into the layout just
    // hidden.
    platform::GameObject* slot = controls ? controls->TryFind(kSlots[k]) : nullptr;
    m_HeroAttack[k] = slot;
    m_HeroAttackFiller[k] = slot ? slot->Find<platform::Image>("Filler") : nullptr;
  }
}

void DungeonController::SetScreenMode(int32_t screenMode) {
  m_ScreenMode = screenMode;
  Config::m_AdventureScreenMode = screenMode;
  Config::Save();
  // The slots are exchanged first, since RefreshHeroControls is meant for the layout now shown.
  RefreshScreenMode();
  RefreshHeroControls();
}

void DungeonController::RefreshBrightness() {
  // The limit applies to the light and not to the saved setting: a brightness of 1 counts as 0.8,
  // so an intensity of 0.5 gives 0.4.
  const float b = std::clamp(Config::m_AdventureBrightness, 0.0f, 0.8f);
  platform::lighting::SetAmbientLight({m_AmbientIntensityR * b, m_AmbientIntensityG * b, m_AmbientIntensityB * b, 1});
}

void DungeonController::SetBrightness(float brightness) {
  Config::m_AdventureBrightness = brightness;
  Config::Save();
  RefreshBrightness();
}

void DungeonController::RefreshAudio() {
  // Full volume 1 plays at 0.4, half volume at 0.2.
  if (auto* source = GetComponent<platform::AudioSource>()) source->Source().SetVolume(m_Volume * 0.4f);
}

void DungeonController::SetVolume(float volume) {
  Config::m_AdventureVolume = volume;
  // RefreshAudio reads this copy and not Config, so it has to be set before that call.
  m_Volume = volume;
  Config::Save();
  RefreshAudio();
}

void DungeonController::OnClickButtonSettings() {
  Server::Log("DungeonController.OnClickButtonSettings()");
  // The panel becomes a child of the controller's object; Start opens it the same way on a first
  // visit.
  platform::Instantiate("dungeon/prefab/DungeonSettingsPanel", Object());
}

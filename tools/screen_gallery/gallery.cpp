#include "tools/screen_gallery/gallery.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "chests/chests_controller.h"
#include "chests/present_panel.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "events/competition_panels.h"
#include "heroes/equip_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/hero_upgrade_panel.h"
#include "heroes/heroes_controller.h"
#include "home/login_panel.h"
#include "home/user_panel.h"
#include "items/artisan_controller.h"
#include "items/artisan_info_panel.h"
#include "items/recipe_panel.h"
#include "items/set_panel.h"
#include "guild/guild_panel.h"
#include "guild/guild_raid_panel.h"
#include "guild/raid_attack_panel.h"
#include "guild/raid_hero_panel.h"
#include "guild/raid_panel.h"
#include "heroes/hero_selection_element.h"
#include "net/request_factory.h"
#include "net/asset_loader.h"
#include "net/server_asset.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/bundle.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/http.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "platform/ui/driver.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/fresh_process.h"
#include "tests/support/game_server.h"
#include "tests/support/panel_openers.h"
#include "tests/support/sandbox_process.h"
#include "tests/support/test_support.h"
#include "tools/sandbox/world.h"

namespace gallery {
namespace {

std::filesystem::path Resources() { return std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources"; }

// The scene a player meets a panel in, by the start of its name; the main scene otherwise.
std::string SceneOf(const std::string& panel) {
  static const std::vector<std::pair<std::string, std::string>> prefixes{
      {"Guild", "Guild"},     {"Raid", "Guild"},          {"Hero", "Heroes"},       {"Merc", "Heroes"},
      {"Equip", "Heroes"},    {"Healing", "Heroes"},      {"SkillSelection", "Heroes"}, {"Mission", "Heroes"},
      {"Artisan", "Craftsmen"}, {"Recipe", "Craftsmen"}, {"ItemDone", "Craftsmen"}, {"Stable", "Craftsmen"},
      {"Sell", "Trading"},    {"ItemReset", "Storage"},   {"Set", "Storage"},       {"Loot", "Storage"},
      {"Chest", "Chests"},    {"EulaAcceptance", "Welcome"}, {"Login", "Welcome"},  {"LoadingAssets", "Welcome"}};
  for (const auto& [prefix, scene] : prefixes)
    if (panel.rfind(prefix, 0) == 0) return scene;
  return "Main";
}

int SceneId(const std::string& scene) {
  for (int id = 1; id <= 10; ++id)
    if (MySceneManager::GetSceneById(id) == scene) return id;
  return MySceneManager::SCENE_WELCOME;
}

// The dungeon's own dialogs and overlays, made where the dungeon makes them.
std::vector<Screen> DungeonScreens() {
  auto under = [](const char* path) {
    return [path] { return platform::Instantiate(path, platform::FindObject("Canvas")) != nullptr; };
  };
  return {
      {"Dungeon", "DungeonDiePanel", [] { return DungeonDiePanel::Show() != nullptr; }, "Canvas/DungeonDiePanel"},
      {"Dungeon", "DungeonExitPanel", under(DungeonExitPanel::kTemplate), "Canvas/DungeonExitPanel"},
      // A first visit opens it by itself, under the start panel, which the player leaves first.
      {"Dungeon", "DungeonSettingsPanel",
       [under] {
         if (auto* start = platform::FindObjectOfType<DungeonStartPanel>()) start->OnButtonClick();
         return platform::FindObject("Canvas/DungeonSettingsPanel") || under("dungeon/prefab/DungeonSettingsPanel")();
       },
       "Canvas/DungeonSettingsPanel"},
      // The scene makes these two itself.
      {"Dungeon", "DungeonStartPanel", [] { return true; }, "Canvas/DungeonStartPanel"},
      {"Dungeon", "DungeonLoad", [] { return true; }, "Canvas/DungeonLoad"},
      {"Dungeon", "DungeonLootPanel", under("dungeon/prefab/DungeonLootPanel"), "Canvas/DungeonLootPanel"},
  };
}

// The sample world's bundles, made once for the process: its definitions and its icons.
const std::vector<sandbox::AssetFile>& SampleAssets() {
  static const std::vector<sandbox::AssetFile> assets = sandbox::MakeAssets();
  return assets;
}

// What a player's client holds once the sample world's bundles are downloaded: their files in the
// data directory and the definitions read from them, as after a login.
void InstallSampleWorld() {
  for (const sandbox::AssetFile& asset : SampleAssets())
    if (!platform::files::Write(ServerAsset::LocalPathOf(asset.name), asset.bytes))
      platform::log::Error("gallery: cannot write the bundle " + platform::Quoted(asset.name));
  Server::LoadResourceBase();
}

// A run of the sample world's own level, as its dungeon start answers it, with a warrior of the
// first class who wears the iron sword.
void StartSampleRun() {
  constexpr int64_t kHero = 44;
  constexpr int32_t kSword = 1111;
  auto hero = std::make_shared<DataHero>();
  hero->m_Id = kHero;
  hero->m_BaseId = 1;
  hero->m_IconId = 1;
  hero->m_Life = hero->m_LifeMax = 100;
  Data::m_Hero[kHero] = hero;
  platform::JsonDocument run;
  if (!run.Parse(sandbox::DungeonStartJson(1, static_cast<int32_t>(kHero), kSword, false))) {
    platform::log::Error("gallery: the sample run does not read: " + run.Error());
    return;
  }
  Server::Parse(run.Root());
}

// States that follow a player's action, each staged through the sandbox's answers before its
// screen opens; played only.
std::vector<Screen> ActionScreens() {
  const auto shown = [](const char* path) { return [path] { return platform::FindObject(path) != nullptr; }; };
  return {
      // One of his keys on the chest the scene chooses first; the scene shows what it gave.
      {"Chests", "ChestResultPanel.AfterOpening", shown("Canvas/ChestResultPanel"), "Canvas/ChestResultPanel",
       [] {
         auto* chests = platform::FindObjectOfType<ChestsController>();
         if (chests) chests->ButtonOpenChestKey(1);
         return chests != nullptr;
       }},
      // A running task finished at once for tickets, as the player approves it on its card.
      {"Craftsmen", "ItemDonePanel.AfterCrafting", shown("Canvas/ItemDonePanel"), "Canvas/ItemDonePanel",
       [] {
         for (ArtisanElement* card : platform::FindObjectsOfType<ArtisanElement>()) {
           const auto it = Data::m_Craftsman.find(card->m_ArtisanId);
           if (it == Data::m_Craftsman.end() || !it->second || it->second->m_TaskBaseId == 0) continue;
           card->OnApproveTickets();
           return true;
         }
         platform::log::Error("gallery: no craftsman's task runs");
         return false;
       }},
      // A hero slot bought and a hero of the first class that costs gold hired on it.
      {"Heroes", "Scene.AfterHiring", [] { return true; }, "",
       [] {
         const auto& classes = sandbox::HeroClasses();
         const auto bought = std::find_if(classes.begin(), classes.end(), [](const auto& c) { return c.gold > 0; });
         if (bought == classes.end()) return false;
         const int32_t hired = bought->id;
         RequestFactory::HeroSlot(platform::Unowned([hired](bool slot) {
                                    if (!slot) platform::log::Error("gallery: no hero slot bought");
                                    RequestFactory::HeroHire(platform::Unowned([](bool granted) {
                                                               if (!granted) platform::log::Error("gallery: the hire was refused");
                                                               if (HeroesController* scene = HeroesController::Instance.Get()) scene->Refresh();
                                                             }),
                                                             hired);
                                  }),
                                  Data::m_HeroSlot + 1);
         return true;
       }},
  };
}

// The panels that show a definition, opened on one the sample world has; for the sample player
// with the hero who wears its first piece.
const std::map<std::string, std::function<bool(bool played)>>& WorldOpeners() {
  static const std::map<std::string, std::function<bool(bool)>> openers{
      {"SetPanel",
       [](bool played) {
         const sandbox::SampleSet& set = sandbox::Sets().front();
         const std::vector<int>& first = set.pieces.front();
         int64_t wearer = 0;
         for (const auto& [id, item] : Data::m_Item)
           if (played && item && item->m_HeroId != 0 && std::find(first.begin(), first.end(), item->m_BaseId) != first.end())
             wearer = item->m_HeroId;
         return SetPanel::Show(set.id, wearer) != nullptr;
       }},
  };
  return openers;
}

// Frames until `done` holds or `realLimit` has passed; while a transfer or a bundle opening is in
// flight the frames take no game time.
bool RunUntil(platform::HeadlessDriver& driver, const std::function<bool()>& done,
              std::chrono::seconds realLimit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + realLimit;
  const auto inFlight = [] { return platform::http::RunningTransfers() > 0 || platform::Bundle::OpeningsInFlight() > 0; };
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (inFlight()) {
      driver.WaitFor([&] { return done() || !inFlight(); },
                     std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
    } else {
      driver.Step();
    }
  }
  return true;
}

// The panel of a running raid closes when none runs, as in his guild until someone summons
// one: he summons the boss his raid menu picks, and the menu hands over to the raid's panel.
bool OpenRunningRaid(platform::HeadlessDriver& driver) {
  if (Data::m_Guild->m_RaidId != 0) return RaidPanel::Show() != nullptr;
  const auto idle = [] { return !platform::FindObject("ServerRequest"); };
  GuildRaidPanel::Show();
  driver.Step();  // its start step asks for the guild's raids
  if (!RunUntil(driver, idle, std::chrono::seconds(10))) return false;
  if (RaidPanel::Instance.Get()) return true;  // one ran after all
  GuildRaidPanel* menu = GuildRaidPanel::Instance.Get();
  if (!menu) {
    platform::log::Error("gallery: the raid menu did not open");
    return false;
  }
  menu->ClickSummon();
  if (!RunUntil(driver, [&idle] { return idle() && RaidPanel::Instance.Get(); }, std::chrono::seconds(10))) {
    platform::log::Error("gallery: no raid was summoned");
    return false;
  }
  return true;
}

// The panels that show one of the player's records, opened on his own where he has one.
const std::map<std::string, std::function<bool(platform::HeadlessDriver&)>>& PlayedOpeners() {
  const auto firstHero = [] { return Data::m_Hero.empty() ? std::shared_ptr<DataHero>() : Data::m_Hero.begin()->second; };
  const auto skilled = [] {
    for (const auto& [id, hero] : Data::m_Hero)
      if (hero && hero->m_SkillId1 != 0) return hero;
    return std::shared_ptr<DataHero>();
  };
  const auto craftsman = [] { return Data::m_Craftsman.empty() ? 0 : static_cast<int32_t>(Data::m_Craftsman.begin()->first); };
  using Driver = platform::HeadlessDriver;
  static const std::map<std::string, std::function<bool(Driver&)>> openers{
      {"HeroPanel", [firstHero](Driver&) { return firstHero() && HeroPanel::Show(firstHero()->m_Id) != nullptr; }},
      {"EquipPanel", [firstHero](Driver&) { return firstHero() && EquipPanel::Show(firstHero()->m_Id) != nullptr; }},
      {"HeroUpgradePanel", [firstHero](Driver&) { return firstHero() && HeroUpgradePanel::Show(firstHero()->m_Id) != nullptr; }},
      {"HeroSkillPanel", [skilled](Driver&) { return skilled() && HeroSkillPanel::Show(skilled()) != nullptr; }},
      {"SkillSelectionPanel", [skilled](Driver&) { return skilled() && SkillSelectionPanel::Show(skilled(), 1) != nullptr; }},
      {"ArtisanInfoPanel", [craftsman](Driver&) { return craftsman() && ArtisanInfoPanel::Show(craftsman()) != nullptr; }},
      {"RecipePanel", [craftsman](Driver&) { return craftsman() && RecipePanel::Show(craftsman()) != nullptr; }},
      {"GuildPanel", [](Driver&) { return Data::m_GuildId != 0 && GuildPanel::Show(Data::m_GuildId) != nullptr; }},
      // His own profile: a profile of nobody closes at once.
      {"UserPanel", [](Driver&) { return UserPanel::Show(Data::m_Id, false) != nullptr; }},
      {"RaidPanel", [](Driver& driver) { return OpenRunningRaid(driver); }},
      // His first attack on that raid, with the first of his heroes on no mission, picked on the
      // raid's hero panel: the result shows what the sandbox fought.
      {"RaidAttackPanel",
       [](Driver& driver) {
         const auto idle = [] { return !platform::FindObject("ServerRequest"); };
         if (!OpenRunningRaid(driver)) return false;
         driver.Step();  // the raid's panel asks for the raid when it starts
         if (!RunUntil(driver, [&idle] { return idle() && Data::m_Raid->m_Id == Data::m_Guild->m_RaidId; },
                       std::chrono::seconds(10))) {
           platform::log::Error("gallery: the running raid did not arrive");
           return false;
         }
         RaidHeroPanel::Show();
         driver.Step();  // its tiles are made when it starts
         RaidHeroPanel* picker = RaidHeroPanel::Instance.Get();
         if (!picker) return false;
         const auto free = std::find_if(picker->m_Heroes.begin(), picker->m_Heroes.end(), [](const auto& tile) {
           return tile && !Helper::IsHeroBusy(tile->GetHeroId());
         });
         if (free == picker->m_Heroes.end()) {
           platform::log::Error("gallery: none of his heroes is free for the raid");
           return false;
         }
         (*free)->OnClick();
         picker->OnButtonClick();
         if (!RunUntil(driver, [&idle] { return idle() && RaidAttackPanel::Instance.Get(); }, std::chrono::seconds(10))) {
           platform::log::Error("gallery: the raid attack was refused");
           return false;
         }
         return true;
       }},
      // As from the competition's results button: the running competition known first, whose
      // predecessor's results the panel asks for.
      {"CompetitionResultsPanel",
       [](Driver&) {
         RequestFactory::Competition(platform::Unowned([](bool known) {
           if (!known) platform::log::Error("gallery: no competition runs");
           else if (Data::m_Competition->m_Id > 1) CompetitionResultsPanel::Show();
           else platform::log::Error("gallery: the running competition has none before it");
         }));
         return true;
       }},
      // As from his duel list: the box of his first duel whose box has not opened yet.
      {"PresentPanel",
       [](Driver&) {
         RequestFactory::DuelResult(platform::Unowned([](bool listed) {
           for (const auto& [id, duel] : Data::m_DuelResult)
             if (listed && duel && duel->m_PresentId != 0 && duel->m_PresentOpen == 0) {
               PresentPanel::Show(3, duel->m_PresentId, false);
               return;
             }
           platform::log::Error("gallery: no duel of his has a box to open");
         }));
         return true;
       }},
  };
  return openers;
}

std::string Trim(std::string s) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
  return s;
}
}  // namespace

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = [] {
    std::vector<Screen> out;
    const std::filesystem::path previous = platform::resources::Root();
    platform::resources::SetRoot(Resources());
    std::vector<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(Resources() / "scene"))
      if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    for (const std::string& scene : scenes) out.push_back({scene, kSceneItself, [] { return true; }, ""});
    for (const std::string& panel : test_support::PanelTemplates(Resources())) {
      const auto opener = test_support::PanelOpeners().find(panel);
      if (opener == test_support::PanelOpeners().end()) {
        out.push_back({SceneOf(panel), panel, [panel] {
                         platform::log::Error("gallery: no way to open prefab/" + panel);
                         return false;
                       },
                       "Canvas/" + panel});
        continue;
      }
      // Its callers copy it at the top level of the scene: it brings its own canvas.
      out.push_back({SceneOf(panel), panel, opener->second, panel == "AdsUserConsentPanel" ? panel : "Canvas/" + panel});
    }
    for (Screen& screen : DungeonScreens()) out.push_back(std::move(screen));
    for (Screen& screen : ActionScreens()) out.push_back(std::move(screen));
    platform::resources::SetRoot(previous);
    return out;
  }();
  return screens;
}

const Screen* FindScreen(const std::string& id) {
  for (const Screen& screen : Screens())
    if (screen.Id() == id) return &screen;
  return nullptr;
}

namespace {
constexpr std::string_view kPlayedPrefix = "played:";
}

const char* NameOf(Staging staging) { return staging == Staging::Played ? "played" : "new"; }

std::string StagedId(const Screen& screen, Staging staging) {
  return staging == Staging::Played ? std::string(kPlayedPrefix) + screen.Id() : screen.Id();
}

std::filesystem::path PictureOf(const Screen& screen, Staging staging, const Shape& shape) {
  const std::filesystem::path below = std::filesystem::path(shape.name) / screen.scene / (screen.name + ".png");
  return staging == Staging::Played ? NameOf(staging) / below : below;
}

std::vector<std::pair<const Screen*, Staging>> StagedScreens() {
  std::vector<std::pair<const Screen*, Staging>> out;
  for (const Staging staging : kStagings)
    for (const Screen& screen : Screens())
      if (staging == Staging::Played || !screen.act) out.emplace_back(&screen, staging);
  return out;
}

std::pair<const Screen*, Staging> FindStaged(const std::string& stagedId) {
  const bool played = stagedId.rfind(kPlayedPrefix, 0) == 0;
  const Screen* screen = FindScreen(played ? stagedId.substr(kPlayedPrefix.size()) : stagedId);
  if (screen && screen->act && !played) screen = nullptr;
  return {screen, played ? Staging::Played : Staging::NewPlayer};
}

#ifdef VARNHOLD_SANDBOX_SERVER
constexpr const char* kSandboxServer = VARNHOLD_SANDBOX_SERVER;
#else
constexpr const char* kSandboxServer = "";
#endif

struct Stage::State {
  // Fresh for every screen, so that no screen starts from settings another saved.
  std::unique_ptr<test_support::DataDir> dataDir;
  test_support::TempDir protectedDir;
  std::filesystem::path previousProtectedDir = platform::protected_storage::Directory();
  test_support::RefusedPort refused;
  // Every page answers that it went well and brings nothing new.
  test_support::GameServer server;
  // Played: the sandbox server, and the data directory as its first login left it (the world's
  // bundles), which every later login starts from instead of downloading them again.
  std::unique_ptr<test_support::SandboxProcess> sandbox;
  std::unique_ptr<test_support::TempDir> downloaded;
  std::unique_ptr<platform::HeadlessDriver> driver;
};

// The answers of the pages whose panels close on an empty one, as the sandbox gives them for a
// new player of the sample world (relative times in seconds from now).
constexpr std::pair<const char*, const char*> kSampleAnswers[] = {
    {"present_start.php",
     R"({"rc":1,"Present":{"id":1,"type":3,"open":0,"aItem":[{"base_id":101,"amount":3},{"base_id":102,"amount":3},)"
     R"({"base_id":1,"amount":100},{"base_id":11,"amount":1},{"base_id":1111,"amount":1},{"base_id":2711,"amount":1}]}})"},
    {"competition.php",
     R"({"rc":1,"Competition":{"id":2,"ts":172800,"count":40,"base_id1":1111,"attempts":1,"max":3,"aUser":[)"
     R"({"pos":1,"id":9051,"name":"Asta","points":850},{"pos":2,"id":9052,"name":"Bren","points":700},)"
     R"({"pos":3,"id":9053,"name":"Corvin","points":550},{"pos":17,"id":1001,"name":"Player1001","points":40}],"aReward":[)"
     R"({"rank":1,"item_id1":1,"item_amount1":1200,"item_id2":2,"item_amount2":20,"item_id3":0},)"
     R"({"rank":2,"item_id1":1,"item_amount1":600,"item_id2":2,"item_amount2":10,"item_id3":0},)"
     R"({"rank":3,"item_id1":1,"item_amount1":400,"item_id2":0,"item_amount2":0,"item_id3":0}]}})"},
    {"competition_results.php",
     R"({"rc":1,"CompetitionResults":{"id":1,"count":25,"base_id1":2711,"aUser":[)"
     R"({"pos":1,"id":9051,"name":"Asta","points":850},{"pos":2,"id":9052,"name":"Bren","points":700},)"
     R"({"pos":9,"id":1001,"name":"Player1001","points":40}]}})"},
    {"duel_top.php",
     R"({"rc":1,"aDuelTop":[{"pos":1,"id":9021,"name":"Ragna","points":3720},{"pos":2,"id":9001,"name":"Hilda","points":1480},)"
     R"({"pos":3,"id":9011,"name":"Sigrun","points":640},{"pos":4,"id":1001,"name":"Player1001","points":120}]})"},
    {"guild_task.php",
     R"({"rc":1,"GuildTask":{"week":12,"ts":259200,"aTask":[{"id":1,"type":1,"base_id":"","target":5,"amount":5},)"
     R"({"id":2,"type":2,"base_id":"","target":10,"amount":6},{"id":3,"type":4,"base_id":"","target":8,"amount":3},)"
     R"({"id":4,"type":8,"base_id":"","target":3,"amount":1},{"id":5,"type":11,"base_id":"","target":12,"amount":0}],)"
     R"("aReward":[{"id":1,"base_id":1,"amount":500,"sent":1},{"id":2,"base_id":11,"amount":2,"sent":0},)"
     R"({"id":3,"base_id":51,"amount":1,"sent":0},{"id":4,"base_id":21,"amount":1,"sent":0},{"id":5,"base_id":22,"amount":1,"sent":0}]}})"},
};

Stage::Stage(std::filesystem::path resources, Staging staging) : state_(std::make_unique<State>()), staging_(staging) {
  state_->server.SetFallback(test_support::Answer(R"({"rc":1})"));
  for (const auto& [page, json] : kSampleAnswers) state_->server.SetJson(page, json);
  platform::protected_storage::SetDirectory(state_->protectedDir.Path());
  platform::resources::SetRoot(std::move(resources));
  if (staging == Staging::Played) state_->sandbox = std::make_unique<test_support::SandboxProcess>(kSandboxServer);
}

Stage::~Stage() {
  platform::ResetWorld();
  test_support::ResetStaticHolders();
  platform::protected_storage::SetDirectory(state_->previousProtectedDir);
  platform::resources::SetRoot("resources");
}

// As a player signs in on a phone: the start scene's login panel with the sample player's name
// and password, until the main scene stands.
bool Stage::LogIn(std::string* reason) {
  platform::HeadlessDriver& driver = *state_->driver;
  const auto fail = [&](const std::string& why) {
    if (reason) *reason = why + "; the sandbox said: " + state_->sandbox->Output().substr(0, 2000);
    return false;
  };
  Data::m_AutoLogin = false;  // the panel, as after a logout
  MySceneManager::LoadScene(MySceneManager::SCENE_WELCOME);
  constexpr const char* kLogin = "Canvas/LoginPanel/Panel/LoginControl/";
  if (!RunUntil(driver, [] { return LoginPanel::Instance.Get() != nullptr; }, std::chrono::seconds(10)))
    return fail("the start scene showed no login panel");
  driver.RunFor(1);  // its fade
  if (!driver.Type(std::string(kLogin) + "NameInputField", "demo") || !driver.Type(std::string(kLogin) + "PassInputField", "demo"))
    return fail("the login panel took no name or password");
  driver.Step();
  if (!driver.Tap(std::string(kLogin) + "Button")) return fail("the login panel's button took no tap");
  if (!RunUntil(driver, [] { return platform::SceneName() == MySceneManager::GetSceneById(MySceneManager::SCENE_MAIN); }))
    return fail("the login as \"demo\" did not reach the main scene");
  return true;
}

bool Stage::Open(const Screen& screen, std::string* reason) {
  platform::ResetWorld();
  test_support::ResetStaticHolders();
  state_->driver.reset();
  state_->dataDir.reset();
  state_->dataDir = std::make_unique<test_support::DataDir>();
  state_->driver = std::make_unique<platform::HeadlessDriver>();
  const bool played = staging_ == Staging::Played;
  if (played) {
    if (state_->sandbox->BaseUrl().empty()) {
      if (reason) *reason = state_->sandbox->Reason();
      return false;
    }
    if (state_->downloaded)
      std::filesystem::copy(state_->downloaded->Path(), state_->dataDir->Path(), std::filesystem::copy_options::recursive);
  }
  Server::SetHost(played ? state_->sandbox->BaseUrl() : state_->server.BaseUrl());
  ChatServer::SetEndpoint("127.0.0.1", state_->refused.Port());
  Config::SetUp();
  Config::m_TutorialDone = 1;
  Config::m_Eula = sandbox::kEulaDate;
  Data::Init();
  platform::device::SetPlatformId(platform::device::PlatformId::Android);
  if (played) {
    platform::LogCapture quiet;
    if (!LogIn(reason)) return false;
    if (!state_->downloaded) {
      state_->downloaded = std::make_unique<test_support::TempDir>();
      std::filesystem::copy(state_->dataDir->Path(), state_->downloaded->Path(), std::filesystem::copy_options::recursive);
    }
    // The start scene again is as the player meets it after a logout: the downloaded texts, the panel.
    if (screen.scene == "Welcome") Data::m_AutoLogin = false;
  }
  // A new player meets the start scene before any bundle is downloaded.
  const bool downloaded = !played && screen.scene != "Welcome";
  if (downloaded) {
    InstallSampleWorld();
    // What the sample world's user record gives a new player: the slots and the first portrait.
    Data::m_Icon = "0101010101010101010101010100";
    Data::m_ItemSlot = 40;
    Data::m_HeroSlot = 2;
    Data::m_SellSlot = 4;
  }
  if (screen.scene == "Dungeon") StartSampleRun();
  const auto addTexts = [] {
    for (const auto& [key, text] : sandbox::EnglishTexts()) Language::Add(key, text);
  };
  if (!played) addTexts();

  missing_.clear();
  platform::LogCapture log;
  platform::HeadlessDriver& driver = *state_->driver;
  // An answer may open a panel that asks again: a few rounds, until no request is out.
  const auto settle = [&driver] {
    for (int round = 0; round < 3; ++round) {
      driver.WaitFor([] { return !platform::FindObject("ServerRequest"); }, std::chrono::seconds(5));
      driver.RunFor(1.5);  // fades and tweens settle
      if (!platform::FindObject("ServerRequest")) break;
    }
  };
  // The icon bundles open as after a login, before the scene asks for their pictures.
  if (downloaded) {
    const platform::Ref<AssetLoader> loader(AssetLoader::Load());
    driver.WaitFor([&loader] { return !loader.Get() || loader.Get()->GetLoadStatus() >= 1; }, std::chrono::seconds(10));
    driver.RunFor(0.1);  // it reports and goes in its next physics step
  }
  MySceneManager::LoadScene(SceneId(screen.scene));
  driver.Step();
  // The start scene begins with its few built-in texts; what it shows next a new player meets
  // once the download brought the world's: the licence to accept, which he has not yet.
  if (!played && !downloaded) {
    Config::m_Eula.clear();
    addTexts();
  }
  settle();
  bool opened = true;
  if (screen.act) {
    opened = screen.act();
    settle();
  }
  const auto own = played ? PlayedOpeners().find(screen.name) : PlayedOpeners().end();
  const auto world = WorldOpeners().find(screen.name);
  if (opened && own != PlayedOpeners().end()) opened = own->second(driver);
  else if (opened && world != WorldOpeners().end()) opened = world->second(played);
  else if (opened) opened = screen.open();
  driver.Step();  // its start step
  settle();
  for (const auto& line : log.Lines()) {
    static constexpr std::string_view kMissing = "sprite not found: ";
    if (line.level == platform::LogLevel::Warning && line.text.rfind(kMissing, 0) == 0)
      missing_.push_back({"picture", line.text.substr(kMissing.size()), "not found"});
  }
  if (!opened && reason) {
    *reason = "it did not open";
    for (const auto& line : log.Lines())
      if (line.level == platform::LogLevel::Error) *reason += "; " + line.text;
  }
  return opened;
}

std::vector<Finding> Stage::Shoot(const Screen& screen, const Shape& shape, const std::filesystem::path& png) {
  ScreenCapture capture(shape.width, shape.height);
  if (!capture.Ready()) return {{"draw", screen.Id(), "no software renderer or no fonts"}};
  const platform::GameObject* root = nullptr;
  if (!screen.root.empty()) {
    root = platform::FindObject(screen.root);
    if (!root) return {{"open", screen.root, "is not on the screen"}};
  }
  capture.Draw();
  if (!png.empty()) {
    std::filesystem::create_directories(png.parent_path());
    capture.SavePng(png);
  }
  std::vector<Finding> findings = capture.Check(root);
  findings.insert(findings.end(), missing_.begin(), missing_.end());
  return findings;
}

std::vector<Exception> ReadExceptions(const std::filesystem::path& file) {
  std::vector<Exception> out;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '|')) fields.push_back(Trim(field));
    if (fields.size() < 4 || fields[3].empty()) {
      platform::log::Warning("gallery: " + file.string() + ":" + std::to_string(number) +
                             ": not \"screen | check | subject | reason\": skipped");
      continue;
    }
    // A reason may hold the separator itself.
    for (size_t i = 4; i < fields.size(); ++i) fields[3] += " | " + fields[i];
    out.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return out;
}

bool WriteExceptions(const std::filesystem::path& file, const std::vector<Exception>& exceptions) {
  std::ofstream out(file, std::ios::trunc);
  out << "# Faults the screen gallery knows and accepts for now, one per line:\n"
         "# screen | check | subject | reason\n"
         "# tools/gallery --write-exceptions rewrites this file from the current results, keeping\n"
         "# the reasons of the entries that still apply.\n";
  for (const Exception& e : exceptions) out << e.screen << " | " << e.check << " | " << e.subject << " | " << e.reason << "\n";
  return static_cast<bool>(out);
}

const Exception* Excusing(const std::vector<Exception>& exceptions, const std::string& screen, const Finding& finding) {
  for (const Exception& e : exceptions)
    if (e.screen == screen && e.check == finding.check && (e.subject == "*" || e.subject == finding.subject)) return &e;
  return nullptr;
}

std::string DefaultReason(const std::string& check) {
  static const std::map<std::string, std::string> reasons{
      {"contrast", "the text reads below 4.5:1 on what is drawn under it; not mended yet"},
      {"fit", "the text runs out of its rectangle; not mended yet"},
      {"button", "the button shows no label or picture at this shape; not mended yet"},
      {"picture", "a placeholder or a picture that cannot be read is drawn: no picture made for it yet"},
      {"covered", "another control lies over this one and takes its taps; not mended yet"},
      {"key", "a language key shows where its text belongs: the texts lack it; not mended yet"},
      {"missing", "a plain square or the question mark shows where a picture belongs; not mended yet"},
      {"small", "the text is too small to read on a phone, or cut where it could wrap; not mended yet"},
      {"outside", "a part reaches past its dialog's frame or the screen's edge; not mended yet"},
      {"scroll", "a list runs past its view where it cannot be scrolled; not mended yet"},
  };
  const auto it = reasons.find(check);
  return it != reasons.end() ? it->second : "not yet looked into";
}

std::filesystem::path ExceptionsFile(const std::filesystem::path& sourceDir) {
  return sourceDir / "tools" / "screen_gallery" / "exceptions.txt";
}

}  // namespace gallery

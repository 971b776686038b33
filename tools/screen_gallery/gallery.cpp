#include "tools/screen_gallery/gallery.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/fresh_process.h"
#include "tests/support/game_server.h"
#include "tests/support/panel_openers.h"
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

struct Stage::State {
  // Fresh for every screen, so that no screen starts from settings another saved.
  std::unique_ptr<test_support::DataDir> dataDir;
  test_support::RefusedPort refused;
  // Every page answers that it went well and brings nothing new.
  test_support::GameServer server;
  std::unique_ptr<platform::HeadlessDriver> driver;
};

Stage::Stage(std::filesystem::path resources) : state_(std::make_unique<State>()) {
  state_->server.SetFallback(test_support::Answer(R"({"rc":1})"));
  platform::resources::SetRoot(std::move(resources));
}

Stage::~Stage() {
  platform::ResetWorld();
  test_support::ResetStaticHolders();
  platform::resources::SetRoot("resources");
}

bool Stage::Open(const Screen& screen, std::string* reason) {
  platform::ResetWorld();
  test_support::ResetStaticHolders();
  state_->driver.reset();
  state_->dataDir.reset();
  state_->dataDir = std::make_unique<test_support::DataDir>();
  state_->driver = std::make_unique<platform::HeadlessDriver>();
  Server::SetHost(state_->server.BaseUrl());
  ChatServer::SetEndpoint("127.0.0.1", state_->refused.Port());
  Config::SetUp();
  Config::m_TutorialDone = 1;
  Config::m_Eula = sandbox::kEulaDate;
  Data::Init();
  platform::device::SetPlatformId(platform::device::PlatformId::Android);
  for (const auto& [key, text] : sandbox::EnglishTexts()) Language::Add(key, text);

  missing_.clear();
  platform::LogCapture log;
  platform::HeadlessDriver& driver = *state_->driver;
  const auto settle = [&driver] {
    driver.WaitFor([] { return !platform::FindObject("ServerRequest"); }, std::chrono::seconds(5));
    driver.RunFor(1.5);  // fades and tweens settle
  };
  MySceneManager::LoadScene(SceneId(screen.scene));
  driver.Step();
  settle();
  const bool opened = screen.open();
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
      {"picture", "a placeholder or the fall-back is drawn: no picture made for it yet"},
      {"covered", "another control lies over this one and takes its taps; not mended yet"},
  };
  const auto it = reasons.find(check);
  return it != reasons.end() ? it->second : "not yet looked into";
}

std::filesystem::path ExceptionsFile(const std::filesystem::path& sourceDir) {
  return sourceDir / "tools" / "screen_gallery" / "exceptions.txt";
}

}  // namespace gallery

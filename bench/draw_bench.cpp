// The window's frame on the busiest screens: the draw walk into the window's back end at
// 1280 x 900, the sample world's texts and pictures as the screen gallery stages them.
#ifdef VARNHOLD_DRAW_BENCH
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/software_picture.h"
#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/enemy_controller.h"
#include "guild/guild_member_panel.h"
#include "net/server.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "platform/ui/draw.h"
#include "platform/window/sdl_draw.h"
#include "home/chat_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/data_chat.h"
#include "tools/screen_gallery/gallery.h"

namespace {

constexpr int kWidth = 1280, kHeight = 900;

// The guild scene with its member list open on 50 members.
bool OpenGuildMembers() {
  std::string members;
  for (int i = 0; i < 50; ++i) {
    if (i) members += ",";
    members += R"({"id":)" + std::to_string(2000 + i) + R"(,"name":"Member )" + std::to_string(i) +
               R"(","icon":"0101010101010101010101010100","level":)" + std::to_string(5 + i % 30) +
               R"(,"rank":)" + std::to_string(i % 4) + R"(,"donation":)" + std::to_string(100 * i) +
               R"(,"status":)" + std::to_string(i % 3) + "}";
  }
  platform::JsonDocument answer;
  if (!answer.Parse(R"({"aGuildMember":[)" + members + "]}")) return false;
  Data::m_GuildId = 4;
  Data::m_GuildRank = 9;
  Server::Parse(answer.Root());
  return GuildMemberPanel::Show() != nullptr;
}

// The chat window over the main scene, 51 lines in each channel, the player's own and others'
// in turn.
bool OpenChat() {
  Config::m_UserId = 1001;
  for (DataChat* channel : {Data::m_ChatGlobal.get(), Data::m_ChatGuild.get()}) {
    for (int i = 0; i < 51; ++i) {
      const bool own = i % 2 == 0;
      channel->AddUserMessage(own ? 1001 : 3000 + i, own ? "Player1001" : "Trader " + std::to_string(i), 100 + i,
                              "Selling iron ore x20 for 1,250 gold, and a steel sword of the fourth quality " +
                                  std::to_string(i),
                              -60000 * (51 - i));
    }
  }
  return ChatPanel::Show() != nullptr;
}

// A dungeon run under way (the start panel and the loading overlay gone) with 20 enemies in
// front of the hero.
bool OpenDungeon() {
  if (auto* start = platform::FindObjectOfType<DungeonStartPanel>()) start->OnButtonClick();
  for (const char* name : {"Canvas/DungeonStartPanel", "Canvas/DungeonLoad", "Canvas/DungeonSettingsPanel"})
    if (platform::GameObject* node = platform::FindObject(name)) platform::Destroy(node);
  const DungeonController* scene = DungeonController::Instance.Get();
  platform::GameObject* parent = scene ? scene->m_ParentEnemy.Get() : nullptr;
  if (!parent) return false;
  BaseDungeonEnemy* kind = nullptr;
  for (int32_t id = 1; id < 100 && !kind; ++id) kind = Base::m_DungeonEnemy.FindRecord(id);
  if (!kind || !kind->GetTemplate()) return false;
  for (int i = 0; i < 20; ++i) {
    const platform::Vec3 at{7.0f + static_cast<float>(i % 5 - 2), kind->m_TemplatePositionY, 9.0f + static_cast<float>(i / 5)};
    platform::GameObject* copy = platform::Instantiate(kind->GetTemplate()->m_Path, parent, at, {});
    if (auto* enemy = copy ? copy->GetComponent<EnemyController>() : nullptr) {
      enemy->SetStats(1, 40, 10, 10, 10, 10, 10, 10);
      enemy->SetBaseStats(*kind);
    }
  }
  return true;
}

// One measured frame, out of line so that a profiler can count it alone.
[[gnu::noinline]] void DrawFrame(platform::DrawBackend& draw) { platform::draw::Walk(draw); }

struct Staged {
  explicit Staged(gallery::Screen screen) : screen_(std::move(screen)) {
    platform::log::SetReceiver([](platform::LogLevel, std::string_view) {});
    ok = stage.Open(screen_, &reason);
    if (!picture.renderer) {
      ok = false;
      reason = "no software renderer";
    }
  }
  ~Staged() { platform::log::SetReceiver(nullptr); }
  gallery::Screen screen_;
  gallery::Stage stage{std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources"};
  bool ok = false;
  std::string reason;
  SoftwarePicture picture{kWidth, kHeight, SDL_PIXELFORMAT_RGB888};
};

// A frame whose walk differs from the last one drawn: the walk and all its drawing into the
// 1280 x 900 picture. "idle" runs the same screen standing still (the walk, compared with the
// last one and not drawn again).
void DrawScreen(benchmark::State& state, gallery::Screen screen, bool idle) {
  Staged staged(std::move(screen));
  if (!staged.ok) {
    state.SkipWithError(staged.reason.c_str());
    return;
  }
  {
    platform::window::SdlDraw draw(staged.picture.renderer);
    draw.present = idle;
    platform::draw::Walk(draw);  // the first frame loads the pictures and lays the texts out
    for (auto _ : state) DrawFrame(draw);
    platform::draw::Recorder recorder;
    platform::draw::Walk(recorder);
    state.counters["draws"] = static_cast<double>(recorder.items.size());
    state.counters["drawn"] = static_cast<double>(draw.DrawnFrames());
  }
}

const gallery::Screen kGuild{"Guild", "GuildMemberPanel", OpenGuildMembers, "Canvas/GuildMemberPanel"};
const gallery::Screen kChat{"Main", "ChatPanel", OpenChat, "Canvas/ChatPanel"};
const gallery::Screen kDungeon{"Dungeon", "Enemies", OpenDungeon, ""};

void DrawGuildWith50Members(benchmark::State& state) { DrawScreen(state, kGuild, state.range(0) != 0); }
void DrawChatWith51Lines(benchmark::State& state) { DrawScreen(state, kChat, state.range(0) != 0); }
void DrawDungeonWith20Enemies(benchmark::State& state) { DrawScreen(state, kDungeon, state.range(0) != 0); }
BENCHMARK(DrawGuildWith50Members)->ArgName("idle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawChatWith51Lines)->ArgName("idle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawDungeonWith20Enemies)->ArgName("idle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
#endif

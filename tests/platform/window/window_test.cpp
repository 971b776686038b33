#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "ads/ads_config.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "net/server_asset.h"
#include "platform/device/audio.h"
#include "platform/device/device.h"
#include "platform/engine/frame.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets.h"
#include "platform/ui/theme.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/window.h"
#include "home/eula_acceptance_panel.h"
#include "home/settings_panel.h"
#include "shell/sound.h"
#include "state/config.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/xvfb.h"
#include "tools/sandbox/world.h"

namespace {

using test_support::Rgba;
using test_support::Screenshot;

// The desktop window on a virtual display of its own, against the loopback game server with
// the sandbox's sample bundles: a new player's first start, played with the mouse.
class WindowTest : public test_support::GameFixture {
 protected:
  WindowTest() : assets_(sandbox::MakeAssets()) {
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    AdsConfigVarnhold::Reset();
    ChatServer::Reset();
    ChatServer::SetEndpoint("127.0.0.1", refusedSocket_.Port());
    Server::m_ServerAssets.clear();
    platform::device::SetSystemLanguage(platform::device::SystemLanguage::English);
    for (const auto& asset : assets_) server.ServeFile(sandbox::kAssetPath + asset.name, asset.bytes);
    server.SetJson("login.php", R"({"rc":1,"aServerAsset":)" + sandbox::AssetListJson(assets_) +
                                    R"(,"User":{"sid":"1001-s","id":1001,"lang_id":2}})");
  }
  ~WindowTest() override {
    platform::ResetWorld();
    ChatServer::Reset();
    AdsConfigVarnhold::Reset();
    platform::resources::SetRoot("resources");
  }

  // Frames with the window's events handed over before each, as the app runs them.
  bool Play(platform::window::Window& window, const std::function<bool()>& done, double maxSeconds = 20) {
    return RunUntil([&] { return window.PumpEvents(), done(); }, maxSeconds);
  }
  void PlayFor(platform::window::Window& window, double seconds) {
    const double end = platform::clock::Time() + seconds;
    Play(window, [end] { return platform::clock::Time() >= end; }, seconds + 1);
  }
  static void Push(SDL_Window* w, Uint32 type, platform::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
  }
  static void PushWindowEvent(SDL_Window* w, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  static void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  std::vector<sandbox::AssetFile> assets_;
  test_support::RefusedPort refusedSocket_;
};

TEST_F(WindowTest, ShowsTheStartSceneAndAClickOnAgreeOpensTheFirstGameScene) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  const size_t before = log.Lines().size();
  platform::window::Window window({540, 960, "Varnhold", true, false});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  // Its first line says which renderer it got; the tests keep the software one.
  ASSERT_GT(log.Lines().size(), before);
  EXPECT_EQ(log.Lines()[before].text.rfind("window: the \"software\" renderer, in software, ", 0), 0u) << log.Lines()[before].text;

  ASSERT_TRUE(platform::LoadScene("Welcome"));
  ASSERT_TRUE(Play(window, [] { return static_cast<bool>(EulaAcceptancePanel::Instance); }));
  PlayFor(window, 1);  // the fade from black is over

  const std::filesystem::path file = dataDir.Path() / "screenshot.png";
  ASSERT_TRUE(window.SaveScreenshot(file));
  const Screenshot shot(file);
  ASSERT_TRUE(shot.surface) << IMG_GetError();
  EXPECT_EQ(shot.surface->w, 540);
  EXPECT_EQ(shot.surface->h, 960);
  EXPECT_GT(shot.Colours(), 3u) << "not blank";
  // The terms panel's sheet in the theme's panel look, beside its text, over the dimmed start screen.
  const platform::GameObject* sheet = platform::FindObject("Canvas/EulaAcceptancePanel/Panel");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(platform::theme::Current());
  const platform::Color look = platform::theme::Current()->panel.fill;
  const platform::Rect r = sheet->WorldRect();
  const Rgba inside = shot.At(window.ToWindow({r.x + 20, r.y + r.h / 2}));
  EXPECT_EQ(inside, (Rgba{static_cast<int>(look.r * 255), static_cast<int>(look.g * 255), static_cast<int>(look.b * 255), 255}));
  // Around it the start screen's background (#1a1410) under the panel's dimming (#0008).
  const Rgba outside = shot.At(window.ToWindow({r.x / 2, r.y / 2}));
  const std::array background{0x1a, 0x14, 0x10};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(outside[i], background[i] * (255 - 0x88) / 255, 2) << i;

  // A click at the "agree" button's place on the window reaches that button.
  const platform::GameObject* agree = platform::FindObject("Canvas/EulaAcceptancePanel/Panel/Button1");
  ASSERT_TRUE(agree);
  int clicks = 0;
  agree->GetComponent<platform::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  const platform::Vec2 at = window.ToWindow(agree->WorldRect().Center());
  Push(window.Handle(), SDL_MOUSEBUTTONDOWN, at);
  Push(window.Handle(), SDL_MOUSEBUTTONUP, at);
  ASSERT_TRUE(Play(window, [] { return platform::SceneName() == "Craftsmen"; }));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Config::m_Eula, sandbox::kEulaDate);
}

// The mouse and the keyboard through the window: a wheel turn over a list scrolls it, a click
// focuses an input field, typed text and Backspace edit it, Enter ends the edit.
TEST_F(WindowTest, WheelAndKeyboardReachTheScreenUnderThePointer) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  platform::window::Window window({540, 960, "Varnhold", true, false});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  platform::GameObject* canvas = platform::FindObject("Canvas");
  platform::GameObject* field = platform::GameObject::Create("Field", canvas);
  field->SetRect({100, 100, 800, 120});
  field->AddComponent<platform::Image>();
  auto* input = field->AddComponent<platform::InputField>();
  std::vector<std::string> ended;
  input->onEndEdit.AddListener([&ended](const std::string& text) { ended.push_back(text); });
  platform::GameObject* list = platform::GameObject::Create("List", canvas);
  list->SetRect({100, 400, 800, 600});
  list->AddComponent<platform::Image>();
  platform::GameObject* viewport = platform::GameObject::Create("Viewport", list);
  platform::GameObject::Create("Content", viewport)->SetRect({0, 0, 800, 3000});
  list->AddComponent<platform::ScrollRect>();
  driver.Step();  // drawn once: the window knows the canvas's fit

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = SDL_GetWindowID(window.Handle());
  wheel.wheel.y = -2;  // two notches towards the player
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  const platform::Vec2 over = window.ToWindow(list->WorldRect().Center());
  wheel.wheel.mouseX = static_cast<Sint32>(over.x);
  wheel.wheel.mouseY = static_cast<Sint32>(over.y);
  SDL_PushEvent(&wheel);
  const platform::Vec2 at = window.ToWindow(field->WorldRect().Center());
  Push(window.Handle(), SDL_MOUSEBUTTONDOWN, at);
  Push(window.Handle(), SDL_MOUSEBUTTONUP, at);
  window.PumpEvents();
  driver.Step();
  EXPECT_EQ(list->TryFind("Viewport/Content")->LocalRect().y, -240);
  EXPECT_TRUE(input->IsFocused());

  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  typed.text.windowID = SDL_GetWindowID(window.Handle());
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Hé");
  SDL_PushEvent(&typed);
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  window.PumpEvents();
  driver.Step();
  EXPECT_EQ(input->GetText(), "H");
  EXPECT_EQ(ended, std::vector<std::string>{"H"});
}

// The window's own events: focus and minimising reach the app, Escape is the back key for at
// least one frame however short the press, the close button asks the app to quit.
TEST_F(WindowTest, WindowEventsBecomeTheAppsFocusPauseBackKeyAndQuit) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  platform::window::Window window({300, 300, "Varnhold", true, false});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  window.PumpEvents();  // what the window system sends on opening
  platform::SetApplicationFocus(true);

  PushWindowEvent(window.Handle(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(window.Handle(), SDL_WINDOWEVENT_MINIMIZED);
  window.PumpEvents();
  EXPECT_FALSE(platform::ApplicationFocused());
  EXPECT_TRUE(platform::ApplicationPaused());
  PushWindowEvent(window.Handle(), SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(window.Handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
  window.PumpEvents();
  EXPECT_TRUE(platform::ApplicationFocused());
  EXPECT_FALSE(platform::ApplicationPaused());

  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  window.PumpEvents();
  EXPECT_TRUE(platform::input::BackKeyHeld());
  driver.Step();
  window.PumpEvents();
  EXPECT_FALSE(platform::input::BackKeyHeld());

  EXPECT_FALSE(platform::device::QuitRequested());
  PushWindowEvent(window.Handle(), SDL_WINDOWEVENT_CLOSE);
  window.PumpEvents();
  EXPECT_TRUE(platform::device::QuitRequested());
}

// The window's sound through SDL's file-writing driver: what the player would hear lands in a
// file of 16-bit samples, written at the pace of a real device.
class WindowSoundTest : public WindowTest {
 protected:
  WindowSoundTest() : capture_(dataDir.Path() / "heard.raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
  }
  ~WindowSoundTest() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // Frames on the game clock at the pace of the real one, so that sound and game move together.
  void Listen(platform::window::Window& window, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      window.PumpEvents();
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  }
  size_t Heard() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(capture_, ec);
    return ec ? 0 : static_cast<size_t>(size);
  }
  // Listens until `seconds` of sound past `from` (a byte offset of the capture) are written, at
  // most 10 s of real time: the loudest sample of what was.
  int Hear(platform::window::Window& window, size_t from, double seconds) {
    const platform::window::SdlAudio& audio = *window.Audio();
    const size_t want = from + static_cast<size_t>(seconds * audio.Rate()) * sizeof(int16_t) * static_cast<size_t>(audio.Channels());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Heard() < want && std::chrono::steady_clock::now() < limit) Listen(window, 0.05);
    EXPECT_GE(Heard(), want) << "the device wrote too little";
    return PeakSince(from);
  }
  int PeakSince(size_t from) const {
    const std::string bytes = test_support::ReadWholeFile(capture_);
    int peak = 0;
    for (size_t i = from & ~size_t{1}; i + 1 < bytes.size(); i += 2) {
      const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
  }
  void Click(platform::window::Window& window, const platform::GameObject* object) {
    ASSERT_TRUE(object);
    const platform::Vec2 at = window.ToWindow(object->WorldRect().Center());
    Push(window.Handle(), SDL_MOUSEBUTTONDOWN, at);
    Push(window.Handle(), SDL_MOUSEBUTTONUP, at);
  }
  // A new player's way into the craftsmen scene, with the mouse.
  void EnterTheCraftsmen(platform::window::Window& window) {
    Config::m_TutorialDone = 1;  // no tutorial overlay over the tabs
    ASSERT_TRUE(platform::LoadScene("Welcome"));
    ASSERT_TRUE(Play(window, [] { return static_cast<bool>(EulaAcceptancePanel::Instance); }));
    PlayFor(window, 1);
    Click(window, platform::FindObject("Canvas/EulaAcceptancePanel/Panel/Button1"));
    ASSERT_TRUE(Play(window, [] { return platform::SceneName() == "Craftsmen" && platform::FindObject("BottomMenuDefault"); }));
    PlayFor(window, 1);
  }
  static platform::GameObject* MenuButton(const char* name) {
    platform::GameObject* menu = platform::FindObject("BottomMenuDefault");
    auto* button = menu ? menu->Find<platform::Button>(name) : nullptr;
    return button ? button->Object() : nullptr;
  }
  // Moves a slider of the settings screen as the player's finger would.
  static void SetSlider(const char* name, float value) {
    platform::GameObject* panel = platform::FindObject("Canvas/SettingsPanel");
    ASSERT_TRUE(panel);
    auto* slider = panel->Find<platform::Slider>(std::string("Panel/LanguageControl/") + name);
    ASSERT_TRUE(slider);
    slider->SetValue(value);
  }

  std::filesystem::path capture_;
};

// A click on a tab of the craftsmen scene is heard; with the sound slider at zero the next one is
// silent, and the silence is the game's, not the device's: the theme, turned up at the music
// slider, is heard at once.
TEST_F(WindowSoundTest, ATabsClickIsHeardAndTheSoundSliderSilencesIt) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  Config::m_VolumeMusic = 0;  // only the clicks sound
  Config::m_VolumeSound = 1;
  platform::window::Window window({540, 960, "Varnhold", true});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  ASSERT_TRUE(window.Audio() && window.Audio()->IsOpen());
  EnterTheCraftsmen(window);
  EXPECT_EQ(Hear(window, 0, 0.3), 0);

  size_t mark = Heard();
  Click(window, MenuButton("MenuStorage"));
  EXPECT_GT(Hear(window, mark, 0.6), 3000) << "the tab's click is heard";
  EXPECT_EQ(platform::audio::History().back().clip, "sfx/Storage_Open_Tab");
  ASSERT_TRUE(Play(window, [] { return platform::SceneName() == "Storage"; }));

  ASSERT_TRUE(SettingsPanel::Show());
  PlayFor(window, 0.2);
  SetSlider("SoundVolume", 0);
  EXPECT_LE(Config::m_VolumeSound, SoundHelper::kSilentVolume);
  SettingsPanel::Show()->CloseButtonOnClick();
  PlayFor(window, 0.5);
  Hear(window, Heard(), 0.3);
  mark = Heard();
  Click(window, MenuButton("MenuCraftsmen"));
  EXPECT_EQ(Hear(window, mark, 0.6), 0) << "a muted click";
  ASSERT_TRUE(Play(window, [] { return platform::SceneName() == "Craftsmen"; }));

  ASSERT_TRUE(SettingsPanel::Show());
  mark = Heard();
  SetSlider("MusicVolume", 1);
  EXPECT_GT(Hear(window, mark, 0.4), 1000) << "the theme, turned up";
}

// The theme plays from the start scene on and keeps playing across a scene change, the same
// start of it; pausing the app silences the device and resuming brings the theme back.
TEST_F(WindowSoundTest, TheThemePlaysOnAcrossASceneChangeAndPausesWithTheApp) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  Config::m_VolumeMusic = 1;
  Config::m_VolumeSound = 0;  // only the theme sounds
  platform::window::Window window({540, 960, "Varnhold", true});
  ASSERT_TRUE(window.IsOpen()) << window.Error();
  ASSERT_TRUE(window.Audio() && window.Audio()->IsOpen());
  EnterTheCraftsmen(window);
  const Music* music = Music::Instance.Get();
  ASSERT_TRUE(music);
  const auto themeStarts = [] {
    return std::count_if(platform::audio::History().begin(), platform::audio::History().end(),
                         [](const auto& p) { return p.clip == "music/Theme"; });
  };
  const auto starts = themeStarts();
  EXPECT_GE(starts, 1);
  EXPECT_GT(Hear(window, Heard(), 0.3), 1000);

  Click(window, MenuButton("MenuStorage"));
  ASSERT_TRUE(Play(window, [] { return platform::SceneName() == "Storage"; }));
  EXPECT_GT(Hear(window, Heard(), 0.4), 1000) << "the theme after the scene change";
  EXPECT_EQ(Music::Instance.Get(), music);
  EXPECT_EQ(themeStarts(), starts) << "not started again";

  platform::SetApplicationPaused(true);
  Listen(window, 0.2);
  EXPECT_TRUE(window.Audio()->Paused());
  Hear(window, Heard(), 0.2);  // what was under way when it paused
  EXPECT_EQ(Hear(window, Heard(), 0.4), 0) << "paused";
  platform::SetApplicationPaused(false);
  Listen(window, 0.1);
  EXPECT_FALSE(window.Audio()->Paused());
  EXPECT_GT(Hear(window, Heard(), 0.4), 1000) << "resumed";
}

// Without a sound device the window opens and plays on in silence, saying so once.
TEST_F(WindowTest, WithoutASoundDeviceTheWindowRunsSilent) {
  test_support::Xvfb display;
  if (!display.Running()) GTEST_SKIP() << "no virtual display: " << display.Reason();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    platform::window::Window window({300, 300, "Varnhold", true});
    ASSERT_TRUE(window.IsOpen()) << window.Error();
    ASSERT_TRUE(window.Audio());
    EXPECT_FALSE(window.Audio()->IsOpen());
    EXPECT_EQ(platform::audio::CurrentOutput(), nullptr);
    Config::m_VolumeSound = 1;
    SoundHelper::Play(Sound::DefaultClick);
    driver.Step();
    driver.Step();
  }
  unsetenv("SDL_AUDIODRIVER");
  size_t lines = 0;
  for (const auto& line : log.Lines()) lines += line.text.find("the window runs silent") != std::string::npos;
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(platform::audio::History().back().clip, "sfx/Default_Click");
}

}  // namespace

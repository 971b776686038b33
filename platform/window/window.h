#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/types.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::window {

class SdlDraw;
class SdlAudio;

struct Options {
  int width = 540, height = 960;  // half the default reference resolution
  std::string title = "Varnhold";
  // The software renderer (no graphics driver needed; what the tests use).
  bool software = false;
  // The sound device: every clip the game plays is heard (no device: silent, one log line).
  bool sound = true;
};

// The desktop front end: a window with SDL2 that shows the canvas every frame (the engine's
// drawing pass walks into it while it is open) and hands the player's input to the engine:
// a mouse button is a finger (a click a tap, a drag a drag), the wheel scrolls the scroll view
// under the pointer, typing goes to the focused input field (Backspace erases, Enter ends the
// edit), Escape is the phone's back key. Input focus and minimising the window are the app's
// focus and pause; the close button requests a quit (device::Quit). With `sound` it also opens
// the sound device, which pauses with the app.
class Window {
 public:
  explicit Window(const Options& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False (and Error() says why) when no window could be opened.
  bool IsOpen() const { return window_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Hands the window's waiting events to the engine; they reach the scene in the next frame.
  void PumpEvents();
  // Draws the screen as it stands and saves it as a PNG file.
  bool SaveScreenshot(const std::filesystem::path& file);
  // Window coordinates (as mouse events give them) and canvas points, by the fit of the last
  // frame drawn.
  Vec2 ToCanvas(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 canvasPoint) const;

  // Frames on the system clock, paced to the device's target frame rate (30 by default), until a
  // quit is requested or `seconds` pass (0: no limit); the time between them is slept. A frame
  // whose screen is what the window already shows draws nothing. `afterFrame` runs after each.
  void Run(double seconds, const std::function<void()>& afterFrame = {});

  SDL_Window* Handle() const { return window_; }
  // The sound device; none without `sound` or when no window opened.
  const SdlAudio* Audio() const { return audio_.get(); }

 private:
  Vec2 PixelsPerPoint() const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;
  std::unique_ptr<SdlAudio> audio_;
  std::string error_;
  bool videoStarted_ = false;
  bool mouseDown_ = false;
  bool backReleasePending_ = false;
  bool minimised_ = false;
};

}  // namespace platform::window

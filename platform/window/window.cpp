/*
 * Opens an SDL window, picks a renderer for it and drives the application's frames from it. The
 * constructor sets up video, window, renderer and the drawing back end in that order, and stops at
 * the first failure with an error text and no window. Run then repeats one cycle: wait for the
 * frame's time, hand queued events to the input and device layers, run the frame. Mouse positions
 * pass from window points through output pixels to canvas units, by the fit of the last walk
 * drawn.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "platform/device/device.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/ui/draw.h"
#include "platform/ui/input.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/sdl_draw.h"

namespace platform::window {
namespace {
// Canvas units one notch of the wheel scrolls.
constexpr float kWheelStep = 120;

// The OpenGL driver's name, empty for another renderer.
std::string GlDriver(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name) != "opengl") return {};
  // Looked up at run time, so nothing here links against OpenGL; a missing function or a null name
  // falls through to the empty result.
  if (auto* getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString")))
    if (const unsigned char* name = getString(0x1F01))  // GL_RENDERER
      return reinterpret_cast<const char*>(name);
  return {};
}

// Mesa's rasterisers are accelerated to SDL, yet run on the processor, with threads of their own
// and whole frames presented: the software renderer costs a tenth of that.
bool RunsOnProcessor(const std::string& glDriver) {
  // A substring is enough, as the driver's name carries more around it: "llvmpipe (LLVM, 256
  // bits)" matches the first entry. An empty name matches none, so a renderer other than OpenGL
  // gives false.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (glDriver.find(name) != std::string::npos) return true;
  return false;
}

// Which renderer SDL gave: the graphics card's (for OpenGL, with its driver) or the software one.
void LogRenderer(SDL_Renderer* renderer, const std::string& passedOver) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return;
  std::string line = std::string("window: the \"") + (info.name ? info.name : "unknown") + "\" renderer, ";
  line += (info.flags & SDL_RENDERER_ACCELERATED) ? "accelerated" : "in software";
  if (const std::string driver = GlDriver(renderer); !driver.empty()) line += " (" + driver + ")";
  if (!passedOver.empty()) line += " (OpenGL runs on the processor here: " + passedOver + ")";
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  log::Debug(line + ", " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
}
}  // namespace

// On failure window_ is null and error_ says why; videoStarted_ still records what the destructor
// has to shut down.
Window::Window(const Options& options) {
  // The software renderer draws into the window's own pixels, not through OpenGL.
  if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no video: ") + SDL_GetError();
    return;
  }
  videoStarted_ = true;
  // A phone's screen taller than the display is shrunk to fit it whole, keeping its shape.
  int width = options.width, height = options.height;
  // Both sides shrink by the tighter ratio: 1000 x 2000 in a usable area of 1920 x 1000 gives
  // min(1.92, 0.5) = 0.5, so 500 x 1000. A size that already fits is left alone, never enlarged,
  // and neither side falls below 1.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && (width > usable.w || height > usable.h)) {
    const double fit = std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
    width = std::max(1, static_cast<int>(width * fit));
    height = std::max(1, static_cast<int>(height * fit));
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  std::string passedOver;
  if (!options.software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // A renderer asked for by name (SDL_RENDER_DRIVER) is kept as it is.
  if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RunsOnProcessor(passedOver = GlDriver(renderer_))) {
    // SDL allows a window one renderer at a time, so this one must go before the software one is
    // created. passedOver keeps the driver's name for the log line.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    // The condition above may have stored the name of a driver that is kept; left in place, the
    // log would report it as passed over.
    passedOver.clear();
  }
  // Still null when software was asked for, when no accelerated renderer could be made, or when
  // the one made was just given up.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    // The error is read before the window is destroyed, since later SDL calls may replace it.
    error_ = std::string("no renderer: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  LogRenderer(renderer_, passedOver);
  draw_ = std::make_unique<SdlDraw>(renderer_);
  draw::SetBackend(draw_.get());
  SDL_StartTextInput();
  if (options.sound) audio_ = std::make_unique<SdlAudio>();
}

// The drawing back end holds textures of the renderer, so it goes before the renderer, and the
// renderer before its window. The global back end is reset only while it is still this window's,
// leaving one set since in place.
Window::~Window() {
  audio_.reset();
  if (draw_ && draw::Backend() == draw_.get()) draw::SetBackend(nullptr);
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // A zero mask asks for every subsystem still running; SDL as a whole is shut down only once none
  // is left.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// A window of 400 x 800 points with an output of 800 x 1600 pixels gives {2, 2}. An empty window
// gives {1, 1} instead of dividing by zero.
Vec2 Window::PixelsPerPoint() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  if (w <= 0 || h <= 0) return {1, 1};
  return {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
}

Vec2 Window::ToCanvas(Vec2 p) const {
  const Vec2 ratio = PixelsPerPoint();
  return draw_->ToCanvas({p.x * ratio.x, p.y * ratio.y});
}

// The inverse of ToCanvas: the fit is applied first, then the pixel ratio divided out.
Vec2 Window::ToWindow(Vec2 canvasPoint) const {
  const Vec2 ratio = PixelsPerPoint();
  const Vec2 pixel = draw_->ToPixel(canvasPoint);
  return {pixel.x / ratio.x, pixel.y / ratio.y};
}

void Window::PumpEvents() {
  if (!window_) return;
  // Run pumps events before each frame, so a release noted in one call takes effect here in the
  // next, with a frame between them.
  if (backReleasePending_) {
    input::SetBackKey(false);
    backReleasePending_ = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        device::Quit();
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The kept frame's texture lost what it held.
        if (draw_) draw_->Invalidate();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            device::Quit();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            // Uncovered: what was shown may be gone, though the screen did not change.
            if (draw_) draw_->Invalidate();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            SetApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            SetApplicationPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            // These events also arrive without a minimise before them, as when the window is first
            // shown; only a pause made by minimising is lifted.
            if (minimised_) {
              minimised_ = false;
              SetApplicationPaused(false);
            }
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // The left button plays a single finger: mouseDown_ lets moves and the release through
        // only after a press seen here.
        if (e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          input::TouchDown(ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_) input::TouchMove(ToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          input::TouchUp(ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        }
        break;
      case SDL_MOUSEWHEEL: {
        // Where the pointer was when the wheel turned.
        const int x = e.wheel.mouseX, y = e.wheel.mouseY;
        // A flipped wheel reports opposite signs, so they are turned back: y = 1 normally and y =
        // -1 flipped both scroll by +120.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // Turning the wheel away shows what lies above: the content moves down, as under a finger.
        input::Scroll(ToCanvas({static_cast<float>(x), static_cast<float>(y)}),
                      {-static_cast<float>(e.wheel.x) * flip * kWheelStep, static_cast<float>(e.wheel.y) * flip * kWheelStep});
        break;
      }
      case SDL_TEXTINPUT:
        input::TypeText(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) {
          input::SetBackKey(true);
          // Pressed again after a release in the same batch of events, the key is held; the
          // pending release would otherwise let it go at the next call.
          backReleasePending_ = false;
        } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
          // SDL repeats key-down events while a key is held, so holding Backspace goes on erasing.
          input::EraseCharacter();
        } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
          input::SubmitText();
        }
        break;
      case SDL_KEYUP:
        // Released after the next frame, so that even a short press is seen by one.
        if (e.key.keysym.sym == SDLK_ESCAPE) backReleasePending_ = true;
        break;
      default:
        break;
    }
  }
}

bool Window::SaveScreenshot(const std::filesystem::path& file) {
  if (!window_) return false;
  // With presenting off the walk is drawn even if nothing changed, and its pixels are read before
  // a present can make the back buffer's contents undefined.
  draw_->present = false;
  draw::Walk(*draw_);
  draw_->present = true;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0 &&
            IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) log::Error("window: no screenshot " + Quoted(file.string()) + ": " + SDL_GetError());
  if (surface) SDL_FreeSurface(surface);
  // The walk above was drawn but not shown; this shows it, whether or not the file was written.
  SDL_RenderPresent(renderer_);
  return ok;
}

// Zero or negative seconds run until a quit is requested. Both limits are checked only between
// frames, so a quit found while pumping still lets that frame run.
void Window::Run(double seconds, const std::function<void()>& afterFrame) {
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  auto last = start;
  auto next = start;
  while ((seconds <= 0 || std::chrono::duration<double>(Steady::now() - start).count() < seconds) &&
         !device::QuitRequested()) {
    // Read anew each time round, so a changed rate applies from the next frame; without a positive
    // one, 30 gives about 33.3 ms a frame.
    const int fps = device::TargetFrameRate() > 0 ? device::TargetFrameRate() : 30;
    next += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
    // A frame that ran late starts the count again rather than rushing the ones behind it.
    if (next < Steady::now()) next = Steady::now();
    std::this_thread::sleep_until(next);
    PumpEvents();
    const auto now = Steady::now();
    // The frame gets the time really elapsed since the last one, not the nominal step: after a
    // stall of half a second it is about 0.5.
    RunFrame(std::chrono::duration<double>(now - last).count());
    last = now;
    if (afterFrame) afterFrame();
  }
}

}  // namespace platform::window

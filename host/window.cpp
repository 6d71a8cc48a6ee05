// The window host: the device's screen in an SDL2 window, the mouse as the finger.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

#include "host/host.h"

namespace host {

namespace {

constexpr double kMaxScreenShare = 0.9;  // of the desktop's usable height and width
constexpr int kMaxWaitMs = 1000;

// Key names the app listens for; nothing for the keys it does not.
const char* keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return "escape";
    case SDLK_BACKSPACE: return "back";
    case SDLK_PAGEUP:
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return "volumeUp";
    case SDLK_PAGEDOWN:
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return "volumeDown";
    default: return nullptr;
  }
}

class WindowHost {
 public:
  WindowHost(const Options& options, const std::string& programName) : options_(options), name_(programName) {}
  ~WindowHost() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  int run(const AppEntry& entry) {
    const auto& device = options_.config.device;
    if (!open(device.pixelWidth, device.pixelHeight)) return 1;

    engine::Runtime rt(options_.config);
    rt_ = &rt;
    drawWhenChanged(rt, [this] {
      const auto& boxes = rt_->graphics->drawnBoxes();
      toUpload_.insert(toUpload_.end(), boxes.begin(), boxes.end());
    });
    auto app = entry(rt);

    bool quit = false;
    while (!quit) {
      rt.loop.runUntil(rt.clock->nowMs());
      if (!toUpload_.empty()) {
        upload();
        present_ = true;
      }
      if (present_) present();
      if (rt.platform.exitRequested()) break;

      // Sleep until the loop has something due, or an event comes.
      bool changed = rt.stage.updateDamage();
      double wake = rt.loop.nextWakeTime(changed);
      double now = rt.clock->nowMs();
      SDL_Event ev;
      if (wake == std::numeric_limits<double>::infinity()) {
        if (!SDL_WaitEvent(&ev)) continue;  // nothing is due: only an event wakes us
      } else {
        int timeout = static_cast<int>(std::clamp(std::ceil(wake - now), 0.0, static_cast<double>(kMaxWaitMs)));
        if (!SDL_WaitEventTimeout(&ev, timeout)) continue;
      }
      rt.loop.runUntil(rt.clock->nowMs());  // events are handled at the time they came
      do {
        if (!handle(ev)) quit = true;
      } while (!quit && SDL_PollEvent(&ev));
    }
    rt.exit();
    rt_ = nullptr;
    return 0;
  }

 private:
  bool open(int pw, int ph) {
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    double scale = std::min({1.0, kMaxScreenShare * usable.h / ph, kMaxScreenShare * usable.w / pw});
    int w = std::max(1, static_cast<int>(std::lround(pw * scale)));
    int h = std::max(1, static_cast<int>(std::lround(ph * scale)));
    std::string title = name_ + " (" + options_.config.device.name + ")";
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window_) return fail("cannot open a window");
    // Measured on a machine without a GPU (bench/window.cpp, a drag of the home menu): SDL's
    // software renderer onto the window's own framebuffer costs 4.2 ms of processor time a frame
    // and 86 MB; a plain scaled blit onto the window surface 5.2 ms and 84 MB (and scales without
    // filtering); the accelerated renderer, which is OpenGL in software there, 9 ms and 170 MB (it
    // loads LLVM). So: the software renderer, with the window's framebuffer kept off OpenGL too.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot draw in the window");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    if (!texture_) return fail("cannot make the window's picture");
    return true;
  }

  bool fail(const char* what) {
    std::cerr << name_ << ": " << what << " (" << SDL_GetError() << ")" << std::endl;
    return false;
  }

  // The device's screen, as large as fits in w x h, centred.
  SDL_Rect fit(int w, int h) const {
    double pw = options_.config.device.pixelWidth, ph = options_.config.device.pixelHeight;
    double s = std::min(w / pw, h / ph);
    int dw = static_cast<int>(std::lround(pw * s)), dh = static_cast<int>(std::lround(ph * s));
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
  }

  // Only the boxes drawn since the last upload go to the window's picture.
  void upload() {
    const std::uint8_t* pixels = rt_->graphics->pixels();
    int stride = rt_->graphics->stride();
    for (const auto& b : toUpload_) {
      SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
      SDL_UpdateTexture(texture_, &r, pixels + static_cast<std::ptrdiff_t>(b.y0) * stride + b.x0 * 4, stride);
    }
    toUpload_.clear();
  }

  void present() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Rect dst = fit(w, h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    present_ = false;
  }

  // Window coordinates to content units.
  engine::Point toContent(int mx, int my) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_Rect dst = fit(w, h);
    const auto& device = options_.config.device;
    double px = (mx - dst.x) * static_cast<double>(device.pixelWidth) / std::max(1, dst.w);
    double py = (my - dst.y) * static_cast<double>(device.pixelHeight) / std::max(1, dst.h);
    const auto& m = rt_->metrics();
    double ox = -m.screenOriginX * m.scale;
    double oy = -m.screenOriginY * m.scale;
    return {(px - ox) / m.scale, (py - oy) / m.scale};
  }

  void suspendOnce() {
    if (suspended_) return;
    suspended_ = true;
    rt_->suspend();
  }

  // False when the window is closing.
  bool handle(const SDL_Event& ev) {
    engine::Runtime& rt = *rt_;
    switch (ev.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: return false;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST: suspendOnce(); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED: suspended_ = false; break;
          default: break;
        }
        present_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) {
          auto p = toContent(ev.button.x, ev.button.y);
          pressed_ = true;
          rt.input.touch(1, engine::TouchPhase::Began, p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (pressed_) {
          auto p = toContent(ev.motion.x, ev.motion.y);
          rt.input.touch(1, engine::TouchPhase::Moved, p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && pressed_) {
          auto p = toContent(ev.button.x, ev.button.y);
          pressed_ = false;
          rt.input.touch(1, engine::TouchPhase::Ended, p.x, p.y);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.repeat == 0) {
          if (const char* k = keyName(ev.key.keysym.sym)) rt.input.key(k, ev.type == SDL_KEYDOWN ? "down" : "up");
        }
        break;
      default: break;
    }
    return true;
  }

  const Options& options_;
  std::string name_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  engine::Runtime* rt_ = nullptr;
  std::vector<engine::PixelBox> toUpload_;
  bool present_ = false;
  bool pressed_ = false;
  bool suspended_ = false;
};

// SDL falls back to drivers that show nothing when there is no display; only a user who asks for
// one of them by name gets it.
bool showsNothing(const char* driver) {
  std::string d = driver ? driver : "";
  return (d == "offscreen" || d == "dummy" || d == "evdev") && !std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

int runWindow(const Options& options, const AppEntry& entry, const std::string& programName) {
  bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!up || showsNothing(SDL_GetCurrentVideoDriver())) {
    std::string why = up ? "no display found" : SDL_GetError();
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::cerr << programName << ": cannot open a window (" << why << ").\n"
              << "Without a display, run it headless: " << programName << " --headless --script FILE" << std::endl;
    return 1;
  }
  int status = 0;
  {
    WindowHost window(options, programName);
    status = window.run(entry);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

}  // namespace host

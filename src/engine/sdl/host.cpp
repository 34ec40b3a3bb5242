// The SDL host: a resizable window with an accelerated renderer (software when there is none),
// the real clock, the audio device through SDL_mixer, and the window's events turned into the
// engine's touches and keys.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <map>
#include <stdexcept>

#include "engine/audio_impl.h"
#include "engine/host.h"
#include "engine/internal.h"

namespace engine {

namespace {

std::string keyName(const SDL_KeyboardEvent& k) {
  switch (k.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return "back";
    case SDL_SCANCODE_MENU:
    case SDL_SCANCODE_APPLICATION: return "menu";
    case SDL_SCANCODE_VOLUMEUP: return "volumeUp";
    case SDL_SCANCODE_VOLUMEDOWN: return "volumeDown";
    default: break;
  }
  std::string n = SDL_GetKeyName(k.keysym.sym);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  return n;
}

class SdlHost : public Host {
 public:
  static constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;

  explicit SdlHost(const EngineConfig& cfg) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // no synthesised mouse from touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // no synthesised touches from the mouse
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // Audio starts with the mixer, so a machine without sound still gets its window.
    if (SDL_InitSubSystem(kSubsystems & ~SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    // Without a display SDL falls back on drivers that draw nowhere; the game would run unseen.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) noDisplay(SDL_GetError());
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
      if (cfg.requireDisplay && SDL_strcasecmp(SDL_GetCurrentVideoDriver(), unseen) == 0)
        noDisplay(std::string("SDL has only its \"") + unseen + "\" video driver");
    startTicks_ = SDL_GetTicks64();
    wakeEvent_ = SDL_RegisterEvents(1);
    int w = cfg.windowWidth, h = cfg.windowHeight;
    if (w <= 0 || h <= 0) {
      SDL_Rect usable{0, 0, 640, 960};
      SDL_GetDisplayUsableBounds(0, &usable);
      h = std::min(960, usable.h - 80);
      if (h < 300) h = 300;
      w = h * 2 / 3;
    }
    window_ = SDL_CreateWindow(cfg.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) fail("cannot open a window: ");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fail("cannot make a renderer: ");
  }

  ~SdlHost() override { close(); }

  double now() const override { return (double)(SDL_GetTicks64() - startTicks_); }
  bool virtualClock() const override { return false; }
  void moveClockTo(double) override {}

  SDL_Renderer* renderer() const override { return renderer_; }
  PixelSize frameSize() const override {
    PixelSize s;
    SDL_GetRendererOutputSize(renderer_, &s.w, &s.h);
    return s;
  }
  bool softwareFrame() const override { return false; }
  bool hasWindow() const override { return true; }
  void present() override { SDL_RenderPresent(renderer_); }

  bool readFrame(const std::function<bool(SDL_Surface*)>& use) override {
    PixelSize size = frameSize();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
      if (s) SDL_FreeSurface(s);
      std::cerr << "engine: cannot read the frame: " << SDL_GetError() << "\n";
      return false;
    }
    bool ok = use(s);
    SDL_FreeSurface(s);
    return ok;
  }

  std::optional<PixelSize> resize(int w, int h, const std::function<void()>&) override {
    SDL_SetWindowSize(window_, w, h);
    return frameSize();  // the renderer stays; a high-DPI window may have more pixels
  }

  void wake() override {
    if (wakeEvent_ == (Uint32)-1) return;
    SDL_Event ev{};
    ev.type = wakeEvent_;
    SDL_PushEvent(&ev);
  }

  void waitEvents(Engine::Impl& e, double ms) override {
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, (int)std::ceil(ms))) {
      handle(e, ev);
      while (SDL_PollEvent(&ev)) handle(e, ev);
    }
  }

  bool openURL(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
  void setIdleTimer(bool enabled) override {
    if (enabled)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
  }

  std::unique_ptr<AudioOutput> openDevice() override {
    if (auto device = deviceOutput()) return device;
    std::cerr << "engine: no audio device (" << SDL_GetError() << "); sounds are silent\n";
    return nullptr;
  }

 private:
  [[noreturn]] void noDisplay(const std::string& why) {
    close();
    throw std::runtime_error("no display to open a window on (" + why +
                             "); --headless --script FILE runs the game without one");
  }

  [[noreturn]] void fail(const char* what) {
    std::string message = what + std::string(SDL_GetError());
    close();
    throw std::runtime_error(message);
  }

  void close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    quitSdl(kSubsystems);
  }

  Point toContent(const Engine::Impl& e, float px, float py) const {
    const Metrics& m = e.metrics;
    return Point{(px - m.offsetX) / m.scale, (py - m.offsetY) / m.scale};
  }

  // Mouse coordinates are in window points; the renderer may have more pixels (high DPI).
  Point mouseToContent(const Engine::Impl& e, int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return toContent(e, (float)x * (float)e.metrics.pixelWidth / (float)std::max(ww, 1),
                     (float)y * (float)e.metrics.pixelHeight / (float)std::max(wh, 1));
  }

  void handle(Engine::Impl& e, const SDL_Event& ev) {
    Engine& eng = *e.self;
    switch (ev.type) {
      case SDL_QUIT: e.exitRequested = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
          PixelSize s = frameSize();
          e.applyWindowSize(s.w, s.h);
        } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
          e.dirty = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        {
          Point p = mouseToContent(e, ev.button.x, ev.button.y);
          eng.injectTouch(TouchPhase::Began, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        {
          Point p = mouseToContent(e, ev.motion.x, ev.motion.y);
          eng.injectTouch(TouchPhase::Moved, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        {
          Point p = mouseToContent(e, ev.button.x, ev.button.y);
          eng.injectTouch(TouchPhase::Ended, p.x, p.y, 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, already handled
        Point p = toContent(e, ev.tfinger.x * (float)e.metrics.pixelWidth, ev.tfinger.y * (float)e.metrics.pixelHeight);
        if (ev.type == SDL_FINGERDOWN) {
          int id = 1;
          while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
          fingers_[ev.tfinger.fingerId] = id;
          eng.injectTouch(TouchPhase::Began, p.x, p.y, id);
        } else {
          auto it = fingers_.find(ev.tfinger.fingerId);
          if (it == fingers_.end()) break;
          int id = it->second;
          if (ev.type == SDL_FINGERUP) fingers_.erase(it);
          eng.injectTouch(ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p.x, p.y, id);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.repeat) break;
        eng.injectKey(keyName(ev.key), ev.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up);
        break;
      default: break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Uint64 startTicks_ = 0;
  Uint32 wakeEvent_ = 0;  // carries nothing: it only ends a wait
  std::map<SDL_FingerID, int> fingers_;  // SDL finger -> our touch id (1, 2, ...)
  bool mouseDown_ = false;
};

}  // namespace

std::unique_ptr<Host> makeSdlHost(const EngineConfig& config) { return std::make_unique<SdlHost>(config); }

}  // namespace engine

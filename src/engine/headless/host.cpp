// The headless host: no window and no device of any kind. Frames are drawn by the software
// renderer into a surface in memory, the clock moves only when the engine moves it, addresses are
// only recorded and sounds only keep time.
#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "engine/audio_impl.h"
#include "engine/host.h"

namespace engine {

namespace {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const EngineConfig& cfg) {
    // SDL's dummy drivers, whatever the environment says.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    int w = cfg.windowWidth, h = cfg.windowHeight;
    if (w <= 0 || h <= 0) w = 640, h = 960;
    std::string error;
    if (!makeFrame(w, h, frame_, renderer_, error)) throw std::runtime_error(error);
  }

  ~HeadlessHost() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
    quitSdl(0);
  }

  double now() const override { return now_; }
  bool virtualClock() const override { return true; }
  void moveClockTo(double ms) override { now_ = std::max(now_, ms); }

  SDL_Renderer* renderer() const override { return renderer_; }
  PixelSize frameSize() const override { return {frame_->w, frame_->h}; }
  bool softwareFrame() const override { return true; }
  SDL_Surface* frameSurface() override { return frame_; }
  bool hasWindow() const override { return false; }
  void present() override {}
  bool readFrame(const std::function<bool(SDL_Surface*)>& use) override { return use(frame_); }

  std::optional<PixelSize> resize(int w, int h, const std::function<void()>& rendererLost) override {
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;
    if (!makeFrame(std::max(w, 1), std::max(h, 1), frame, renderer, error)) {
      std::cerr << "engine: cannot resize the frame: " << SDL_GetError() << "\n";
      return std::nullopt;
    }
    if (rendererLost) rendererLost();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
    frame_ = frame;
    renderer_ = renderer;
    return frameSize();
  }

  void waitEvents(Engine::Impl&, double) override {}  // no events: the runner drives the engine

  bool openURL(const std::string&) override { return true; }
  void setIdleTimer(bool) override {}
  std::unique_ptr<AudioOutput> openDevice() override { return nullptr; }  // never a device

 private:
  static bool makeFrame(int w, int h, SDL_Surface*& frame, SDL_Renderer*& renderer, std::string& error) {
    frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) {
      error = std::string("cannot make a frame: ") + SDL_GetError();
      return false;
    }
    renderer = SDL_CreateSoftwareRenderer(frame);
    if (!renderer) {
      error = std::string("cannot make a renderer: ") + SDL_GetError();
      SDL_FreeSurface(frame);
      frame = nullptr;
      return false;
    }
    return true;
  }

  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  double now_ = 0;
};

}  // namespace

std::unique_ptr<Host> makeHeadlessHost(const EngineConfig& config) {
  return std::make_unique<HeadlessHost>(config);
}

}  // namespace engine

#pragma once
// The host: everything the engine asks of the machine it runs on. One per engine, chosen once when
// the engine is made: the SDL host (a window, the real clock, the audio device) or the headless
// host (a software frame in memory, a virtual clock, no device). The rest of the engine is the
// same for both and never asks which one it has.
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace engine {

class AudioOutput;

struct PixelSize {
  int w = 0, h = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // ---- Clock: ms since the host started.
  virtual double now() const = 0;
  // A virtual clock stands still until the engine moves it; a real one ignores moveClockTo.
  virtual bool virtualClock() const = 0;
  virtual void moveClockTo(double ms) = 0;  // never backwards

  // ---- Frames
  virtual SDL_Renderer* renderer() const = 0;
  virtual PixelSize frameSize() const = 0;
  // Frames drawn by the software renderer into memory: copies snap to whole pixels and scaled
  // images are made once, since scaled blending is slow there.
  virtual bool softwareFrame() const = 0;
  // The software frame's own pixels, for the painter's plain blends; null when there is none.
  virtual SDL_Surface* frameSurface() { return nullptr; }
  // A window: frames are drawn and presented as soon as something changed, and run() drives it.
  virtual bool hasWindow() const = 0;
  virtual void present() = 0;
  // Hands the pixels of the frame drawn last to use and answers what it answers; false (with a
  // stderr line) when they cannot be read.
  virtual bool readFrame(const std::function<bool(SDL_Surface*)>& use) = 0;
  // Asks for a frame of w x h pixels; answers the size the renderer draws now, or nothing when the
  // frame cannot change. A host that replaces its renderer calls rendererLost first, while the old
  // renderer (and so every texture made with it) still exists.
  virtual std::optional<PixelSize> resize(int w, int h, const std::function<void()>& rendererLost) = 0;

  // ---- Input: waits up to ms for events and hands them to the engine (window hosts only).
  virtual void waitEvents(Engine::Impl& engine, double ms) = 0;
  // Makes a waitEvents under way (or the next one) return at once; safe from any thread.
  virtual void wake() {}

  // ---- Device services
  virtual bool openURL(const std::string& url) = 0;
  virtual void setIdleTimer(bool enabled) = 0;
  // The audio device, asked once on the loop turn after the first frame was presented (opening
  // it can take a tenth of a second, which the first frame should not wait for); until then, and
  // when this is null, the channels play silently on the engine's clock.
  virtual std::unique_ptr<AudioOutput> openDevice() = 0;
};

// Ends the SDL subsystems a host started, and SDL itself once no other engine uses it.
inline void quitSdl(Uint32 subsystems) {
  if (subsystems) SDL_QuitSubSystem(subsystems);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Both throw std::runtime_error when the host cannot start.
std::unique_ptr<Host> makeSdlHost(const EngineConfig& config);
std::unique_ptr<Host> makeHeadlessHost(const EngineConfig& config);

}  // namespace engine

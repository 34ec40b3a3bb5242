#pragma once
// The engine: one per run. Screens include this header only.
//
// One thread runs everything: touches, keys, timers, transitions, scene events, posted calls and
// probe answers come in turn on the thread that calls run() (SDL) or drives the headless runner.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/controls.h"
#include "engine/device.h"
#include "engine/display.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/types.h"

namespace engine {

enum class Backend {
  Sdl,       // a resizable window, real clock, SDL_mixer audio
  Headless,  // no window, no audio device, virtual clock, offscreen software frames
};

struct EngineConfig {
  Backend backend = Backend::Sdl;
  std::filesystem::path assetRoot;  // screens' asset paths resolve under it
  // Window size in pixels; 0 x 0: SDL picks a portrait size that fits the screen, headless uses
  // 640 x 960.
  int windowWidth = 0, windowHeight = 0;
  std::string appName = "Quorvik";  // the app's display name
  // SDL: refuse a video driver that shows no window (the game itself; tests may use "dummy").
  bool requireDisplay = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Backend backend() const;
  const std::filesystem::path& assetRoot() const;
  // Letterbox metrics of the current window (they change when the window is resized).
  const Metrics& metrics() const;

  // ---- Scenes
  void registerScene(const std::string& name, SceneFactory factory);
  bool hasScene(const std::string& name) const;  // registered
  // Going to the current scene rebuilds it: it is hidden, removed and created anew.
  void gotoScene(const std::string& name, SceneOptions options = {});
  // Destroys a scene that exists (hidden or current); no hide events.
  void removeScene(const std::string& name);
  Scene* currentScene() const;
  std::string currentSceneName() const;
  Scene* findScene(const std::string& name) const;  // an existing (created) scene
  bool sceneTransitionRunning() const;

  // ---- Timers and transitions. These are not owned by any scene (they outlive screens: hold
  // only values in their callbacks); Scene::timer / Scene::transitionTo make scene-owned ones.
  TimerId timer(double ms, TimerCallback cb, int iterations = 1);
  bool cancelTimer(TimerId id);
  bool timerPending(TimerId id) const;
  TransitionId transitionTo(DisplayObject& obj, TransitionParams p);
  bool cancelTransition(TransitionId id);
  int cancelTransitions(const std::string& tag);  // returns how many
  int cancelTransitions(DisplayObject& obj);

  // ---- Touch focus: moved/ended/cancelled of that touch go only to the object (nullptr clears).
  void setFocus(DisplayObject* obj, int touchId);
  DisplayObject* focus(int touchId) const;

  // ---- Audio
  Audio& audio();

  // ---- Overlay: a layer the engine draws above every scene (and below the alert), for cards that
  // belong to no screen. While it holds a visible object it takes every touch, so nothing beneath
  // reacts; its objects follow the scene's in dump().
  Group& overlay();

  // ---- Device
  void setKeyHandler(KeyHandler handler);
  // Drawn over everything by the engine; the loop goes on. Touches go only to the alert while it
  // is open. Only one at a time: a second call replaces the first (dismissing it with 0).
  void showAlert(AlertOptions options);
  bool alertOpen() const;
  const AlertOptions* openAlert() const;
  // Answers the open alert (1-based button, 0 dismiss). False when none is open or out of range.
  bool answerAlert(int button);
  void exit();  // ends run() after the current event; the headless runner stops its script
  bool exitRequested() const;
  // http(s) addresses only (others are refused with a stderr line); headless only records them.
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const;
  std::string appDisplayName() const;
  void setStatusBarHidden(bool hidden);
  void setIdleTimer(bool enabled);  // false keeps the screen awake
  // Starts decoding a picture that a screen about to be made will show, so its decoding runs
  // alongside whatever comes first; the image objects made later use it.
  void preloadImage(const std::string& assetPath);

  // ---- Network probe: a TCP connection to host:port, closed after the attempt; done(true) when
  // it connected within timeoutMs. Never blocks the loop; the answer arrives on the loop thread.
  void probeTcp(const std::string& host, int port, int timeoutMs, std::function<void(bool)> done);
  // Tests: answer every probe at once with this result instead of connecting (nullopt: connect).
  void setProbeOverride(std::optional<bool> result);

  // Thread-safe: runs fn on the loop thread at the next frame (service stand-ins answer so).
  void post(std::function<void()> fn);

  // ---- Clock and loop
  double now() const;  // ms since the engine started (virtual in headless runs)
  void run();          // SDL: the event loop until exit() or the window closes

  // ---- Driving the engine (headless runner, tests, benchmarks)
  // Moves the virtual clock forward, firing timers and running transitions on the way.
  void advance(double ms);
  // One frame at the current clock: posted calls, probes, timers, transitions, render if needed.
  void frame();
  // A touch in content points.
  void injectTouch(TouchPhase phase, float x, float y, int touchId = 0);
  void injectKey(const std::string& keyName, KeyPhase phase);
  // Renders the frame now (whatever the dirty flag says) and writes it as PNG, into place only once
  // the whole file is on disk. On failure the reason goes to `error`, or to stderr when none given.
  bool saveFrame(const std::filesystem::path& png, std::string* error = nullptr);
  // Renders (and, with a window, presents) the frame now.
  void render();
  // The current scene's display list (then the alert, if one is open), in stacking order.
  nlohmann::json dump() const;
  // Changes the window size (letterbox metrics follow); headless frames take the new size.
  void resize(int pixelWidth, int pixelHeight);
  bool needsRedraw() const;
  int framesRendered() const;

  // ---- Internal (display objects)
  struct Impl;
  Impl& impl() const { return *impl_; }
  void markDirty();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

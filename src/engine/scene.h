#pragma once
// Scenes: one screen each, built anew on every entry (screens remove themselves when left).
//
// Event order of gotoScene(B) from A: B create (when B does not exist), A hide(Will), B
// show(Will), [the effect runs], A hide(Did), B show(Did). gotoScene and removeScene called from
// any handler (touch, timer, scene event) take effect once that handler has returned, in the order
// they were asked; so a scene may go elsewhere and remove itself from its own touch handler.
// A scene owns its view (and so its objects and their touch handlers), its timers, transitions and
// probes: all end when the scene is removed. Touches are ignored while an effect runs.
#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/timer.h"

namespace engine {

enum class ScenePhase { Will, Did };

enum class SceneEffect { None, Fade, SlideLeft, SlideRight, SlideUp, SlideDown };

struct SceneOptions {
  SceneEffect effect = SceneEffect::None;
  int time = 500;  // ms, the effect's duration
};

class Scene {
 public:
  Scene();
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Scene events. create runs once per life of the scene, before its first show.
  virtual void create() {}
  virtual void show(ScenePhase) {}
  virtual void hide(ScenePhase) {}
  virtual void destroy() {}  // before the scene's objects are destroyed

  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  Group& view() const { return *view_; }

  // Shorthands that create in a given group (or the view).
  Image& newImage(Group& g, const std::string& path, float w, float h) { return g.newImage(path, w, h); }
  Image& newImage(const std::string& path, float w, float h) { return view().newImage(path, w, h); }
  Text& newText(Group& g, const TextOptions& o) { return g.newText(o); }
  Text& newText(const TextOptions& o) { return view().newText(o); }
  Rect& newRect(Group& g, float x, float y, float w, float h) { return g.newRect(x, y, w, h); }
  Rect& newRect(float x, float y, float w, float h) { return view().newRect(x, y, w, h); }
  Rect& newRoundedRect(Group& g, float x, float y, float w, float h, float r) {
    return g.newRoundedRect(x, y, w, h, r);
  }
  Group& newGroup(Group& g) { return g.newGroup(); }
  Group& newGroup() { return view().newGroup(); }

  // Scene-owned timers, transitions and network probes: cancelled with the scene.
  TimerId timer(double ms, TimerCallback cb, int iterations = 1);
  bool cancelTimer(TimerId id);
  TransitionId transitionTo(DisplayObject& obj, TransitionParams p);
  void probeTcp(const std::string& host, int port, int timeoutMs, std::function<void(bool)> done);

 private:
  friend class Engine;
  friend struct detail::Access;
  std::string name_;
  Engine* engine_ = nullptr;
  std::shared_ptr<Group> view_;
  unsigned long long serial_ = 0;  // owner tag of timers, transitions and probes
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// A scene made of plain functions, for small screens and tests.
class FunctionScene : public Scene {
 public:
  std::function<void(Scene&)> onCreate, onDestroy;
  std::function<void(Scene&, ScenePhase)> onShow, onHide;
  void create() override { if (onCreate) onCreate(*this); }
  void show(ScenePhase p) override { if (onShow) onShow(*this, p); }
  void hide(ScenePhase p) override { if (onHide) onHide(*this, p); }
  void destroy() override { if (onDestroy) onDestroy(*this); }
};

}  // namespace engine

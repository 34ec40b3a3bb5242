#pragma once
// Engine internals shared by the implementation files; screens never include this.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/host.h"

namespace engine {

namespace detail {

// Scale and translation only (the layer has no rotation).
struct Xf {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Xf then(const DisplayObject& o) const;  // this * translate(o.x, o.y) * scale(o.xScale, o.yScale)
  Point apply(float x, float y) const { return {x * sx + tx, y * sy + ty}; }
  Box apply(const Box& b) const;
};

struct DrawContext {
  Engine::Impl& impl;
  SDL_Renderer* r;
  Xf xf;            // world transform of the object being drawn (content points)
  float alpha = 1;  // drawn opacity of the object
  const SDL_Rect* clip = nullptr;  // pixel clip of the innermost clipping group, or null
  bool softwareFrame = false;      // the host's Host::softwareFrame()
  // content point -> pixel
  float px(float x) const;
  float py(float y) const;
  SDL_FRect pixelRect(const Box& contentBox) const;
  bool culled(const SDL_FRect& r) const;
};

// The font's pixel size for a text's point size.
inline int measureSize(float fontSize) { return std::max(1, (int)std::lround(fontSize)); }

struct Access {
  static Group* parent(const DisplayObject& o) { return o.parent_; }
  static bool touchable(const DisplayObject& o) { return o.touch_ != nullptr; }
  static std::shared_ptr<TouchHandler> handler(const DisplayObject& o) { return o.touch_; }
  static void setRemoved(DisplayObject& o) { o.removed_ = true; }
  static const std::vector<std::shared_ptr<DisplayObject>>& children(const Group& g) {
    return g.children_;
  }
  static std::shared_ptr<Group> makeRoot(Engine* e) {
    return std::make_shared<Group>(DisplayObject::Key{}, e);
  }
  static unsigned long long serial(const Scene& s) { return s.serial_; }
};

Xf worldXf(const DisplayObject& o);  // world transform of o itself
bool attached(const DisplayObject& o);  // neither it nor an ancestor removed

// A picture read from its file in RGBA32, on whichever thread decoded it.
struct Decoded {
  SDL_Surface* rgba = nullptr;  // null when the file could not be read (error says why)
  bool opaque = false;          // every pixel fully opaque
  std::string error;
};

struct Texture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  bool opaque = false;     // every pixel fully opaque: drawn without blending when not faded
  // Software frames: the decoded picture itself, which the painter copies or blends by hand;
  // tex is made from it only for a copy the renderer must do (a mirrored one).
  SDL_Surface* pixels = nullptr;
};

}  // namespace detail

class AudioImpl;

struct Engine::Impl {
  Engine* self = nullptr;
  EngineConfig cfg;
  std::unique_ptr<Host> host;  // chosen once, when the engine is made
  Metrics metrics;
  bool dirty = true;
  bool shuttingDown = false;
  unsigned rendererGeneration = 1;  // bumped when the renderer is replaced (textures die with it)
  int frames = 0;
  bool deviceAsked = false;  // the audio device is opened once the first frame is up
  bool ttfInited = false;
  SDL_Renderer* renderer() const { return host->renderer(); }

  // Resources (resources.cpp)
  std::unordered_map<std::string, detail::Texture> textures;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  // Each font file's bytes, read once: FreeType reads a font file in small pieces as it needs
  // them, a seek and a read each (about a thousand for the first screen's fonts), and again for
  // every size.
  std::map<std::string, std::vector<char>> fontFiles;
  TTF_Font* openFont(const std::string& path, int pixelSize);
  std::set<std::string> warned;
  detail::Texture texture(const std::string& assetPath);
  // The pictures of a screen decode side by side on worker threads from when their objects are
  // made; texture() waits for one the first time it is needed.
  std::unordered_map<std::string, std::future<detail::Decoded>> decoding;
  void prefetch(const std::string& assetPath);
  void dropDecoding(const std::string& assetPath);  // waits for it and throws the pixels away
  void dropAllDecoding();
  // How many live images and sprites show each path; a texture nobody shows is released when the
  // objects removed in a frame are destroyed.
  std::unordered_map<std::string, int> imageUsers;
  void useImage(const std::string& assetPath, int delta);
  bool imagesReleasable = false;
  void releaseUnusedImages();
  // Software frames only: the picture scaled once to w x h pixels (null when it cannot be).
  std::map<std::tuple<std::string, int, int>, SDL_Surface*> scaled;
  SDL_Surface* scaledPixels(const std::string& assetPath, int w, int h);
  // The renderer's texture of a picture, made from its pixels when first asked for.
  SDL_Texture* imageTexture(const std::string& assetPath);
  void dropTextures();
  // Software renderer only: a texture with its colour and opacity modulation (faded buttons,
  // coloured texts) baked into a copy, which the renderer blends on its fast path instead of its
  // slowest. Baked when asked a second time, so a fade that changes every frame bakes nothing.
  struct Baked {
    SDL_Texture* tex = nullptr;
    int asks = 0;
  };
  std::map<std::pair<SDL_Texture*, Uint32>, Baked> faded;
  SDL_Texture* fadedTexture(SDL_Texture* src, SDL_Color mod);
  // The same for the pictures' own pixels.
  struct BakedPixels {
    SDL_Surface* pixels = nullptr;
    int asks = 0;
  };
  std::map<std::pair<const SDL_Surface*, Uint32>, BakedPixels> fadedPixels;
  SDL_Surface* fadedSurface(SDL_Surface* src, SDL_Color mod);
  void freePixels(SDL_Surface* s);  // with its faded copies
  void destroyTexture(SDL_Texture* t);  // with its faded copies
  void dropBaked();
  Uint32 nativeFormat() const;  // the pixel format the renderer copies fastest
  // Software renderer: a blended RGBA32 streaming texture of these pixels, which the painter can
  // read to blend by hand.
  SDL_Texture* pixelTexture(const void* pixels, int pitch, int w, int h);
  TTF_Font* font(const std::string& name, int pixelSize);
  std::string resolveFont(const std::string& name);
  void warnOnce(const std::string& key, const std::string& message);

  // Scenes (scene.cpp)
  struct Request {
    bool remove = false;
    std::string name;
    SceneOptions options;
  };
  std::map<std::string, SceneFactory> factories;
  std::map<std::string, std::unique_ptr<Scene>> scenes;
  Scene* current = nullptr;
  std::deque<Request> requests;
  struct SceneTransition {
    bool active = false;
    Scene* from = nullptr;
    Scene* to = nullptr;
    SceneOptions options;
    double start = 0;
  } trans;
  unsigned long long sceneSerial = 0;
  void processRequest(const Request& r);
  Scene* createScene(const std::string& name);
  void destroyScene(const std::string& name);
  void updateSceneTransition();
  void finishSceneTransition();
  void placeForEffect(float t);
  bool findSceneRaw(const Scene* s) const;

  // Deferred destruction (engine.cpp)
  int depth = 0;
  bool flushing = false;
  std::vector<std::shared_ptr<DisplayObject>> graveyard;
  std::vector<std::unique_ptr<Scene>> deadScenes;
  void flush();
  struct Scope {
    Impl& i;
    explicit Scope(Impl& impl) : i(impl) { ++i.depth; }
    ~Scope() {
      if (--i.depth == 0) i.flush();
    }
  };

  // Timers (clock.cpp)
  struct Timer {
    TimerId id;
    double due = 0, interval = 0;
    int iterations = 1, count = 0;
    std::shared_ptr<TimerCallback> cb;
    unsigned long long owner = 0;
  };
  std::vector<Timer> timers;
  unsigned long long nextId = 1;
  TimerId addTimer(double ms, TimerCallback cb, int iterations, unsigned long long owner);
  bool cancelTimer(TimerId id);
  bool runOneTimer(double upTo);  // fires the earliest due timer; false when none is due
  double nextTimerDue() const;

  // Transitions (clock.cpp)
  struct Tween {
    TransitionId id;
    std::weak_ptr<DisplayObject> obj;
    double start = 0;
    TransitionParams p;
    bool started = false;
    float fx = 0, fy = 0, fxs = 1, fys = 1, fa = 1;
    unsigned long long owner = 0;
  };
  std::vector<Tween> tweens;
  TransitionId addTween(DisplayObject& obj, TransitionParams p, unsigned long long owner);
  void updateTweens();

  // Touch (touch.cpp)
  std::map<int, std::weak_ptr<DisplayObject>> focus;
  std::map<int, Point> touchStart;
  std::set<int> ignoredTouches;  // touches that began under an effect or an alert
  void collectTargets(const std::shared_ptr<DisplayObject>& o, const detail::Xf& parent,
                      float alpha, float x, float y,
                      std::vector<std::shared_ptr<DisplayObject>>& out);
  void dispatch(TouchEvent e);

  // Keys and the alert (alert.cpp), device services (engine.cpp)
  KeyHandler keyHandler;
  std::optional<AlertOptions> alert;
  std::shared_ptr<Group> alertView;
  bool exitRequested = false;
  std::vector<std::string> urls;
  void buildAlertView();
  void closeAlert(int button);

  // Overlay (overlay.cpp)
  std::shared_ptr<Group> overlayView;
  bool overlayTakesTouches() const;

  // Audio (audio.cpp, mixer.cpp)
  std::unique_ptr<AudioImpl> audio;

  // Posted calls (engine.cpp) and probes (probe.cpp)
  std::mutex postMutex;
  std::vector<std::function<void()>> posted;
  struct ProbeState {
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
  };
  struct Probe {
    std::shared_ptr<ProbeState> state;
    std::function<void(bool)> cb;
    unsigned long long owner = 0;
    std::thread worker;
  };
  std::vector<std::unique_ptr<Probe>> probes;
  std::optional<bool> probeOverride;
  void startProbe(const std::string& host, int port, int timeoutMs, std::function<void(bool)> cb,
                  unsigned long long owner);
  void pollProbes();
  void runPosted();

  double now() const;       // the host's clock (clock.cpp)
  bool animating() const;   // something moves: the loop draws at full rate
  void renderFrame();       // paint.cpp
  void applyWindowSize(int w, int h);
  void dumpObject(const DisplayObject& o, const detail::Xf& parent, float alpha, bool visible,
                  int depth, nlohmann::json& out) const;
};

}  // namespace engine

// The engine object: start-up on the host chosen once here, shutdown, the window's letterbox,
// deferred destruction, device services and calls posted from other threads.
#include "engine/engine.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "engine/audio_impl.h"
#include "engine/internal.h"

namespace engine {

// ---- construction

Engine::Engine(EngineConfig config) : impl_(std::make_unique<Impl>()) {
  Impl& i = *impl_;
  i.self = this;
  i.cfg = std::move(config);
  // SDL would turn SIGINT and SIGTERM into a quit event, which nothing reads in a headless run or
  // in a loop that is stuck; with their default action they end the game at once, as they should.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  i.host = i.cfg.backend == Backend::Headless ? makeHeadlessHost(i.cfg) : makeSdlHost(i.cfg);
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  i.ttfInited = true;
  PixelSize size = i.host->frameSize();
  i.applyWindowSize(size.w, size.h);
  i.audio = makeAudio(i, clockOutput());  // silent, keeping time, until the device opens
}

Engine::~Engine() {
  Impl& i = *impl_;
  i.shuttingDown = true;
  for (auto& p : i.probes)
    if (p->worker.joinable()) p->worker.join();
  i.probes.clear();
  i.requests.clear();
  i.trans = {};
  std::vector<std::string> names;
  for (auto& [n, s] : i.scenes) names.push_back(n);
  for (auto& n : names) i.destroyScene(n);
  i.alertView.reset();
  i.alert.reset();
  i.overlayView.reset();
  i.graveyard.clear();
  i.deadScenes.clear();
  i.timers.clear();
  i.tweens.clear();
  i.focus.clear();
  i.keyHandler = nullptr;
  i.posted.clear();
  i.audio.reset();
  i.dropAllDecoding();
  i.dropTextures();
  for (auto& [k, f] : i.fonts)
    if (f) TTF_CloseFont(f);
  i.fonts.clear();
  i.fontFiles.clear();  // only once no font reads them
  if (i.ttfInited) TTF_Quit();
  i.host.reset();  // the renderer, the window and SDL itself
}

Backend Engine::backend() const { return impl_->cfg.backend; }
const std::filesystem::path& Engine::assetRoot() const { return impl_->cfg.assetRoot; }
const Metrics& Engine::metrics() const { return impl_->metrics; }
void Engine::markDirty() { impl_->dirty = true; }
void Engine::preloadImage(const std::string& assetPath) { impl_->prefetch(assetPath); }
bool Engine::needsRedraw() const { return impl_->dirty; }
int Engine::framesRendered() const { return impl_->frames; }

Metrics computeLetterbox(int pw, int ph) {
  Metrics m;
  pw = std::max(pw, 1);
  ph = std::max(ph, 1);
  m.pixelWidth = pw;
  m.pixelHeight = ph;
  m.scale = std::min((float)pw / kContentWidth, (float)ph / kContentHeight);
  m.offsetX = ((float)pw - kContentWidth * m.scale) / 2;
  m.offsetY = ((float)ph - kContentHeight * m.scale) / 2;
  m.left = -m.offsetX / m.scale;
  m.top = -m.offsetY / m.scale;
  m.right = kContentWidth - m.left;
  m.bottom = kContentHeight - m.top;
  m.actualWidth = m.right - m.left;
  m.actualHeight = m.bottom - m.top;
  m.safeTop = m.top;
  return m;
}

void Engine::Impl::applyWindowSize(int w, int h) {
  metrics = computeLetterbox(w, h);
  dirty = true;
  // An open alert is laid out again, so its dimming still covers the whole window.
  if (alert && alertView) {
    detail::Access::setRemoved(*alertView);
    graveyard.push_back(std::move(alertView));
    buildAlertView();
  }
}

void Engine::resize(int w, int h) {
  Impl& i = *impl_;
  auto size = i.host->resize(w, h, [&i] {
    i.dropTextures();
    ++i.rendererGeneration;
  });
  if (size) i.applyWindowSize(size->w, size->h);
}

// ---- deferred work

void Engine::Impl::flush() {
  if (flushing || depth > 0) return;
  flushing = true;
  while (true) {
    if (!shuttingDown && !requests.empty() && !trans.active) {
      Request r = std::move(requests.front());
      requests.pop_front();
      processRequest(r);
      continue;
    }
    if (!graveyard.empty() || !deadScenes.empty()) {
      auto g = std::move(graveyard);
      auto d = std::move(deadScenes);
      graveyard.clear();
      deadScenes.clear();
      g.clear();
      d.clear();
      continue;
    }
    break;
  }
  if (imagesReleasable && !shuttingDown) releaseUnusedImages();
  flushing = false;
}


// ---- device services

void Engine::exit() { impl_->exitRequested = true; }
bool Engine::exitRequested() const { return impl_->exitRequested; }

bool Engine::openURL(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  bool ok = (lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0) &&
            std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  if (!ok) {
    std::cerr << "engine: refusing to open \"" << url << "\" (only http and https addresses)\n";
    return false;
  }
  impl_->urls.push_back(url);
  return impl_->host->openURL(url);
}
const std::vector<std::string>& Engine::openedURLs() const { return impl_->urls; }
std::string Engine::appDisplayName() const { return impl_->cfg.appName; }
void Engine::setStatusBarHidden(bool) {}  // a desktop window has no status bar
void Engine::setIdleTimer(bool enabled) { impl_->host->setIdleTimer(enabled); }

Audio& Engine::audio() { return *impl_->audio; }

// ---- posted calls

void Engine::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(impl_->postMutex);
    impl_->posted.push_back(std::move(fn));
  }
  impl_->host->wake();
}

void Engine::Impl::runPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postMutex);
    batch.swap(posted);
  }
  for (auto& f : batch) {
    Scope scope(*this);
    if (f) f();
  }
}

}  // namespace engine

// The engine clock and what runs on it: timers, transitions, frames and the loop.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/audio_impl.h"
#include "engine/internal.h"

namespace engine {

// ---- the clock

double Engine::Impl::now() const { return host->now(); }
double Engine::now() const { return impl_->now(); }

// ---- timers

TimerId Engine::Impl::addTimer(double ms, TimerCallback cb, int iterations, unsigned long long owner) {
  // Timers and tweens take their ids from the same counter. A negative delay becomes 0, which
  // makes the timer due at once, but it still waits for the next runOneTimer.
  Timer t;
  t.id = TimerId{nextId++};
  t.interval = std::max(0.0, ms);
  t.due = now() + t.interval;
  t.iterations = iterations;
  // Shared so that runOneTimer can hold the callback while it runs, even if the timer is erased
  // meanwhile.
  t.cb = std::make_shared<TimerCallback>(std::move(cb));
  t.owner = owner;
  timers.push_back(std::move(t));
  return timers.back().id;
}

bool Engine::Impl::cancelTimer(TimerId id) {
  auto n = std::erase_if(timers, [&](const Timer& t) { return t.id == id; });
  return n > 0;
}

// Infinity when there are no timers; run() cuts that down to its cap on waiting.
double Engine::Impl::nextTimerDue() const {
  double d = INFINITY;
  for (auto& t : timers) d = std::min(d, t.due);
  return d;
}

// Runs the earliest timer due by upTo and returns whether there was one. On equal due times the
// one added first wins. The list is searched afresh on each call, so callbacks may add or cancel
// timers.
bool Engine::Impl::runOneTimer(double upTo) {
  auto best = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->due <= upTo && (best == timers.end() || it->due < best->due)) best = it;
  if (best == timers.end()) return false;
  host->moveClockTo(best->due);
  Timer& t = *best;
  ++t.count;
  // The event and the callback are copied out first: the erase below, or a callback that changes
  // the list, leaves t dangling.
  TimerEvent ev{t.id, t.count};
  auto cb = t.cb;
  // An iterations value of 0 or less repeats until cancelled. The next due time counts from the
  // last one, not from now, so late runs do not add up: 1000 with interval 250 gives 1250 even
  // when run at 1010. The 1 ms minimum keeps a repeating zero-interval timer from staying due
  // forever in the callers' loops.
  if (t.iterations > 0 && t.count >= t.iterations)
    timers.erase(best);
  else
    t.due += std::max(t.interval, 1.0);
  Scope scope(*this);
  if (cb && *cb) (*cb)(ev);
  return true;
}

TimerId Engine::timer(double ms, TimerCallback cb, int iterations) {
  return impl_->addTimer(ms, std::move(cb), iterations, 0);
}
bool Engine::cancelTimer(TimerId id) { return impl_->cancelTimer(id); }
bool Engine::timerPending(TimerId id) const {
  return std::any_of(impl_->timers.begin(), impl_->timers.end(), [&](auto& t) { return t.id == id; });
}


// ---- transitions

float ease(Easing e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return t * (2 - t);
    case Easing::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    // Overshoots before settling: t = 0.15 gives about 1.35. The ends are returned exactly, since
    // the formula would give about 1.0005 at t = 1.
    case Easing::OutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      const float p = 0.3f, s = p / 4;
      return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * 3.14159265358979f) / p) + 1;
    }
  }
  return t;
}

TransitionId Engine::Impl::addTween(DisplayObject& obj, TransitionParams p, unsigned long long owner) {
  Tween t;
  t.id = TransitionId{nextId++};
  t.obj = obj.weak_from_this();
  t.start = now();
  t.p = std::move(p);
  t.owner = owner;
  tweens.push_back(std::move(t));
  dirty = true;
  return tweens.back().id;
}

void Engine::Impl::updateTweens() {
  // Works from a snapshot of ids because onComplete may add or cancel tweens; ones added here
  // first move on the next update.
  std::vector<unsigned long long> ids;
  for (auto& t : tweens) ids.push_back(t.id.value);
  for (auto id : ids) {
    auto it = std::find_if(tweens.begin(), tweens.end(), [&](auto& t) { return t.id.value == id; });
    if (it == tweens.end()) continue;
    auto obj = it->obj.lock();
    // A tween whose object is gone or removed is dropped without calling onComplete.
    if (!obj || !detail::attached(*obj)) {
      tweens.erase(it);
      continue;
    }
    double el = now() - it->start - it->p.delay;
    if (el < 0) continue;
    Tween& w = *it;
    // Start values are read once the delay has passed, so changes made during the delay count.
    if (!w.started) {
      w.started = true;
      w.fx = obj->x(), w.fy = obj->y(), w.fxs = obj->xScale(), w.fys = obj->yScale(), w.fa = obj->alpha();
    }
    // Start 1000, delay 200 and time 500 give el = 250 and t = 0.5 at 1450; InQuad then has k =
    // 0.25, and x from 100 to 200 stands at 125.
    float t = w.p.time <= 0 ? 1.0f : (float)std::min(1.0, el / w.p.time);
    float k = ease(w.p.easing, t);
    auto lerp = [k](float a, float b) { return a + (b - a) * k; };
    if (w.p.x || w.p.y) obj->setPosition(w.p.x ? lerp(w.fx, *w.p.x) : obj->x(), w.p.y ? lerp(w.fy, *w.p.y) : obj->y());
    if (w.p.xScale || w.p.yScale)
      obj->setScale(w.p.xScale ? lerp(w.fxs, *w.p.xScale) : obj->xScale(),
                    w.p.yScale ? lerp(w.fys, *w.p.yScale) : obj->yScale());
    if (w.p.alpha) obj->setAlpha(lerp(w.fa, *w.p.alpha));
    if (t >= 1) {
      // Erased before the call, so the callback can start a new tween; w is invalid from here on.
      auto done = std::move(w.p.onComplete);
      tweens.erase(it);
      if (done) {
        Scope scope(*this);
        done();
      }
    }
  }
}

TransitionId Engine::transitionTo(DisplayObject& obj, TransitionParams p) {
  return impl_->addTween(obj, std::move(p), 0);
}
bool Engine::cancelTransition(TransitionId id) {
  return std::erase_if(impl_->tweens, [&](auto& t) { return t.id.value == id.value; }) > 0;
}
int Engine::cancelTransitions(const std::string& tag) {
  return (int)std::erase_if(impl_->tweens, [&](auto& t) { return !tag.empty() && t.p.tag == tag; });
}
int Engine::cancelTransitions(DisplayObject& obj) {
  return (int)std::erase_if(impl_->tweens, [&](auto& t) { return t.obj.lock().get() == &obj; });
}

// ---- frames and the loop

bool Engine::Impl::animating() const {
  return !tweens.empty() || trans.active;
}

void Engine::frame() {
  Impl& i = *impl_;
  // Asked for once, even if no device comes back.
  if (!i.deviceAsked && i.frames > 0) {
    i.deviceAsked = true;
    if (auto device = i.host->openDevice()) i.audio->handOver(std::move(device));
  }
  i.runPosted();
  i.pollProbes();
  while (i.runOneTimer(i.now())) {
  }
  {
    Impl::Scope scope(i);
    i.updateTweens();
    i.updateSceneTransition();
  }
  i.flush();
  if (i.host->hasWindow() && i.dirty) render();
}

void Engine::advance(double ms) {
  Impl& i = *impl_;
  if (!i.host->virtualClock()) {
    frame();
    return;
  }
  const double frameMs = 1000.0 / 60.0;
  double target = i.now() + std::max(0.0, ms);
  // At least one frame runs, even for 0 ms. 40 ms from 0 makes steps ending at about 16.7, 33.3
  // and 40, each running its due timers before the frame.
  do {
    double stepEnd = std::min(i.now() + frameMs, target);
    while (i.runOneTimer(stepEnd)) {
    }
    i.host->moveClockTo(stepEnd);
    frame();
  } while (i.now() < target && !i.exitRequested);
}

// 60 frames a second while something moves; otherwise asleep until the next event or timer, so
// an idle screen draws nothing and takes next to no CPU.
void Engine::run() {
  Impl& i = *impl_;
  if (!i.host->hasWindow()) {
    std::cerr << "engine: run() needs the SDL backend; headless runs are driven by the runner\n";
    return;
  }
  const double frameMs = 1000.0 / 60.0;
  // Set one frame back so that the first frame is due immediately.
  double lastFrame = i.now() - frameMs;
  while (!i.exitRequested) {
    double now = i.now();
    double wake = i.nextTimerDue();
    bool busy = i.animating() || i.dirty || !i.requests.empty();
    {
      std::lock_guard<std::mutex> lock(i.postMutex);
      busy = busy || !i.posted.empty();
    }
    if (busy) wake = std::min(wake, lastFrame + frameMs);
    // Posted calls and probe answers end the wait themselves (Host::wake); the cap only bounds a
    // wake-up that was somehow lost.
    i.host->waitEvents(i, std::clamp(wake - now, 0.0, 10000.0));
    if (i.exitRequested) break;
    now = i.now();
    // While busy, an event that wakes the loop early does not add a frame; the half millisecond
    // forgives a slightly short wait. When idle, any wake-up gets its frame at once.
    if (now - lastFrame >= frameMs - 0.5 || !busy) {
      lastFrame = now;
      frame();
    }
  }
}

}  // namespace engine

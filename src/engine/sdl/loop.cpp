// The SDL backend's event loop: window events, mouse and touch, keys, 60 frames a second, and
// no drawing (and next to no CPU) while nothing changes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <map>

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

}  // namespace

void Engine::run() {
  Impl& i = *impl_;
  if (!i.window) {
    std::cerr << "engine: run() needs the SDL backend; headless runs are driven by the runner\n";
    return;
  }
  const double frameMs = 1000.0 / 60.0;
  std::map<SDL_FingerID, int> fingers;  // SDL finger -> our touch id (1, 2, ...)
  bool mouseDown = false;
  double lastFrame = i.now() - frameMs;
  auto toContent = [&](float px, float py) {
    const Metrics& m = i.metrics;
    return Point{(px - m.offsetX) / m.scale, (py - m.offsetY) / m.scale};
  };
  // Mouse coordinates are in window points; the renderer may have more pixels (high DPI).
  auto mouseToContent = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(i.window, &ww, &wh);
    return toContent((float)x * (float)i.metrics.pixelWidth / (float)std::max(ww, 1),
                     (float)y * (float)i.metrics.pixelHeight / (float)std::max(wh, 1));
  };
  auto handle = [&](const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT: i.exitRequested = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(i.renderer, &w, &h);
          i.applyWindowSize(w, h);
        } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
          i.dirty = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = true;
        {
          Point p = mouseToContent(ev.button.x, ev.button.y);
          injectTouch(TouchPhase::Began, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
        {
          Point p = mouseToContent(ev.motion.x, ev.motion.y);
          injectTouch(TouchPhase::Moved, p.x, p.y, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
        mouseDown = false;
        {
          Point p = mouseToContent(ev.button.x, ev.button.y);
          injectTouch(TouchPhase::Ended, p.x, p.y, 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, already handled
        Point p = toContent(ev.tfinger.x * (float)i.metrics.pixelWidth, ev.tfinger.y * (float)i.metrics.pixelHeight);
        if (ev.type == SDL_FINGERDOWN) {
          int id = 1;
          while (std::any_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == id; })) ++id;
          fingers[ev.tfinger.fingerId] = id;
          injectTouch(TouchPhase::Began, p.x, p.y, id);
        } else {
          auto it = fingers.find(ev.tfinger.fingerId);
          if (it == fingers.end()) break;
          int id = it->second;
          if (ev.type == SDL_FINGERUP) fingers.erase(it);
          injectTouch(ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p.x, p.y, id);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.repeat) break;
        injectKey(keyName(ev.key), ev.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up);
        break;
      default: break;
    }
  };

  while (!i.exitRequested) {
    double now = i.now();
    // Sleep until the next event, the next timer, or the next frame while something moves.
    double wake = i.nextTimerDue();
    bool busy = i.animating() || i.dirty || !i.requests.empty();
    {
      std::lock_guard<std::mutex> lock(i.postMutex);
      busy = busy || !i.posted.empty();
    }
    if (busy) wake = std::min(wake, lastFrame + frameMs);
    double waitMs = std::clamp(wake - now, 0.0, 250.0);
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, (int)std::ceil(waitMs))) {
      handle(ev);
      while (SDL_PollEvent(&ev)) handle(ev);
    }
    if (i.exitRequested) break;
    now = i.now();
    if (now - lastFrame >= frameMs - 0.5 || !busy) {
      lastFrame = now;
      frame();
    }
  }
}

}  // namespace engine

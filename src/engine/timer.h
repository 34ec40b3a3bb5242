#pragma once
// Timers and transitions, both on the engine clock (virtual in headless runs).
#include <functional>
#include <optional>
#include <string>

namespace engine {

class DisplayObject;

struct TimerId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const TimerId&) const = default;
};

struct TimerEvent {
  TimerId id;
  int count = 0;  // 1 on the first firing
};
// A callback may cancel its own timer (or any other) and remove its own scene.
using TimerCallback = std::function<void(const TimerEvent&)>;

// iterations: 1 one-shot, N fires N times, 0 or negative repeats until cancelled.
inline constexpr int kForever = 0;

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutElastic };

// Eased progress for t in [0, 1]: ease(e, 0) == 0, ease(e, 1) == 1. OutElastic overshoots.
float ease(Easing e, float t);

struct TransitionId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
};

// Properties left empty are not animated. The transition ends quietly (no onComplete) when its
// object is removed.
struct TransitionParams {
  double time = 500;  // ms
  double delay = 0;   // ms
  Easing easing = Easing::Linear;
  std::optional<float> x, y, xScale, yScale, alpha;
  std::string tag;
  std::function<void()> onComplete;
};

}  // namespace engine

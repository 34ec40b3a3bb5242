// Scenes, deferred destruction, timers and transitions.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"

using namespace engine;
using enginetest::addScene;
using enginetest::Fixture;

TEST(Scenes, LeaveAndRemoveItselfFromItsOwnTouchHandler) {
  Fixture f;
  std::vector<std::string> log;
  Ref<Rect> kept;
  auto phase = [](ScenePhase p) { return p == ScenePhase::Will ? "will" : "did"; };
  addScene(
      f.eng, "a",
      [&](Scene& s) {
        log.push_back("a create");
        Rect& r = s.view().newRect(320, 480, 200, 200);
        kept = r.ref<Rect>();
        r.onTouch([&, &s = s, &r = r](const TouchEvent& e) {
          if (e.phase != TouchPhase::Ended) return;
          s.engine().gotoScene("b");
          s.engine().removeScene("a");
          r.removeSelf();
          r.setAlpha(0.5f);  // still valid until this handler returns
          log.push_back("handler done " + s.name());
        });
        s.timer(500, [&](const TimerEvent&) { log.push_back("a timer"); });
      },
      [&](Scene&, ScenePhase p) { log.push_back(std::string("a show ") + phase(p)); },
      [&](Scene&, ScenePhase p) { log.push_back(std::string("a hide ") + phase(p)); },
      [&](Scene&) { log.push_back("a destroy"); });
  addScene(
      f.eng, "b", [&](Scene&) { log.push_back("b create"); },
      [&](Scene&, ScenePhase p) { log.push_back(std::string("b show ") + phase(p)); });
  f.eng.gotoScene("a");
  f.runner.tap(320, 480);
  f.runner.wait(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"a create", "a show will", "a show did", "handler done a", "b create",
                                           "a hide will", "b show will", "a hide did", "b show did", "a destroy"}));
  EXPECT_EQ(f.eng.currentSceneName(), "b");
  EXPECT_EQ(f.eng.findScene("a"), nullptr);
  EXPECT_FALSE(kept);
}

TEST(Scenes, SlideEffectRunsOnTheClockAndIgnoresTouches) {
  Fixture f;
  std::vector<std::string> log;
  int touches = 0;
  addScene(f.eng, "a", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).onTouch([&](const TouchEvent&) { ++touches; });
  }, nullptr, [&](Scene& s, ScenePhase p) {
    if (p == ScenePhase::Did) s.engine().removeScene("a");  // removes itself once hidden
  });
  addScene(f.eng, "b", [&](Scene& s) { s.view().newRect(320, 480, 640, 960); },
           [&](Scene&, ScenePhase p) { log.push_back(p == ScenePhase::Did ? "b did" : "b will"); });
  f.eng.gotoScene("a");
  f.eng.gotoScene("b", {SceneEffect::SlideLeft, 400});
  EXPECT_EQ(log, (std::vector<std::string>{"b will"}));
  f.runner.wait(200);
  EXPECT_TRUE(f.eng.sceneTransitionRunning());
  EXPECT_GT(f.eng.currentScene()->view().x(), 0);
  f.runner.tap(10, 10);
  EXPECT_EQ(touches, 0);
  EXPECT_NE(f.eng.findScene("a"), nullptr);
  f.runner.wait(250);
  EXPECT_EQ(log, (std::vector<std::string>{"b will", "b did"}));
  EXPECT_EQ(f.eng.currentScene()->view().x(), 0);
  EXPECT_EQ(f.eng.findScene("a"), nullptr);
}

TEST(Scenes, GoingToTheCurrentSceneBuildsItAnew) {
  Fixture f;
  int creates = 0, destroys = 0;
  addScene(f.eng, "game", [&](Scene&) { ++creates; }, nullptr, nullptr, [&](Scene&) { ++destroys; });
  f.eng.gotoScene("game");
  f.eng.gotoScene("game");
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(f.eng.currentSceneName(), "game");
}

TEST(Timers, FireOnTimeCancelFromTheirOwnCallbackAndDieWithTheirScene) {
  Fixture f;
  int oneShot = 0, repeats = 0, sceneOwned = 0, global = 0;
  TimerId rep;
  rep = f.eng.timer(100, [&](const TimerEvent& e) {
    ++repeats;
    if (e.count == 3) {
      EXPECT_TRUE(f.eng.cancelTimer(rep));
    }
  }, kForever);
  f.eng.timer(1000, [&](const TimerEvent&) { ++oneShot; });
  addScene(f.eng, "s", [&](Scene& s) {
    s.timer(300, [&](const TimerEvent&) { ++sceneOwned; }, kForever);
    // A callback that outlives its scene holds values only.
    s.engine().timer(1500, [&global](const TimerEvent&) { ++global; });
    s.timer(10, [&s](const TimerEvent& e) { EXPECT_FALSE(s.cancelTimer(e.id)); });  // already done
  });
  f.eng.gotoScene("s");
  f.runner.wait(999);
  EXPECT_EQ(oneShot, 0);
  f.runner.wait(1);
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(sceneOwned, 3);  // 300, 600, 900
  f.eng.removeScene("s");
  f.runner.wait(2000);
  EXPECT_EQ(sceneOwned, 3);
  EXPECT_EQ(global, 1);
  EXPECT_EQ(oneShot, 1);
  EXPECT_EQ(repeats, 3);
}

TEST(Transitions, ElasticEaseOutValues) {
  EXPECT_FLOAT_EQ(ease(Easing::OutElastic, 0), 0);
  EXPECT_FLOAT_EQ(ease(Easing::OutElastic, 1), 1);
  EXPECT_NEAR(ease(Easing::OutElastic, 0.075f), 1, 1e-5);                    // crosses 1 first here
  EXPECT_NEAR(ease(Easing::OutElastic, 0.15f), 1 + std::pow(2, -1.5), 1e-5);  // first, biggest overshoot
  EXPECT_NEAR(ease(Easing::OutElastic, 0.3f), 1 - std::pow(2, -3), 1e-5);     // then undershoot
  float peak = 0;
  for (int k = 0; k <= 1000; ++k) peak = std::max(peak, ease(Easing::OutElastic, k / 1000.0f));
  EXPECT_GT(peak, 1.35f);  // overshoots by about a third, once
  EXPECT_LT(peak, 1.38f);
}

TEST(Transitions, ScaleOverTimeCancelByTagAndEndQuietlyWithTheirObject) {
  Fixture f;
  Rect* a = nullptr;
  Rect* b = nullptr;
  int completed = 0;
  addScene(f.eng, "s", [&](Scene& s) {
    a = &s.view().newRect(100, 100, 50, 50);
    b = &s.view().newRect(300, 100, 50, 50);
  });
  f.eng.gotoScene("s");
  a->setScale(0.5f);
  TransitionParams p;
  p.time = 1000;
  p.easing = Easing::OutElastic;
  p.xScale = p.yScale = 1.0f;
  p.onComplete = [&] { ++completed; };
  f.eng.currentScene()->transitionTo(*a, p);
  p.tag = "transTag";
  f.eng.transitionTo(*b, p);
  f.runner.wait(150);
  EXPECT_NEAR(a->xScale(), 0.5f + 0.5f * ease(Easing::OutElastic, 0.15f), 0.01f);
  EXPECT_EQ(f.eng.cancelTransitions("transTag"), 1);
  float bScale = b->xScale();
  f.runner.wait(1000);
  EXPECT_FLOAT_EQ(a->xScale(), 1);
  EXPECT_FLOAT_EQ(b->xScale(), bScale);
  EXPECT_EQ(completed, 1);
  // A running transition whose object goes away ends without its completion.
  f.eng.transitionTo(*b, p);
  b->removeSelf();
  f.runner.wait(1200);
  EXPECT_EQ(completed, 1);
}

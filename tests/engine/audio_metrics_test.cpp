// Audio channels, letterbox metrics and the JSON helper.
#include <gtest/gtest.h>

#include "support.h"

using namespace engine;
using enginetest::Fixture;

TEST(Audio, AnyFreeChannelIsTheLowestFreeFromTwoAndNeverOne) {
  Fixture f;
  enginetest::writeWav(f.dir.path, "sounds/click.wav", 300);
  Audio& a = f.eng.audio();
  Sound s = a.loadSound("sounds/click.wav");
  ASSERT_TRUE(s);
  EXPECT_EQ(a.loadSound("sounds/click.wav"), s);  // cached for the run
  EXPECT_EQ(a.play(s), 2);
  EXPECT_EQ(a.play(s), 3);
  EXPECT_EQ(a.play(s, {1, -1}), 1);  // explicit use of the reserved channel
  a.stop(2);
  EXPECT_EQ(a.play(s), 2);
  for (int c = 4; c <= 8; ++c) EXPECT_EQ(a.play(s), c);
  EXPECT_EQ(a.findFreeChannel(), 0);
  EXPECT_EQ(a.play(s), 0);  // all busy: nothing plays, channel 1 is not taken
  a.pause(5);
  EXPECT_TRUE(a.isChannelPaused(5));
  f.runner.wait(1500);  // every one-shot sound has ended, the looping music has not
  EXPECT_TRUE(a.isChannelActive(1));
  EXPECT_TRUE(a.isChannelActive(5));  // paused still counts as busy
  EXPECT_FALSE(a.isChannelActive(2));
  EXPECT_EQ(a.findFreeChannel(), 2);
  a.resume(5);
  EXPECT_TRUE(a.isChannelPlaying(5));
  // The restart idiom leaves one sound on the channel.
  EXPECT_EQ(a.restart(s, 5), 5);
  a.setVolume(0, 6);
  EXPECT_FLOAT_EQ(a.volume(6), 0);
  a.reserveChannels(0);
  a.stop(0);
  EXPECT_EQ(a.findFreeChannel(), 1);
  EXPECT_EQ(a.play(a.loadSound("sounds/missing.mp3")), 0);
}

TEST(Metrics, LetterboxForTallWideAndExactWindows) {
  struct Case {
    int w, h;
    float scale, left, top, right, bottom;
  };
  for (Case c : {Case{640, 960, 1, 0, 0, 640, 960}, Case{640, 1136, 1, 0, -88, 640, 1048},
                 Case{1280, 960, 1, -320, 0, 960, 960}, Case{1080, 1920, 1.6875f, 0, -88.8889f, 640, 1048.8889f},
                 Case{320, 480, 0.5f, 0, 0, 640, 960}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Metrics m = computeLetterbox(c.w, c.h);
    EXPECT_NEAR(m.scale, c.scale, 1e-4);
    EXPECT_NEAR(m.left, c.left, 1e-3);
    EXPECT_NEAR(m.top, c.top, 1e-3);
    EXPECT_NEAR(m.right, c.right, 1e-3);
    EXPECT_NEAR(m.right, 640 - m.left, 1e-3);
    EXPECT_NEAR(m.bottom, c.bottom, 1e-3);
    EXPECT_NEAR(m.actualWidth, c.w / c.scale, 1e-2);
    EXPECT_NEAR(m.actualHeight, c.h / c.scale, 1e-2);
  }
}

TEST(Json, NeverThrowsOnBadInput) {
  EXPECT_FALSE(json::decode("{\"a\": 1"));
  EXPECT_FALSE(json::decode(""));
  EXPECT_FALSE(json::decodeObject("[1, 2]"));
  auto o = json::decodeObject(R"({"epipeda1": 12, "epipeda2": "7", "epipeda3": "x", "epipeda4": 2.5})");
  ASSERT_TRUE(o);
  EXPECT_EQ(json::getInt(*o, "epipeda1", 0), 12);
  EXPECT_EQ(json::getInt(*o, "epipeda2", 0), 7);
  EXPECT_EQ(json::getInt(*o, "epipeda3", -1), -1);
  EXPECT_EQ(json::getInt(*o, "epipeda4", -1), -1);
  EXPECT_EQ(json::getInt(*o, "missing", -1), -1);
  EXPECT_EQ(json::encode(nlohmann::json{{"t", std::string("\xff")}}), "{\"t\":\"\xEF\xBF\xBD\"}");
}

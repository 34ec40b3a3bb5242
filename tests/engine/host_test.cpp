// What the headless host gives the engine: a virtual clock, a frame that survives a resize,
// recorded addresses and audio channels timed by their sounds.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/shared_library.h"
#include "support.h"

using namespace engine;
using enginetest::addScene;
using enginetest::Fixture;
using enginetest::Pixels;

TEST(Host, VirtualClockStandsStillAndTimersSeeTheirOwnDueTime) {
  Fixture f;
  double start = f.eng.now();
  f.eng.frame();
  f.eng.frame();
  EXPECT_EQ(f.eng.now(), start);  // frames alone do not move a virtual clock
  std::vector<double> seen;
  f.eng.timer(5, [&](const TimerEvent&) { seen.push_back(f.eng.now()); }, 3);
  f.runner.wait(100);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[0], start + 5);
  EXPECT_DOUBLE_EQ(seen[2], start + 15);
  EXPECT_DOUBLE_EQ(f.eng.now(), start + 100);
  f.eng.run();  // no window: returns at once instead of waiting for events
  EXPECT_FALSE(f.eng.exitRequested());
}

TEST(Host, ResizedFrameRedrawsImagesAndTextsMadeBeforeIt) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/blue.png", 20, 20, 0x0000ffff);
  addScene(f.eng, "s", [](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newImage("images/blue.png", 100, 100).setPosition(100, 100);
    TextOptions t;
    t.text = "ΑΒΓ";
    t.fontSize = 80;
    t.x = 320;
    t.y = 700;
    t.color = {0, 0, 0, 1};
    s.view().newText(t);
  });
  f.eng.gotoScene("s");
  ASSERT_TRUE(f.runner.shot(f.dir.path / "before.png"));  // textures made on the first frame
  f.eng.resize(320, 480);  // half size: the content is scaled by 0.5
  EXPECT_EQ(f.eng.metrics().pixelWidth, 320);
  EXPECT_FLOAT_EQ(f.eng.metrics().scale, 0.5f);
  auto png = f.dir.path / "after.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  ASSERT_NE(px.s, nullptr);
  EXPECT_EQ(px.s->w, 320);
  EXPECT_EQ(px.s->h, 480);
  EXPECT_EQ(px.at(50, 50).b, 255);  // the image, from a texture of the new renderer
  EXPECT_EQ(px.at(50, 50).r, 0);
  auto text = f.runner.findText("ΑΒΓ");
  ASSERT_TRUE(text);
  int dark = px.dark((int)(text->x - text->width / 2) / 2, (int)(text->y - text->height / 2) / 2,
                     (int)(text->x + text->width / 2) / 2, (int)(text->y + text->height / 2) / 2);
  EXPECT_GT(dark, 100);  // the text's glyphs, drawn again
}

TEST(Host, OnlyWebAddressesAreOpenedAndEachIsRecorded) {
  Fixture f;
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://example.org/privacy", true}, {"HTTP://example.org", true},
      {"file:///etc/passwd", false},         {"javascript:alert(1)", false},
      {"https://exa mple.org", false},       {"https://example.org/\n", false},
      {"", false},
  };
  std::vector<std::string> opened;
  for (auto& c : cases) {
    EXPECT_EQ(f.eng.openURL(c.url), c.opens) << c.url;
    if (c.opens) opened.push_back(c.url);
  }
  EXPECT_EQ(f.eng.openedURLs(), opened);
}

TEST(Host, ChannelsEndWhenTheirSoundHasPlayedOnTheClock) {
  Fixture f;
  enginetest::writeWav(f.dir.path, "sounds/short.wav", 300);
  Audio& a = f.eng.audio();
  Sound s = a.loadSound("sounds/short.wav");
  ASSERT_TRUE(s);
  int once = a.play(s), twice = a.play(s, {0, 1});
  f.runner.wait(280);
  EXPECT_TRUE(a.isChannelPlaying(once));
  f.runner.wait(40);
  EXPECT_FALSE(a.isChannelActive(once));  // its own length, not a guess
  EXPECT_TRUE(a.isChannelActive(twice));
  a.pause(twice);  // about 280 ms left
  f.runner.wait(1000);
  EXPECT_TRUE(a.isChannelPaused(twice));
  a.resume(twice);
  f.runner.wait(260);
  EXPECT_TRUE(a.isChannelPlaying(twice));
  f.runner.wait(40);
  EXPECT_FALSE(a.isChannelActive(twice));

  // An MP3's length comes from its frames, with no device to decode it (half a second of sound and
  // the encoder's lead-in and padding: 22 frames, 575 ms).
  std::filesystem::copy_file(QUORVIK_ENGINE_TEST_DATA "/half.mp3", f.dir.path / "sounds/half.mp3");
  int mp3 = a.play(a.loadSound("sounds/half.mp3"));
  f.runner.wait(480);
  EXPECT_TRUE(a.isChannelPlaying(mp3));
  f.runner.wait(120);
  EXPECT_FALSE(a.isChannelActive(mp3));

  // A file that is not a sound still takes a channel for a while in a run without a device.
  std::ofstream(f.dir.path / "sounds/bad.wav") << "not a sound";
  Sound bad = a.loadSound("sounds/bad.wav");
  ASSERT_TRUE(bad);
  int c = a.play(bad);
  EXPECT_GT(c, 0);
  f.runner.wait(900);
  EXPECT_TRUE(a.isChannelActive(c));
  f.runner.wait(200);
  EXPECT_FALSE(a.isChannelActive(c));
}

// The window loop sleeps while nothing moves; a call posted from another thread, or a probe's
// answer, ends that sleep at once rather than at the loop's next look (seconds away).
TEST(Host, PostedCallsAndProbeAnswersWakeASleepingWindowLoop) {
  enginetest::TempDir dir;
  EngineConfig cfg;
  cfg.assetRoot = dir.path;
  cfg.windowWidth = 64;
  cfg.windowHeight = 96;
  Engine e(cfg);  // a window on SDL's dummy video driver
  bool probed = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    e.post([&] {
      e.probeTcp("127.0.0.1", 1, 500, [&](bool) {  // refused at once
        probed = true;
        e.exit();
      });
    });
  });
  auto t0 = std::chrono::steady_clock::now();
  e.run();
  poster.join();
  EXPECT_TRUE(probed);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

// A window opens the audio device only once its first frame is up. The channels carry on across
// the hand-over: the music started before plays on the device, a one-shot sound started before
// stays silent but busy, sounds loaded before or after play on the device. When the device does
// not open, the silent channels stay and SDL's audio is shut down.
TEST(Host, AudioDeviceTakesOverTheChannelsAfterTheFirstFrame) {
  struct Case {
    const char* driver;
    bool opens;
  };
  std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  for (Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    enginetest::TempDir dir;
    for (const char* s : {"sounds/music.wav", "sounds/early.wav", "sounds/late.wav"})
      enginetest::writeWav(dir.path, s, 3000);
    EngineConfig cfg;
    cfg.assetRoot = dir.path;
    cfg.windowWidth = 64;
    cfg.windowHeight = 96;
    Engine e(cfg);
    Audio& a = e.audio();
    Sound music = a.loadSound("sounds/music.wav"), early = a.loadSound("sounds/early.wav");
    ASSERT_TRUE(music && early);
    ASSERT_EQ(a.play(music, {1, -1}), 1);
    int silent = a.play(early);
    ASSERT_EQ(silent, 2);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // nothing opened before the first frame
    bool checked = false;
    e.post([&] {  // in the first frame
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
      e.post([&] {  // in the next turn, after the hand-over
        checked = true;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.opens);
        EXPECT_TRUE(a.isChannelPlaying(1));
        EXPECT_TRUE(a.isChannelPlaying(silent));
        EXPECT_EQ(a.findFreeChannel(), 3);
        int again = a.play(early), late = a.play(a.loadSound("sounds/late.wav"));
        EXPECT_EQ(again, 3);
        EXPECT_EQ(late, 4);
        EXPECT_TRUE(a.isChannelPlaying(again));
        EXPECT_TRUE(a.isChannelPlaying(late));
        if (c.opens) {  // what the device itself plays
          platform::SharedLibrary mixer("libSDL2_mixer-2.0.so.0");
          int (*playing)(int) = nullptr;
          mixer.bind(playing, "Mix_Playing");
          ASSERT_TRUE(playing) << mixer.error();
          EXPECT_TRUE(playing(1));  // the music, from its start
          EXPECT_FALSE(playing(silent));
          EXPECT_TRUE(playing(again));
          EXPECT_TRUE(playing(late));
        }
        a.stop(silent);
        EXPECT_EQ(a.findFreeChannel(), 2);
        a.pause(1);
        EXPECT_TRUE(a.isChannelPaused(1));
        a.resume(1);
        EXPECT_TRUE(a.isChannelPlaying(1));
        e.exit();
      });
    });
    e.run();
    EXPECT_TRUE(checked);
  }
  if (before.empty())
    unsetenv("SDL_AUDIODRIVER");
  else
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
}

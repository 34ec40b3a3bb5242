// The headless runner: frames, the dump, alerts, keys and scripts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support.h"

using namespace engine;
using enginetest::addScene;
using enginetest::Fixture;
using enginetest::Pixels;

TEST(Headless, ShotShowsARectangleAndAGreekText) {
  Fixture f;
  addScene(f.eng, "s", [](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newRect(150, 150, 200, 100).setFillColor(1, 0, 0);
    TextOptions t;
    t.text = "Καλημέρα κόσμε";
    t.fontSize = 48;
    t.x = 320;
    t.y = 600;
    t.color = {0, 0, 0, 1};
    s.view().newText(t);
    s.view().newImage("images/none.png", 50, 50).setPosition(500, 100);  // missing: draws nothing
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "frame.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  ASSERT_NE(px.s, nullptr);
  EXPECT_EQ(px.s->w, 640);
  EXPECT_EQ(px.s->h, 960);
  SDL_Color red = px.at(150, 150), white = px.at(20, 20), edge = px.at(255, 150);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(white.g, 255);
  EXPECT_EQ(edge.g, 255);  // just right of the rectangle
  auto text = f.runner.findText("Καλημέρα κόσμε");
  ASSERT_TRUE(text);
  EXPECT_GT(text->width, 250);
  EXPECT_LT(text->width, 500);
  int inside = px.dark((int)(text->x - text->width / 2), (int)(text->y - text->height / 2),
                       (int)(text->x + text->width / 2), (int)(text->y + text->height / 2));
  EXPECT_GT(inside, 500);  // glyphs drawn
  EXPECT_EQ(px.dark(0, 700, 640, 960), 0);
}

// Font files from the asset folder, one of them at two sizes; a file that is not a font falls
// back to DejaVu Sans with a message, never a crash or a missing text.
TEST(Headless, FontsFromTheAssetFolderAndABrokenOneFallsBack) {
  Fixture f;
  std::filesystem::create_directories(f.dir.path / "fonts");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", f.dir.path / "fonts/Own.ttf");
  std::ofstream(f.dir.path / "fonts/Broken.ttf") << "not a font";
  struct Case {
    const char* text;
    const char* font;
    int size;
  };
  const Case cases[] = {{"small", "fonts/Own", 30}, {"large", "fonts/Own", 60}, {"broken", "fonts/Broken", 30}};
  testing::internal::CaptureStderr();
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    float y = 100;
    for (const Case& c : cases) {
      TextOptions t;
      t.text = c.text;
      t.font = c.font;
      t.fontSize = c.size;
      t.x = 320;
      t.y = y += 150;
      t.color = {0, 0, 0, 1};
      s.view().newText(t);
    }
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "frame.png";
  ASSERT_TRUE(f.runner.shot(png));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot open font"), std::string::npos) << err;
  EXPECT_NE(err.find("Broken.ttf"), std::string::npos) << err;
  EXPECT_EQ(err.find("Own.ttf"), std::string::npos) << err;  // opened from its file at both sizes
  Pixels px(png);
  ASSERT_NE(px.s, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = f.runner.findText(c.text);
    ASSERT_TRUE(t);
    EXPECT_GT(px.dark((int)(t->x - t->width / 2), (int)(t->y - t->height / 2), (int)(t->x + t->width / 2),
                      (int)(t->y + t->height / 2)),
              50);
  }
  auto small = f.runner.findText("small"), large = f.runner.findText("large");
  EXPECT_NEAR(large->height / small->height, 2, 0.2);
}

TEST(Headless, LetterboxedFrameDrawsBeyondTheContentArea) {
  Fixture f(640, 1136);
  addScene(f.eng, "s", [](Scene& s) {
    const Metrics& m = s.engine().metrics();
    s.view().newRect(320, (m.top + m.bottom) / 2, m.actualWidth, m.actualHeight).setFillColor(0, 0, 1);
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "tall.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  EXPECT_EQ(px.s->h, 1136);
  EXPECT_EQ(px.at(5, 2).b, 255);     // the top margin is drawn into
  EXPECT_EQ(px.at(5, 1133).b, 255);  // and the bottom one
}

TEST(Headless, DumpGivesScreenGeometryAfterGroupsAndScroll) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/heart.png", 32, 16, 0xff0000ff);
  addScene(f.eng, "s", [](Scene& s) {
    Group& g = s.view().newGroup();
    g.setPosition(100, 50);
    g.setScale(2);
    g.setAlpha(0.5f);
    Image& im = g.newImage("images/heart.png");  // natural size 32 x 16
    im.setPosition(10, 20);
    im.setAlpha(0.5f);
    im.setScale(-1, 1);  // mirrored: same box
    ScrollViewOptions so;
    so.x = 320;
    so.y = 700;
    so.width = 200;
    so.height = 100;
    auto& sv = s.view().newScrollView(so);
    TextOptions t;
    t.text = "row";
    t.x = 100;
    t.y = 150;
    sv.content().newText(t);
    sv.scrollToY(-40);
  });
  f.eng.gotoScene("s");
  auto im = f.runner.findImage("images/heart.png");
  ASSERT_TRUE(im);
  EXPECT_FLOAT_EQ(im->x, 120);
  EXPECT_FLOAT_EQ(im->y, 90);
  EXPECT_FLOAT_EQ(im->width, 64);
  EXPECT_FLOAT_EQ(im->height, 32);
  EXPECT_FLOAT_EQ(im->alpha, 0.25f);
  auto row = f.runner.findText("row");
  ASSERT_TRUE(row);
  EXPECT_FLOAT_EQ(row->x, 320);
  EXPECT_FLOAT_EQ(row->y, 650 + 150 - 40);  // view top 650, content y 150, scrolled 40
  auto dumpFile = f.dir.path / "d.json";
  ASSERT_TRUE(f.runner.dump(dumpFile));
  EXPECT_GT(std::filesystem::file_size(dumpFile), 50u);
}

// While it lives, files cannot grow beyond `bytes`: writes fail as on a full disk (SIGXFSZ is
// ignored so that the write returns its error instead of ending the test).
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

TEST(Headless, ShotAndDumpOnAFullDiskFailAndKeepTheFileBefore) {
  Fixture f;
  addScene(f.eng, "s", [](Scene& s) {
    for (int k = 0; k < 4; ++k) s.view().newRect(100 + 120 * k, 300, 100, 100).setFillColor(k / 4.0f, 0.5f, 0);
  });
  f.eng.gotoScene("s");
  const auto folder = f.dir.path / "out";
  std::filesystem::create_directories(folder);
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (std::string c : {"shot", "dump"}) {
    const auto file = folder / (c + ".out");
    std::ofstream(file) << "before";
    std::string err;
    {
      FileSizeLimit full(200);
      EXPECT_FALSE(f.runner.command(c + " " + file.string(), err)) << c;
    }
    EXPECT_NE(err.find("cannot write " + file.string() + ": "), std::string::npos) << err;
    EXPECT_EQ(read(file), "before") << c;
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), c == "shot" ? 1 : 2) << c;
    ASSERT_TRUE(f.runner.command(c + " " + file.string(), err)) << err;
    EXPECT_GT(read(file).size(), 200u) << c;
  }
  // A folder or a device in the way is refused, never replaced.
  std::string err;
  EXPECT_FALSE(f.runner.command("dump " + folder.string(), err));
  EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(Headless, BackKeyAlertIsDrawnAnsweredAndLeavesTheLoopRunning) {
  Fixture f;
  int answer = -1, ticks = 0;
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).onTouch([&](const TouchEvent&) { FAIL() << "under the alert"; });
    s.timer(100, [&](const TimerEvent&) { ++ticks; }, kForever);
  });
  f.eng.setKeyHandler([&](const KeyEvent& k) {
    if (k.keyName == "back" && k.phase == KeyPhase::Up)
      f.eng.showAlert({"Exit", "Are you sure?", {"Yes", "No"}, [&](int b) { answer = b; }});
    return !(k.keyName == "volumeUp" || k.keyName == "volumeDown") || k.phase == KeyPhase::Up;
  });
  f.eng.gotoScene("s");
  f.runner.key("back");
  ASSERT_TRUE(f.eng.alertOpen());
  f.runner.wait(1000);
  EXPECT_EQ(ticks, 10);  // the loop goes on under the alert
  auto no = f.runner.findText("No");
  ASSERT_TRUE(no);
  auto png = f.dir.path / "alert.png";
  ASSERT_TRUE(f.runner.shot(png));
  f.runner.tap(no->x, no->y);
  EXPECT_EQ(answer, 2);
  EXPECT_FALSE(f.eng.alertOpen());
  EXPECT_FALSE(f.eng.exitRequested());
  std::string err;
  f.runner.key("back");
  // Numbers that are no button, some far beyond int's range, leave the alert open.
  for (const char* bad : {"alert 0", "alert 3", "alert 1.5", "alert 1e300", "alert -1e300"}) {
    EXPECT_FALSE(f.runner.command(bad, err)) << bad;
    EXPECT_NE(err.find("buttons 1 to 2"), std::string::npos) << bad << ": " << err;
    EXPECT_TRUE(f.eng.alertOpen()) << bad;
  }
  EXPECT_TRUE(f.runner.command("alert 1", err)) << err;
  EXPECT_EQ(answer, 1);
}

TEST(Headless, AlertDimmingCoversTheWholeWindowAfterAResize) {
  Fixture f;
  addScene(f.eng, "s", [](Scene& s) { s.view().newRect(320, 480, 640, 960); });
  f.eng.gotoScene("s");
  f.eng.showAlert({"Exit", "Are you sure?", {"Yes", "No"}, nullptr});
  for (auto [w, h] : {std::pair{450, 975}, std::pair{1600, 900}}) {
    f.eng.resize(w, h);
    const Metrics& m = f.eng.metrics();
    bool covered = false;
    for (auto& o : f.runner.objects())
      covered = covered || (o.type == "rect" && o.width >= m.actualWidth - 0.5f &&
                            o.height >= m.actualHeight - 0.5f);
    EXPECT_TRUE(covered) << w << "x" << h;
    EXPECT_TRUE(f.runner.findText("No")) << w << "x" << h;
  }
}

TEST(Headless, ScriptRunsCommandsAndStopsOnABadOne) {
  Fixture f;
  int taps = 0;
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 100, 100).onTouch([&](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended) ++taps;
    });
  });
  f.eng.gotoScene("s");
  auto shot = (f.dir.path / "s.png").string();
  std::istringstream ok("# comment\n\nwait 20\ntap 320 480\ndrag 320 480 330 490 50\nshot " + shot + "\n");
  std::ostringstream err;
  EXPECT_EQ(f.runner.runScript(ok, err), 0) << err.str();
  EXPECT_EQ(taps, 2);
  EXPECT_TRUE(std::filesystem::exists(shot));
  struct Bad {
    const char* line;
    const char* message;
  };
  const std::string tooLong = "# " + std::string(kMaxScriptLine, 'x');
  for (Bad b : {Bad{"jump 1", "unknown command"}, Bad{"tap 1", "usage: tap X Y"}, Bad{"wait soon", "not a number"},
                Bad{"alert 1", "no alert is open"}, Bad{"wait -5", "wait needs a time from 0 to 14400000 ms"},
                // Times beyond a few hours would run for minutes or, once the clock stops moving, forever.
                Bad{"wait 1e12", "wait needs a time from 0 to"}, Bad{"wait 1e17", "wait needs a time from 0 to"},
                Bad{"drag 0 0 1 1 1e17", "drag needs a time from 0 to"}, Bad{"drag 0 0 1 1 -1", "drag needs a time"},
                Bad{"tap 1e300 0", "tap needs points within"}, Bad{"drag 0 0 0 -1e39 10", "drag needs points"},
                Bad{tooLong.c_str(), "longer than 4096 bytes"}}) {
    std::istringstream in(std::string("wait 1\n") + b.line + "\n");
    std::ostringstream e;
    EXPECT_NE(f.runner.runScript(in, e), 0) << b.line;
    EXPECT_NE(e.str().find("line 2"), std::string::npos) << e.str();
    EXPECT_NE(e.str().find(b.message), std::string::npos) << e.str();
  }
  // An unhandled back key ends the app, and with it the script.
  std::istringstream quit("key back\ntap 320 480\n");
  EXPECT_EQ(f.runner.runScript(quit, err), 0);
  EXPECT_TRUE(f.eng.exitRequested());
  EXPECT_EQ(taps, 2);
}

// Touches, timers and dumps go without drawing; only a shot renders, so a long bot run is cheap.
TEST(Headless, DrawsAFrameOnlyForAShot) {
  Fixture f;
  addScene(f.eng, "s", [](Scene& s) {
    auto& r = s.view().newRect(320, 480, 200, 200);
    r.setFillColor(1, 0, 0);
    r.onTouch([&r](const TouchEvent&) { r.setFillColor(0, 1, 0); });
  });
  f.eng.gotoScene("s");
  f.runner.wait(500);
  f.runner.tap(320, 480);
  ASSERT_FALSE(f.runner.objects().empty());
  EXPECT_EQ(f.eng.framesRendered(), 0);
  ASSERT_TRUE(f.runner.shot(f.dir.path / "frame.png"));
  EXPECT_EQ(f.eng.framesRendered(), 1);
  f.runner.wait(100);
  EXPECT_EQ(f.eng.framesRendered(), 1);
}

TEST(Headless, OpaqueImagesAreCopiedPlainlyAndStillFade) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/red.png", 100, 100, 0xff0000ff);
  addScene(f.eng, "s", [](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newImage("images/red.png", 100, 100).setPosition(100, 100);
    s.view().newImage("images/red.png", 100, 100).setPosition(300, 100);
    s.view().newImage("images/red.png", 200, 200).setPosition(500, 300);  // a scaled copy
    s.view().child(2).setAlpha(0.5f);
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "frame.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  struct Case { int x, y, g; } cases[] = {{100, 100, 0}, {300, 100, 128}, {500, 300, 0}};
  for (auto c : cases) {
    SDL_Color p = px.at(c.x, c.y);
    EXPECT_EQ(p.r, 255) << c.x;
    EXPECT_NEAR(p.g, c.g, 2) << c.x;  // half faded over white: pink
  }
}

TEST(Headless, FaintFillsDrawNothingButTakeTouchesAndKeepTheirAlpha) {
  Fixture f;
  int touched = 0;
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newRect(100, 100, 100, 100).setFillColor(0, 0, 0, 0.02f);
    s.view().newRect(300, 100, 100, 100).setFillColor(0, 0, 0, 0.03f);
    auto& faded = s.view().newRoundedRect(500, 100, 100, 100, 10);
    faded.setFillColor(0, 0, 0);
    faded.setAlpha(0.02f);
    s.view().child(1).onTouch([&](const TouchEvent& e) {
      if (e.phase == TouchPhase::Ended) ++touched;
    });
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "frame.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  EXPECT_EQ(px.at(100, 100).g, 255);
  EXPECT_LT(px.at(300, 100).g, 255);  // just above the line: drawn
  EXPECT_EQ(px.at(500, 100).g, 255);
  f.runner.tap(100, 100);
  EXPECT_EQ(touched, 1);
  auto objects = f.runner.objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_NEAR(objects[3].alpha, 0.02f, 1e-4);
}

TEST(Headless, ImagesAreReadAgainOnceNoLiveSceneShowsThem) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/p.png", 40, 40, 0xff0000ff);
  for (const char* name : {"a", "b", "d"})
    addScene(f.eng, name, [](Scene& s) { s.view().newImage("images/p.png", 40, 40).setPosition(50, 50); });
  addScene(f.eng, "c", [](Scene& s) { s.view().newRect(50, 50, 40, 40).setFillColor(0, 1, 0); });
  auto redAt = [&](const char* shot) {
    auto png = f.dir.path / shot;
    EXPECT_TRUE(f.runner.shot(png));
    return Pixels(png).at(50, 50).r;
  };
  f.eng.gotoScene("a");
  f.runner.wait(10);
  EXPECT_EQ(redAt("a.png"), 255);
  enginetest::writePng(f.dir.path, "images/p.png", 40, 40, 0x0000ffff);  // now blue
  f.eng.gotoScene("b");
  f.runner.wait(10);
  EXPECT_EQ(redAt("b.png"), 255);  // scene a is alive and shows it: still the copy read first
  f.eng.gotoScene("c");
  f.eng.removeScene("a");
  f.eng.removeScene("b");
  f.runner.wait(10);
  f.eng.gotoScene("d");
  f.runner.wait(10);
  EXPECT_EQ(redAt("d.png"), 0);  // released with a and b, read again
}

TEST(Headless, ShapesDrawnAgainAfterTheirSizeChangesFollowIt) {
  Fixture f;
  Rect* rounded = nullptr;
  Circle* ring = nullptr;
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    rounded = &s.view().newRoundedRect(150, 150, 100, 100, 20);
    rounded->setFillColor(0, 0, 0);
    ring = &s.view().newCircle(450, 150, 40);
    ring->setFillColor(0, 0, 0);
  });
  f.eng.gotoScene("s");
  auto shot = [&](const char* name) {
    auto png = f.dir.path / name;
    EXPECT_TRUE(f.runner.shot(png));
    return png;
  };
  {
    Pixels px(shot("before.png"));
    EXPECT_EQ(px.at(150, 220).g, 255);  // below the 100-point square
    EXPECT_EQ(px.at(450, 210).g, 255);
  }
  rounded->setSize(100, 200);
  ring->setStrokeColor(0, 0, 0);
  ring->setStrokeWidth(60);  // reaches 70 points out
  Pixels px(shot("after.png"));
  EXPECT_EQ(px.at(150, 220).g, 0);
  EXPECT_EQ(px.at(450, 210).g, 0);
}

// Faded and coloured textures and translucent fills are drawn from a copy with the colour baked
// in once they show again: every frame must look like the first.
TEST(Headless, FadedPicturesTextsAndFillsLookTheSameEveryFrame) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/red.png", 100, 100, 0xff0000ff);
  Text* word = nullptr;
  addScene(f.eng, "s", [&](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newRect(100, 100, 100, 100).setFillColor(0, 0, 1, 0.5f);
    s.view().newImage("images/red.png", 100, 100).setPosition(300, 100);
    s.view().child(2).setAlpha(0.3f);
    auto& sprite = s.view().newGroup();  // faded through its parent, and mirrored
    sprite.newImage("images/red.png", 100, 100).setPosition(500, 100);
    sprite.setAlpha(0.6f);
    sprite.setScale(-1, 1);
    sprite.setPosition(1000, 0);
    TextOptions t;
    t.text = "I";
    t.fontSize = 60;
    t.x = 320;
    t.y = 400;
    t.color = {0, 0, 0, 0.9f};
    word = &s.view().newText(t);
  });
  f.eng.gotoScene("s");
  struct Probe { int x, y; SDL_Color want; } probes[] = {
      {100, 100, {127, 127, 255, 255}}, {300, 100, {255, 178, 178, 255}}, {500, 100, {255, 102, 102, 255}}};
  int firstDark = 0;
  for (int frame = 0; frame < 5; ++frame) {
    if (frame == 3) word->setText("WWWW");  // a new texture: its baked copy must not be the old one
    auto png = f.dir.path / ("frame" + std::to_string(frame) + ".png");
    ASSERT_TRUE(f.runner.shot(png));
    Pixels px(png);
    for (auto p : probes) {
      SDL_Color c = px.at(p.x, p.y);
      EXPECT_NEAR(c.r, p.want.r, 2) << frame << " at " << p.x;
      EXPECT_NEAR(c.g, p.want.g, 2) << frame << " at " << p.x;
      EXPECT_NEAR(c.b, p.want.b, 2) << frame << " at " << p.x;
    }
    int dark = px.dark(0, 330, 640, 470);
    if (frame == 0) firstDark = dark;
    if (frame > 0 && frame < 3) {
      EXPECT_NEAR(dark, firstDark, firstDark / 50 + 2) << frame;
    } else if (frame >= 3) {
      EXPECT_GT(dark, 3 * firstDark) << frame;
    }
  }
}

// A picture over the whole frame lets the painter skip what is under it and the clear: only when
// nothing under it can show.
TEST(Headless, WhatIsUnderAWholeFramePictureShowsWhereverThePictureLetsIt) {
  struct Case {
    const char* what;
    unsigned rgba;
    float alpha, x;
    SDL_Color atRect;  // the red square under the picture, at 100 100
    SDL_Color atLeft;  // the frame's left edge, at 5 500
  } cases[] = {
      {"opaque, whole", 0x0000ffff, 1, 320, {0, 0, 255, 255}, {0, 0, 255, 255}},
      {"opaque, faded", 0x0000ffff, 0.5f, 320, {128, 0, 127, 255}, {0, 0, 128, 255}},
      {"translucent", 0x0000ff80, 1, 320, {127, 0, 128, 255}, {0, 0, 128, 255}},
      {"opaque, 20 points short", 0x0000ffff, 1, 340, {0, 0, 255, 255}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    Fixture f;
    enginetest::writePng(f.dir.path, "images/cover.png", 64, 96, c.rgba);
    Image* cover = nullptr;
    addScene(f.eng, "s", [&](Scene& s) {
      s.view().newRect(100, 100, 100, 100).setFillColor(1, 0, 0);
      cover = &s.view().newImage("images/cover.png", 640, 960);
      cover->setPosition(c.x, 480);
      cover->setAlpha(c.alpha);
    });
    f.eng.gotoScene("s");
    auto png = f.dir.path / "frame.png";
    ASSERT_TRUE(f.runner.shot(png));
    {
      Pixels px(png);
      for (auto [p, want] : {std::pair{px.at(100, 100), c.atRect}, std::pair{px.at(5, 500), c.atLeft}}) {
        EXPECT_NEAR(p.r, want.r, 2) << c.what;
        EXPECT_NEAR(p.g, want.g, 2) << c.what;
        EXPECT_NEAR(p.b, want.b, 2) << c.what;
      }
    }
    cover->setVisible(false);  // the next frame is cleared again: nothing of the picture stays
    ASSERT_TRUE(f.runner.shot(png));
    Pixels px(png);
    SDL_Color under = px.at(100, 100), edge = px.at(5, 500);
    EXPECT_EQ(under.r, 255) << c.what;
    EXPECT_EQ(under.b, 0) << c.what;
    EXPECT_EQ(edge.r + edge.g + edge.b, 0) << c.what;
  }
}

// Translucent pictures are blended by the engine in headless frames: only inside the scroll
// view's clip and the frame, at the picture's own place.
TEST(Headless, BlendedPicturesStayInsideTheClipAndTheFrame) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/half.png", 100, 100, 0x00ff0080);
  addScene(f.eng, "s", [](Scene& s) {
    s.view().newRect(320, 480, 640, 960).setFillColor(1, 1, 1);
    s.view().newImage("images/half.png", 100, 100).setPosition(20, 20);  // partly off the frame
    ScrollViewOptions so;
    so.x = 320;
    so.y = 480;
    so.width = 200;
    so.height = 200;
    auto& sv = s.view().newScrollView(so);
    sv.content().newImage("images/half.png", 100, 100).setPosition(0, 100);  // half left of the clip
  });
  f.eng.gotoScene("s");
  auto png = f.dir.path / "frame.png";
  ASSERT_TRUE(f.runner.shot(png));
  Pixels px(png);
  struct Probe { int x, y; bool green; } probes[] = {
      {2, 2, true}, {65, 65, true}, {75, 75, false},     // the corner picture
      {225, 480, true}, {265, 480, true},                // inside the clip: 220 to 270
      {210, 480, false}, {180, 480, false}, {280, 480, false}, {230, 420, false}};
  for (auto p : probes) {
    SDL_Color c = px.at(p.x, p.y);
    EXPECT_EQ(c.g, 255) << p.x << "," << p.y;
    if (p.green) {
      EXPECT_NEAR(c.r, 127, 2) << p.x << "," << p.y;
    } else {
      EXPECT_EQ(c.r, 255) << p.x << "," << p.y;
    }
  }
}

// Pictures decode on their own threads from when their objects are made: a missing file is still
// named at once, a damaged one when it is first drawn, and a picture whose scene goes before it
// was ever drawn (or one preloaded and never shown) is simply dropped.
TEST(Headless, PicturesDecodingAheadAreNamedDrawnOrDroppedWhateverComesFirst) {
  Fixture f;
  enginetest::writePng(f.dir.path, "images/p.png", 40, 40, 0xff0000ff);
  std::filesystem::create_directories(f.dir.path / "images");
  std::ofstream(f.dir.path / "images/bad.png") << "\x89PNG not really";
  auto pictures = [](Scene& s) {
    s.view().newImage("images/p.png", 40, 40).setPosition(50, 50);
    s.view().newImage("images/bad.png", 40, 40).setPosition(150, 50);
    s.view().newImage("images/none.png", 40, 40).setPosition(250, 50);
  };
  addScene(f.eng, "gone", pictures);
  addScene(f.eng, "shown", pictures);
  addScene(f.eng, "other", [](Scene&) {});
  f.eng.preloadImage("images/p.png");
  testing::internal::CaptureStderr();
  f.eng.gotoScene("gone");
  const std::string atCreation = testing::internal::GetCapturedStderr();
  EXPECT_NE(atCreation.find("missing image \"images/none.png\""), std::string::npos) << atCreation;
  f.eng.gotoScene("other");
  f.eng.removeScene("gone");  // its pictures were never drawn
  f.runner.wait(10);
  f.eng.gotoScene("shown");
  f.runner.wait(10);
  testing::internal::CaptureStderr();
  auto png = f.dir.path / "shown.png";
  ASSERT_TRUE(f.runner.shot(png));
  const std::string atDraw = testing::internal::GetCapturedStderr();
  EXPECT_NE(atDraw.find("missing image \"images/bad.png\""), std::string::npos) << atDraw;
  Pixels px(png);
  EXPECT_EQ(px.at(50, 50).r, 255);
  EXPECT_EQ(px.at(150, 50).r, 0);
  f.eng.preloadImage("images/never.png");  // not there: named, nothing kept
  enginetest::writePng(f.dir.path, "images/q.png", 4, 4, 0x00ff00ff);
  f.eng.preloadImage("images/q.png");  // decoding when the engine goes
}

#include "screens/choolang.h"

#include <optional>

#include "app/category_table.h"
#include "app/consent.h"
#include "app/defaults.h"
#include "app/globals.h"
#include "engine/engine.h"
#include "platform/value_store.h"

namespace quorvik {

namespace {

constexpr int kRefused = 2;  // "gdprcheckz2.txt" after a NO

class Choolang : public engine::Scene {
 public:
  Choolang() {
    // At load, before anything is drawn.
    writeDefaults(store(), languageScreenDefaults());
    marker_ = readNumber("gdprcheckz2.txt");
    language_ = readNumber("chooselang2.txt");
    consent_ = readConsent(preferences());
  }

  void create() override {
    const Globals& g = globals();
    const auto& m = engine().metrics();
    auto& bg = newImage("uigraphics/mainbg1.png", m.actualWidth, m.actualHeight);
    bg.setPosition(g.cx, g.H / 2.0f);

    auto& sun = newImage("images/sun02.png", 200, 200);
    sun.setPosition(g.cx, 160);

    engLang = &newImage("uigraphics/greenBtn.png", 300, 133);
    engLang->setPosition(g.cx, g.H / 2.0f - 80);
    label("English", "fonts/Dimbo Regular", 90, engLang->y());

    elliLang = &newImage("uigraphics/menuBtn.png", 300, 133);
    elliLang->setPosition(g.cx, g.H / 2.0f + 80);
    label("Ελληνικά", "fonts/grBryndanWriteBook-nGPM", 60, elliLang->y());
  }

  void show(engine::ScenePhase phase) override {
    if (phase != engine::ScenePhase::Did) return;
    engLang->onTouch([this](const engine::TouchEvent& e) { choose(e, kEnglish, *engLang); });
    elliLang->onTouch([this](const engine::TouchEvent& e) { choose(e, kGreek, *elliLang); });
    // A language is stored: nothing to ask. Damaged text reads as 0 and asks again.
    if (language_ > 0) leaveFor("mainOriginal");
  }

 private:
  void label(const char* text, const char* font, float size, float y) {
    engine::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = size;
    o.align = engine::Align::Center;
    auto& t = newText(o);
    t.setPosition(globals().cx, y);
  }

  void choose(const engine::TouchEvent& e, int language, engine::Image& button) {
    if (e.phase != engine::TouchPhase::Ended || leaving_) return;
    auto& audio = engine().audio();
    audio.restart(audio.loadSound("sounds/touch.mp3"), 5);
    writeNumber("chooselang2.txt", language);
    button.removeTouch();
    if (consent_.value_or(false) || marker_ == kRefused)
      leaveFor("mainOriginal");
    else
      leaveFor(language == kEnglish ? "gdprcheckA" : "gdprcheckE");
  }

  void leaveFor(const char* scene) {
    leaving_ = true;
    engine().gotoScene(scene);
    engine().removeScene("choolang");
  }

  int marker_ = 1;
  int language_ = 0;
  std::optional<bool> consent_;
  bool leaving_ = false;  // one touch ends the screen; a second finger must not route again
  engine::Image* engLang = nullptr;
  engine::Image* elliLang = nullptr;
};

}  // namespace

std::unique_ptr<engine::Scene> makeChoolang() { return std::make_unique<Choolang>(); }

}  // namespace quorvik

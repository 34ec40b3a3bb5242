#include "bot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include "app/app.h"
#include "app/launch.h"
#include "app/levels/category_table.h"
#include "app/levels/packs.h"
#include "app/levels/record.h"
#include "app/scene_names.h"
#include "app/service_wiring.h"
#include "app/stored_keys.h"
#include "engine/headless/runner.h"
#include "platform/paths.h"
#include "services/shipped.h"

// Present only in a sanitizer build: where its reports go.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace playbot {

namespace fs = std::filesystem;
using engine::DumpEntry;

PackSummary BotResult::total() const {
  PackSummary t;
  for (const PackSummary& p : packs) {
    t.levels += p.levels;
    t.taps += p.taps;
    t.restarts += p.restarts;
    t.failures += p.failures;
  }
  return t;
}

namespace {

constexpr char kChunkButton[] = "uigraphics/greenBtn.png";
constexpr char kCheckButton[] = "uigraphics/checkBtn.png";
constexpr char kClearButton[] = "uigraphics/closeBtn.png";
constexpr char kHelpButton[] = "uigraphics/helpBtn.png";
constexpr char kAlarmClock[] = "images/alarmclock.png";

// Every line the game writes to standard error while the bot runs (streams and stdio alike,
// so the descriptor itself goes to a file); none is expected.
class StderrCapture {
 public:
  explicit StderrCapture(const fs::path& file) : file_(file) {
    std::fflush(stderr);
    std::cerr.flush();
    saved_ = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 2);
      ::close(fd);
    }
    // A sanitizer's report must still reach the terminal, not this file.
    if (__sanitizer_set_report_fd)
      __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(saved_)));
  }
  ~StderrCapture() {
    if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t{2}));
    std::fflush(stderr);
    std::cerr.flush();
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // The lines written since the last call.
  std::vector<std::string> take() {
    std::fflush(stderr);
    std::cerr.flush();
    std::ifstream in(file_);
    in.seekg(read_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      read_ += static_cast<std::streamoff>(l.size() + 1);
      if (!l.empty()) lines.push_back(l);
    }
    return lines;
  }

 private:
  fs::path file_;
  int saved_ = -1;
  std::streamoff read_ = 0;
};

// One game process: made on the data folder, destroyed without a goodbye.
struct Game {
  Game(const fs::path& levelRoot)
      : runner({quorvik::assetRoot(), 640, 960, "Quorvik"}), app(runner.engine(), levelRoot) {}
  engine::HeadlessRunner runner;
  quorvik::App app;
  std::vector<std::string> unknownScenes;
  int interstitialsSeen = 0;
};

bool near(const DumpEntry& a, const DumpEntry& b) {
  return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1;
}

// Thrown when the bot ends the game between two steps: the caller looks at the new screens.
struct Restarted {};
// Thrown on a failed check: the run stops with it.
struct Failure {
  std::string what;
};

class Bot {
 public:
  Bot(const BotOptions& o, std::ostream& out) : o_(o), out_(out), rng_(o.seed) {}

  BotResult run() {
    fs::create_directories(o_.workDir);
    StderrCapture cerr(o_.workDir / "stderr.txt");
    cerr_ = &cerr;
    result_.packs.reserve(quorvik::categoryRows().size());  // pack_ points into it
    try {
      std::vector<int> greek, english;
      for (int c : categoriesToPlay())
        (quorvik::categoryRow(c)->listLanguage == quorvik::kGreek ? greek : english).push_back(c);
      if (!greek.empty()) runLanguage(quorvik::kGreek, greek);
      if (!english.empty()) runLanguage(quorvik::kEnglish, english);
    } catch (const Failure& f) {
      fail(f.what);
    }
    game_.reset();
    for (const std::string& line : cerr.take()) fail("unexpected stderr line: " + line);
    cerr_ = nullptr;
    return result_;
  }

 private:
  // ---- the run of one language, from a fresh data folder

  void runLanguage(int language, const std::vector<int>& categories) {
    language_ = language;
    servicesChosen_ = false;
    pack_ = nullptr;
    row_ = nullptr;
    const fs::path base = o_.workDir / (language == quorvik::kGreek ? "greek" : "english");
    fs::remove_all(base);
    data_ = base / "data";
    cloud_ = base / "cloud";
    fs::create_directories(data_);
    fs::create_directories(cloud_);
    chooseServices();
    chooseLanguage();
    baseCoins_ = readNumber(quorvik::key::coinsstacked);
    coinsEarned_ = 0;
    for (int c : categories) {
      result_.packs.push_back({c});
      pack_ = &result_.packs.back();
      playCategory(c);
      const PackSummary& p = *pack_;
      out_ << "pack " << c << " (" << quorvik::categoryRow(c)->listTitle << "): " << p.levels
           << " levels, " << p.taps << " taps, " << p.restarts << " restarts, " << p.failures
           << " failures\n";
    }
    // What the run earned: one coin with each interstitial asked for; nothing was bought.
    const int coins = readNumber(quorvik::key::coinsstacked);
    if (coins != baseCoins_ + coinsEarned_)
      throw Failure{"coin balance " + std::to_string(coins) + ", expected " +
                    std::to_string(baseCoins_) + " + " + std::to_string(coinsEarned_)};
    for (auto& [level, times] : completions_)
      if (times != 1)
        throw Failure{"level " + std::to_string(level.second) + " of category " +
                      std::to_string(level.first) + " completed " + std::to_string(times) +
                      " times"};
  }

  // The first start writes services.json with its placeholders; the bot then picks the folder
  // cloud and the test advertising and survey providers, which count what they are asked.
  void chooseServices() {
    startGame({});
    game_.reset();
    const fs::path file = data_ / "services.json";
    nlohmann::json j;
    try {
      std::ifstream in(file);
      j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
      throw Failure{"the first start left no readable services.json: " + std::string(e.what())};
    }
    j["cloud"] = {{"provider", "folder"}, {"folder", cloud_.generic_string()}};
    j["advertising"] = {{"provider", "test"}};
    j["survey"] = {{"provider", "test"}};
    std::ofstream(file) << j.dump(2) << "\n";
    servicesChosen_ = true;
  }

  // The way in on a fresh data folder: the language, the consent question (answered either
  // way) and its answer page, to the menu.
  void chooseLanguage() {
    startGame({});
    if (scene() != quorvik::scene::choolang) throw Failure{"a fresh start shows " + scene()};
    const bool greek = language_ == quorvik::kGreek;
    tapText(greek ? "Ελληνικά" : "English");
    waitFor(greek ? quorvik::scene::gdprcheckE : quorvik::scene::gdprcheckA);
    if (readNumber(quorvik::key::chooselang2) != language_)
      throw Failure{"the language choice was not stored"};
    const bool agree = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
    if (greek)
      tapText(agree ? "ΝΑΙ, ΣΥΜΦΩΝΩ" : "ΟΧΙ, ΕΥΧΑΡΙΣΤΩ");
    else
      tapText(agree ? "YES, I AGREE" : "NO, THANKS");
    wait(600);
    tapText(greek ? "ΚΛΕΙΣΙΜΟ" : "CLOSE");
    waitFor(quorvik::scene::menu);
  }

  std::vector<int> categoriesToPlay() {
    if (!o_.categories.empty()) {
      for (int c : o_.categories)
        if (!quorvik::categoryRow(c) || quorvik::categoryRow(c)->listLanguage == 0)
          throw Failure{"category " + std::to_string(c) + " is in no language's list"};
      return o_.categories;
    }
    quorvik::LevelPacks packs(o_.levelRoot.empty() ? quorvik::resourceRoot() : o_.levelRoot);
    std::vector<int> v;
    for (const quorvik::CategoryRow& r : quorvik::categoryRows())
      if (r.listLanguage != 0 && packs.load(r.modulePrefix, std::to_string(r.currentDefault())))
        v.push_back(r.number);
    return v;
  }

  // ---- one category, level after level to the all-completed screen

  void playCategory(int category) {
    row_ = quorvik::categoryRow(category);
    categoryDone_ = false;
    level_ = readNumber(row_->currentFile());
    std::vector<std::pair<int, int>> windows;  // first and last level of each stretch played
    if (o_.sample > 0 && row_->levelCount() > o_.sample + 1) {
      std::uniform_int_distribution<int> at(row_->currentDefault(), row_->maxLevel - o_.sample);
      const int first = at(rng_);
      windows = {{first, first + o_.sample - 1}, {row_->maxLevel, row_->maxLevel}};
    } else {
      windows = {{row_->currentDefault(), row_->maxLevel}};
    }
    for (auto [first, last] : windows) {
      // A resume after a restart may have carried the play past a stretch already: played is played.
      if (level_ > last) continue;
      if (first != level_) {
        jumpTo(first);
      } else {
        playStep(true);
      }
      while (level_ <= last && !categoryDone_) {
        if (scene() == quorvik::scene::allcompleted)
          throw Failure{"all-completed before the last level"};
        playStep();
      }
    }
    // The alarm clock of the last level leads to the all-completed screen.
    while (scene() != quorvik::scene::allcompleted && !categoryDone_) playStep();
  }

  // A saved game further on: what the grid's replay and a restored cloud save allow a player.
  // A player gets there by way of home, which leaves no half-played level behind: a level left
  // half-played before the jump must not come back as the new level's state.
  void jumpTo(int level) {
    game_.reset();
    std::ofstream(data_ / row_->currentFile()) << level;
    std::ofstream(data_ / row_->completedFile()) << level - 1;
    for (int n = 1; n <= 16; ++n) std::ofstream(data_ / quorvik::key::savecheckbox(n)) << 0;
    for (int k = 1; k <= 6; ++k) std::ofstream(data_ / quorvik::key::savecheckanswer(k)) << 0;
    std::ofstream(data_ / quorvik::key::categorycurrent) << 0;
    level_ = level;
    playStep(true);
  }

  // Looks at the screens and does one thing; a restart in the middle is picked up next time.
  void playStep(bool enter = false) {
    try {
      if (!game_ || enter) {
        enterCategory();
        return;
      }
      const std::string s = scene();
      if (s == quorvik::scene::game) {
        playPuzzleScreen();
      } else if (s == quorvik::scene::allcompleted) {
        return;
      } else {
        enterCategory();
      }
    } catch (const Restarted&) {
    }
  }

  // The road into the category's puzzle screen: a new start of the game to the menu, which may
  // resume the level itself; else its start button, the category list, the level grid (the
  // level to play, dragged into view), the rules before a first level. A restart on the road
  // takes the road again from the start.
  void enterCategory() {
    startGame({});
    if (row_->isPastLast(readNumber(row_->currentFile()))) {
      // Ended after the last level's completion step, before its alarm clock: the category is
      // done, and its all-completed screen is what only that clock leads to.
      if (!row_->isPastLast(level_)) {
        recordCompletion();
        ++level_;
      }
      categoryDone_ = true;
      return;
    }
    wait(600);
    if (scene() == quorvik::scene::game) return;  // the menu's resume
    if (scene() != quorvik::scene::menu)
      throw Failure{"a start shows " + scene() + ", not the menu"};
    tapText(language_ == quorvik::kGreek ? "Έναρξη" : "Start");
    waitFor(quorvik::scene::morekats);
    if (scene() != quorvik::scene::morekats)
      throw Failure{"the category list did not open: " + scene()};
    tapInList(std::string(row_->listTitle));
    waitFor(quorvik::scene::showlevels);
    const std::string number = std::to_string(row_->positionOf(readNumber(row_->currentFile())));
    tapInList(number);
    wait(600);
    if (scene() == row_->howtoScene) {
      tapImage("uigraphics/menuBtn.png");
      wait(600);
    }
    if (scene() != quorvik::scene::game)
      throw Failure{"the puzzle screen did not open: " + scene()};
  }

  // Taps the button labelled `label` in the screen's scroll area, dragged until it stands inside.
  void tapInList(const std::string& label) {
    std::optional<DumpEntry> button, area;
    for (int drags = 0;; ++drags) {
      button = game_->runner.findText(label);
      area.reset();
      for (const DumpEntry& d : game_->runner.objects())
        if (d.visible && d.type == "scrollView") area = d;
      if (!button || !area)
        throw Failure{"no \"" + label + "\" in a list on the screen " + scene()};
      const float off = button->y - area->y;
      if (std::abs(off) <= area->height / 2 - button->height / 4) break;
      if (drags > 100) throw Failure{"\"" + label + "\" did not scroll into view"};
      const float by = std::clamp(off, -area->height / 3, area->height / 3);
      // Scrolling is no step of its own: a restart in it would make the far levels unreachable.
      game_->runner.drag(area->x, area->y + by / 2, area->x, area->y - by / 2, 300);
      game_->runner.wait(600);  // the scroll settles
      afterStep();
    }
    tap(button->x, button->y);
  }

  void waitFor(const std::string& name) {
    for (int waited = 0; scene() != name; waited += 100) {
      if (waited > 3000) throw Failure{"no " + name + " screen; the screen is " + scene()};
      wait(100);
    }
  }

  void playPuzzleScreen() {
    auto objects = game_->runner.objects();
    if (alarmClock(objects)) {
      finishLevel();
      return;
    }
    const int shown = shownLevel(objects);
    if (shown == level_ + 1 && readNumber(row_->completedFile()) >= level_) {
      // Ended after the completion step had recorded the level, before its screen was seen.
      recordCompletion();
      ++level_;
    } else if (shown != level_) {
      throw Failure{"the puzzle screen shows level " + std::to_string(shown) + ", expected " +
                    std::to_string(level_)};
    }
    if (readNumber(quorvik::key::categorycurrent) != row_->number)
      throw Failure{"resume marker " + std::to_string(readNumber(quorvik::key::categorycurrent))};
    solveLevel();
  }

  int shownLevel(const std::vector<DumpEntry>& objects) {
    const std::string prefix(row_->titlePrefix);
    for (const DumpEntry& d : objects)
      if (d.visible && d.text.rfind(prefix, 0) == 0) {
        try {
          return row_->levelAt(std::stoi(d.text.substr(prefix.size())));
        } catch (const std::exception&) {
        }
      }
    for (const DumpEntry& d : objects)
      if (d.visible && !d.text.empty())
        throw Failure{"no level title; the screen says \"" + d.text + "\""};
    throw Failure{"no level title"};
  }

  const quorvik::LevelRecord& record() {
    const quorvik::LevelRecord* r =
        game_->app.levelPacks().load(row_->modulePrefix, std::to_string(level_));
    if (!r) throw Failure{"no record for level " + std::to_string(level_)};
    return *r;
  }

  // ---- the puzzle

  struct ChunkOnScreen {
    std::string letter;
    float x, y;
  };

  std::vector<ChunkOnScreen> trayChunks() {
    auto objects = game_->runner.objects();
    std::vector<ChunkOnScreen> v;
    for (const DumpEntry& b : objects) {
      if (!b.visible || b.image != kChunkButton || b.alpha < 0.5f) continue;
      for (const DumpEntry& t : objects)
        if (t.visible && !t.text.empty() && t.alpha > 0.5f && near(t, b))
          v.push_back({t.text, b.x, b.y});
    }
    return v;
  }

  // An answer is solved when its text stands on the board outside the tray.
  std::set<int> solvedAnswers() {
    auto objects = game_->runner.objects();
    const auto tray = trayChunks();
    std::set<int> solved;
    const auto& r = record();
    for (int k = 1; k <= quorvik::LevelRecord::kClues; ++k)
      for (const DumpEntry& d : objects)
        if (d.visible && d.alpha > 0.5f && d.text == r.answer(k) &&
            std::none_of(tray.begin(), tray.end(), [&](auto& c) {
              return std::abs(c.x - d.x) < 1 && std::abs(c.y - d.y) < 1;
            }))
          solved.insert(k);
    return solved;
  }

  void checkInLevelFlags(const std::set<int>& solved) {
    for (int k = 1; k <= quorvik::LevelRecord::kClues; ++k)
      if (readNumber(quorvik::key::savecheckanswer(k)) != (solved.count(k) ? 1 : 0))
        throw Failure{"savecheckanswer" + std::to_string(k) + " is " +
                      std::to_string(readNumber(quorvik::key::savecheckanswer(k))) + " on level " +
                      std::to_string(level_) + " with " + std::to_string(solved.size()) +
                      " answers shown"};
  }

  void solveLevel() {
    const auto& r = record();
    std::set<int> solved = solvedAnswers();
    checkInLevelFlags(solved);
    std::vector<int> order;
    for (int k = 1; k <= quorvik::LevelRecord::kClues; ++k)
      if (!solved.count(k)) order.push_back(k);
    std::shuffle(order.begin(), order.end(), rng_);
    for (int k : order) {
      sideTrip(r, solved);
      spell(r.answer(k));
      tapImage(kCheckButton);
      solved.insert(k);
      if (solvedAnswers() != solved)
        throw Failure{"answer " + std::to_string(k) + " of level " + std::to_string(level_) +
                      " did not show as solved"};
      checkInLevelFlags(solved);
    }
    // The completion step comes a second later, the alarm clock with its screen.
    for (int waited = 0; !alarmClock(game_->runner.objects()); waited += 250) {
      if (waited > 5000) throw Failure{"no alarm clock after level " + std::to_string(level_)};
      wait(250);
    }
    finishLevel();
  }

  // Now and then what a player does besides answering: a wrong word, a clear, an enlarged
  // picture, the help button.
  void sideTrip(const quorvik::LevelRecord& r, const std::set<int>& solved) {
    std::uniform_real_distribution<double> p(0, 1);
    const double roll = p(rng_);
    if (roll < 0.12) {
      // A one-chunk word that is no answer goes back to the tray.
      std::vector<ChunkOnScreen> wrong;
      for (auto& c : trayChunks()) {
        bool answer = false;
        for (int k = 1; k <= quorvik::LevelRecord::kClues; ++k)
          answer = answer || (!solved.count(k) && c.letter == r.answer(k));
        if (!answer) wrong.push_back(c);
      }
      if (wrong.empty()) return;
      const auto before = trayChunks().size();
      const ChunkOnScreen c =
          wrong[std::uniform_int_distribution<size_t>(0, wrong.size() - 1)(rng_)];
      tap(c.x, c.y);
      tapImage(kCheckButton);
      if (trayChunks().size() != before)
        throw Failure{"a wrong word kept its chunk \"" + c.letter + "\""};
    } else if (roll < 0.22) {
      auto tray = trayChunks();
      if (tray.empty()) return;
      const ChunkOnScreen c = tray[std::uniform_int_distribution<size_t>(0, tray.size() - 1)(rng_)];
      tap(c.x, c.y);
      tapImage(kClearButton);
      if (trayChunks().size() != tray.size())
        throw Failure{"the clear kept the chunk \"" + c.letter + "\""};
    } else if (roll < 0.30 && !row_->isTextKind()) {
      const int k = std::uniform_int_distribution<int>(1, quorvik::LevelRecord::kClues)(rng_);
      auto small = visibleImage(game_->runner.objects(), r.clue(k));
      if (!small) throw Failure{"clue picture " + r.clue(k) + " not on screen"};
      tap(small->x, small->y);
      std::optional<DumpEntry> big;
      for (const DumpEntry& d : game_->runner.objects())
        if (d.visible && d.image == r.clue(k) && d.width > small->width * 1.5f) big = d;
      if (!big) throw Failure{"clue picture " + r.clue(k) + " was not enlarged"};
      tap(big->x, big->y);
      wait(50);
    } else if (roll < 0.34) {
      // Help draws over the board with a close button like the clear's, drawn after it.
      tapImage(kHelpButton);
      wait(300);
      if (scene() != quorvik::scene::game) throw Failure{"help led to " + scene()};
      std::optional<DumpEntry> close;
      for (const DumpEntry& d : game_->runner.objects())
        if (d.visible && d.alpha > 0.5f && d.image == kClearButton) close = d;
      if (!close) throw Failure{"help has no close button"};
      tap(close->x, close->y);
      wait(300);
      int closes = 0;
      for (const DumpEntry& d : game_->runner.objects())
        closes += d.visible && d.alpha > 0.5f && d.image == kClearButton;
      if (closes != 1) throw Failure{"help did not close"};
    }
  }

  // Takes the chunks of a word in one of its possible splits, chosen at random.
  void spell(const std::string& word) {
    const auto tray = trayChunks();
    std::vector<std::vector<size_t>> splits;
    std::vector<size_t> path;
    std::vector<bool> taken(tray.size(), false);
    std::function<void(size_t)> go = [&](size_t at) {
      if (splits.size() >= 64) return;
      if (at == word.size()) {
        splits.push_back(path);
        return;
      }
      for (size_t i = 0; i < tray.size(); ++i) {
        const std::string& l = tray[i].letter;
        if (taken[i] || l.empty() || word.compare(at, l.size(), l) != 0) continue;
        taken[i] = true;
        path.push_back(i);
        go(at + l.size());
        path.pop_back();
        taken[i] = false;
      }
    };
    go(0);
    if (splits.empty())
      throw Failure{"the tray cannot spell " + word + " on level " + std::to_string(level_)};
    for (size_t i : splits[std::uniform_int_distribution<size_t>(0, splits.size() - 1)(rng_)])
      tap(tray[i].x, tray[i].y);
  }

  // On the completion screen: the stored progress, then the alarm clock.
  void finishLevel() {
    if (readNumber(row_->currentFile()) != level_ + 1)
      throw Failure{"after level " + std::to_string(level_) + " the current level is " +
                    std::to_string(readNumber(row_->currentFile()))};
    recordCompletion();
    auto clock = alarmClock(game_->runner.objects());
    ++level_;
    tap(clock->x, clock->y);
    wait(300);
  }

  void recordCompletion() {
    if (readNumber(row_->completedFile()) != level_)
      throw Failure{"after level " + std::to_string(level_) + " the completed level is " +
                    std::to_string(readNumber(row_->completedFile()))};
    for (int n = 1; n <= 16; ++n)
      if (readNumber(quorvik::key::savecheckbox(n)) != 0)
        throw Failure{"savecheckbox" + std::to_string(n) + " left set after level " +
                      std::to_string(level_)};
    checkInLevelFlags({});
    ++completions_[{row_->number, level_}];
    ++pack_->levels;
  }

  // ---- steps: each may end the game first

  void step() {
    ++steps_;
    // Past the last level's alarm clock the road leads out of the category: no restart there.
    const bool inCategory = pack_ && !row_->isPastLast(level_);
    if (std::uniform_real_distribution<double>(0, 1)(rng_) < o_.restartChance && inCategory) {
      ++pack_->restarts;
      enterCategory();
      throw Restarted{};
    }
  }

  void tap(float x, float y) {
    step();
    ++pack_->taps;
    game_->runner.tap(x, y);
    afterStep();
  }

  void tapText(const std::string& text) {
    auto d = game_->runner.findText(text);
    if (!d) throw Failure{"no \"" + text + "\" on the screen " + scene()};
    if (pack_) {
      tap(d->x, d->y);
    } else {
      ++steps_;
      game_->runner.tap(d->x, d->y);
      afterStep();
    }
  }

  void tapImage(const std::string& path) {
    auto d = visibleImage(game_->runner.objects(), path);
    if (!d) throw Failure{"no " + path + " on the screen " + scene()};
    tap(d->x, d->y);
  }

  void wait(double ms) {
    step();
    game_->runner.wait(ms);
    afterStep();
  }

  void afterStep() {
    countInterstitials();
    if (!game_->unknownScenes.empty())
      throw Failure{"a screen went to the unregistered scene " + game_->unknownScenes.front()};
    if (cerr_) {
      auto lines = cerr_->take();
      if (!lines.empty()) throw Failure{"unexpected stderr line: " + lines.front()};
    }
  }

  void countInterstitials() {
    if (!game_ || !servicesChosen_) return;
    auto* ads = dynamic_cast<quorvik::TestAdvertising*>(game_->app.services.advertising.get());
    if (!ads) throw Failure{"the test advertising provider is not in use"};
    coinsEarned_ += ads->interstitials - game_->interstitialsSeen;
    game_->interstitialsSeen = ads->interstitials;
  }

  // The completion screen's alarm clock. A clue may be the same picture: the clock is the one
  // more than the clues, drawn over the board.
  std::optional<DumpEntry> alarmClock(const std::vector<DumpEntry>& objects) {
    int clues = 0;
    for (int k = 1; k <= quorvik::LevelRecord::kClues; ++k)
      clues += record().clue(k) == kAlarmClock;
    std::optional<DumpEntry> top;
    int shown = 0;
    for (const DumpEntry& d : objects)
      if (d.visible && d.alpha > 0.5f && d.image == kAlarmClock) {
        ++shown;
        top = d;  // the dump lists objects in drawing order
      }
    return shown > clues ? top : std::nullopt;
  }

  static std::optional<DumpEntry> visibleImage(const std::vector<DumpEntry>& objects,
                                               const std::string& path) {
    for (const DumpEntry& d : objects)
      if (d.visible && d.alpha > 0.5f && d.image == path) return d;
    return std::nullopt;
  }

  // ---- the game process

  void startGame(const quorvik::LaunchOptions& launch) {
    countInterstitials();
    game_.reset();
    game_ = std::make_unique<Game>(o_.levelRoot);
    Game& g = *game_;
    g.app.onUnknownScene = [&g](std::string_view name) { g.unknownScenes.emplace_back(name); };
    quorvik::registerScenes(g.app);
    // Screens still to be built are empty stand-ins, so a road that reaches one stops there.
    for (std::string_view name : quorvik::scene::all)
      if (!g.runner.engine().hasScene(std::string(name)))
        g.runner.engine().registerScene(std::string(name),
                                        [] { return std::make_unique<engine::FunctionScene>(); });
    quorvik::LaunchOptions l = launch;
    l.dataDir = data_.string();
    if (!quorvik::startGame(g.app, l)) throw Failure{"the game did not start"};
    g.runner.wait(300);
    afterStep();
  }

  std::string scene() { return game_ ? game_->runner.engine().currentSceneName() : std::string(); }

  // The stored number as the game would read it (the game need not be running).
  int readNumber(const std::string& key) {
    std::ifstream in(data_ / key);
    int v = 0;
    if (in >> v) return v;
    if (game_) return game_->app.readNumber(key);
    return 0;
  }

  void fail(const std::string& what) {
    std::ostringstream m;
    m << "seed " << o_.seed << ", step " << steps_;
    if (row_) m << ", category " << row_->number << " level " << level_;
    m << ": " << what;
    result_.failures.push_back(m.str());
    if (pack_) ++pack_->failures;
  }

  BotOptions o_;
  std::ostream& out_;
  std::mt19937_64 rng_;
  StderrCapture* cerr_ = nullptr;
  BotResult result_;
  PackSummary* pack_ = nullptr;
  const quorvik::CategoryRow* row_ = nullptr;
  int language_ = 0, level_ = 0;
  long steps_ = 0;
  int baseCoins_ = 0, coinsEarned_ = 0;
  bool servicesChosen_ = false;
  bool categoryDone_ = false;  // ended between the last completion step and its alarm clock
  fs::path data_, cloud_;
  std::unique_ptr<Game> game_;
  std::map<std::pair<int, int>, int> completions_;
};

}  // namespace

BotResult runBot(const BotOptions& options, std::ostream& out) {
  Bot bot(options, out);
  BotResult r = bot.run();
  const PackSummary t = r.total();
  out << "total: " << t.levels << " levels, " << t.taps << " taps, " << t.restarts << " restarts, "
      << t.failures + (t.failures == 0 ? int(r.failures.size()) : 0) << " failures\n";
  return r;
}

}  // namespace playbot

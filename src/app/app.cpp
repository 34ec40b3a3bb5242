#include "app/app.h"

#include <cstdio>
#include <cstdlib>

#include "app/defaults.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "platform/service_settings.h"
#include "platform/services.h"
#include "platform/value_store.h"

namespace quorvik {

namespace {

[[noreturn]] void notReady(const char* what) {
  std::fprintf(stderr, "quorvik: the %s was used before start-up opened it\n", what);
  std::abort();
}

// Stand-ins until the providers come: they accept every call and never answer.
class NoAdvertising : public AdvertisingService {
 public:
  void start(Listener, const std::string&, bool) override {}
  void showInterstitial() override {}
  bool canShowRewardedVideo() override { return false; }
  void showRewardedVideo() override {}
};

class NoSurvey : public SurveyService {
 public:
  void start(Listener, const std::string&, bool) override {}
  void load(bool) override {}
  void show() override {}
  void hide() override {}
  bool isLoaded() override { return false; }
};

class NoCloud : public CloudSavedGames {
 public:
  void start(StartListener) override {}
  void signInInteractive(SignInListener) override {}
  void open(const std::string&, OpenListener) override {}
  std::string readContents(const std::string&) override { return {}; }
  void writeContents(const std::string&, const std::string&) override {}
  void save(const std::string&, const std::string&, SaveListener) override {}
};

}  // namespace

Services::Services()
    : advertising(std::make_unique<NoAdvertising>()),
      survey(std::make_unique<NoSurvey>()),
      cloud(std::make_unique<NoCloud>()) {}
Services::~Services() = default;

App::App(engine::Engine& engine, std::filesystem::path levelRoot)
    : engine_(engine), packs_(levelRoot.empty() ? resourceRoot() : std::move(levelRoot)) {}

App::~App() = default;

ValueStore& App::store() const {
  if (!store_) notReady("value store");
  return *store_;
}

Preferences& App::preferences() const {
  if (!prefs_) notReady("preference store");
  return *prefs_;
}

const ServiceSettings& App::serviceSettings() const {
  if (!settings_) notReady("service settings");
  return *settings_;
}

int App::readNumber(std::string_view key) const {
  return store().readNumber(key, keyDefault(key).value_or(0));
}

int App::readNumber(std::string_view key, int fallback) const {
  return store().readNumber(key, fallback);
}

bool App::writeNumber(std::string_view key, int value) { return store().write(key, value); }

bool App::openRun(const std::filesystem::path& dir) {
  dir_.clear();
  store_.reset();
  prefs_.reset();
  settings_.reset();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "quorvik: cannot create the data folder %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return false;
  }
  // Find out now, not at the player's first completed level, that progress cannot be saved.
  std::string error;
  if (!canWriteIn(dir, &error)) {
    std::fprintf(stderr, "quorvik: the data folder %s cannot be written: %s\n", dir.c_str(),
                 error.c_str());
    return false;
  }
  auto settings = loadServiceSettings(dir);
  if (!settings) return false;
  dir_ = dir;
  settings_ = std::make_unique<ServiceSettings>(std::move(*settings));
  store_ = std::make_unique<ValueStore>(dir);
  prefs_ = std::make_unique<Preferences>(dir);
  return true;
}

}  // namespace quorvik

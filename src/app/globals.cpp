#include "app/globals.h"

#include <cstdio>
#include <cstdlib>

#include "app/defaults.h"
#include "platform/atomic_file.h"
#include "platform/preferences.h"
#include "platform/service_settings.h"
#include "platform/services.h"
#include "platform/value_store.h"

namespace quorvik {

namespace {

struct Run {
  std::filesystem::path dir;
  std::unique_ptr<ValueStore> store;
  std::unique_ptr<Preferences> prefs;
  std::optional<ServiceSettings> settings;
};

Run& run() {
  static Run r;
  return r;
}

[[noreturn]] void notReady(const char* what) {
  std::fprintf(stderr, "quorvik: the %s was used before start-up opened it\n", what);
  std::abort();
}

}  // namespace

Services::Services() = default;
Services::~Services() = default;

Globals& globals() {
  static Globals g;
  return g;
}

Services& services() {
  static Services s;
  return s;
}

ValueStore& store() {
  if (!run().store) notReady("value store");
  return *run().store;
}

Preferences& preferences() {
  if (!run().prefs) notReady("preference store");
  return *run().prefs;
}

const ServiceSettings& serviceSettings() {
  if (!run().settings) notReady("service settings");
  return *run().settings;
}

const std::filesystem::path& dataDir() { return run().dir; }

int readNumber(std::string_view key) { return store().readNumber(key, keyDefault(key).value_or(0)); }

int readNumber(std::string_view key, int fallback) { return store().readNumber(key, fallback); }

bool writeNumber(std::string_view key, int value) { return store().write(key, value); }

bool openRun(const std::filesystem::path& dir) {
  Run& r = run();
  r = Run{};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "quorvik: cannot create the data folder %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return false;
  }
  // Find out now, not at the player's first completed level, that progress cannot be saved.
  const auto probe = dir / "write-test.tmp";
  std::string error;
  if (!writeFileAtomically(probe, "ok", &error)) {
    std::fprintf(stderr, "quorvik: the data folder %s cannot be written: %s\n", dir.c_str(),
                 error.c_str());
    return false;
  }
  std::filesystem::remove(probe, ec);
  auto settings = loadServiceSettings(dir);
  if (!settings) return false;
  r.dir = dir;
  r.settings = std::move(settings);
  r.store = std::make_unique<ValueStore>(dir);
  r.prefs = std::make_unique<Preferences>(dir);
  return true;
}

}  // namespace quorvik

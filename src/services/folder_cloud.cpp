#include "services/folder_cloud.h"

#include <cstdio>
#include <map>
#include <optional>

#include "engine/engine.h"
#include "platform/atomic_file.h"
#include "platform/bounded_read.h"
#include "services/snapshot_name.h"

namespace quorvik {

struct FolderCloud::State {
  State(engine::Engine& e, std::filesystem::path f, bool c) : engine(e), folder(std::move(f)), configured(c) {}
  engine::Engine& engine;
  std::filesystem::path folder;
  bool configured = false;  // given in the settings: never created by us
  bool ready = false;       // started without error
  std::map<std::string, std::string> opened;  // identifier (the name) -> contents

  std::filesystem::path file(const std::string& name) const { return folder / (name + ".json"); }

  // Answers on a later turn of the loop, and not at all once the provider is gone.
  template <class F>
  static void later(const std::shared_ptr<State>& s, F f) {
    std::weak_ptr<State> weak = s;
    s->engine.post([weak, f = std::move(f)]() mutable {
      if (auto st = weak.lock()) f(*st);
    });
  }

  bool prepare() {
    std::error_code ec;
    if (configured) {
      if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "quorvik: the cloud folder %s does not exist; no cloud progress this run\n",
                     folder.c_str());
        return false;
      }
    } else {
      std::filesystem::create_directories(folder, ec);
      if (ec || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "quorvik: cannot create the cloud folder %s; no cloud progress this run\n",
                     folder.c_str());
        return false;
      }
    }
    const auto probe = folder / ".write-test.tmp";
    std::string error;
    if (!writeFileAtomically(probe, "ok", &error)) {
      std::fprintf(stderr, "quorvik: the cloud folder %s cannot be written (%s); no cloud progress this run\n",
                   folder.c_str(), error.c_str());
      return false;
    }
    std::filesystem::remove(probe, ec);
    return true;
  }

  // The snapshot's text, made empty when missing; nothing when it cannot be had.
  std::optional<std::string> load(const std::string& name) {
    const auto path = file(name);
    BoundedRead r = readBoundedFile(path, kMaxSettingsFileBytes);
    if (r.ok()) return std::move(r.bytes);
    if (!r.missing()) {
      std::fprintf(stderr, "quorvik: the cloud snapshot %s cannot be read: %s\n", path.c_str(), r.why.c_str());
      return std::nullopt;
    }
    std::string error;
    if (!writeFileAtomically(path, "", &error)) {
      std::fprintf(stderr, "quorvik: cannot create the cloud snapshot %s: %s\n", path.c_str(), error.c_str());
      return std::nullopt;
    }
    return std::string();
  }
};

FolderCloud::FolderCloud(engine::Engine& engine, const std::filesystem::path& folder,
                         const std::filesystem::path& dataDir)
    : state_(std::make_shared<State>(engine, folder.empty() ? dataDir / "cloud" : dataDir / folder, !folder.empty())) {}

FolderCloud::~FolderCloud() = default;

const std::filesystem::path& FolderCloud::folder() const { return state_->folder; }

void FolderCloud::start(StartListener listener) {
  State::later(state_, [listener = std::move(listener)](State& s) {
    s.ready = s.prepare();
    if (listener) listener(!s.ready);
  });
}

void FolderCloud::signInInteractive(SignInListener listener) {
  // Nobody to sign in on a folder: the answer is yes at once (on the next turn).
  State::later(state_, [listener = std::move(listener)](State&) {
    if (listener) listener(false);
  });
}

void FolderCloud::open(const std::string& name, OpenListener listener) {
  State::later(state_, [name, listener = std::move(listener)](State& s) {
    std::optional<std::string> text;
    if (s.ready && isSnapshotName(name)) text = s.load(name);
    if (text) s.opened[name] = std::move(*text);
    if (listener) listener(!text, text ? name : std::string());
  });
}

std::string FolderCloud::readContents(const std::string& id) {
  auto it = state_->opened.find(id);
  return it == state_->opened.end() ? std::string() : it->second;
}

void FolderCloud::writeContents(const std::string& id, const std::string& text) {
  auto it = state_->opened.find(id);
  if (it != state_->opened.end()) it->second = text;
}

void FolderCloud::save(const std::string& id, const std::string& /*description: not kept*/,
                       SaveListener listener) {
  State::later(state_, [id, listener = std::move(listener)](State& s) {
    bool ok = false;
    auto it = s.opened.find(id);
    if (s.ready && it != s.opened.end()) {
      std::string error;
      ok = writeFileAtomically(s.file(id), it->second, &error);
      if (!ok)
        std::fprintf(stderr, "quorvik: cannot save the cloud snapshot %s: %s\n", s.file(id).c_str(),
                     error.c_str());
    }
    if (listener) listener(!ok);
  });
}

}  // namespace quorvik

#pragma once
#include <functional>
#include <string>

// The outside services the game talks to. Only their shape lives here; each screen that first
// uses one brings the stand-in that ships. Every callback arrives on the engine's event loop.

namespace quorvik {

// Advertising mediation: interstitials and rewarded videos.
class AdvertisingService {
 public:
  struct Event {
    std::string phase;  // "init", "failed", "playbackEnded", ...
  };
  using Listener = std::function<void(const Event&)>;

  virtual ~AdvertisingService() = default;
  // May be called again in a run, with a new consent flag.
  virtual void start(Listener listener, const std::string& appKey, bool personalised) = 0;
  virtual void showInterstitial() = 0;
  virtual bool canShowRewardedVideo() = 0;
  virtual void showRewardedVideo() = 0;
};

// Surveys that pay coins.
class SurveyService {
 public:
  struct Event {
    std::string phase;     // "init", "loaded", "closed", "completed", "failed", ...
    std::string response;  // for "failed": the reason, "notEligible" among them
  };
  using Listener = std::function<void(const Event&)>;

  virtual ~SurveyService() = default;
  virtual void start(Listener listener, const std::string& apiKey, bool developerMode) = 0;
  virtual void load(bool customMode) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isLoaded() = 0;
};

// Cloud saved games: named snapshots holding text.
class CloudSavedGames {
 public:
  using StartListener = std::function<void(bool failed)>;
  using SignInListener = std::function<void(bool failed)>;
  // `failed`, or the identifier of the snapshot opened.
  using OpenListener = std::function<void(bool failed, const std::string& snapshotId)>;
  using SaveListener = std::function<void(bool failed)>;

  virtual ~CloudSavedGames() = default;
  virtual void start(StartListener listener) = 0;
  virtual void signInInteractive(SignInListener listener) = 0;
  // Creates the snapshot when it is missing.
  virtual void open(const std::string& name, OpenListener listener) = 0;
  // Text of an opened snapshot; empty when it holds nothing or the identifier is unknown.
  virtual std::string readContents(const std::string& snapshotId) = 0;
  virtual void writeContents(const std::string& snapshotId, const std::string& text) = 0;
  virtual void save(const std::string& snapshotId, const std::string& description,
                    SaveListener listener) = 0;
};

}  // namespace quorvik

// The audio channels: which one is free, busy, paused, how loud, and how long its sound runs.
// The output behind them (a device, or the clock alone) only follows.
#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/audio_impl.h"
#include "engine/internal.h"

namespace engine {

namespace {

class Channels : public AudioImpl {
 public:
  Channels(Engine::Impl& e, std::unique_ptr<AudioOutput> output) : e_(e), out_(std::move(output)) {}

  ~Channels() override {
    for (int c = 1; c <= kChannelCount; ++c) out_->halt(c);
    for (auto& c : ch_) c.sound.reset();
    cache_.clear();  // the samples go before the output closes
    out_.reset();
  }

  Sound loadSound(const std::string& path) override {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::filesystem::path p = e_.cfg.assetRoot / path;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(p, ec)) {
      e_.warnOnce("snd:" + path, "missing sound \"" + path + "\" (" + p.string() + ")");
      cache_[path] = nullptr;
      return nullptr;
    }
    auto s = std::make_shared<SoundData>();
    s->path = path;
    std::string error;
    bool playable = out_->decode(*s, p, error);
    if (!error.empty()) e_.warnOnce("snddec:" + path, "cannot decode sound \"" + path + "\": " + error);
    if (!playable) s = nullptr;
    cache_[path] = s;
    return s;
  }

  int play(const Sound& sound, PlayOptions o) override {
    if (!sound) return 0;
    int c = o.channel == 0 ? findFreeChannel() : o.channel;
    if (c < 1 || c > kChannelCount) return 0;
    if (isChannelActive(c)) stop(c);
    auto& st = ch_[c];
    st.sound = sound;
    st.paused = false;
    st.active = true;
    st.silent = false;
    st.loops = o.loops;
    st.endsAt = o.loops < 0 ? std::numeric_limits<double>::infinity()
                            : e_.now() + sound->lengthMs * (o.loops + 1);
    if (!out_->start(c, *sound, o.loops)) {
      st.active = false;
      st.sound.reset();
      return 0;
    }
    out_->setVolume(c, st.volume);
    return c;
  }

  void each(int channel, const std::function<void(int)>& f) {
    if (channel == 0) {
      for (int c = 1; c <= kChannelCount; ++c) f(c);
    } else if (channel >= 1 && channel <= kChannelCount) {
      f(channel);
    }
  }

  void stop(int channel) override {
    each(channel, [&](int c) {
      out_->halt(c);
      ch_[c].active = false;
      ch_[c].silent = false;
      ch_[c].paused = false;
      ch_[c].sound.reset();
    });
  }

  void pause(int channel) override {
    each(channel, [&](int c) {
      if (!isChannelPlaying(c)) return;
      out_->pause(c);
      ch_[c].paused = true;
      ch_[c].remaining = ch_[c].endsAt - e_.now();
    });
  }

  void resume(int channel) override {
    each(channel, [&](int c) {
      if (!ch_[c].active || !ch_[c].paused) return;
      out_->resume(c);
      ch_[c].paused = false;
      ch_[c].endsAt = e_.now() + ch_[c].remaining;
    });
  }

  void setVolume(float v, int channel) override {
    v = std::clamp(v, 0.0f, 1.0f);
    if (channel == 0) {
      master_ = v;
      out_->setVolume(0, v);
      return;
    }
    if (channel < 1 || channel > kChannelCount) return;
    ch_[channel].volume = v;
    out_->setVolume(channel, v);
  }

  float volume(int channel) const override {
    if (channel == 0) return master_;
    if (channel < 1 || channel > kChannelCount) return 0;
    return ch_[channel].volume;
  }

  bool isChannelActive(int c) const override {
    if (c < 1 || c > kChannelCount) return false;
    refresh(c);
    return ch_[c].active;
  }
  bool isChannelPlaying(int c) const override { return isChannelActive(c) && !ch_[c].paused; }
  bool isChannelPaused(int c) const override { return isChannelActive(c) && ch_[c].paused; }

  void reserveChannels(int n) override { reserved_ = std::clamp(n, 0, kChannelCount); }
  int reservedChannels() const override { return reserved_; }

  void handOver(std::unique_ptr<AudioOutput> next) override {
    for (auto& [path, s] : cache_) {
      if (!s) continue;
      std::string error;
      double length = s->lengthMs;
      if (!next->decode(*s, e_.cfg.assetRoot / path, error) && error.empty()) error = "not playable";
      if (!error.empty()) {
        e_.warnOnce("snddec:" + path, "cannot decode sound \"" + path + "\": " + error);
        s->lengthMs = length;  // the channels it is on keep their time
      }
    }
    next->setVolume(0, master_);
    for (int c = 1; c <= kChannelCount; ++c) {
      refresh(c);
      auto& st = ch_[c];
      next->setVolume(c, st.volume);
      if (!st.active) continue;
      out_->halt(c);
      // Music starts again from its beginning; a one-shot sound would start late, so it stays
      // silent and keeps its channel busy for the rest of its length.
      if (st.loops >= 0 || !next->start(c, *st.sound, st.loops)) {
        st.silent = true;
        continue;
      }
      st.silent = false;
      if (st.paused) next->pause(c);
    }
    out_ = std::move(next);
  }

  int findFreeChannel() const override {
    for (int c = std::max(1, reserved_ + 1); c <= kChannelCount; ++c)
      if (!isChannelActive(c)) return c;
    return 0;
  }

 private:
  struct Channel {
    float volume = 1;
    bool active = false, paused = false;
    bool silent = false;  // started on an earlier output: it only keeps time now
    int loops = 0;
    double endsAt = 0, remaining = 0;
    Sound sound;  // kept while it plays
  };

  void refresh(int c) const {
    auto& st = ch_[c];
    if (!st.active) return;
    bool byClock = st.paused || e_.now() < st.endsAt;
    if (st.silent ? !byClock : !out_->sounding(c, byClock)) {
      st.active = false;
      st.paused = false;
      st.sound.reset();
    }
  }

  Engine::Impl& e_;
  std::unique_ptr<AudioOutput> out_;
  int reserved_ = 1;  // channel 1 carries the music
  float master_ = 1;
  mutable std::array<Channel, kChannelCount + 1> ch_{};
  std::map<std::string, std::shared_ptr<SoundData>> cache_;  // ours to decode again
};

}  // namespace

std::unique_ptr<AudioImpl> makeAudio(Engine::Impl& engine, std::unique_ptr<AudioOutput> output) {
  return std::make_unique<Channels>(engine, std::move(output));
}

}  // namespace engine

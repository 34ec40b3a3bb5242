#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>

#include "engine/audio_impl.h"
#include "engine/internal.h"

namespace engine {

struct SoundData {
  std::string path;
  Mix_Chunk* chunk = nullptr;
  double lengthMs = 0;
  ~SoundData() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

namespace {

class MixAudio : public AudioImpl {
 public:
  MixAudio(Engine::Impl& e, bool headless) : e_(e), virtual_(headless) {
    if (SDL_WasInit(SDL_INIT_AUDIO) && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
      open_ = true;
      Mix_AllocateChannels(kChannelCount + 1);  // 0 unused, so channel numbers are ours
      Mix_QuerySpec(&freq_, &format_, &channels_);
    } else if (!headless) {
      std::cerr << "engine: no audio device (" << Mix_GetError() << "); sounds are silent\n";
      virtual_ = true;
    }
    if (open_ && virtual_) Mix_Volume(-1, 0);  // decoding only: nothing is ever audible
  }

  ~MixAudio() override {
    if (open_) Mix_HaltChannel(-1);
    for (auto& c : ch_) c.sound.reset();
    cache_.clear();
    if (open_) Mix_CloseAudio();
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
    s->lengthMs = 1000;  // when it cannot be decoded here
    if (open_) {
      s->chunk = Mix_LoadWAV(p.string().c_str());
      if (!s->chunk) {
        e_.warnOnce("snddec:" + path, "cannot decode sound \"" + path + "\": " + Mix_GetError());
        if (!virtual_) {
          cache_[path] = nullptr;
          return nullptr;
        }
      } else {
        int bytes = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        if (bytes > 0 && freq_ > 0) s->lengthMs = 1000.0 * s->chunk->alen / bytes / freq_;
      }
    }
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
    st.endsAt = o.loops < 0 ? std::numeric_limits<double>::infinity()
                            : e_.now() + sound->lengthMs * (o.loops + 1);
    if (!virtual_) {
      if (!sound->chunk || Mix_PlayChannel(c, sound->chunk, o.loops) < 0) {
        st.active = false;
        st.sound.reset();
        return 0;
      }
      Mix_Volume(c, (int)std::lround(st.volume * MIX_MAX_VOLUME));
    }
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
      if (!virtual_) Mix_HaltChannel(c);
      ch_[c].active = false;
      ch_[c].paused = false;
      ch_[c].sound.reset();
    });
  }

  void pause(int channel) override {
    each(channel, [&](int c) {
      if (!isChannelPlaying(c)) return;
      if (!virtual_) Mix_Pause(c);
      ch_[c].paused = true;
      ch_[c].remaining = ch_[c].endsAt - e_.now();
    });
  }

  void resume(int channel) override {
    each(channel, [&](int c) {
      if (!ch_[c].active || !ch_[c].paused) return;
      if (!virtual_) Mix_Resume(c);
      ch_[c].paused = false;
      ch_[c].endsAt = e_.now() + ch_[c].remaining;
    });
  }

  void setVolume(float v, int channel) override {
    v = std::clamp(v, 0.0f, 1.0f);
    if (channel == 0) {
      master_ = v;
      if (!virtual_) Mix_MasterVolume((int)std::lround(v * MIX_MAX_VOLUME));
      return;
    }
    if (channel < 1 || channel > kChannelCount) return;
    ch_[channel].volume = v;
    if (!virtual_) Mix_Volume(channel, (int)std::lround(v * MIX_MAX_VOLUME));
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

  int findFreeChannel() const override {
    for (int c = std::max(1, reserved_ + 1); c <= kChannelCount; ++c)
      if (!isChannelActive(c)) return c;
    return 0;
  }

 private:
  struct Channel {
    float volume = 1;
    bool active = false, paused = false;
    double endsAt = 0, remaining = 0;
    Sound sound;  // kept while it plays
  };

  void refresh(int c) const {
    auto& st = ch_[c];
    if (!st.active) return;
    bool over = virtual_ ? (!st.paused && e_.now() >= st.endsAt) : (Mix_Playing(c) == 0 && Mix_Paused(c) == 0);
    if (over) {
      st.active = false;
      st.paused = false;
      st.sound.reset();
    }
  }

  Engine::Impl& e_;
  bool virtual_;
  bool open_ = false;
  int freq_ = 0, channels_ = 0;
  Uint16 format_ = 0;
  int reserved_ = 1;  // channel 1 carries the music
  float master_ = 1;
  mutable std::array<Channel, kChannelCount + 1> ch_{};
  std::map<std::string, Sound> cache_;
};

}  // namespace

std::unique_ptr<AudioImpl> makeAudio(Engine::Impl& engine, bool headless) {
  return std::make_unique<MixAudio>(engine, headless);
}

}  // namespace engine

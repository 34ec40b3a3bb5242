#pragma once
// Audio: channels 1 to 8. Reserved channels (1 by default, for the music) are never picked by
// "any free channel", which takes the lowest free channel above them. Sounds are loaded once per
// run and cached by path, so a sound outlives the scene that started it. In headless runs nothing
// reaches a device: channels play for the sound's length on the virtual clock.
#include <memory>
#include <string>

namespace engine {

inline constexpr int kChannelCount = 8;

struct SoundData;
using Sound = std::shared_ptr<const SoundData>;  // null: missing file (plays nothing)

struct PlayOptions {
  int channel = 0;  // 0: the lowest free unreserved channel
  int loops = 0;    // extra repetitions: 0 plays once, -1 loops until stopped
};

class Audio {
 public:
  virtual ~Audio() = default;
  // "sounds/touch.mp3" under the asset root; cached for the run.
  virtual Sound loadSound(const std::string& path) = 0;
  // Returns the channel used, or 0 when nothing was played (no free channel, bad channel,
  // missing sound).
  virtual int play(const Sound& sound, PlayOptions o = {}) = 0;
  // channel 0 means every channel.
  virtual void stop(int channel) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  // Volume 0..1 of one channel (0: the master volume).
  virtual void setVolume(float v, int channel) = 0;
  virtual float volume(int channel) const = 0;
  // Playing or paused.
  virtual bool isChannelActive(int channel) const = 0;
  virtual bool isChannelPlaying(int channel) const = 0;
  virtual bool isChannelPaused(int channel) const = 0;
  // Channels 1..n are kept for explicit use.
  virtual void reserveChannels(int n) = 0;
  virtual int reservedChannels() const = 0;
  // The channel "any free" would take now, 0 when none.
  virtual int findFreeChannel() const = 0;

  // The restart idiom: stop the channel if it is busy, then play the sound once on it.
  int restart(const Sound& sound, int channel) {
    if (isChannelActive(channel)) stop(channel);
    return play(sound, {channel, 0});
  }
};

}  // namespace engine

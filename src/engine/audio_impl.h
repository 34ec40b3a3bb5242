#pragma once
// The audio service behind engine::Audio (internal): the channels' rules in one place (audio.cpp)
// and an output that makes them heard, or only keeps their time (mixer.cpp).
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"

struct Mix_Chunk;

namespace engine {

struct SoundData {
  std::string path;
  Mix_Chunk* chunk = nullptr;  // decoded samples, when an output decoded them
  double lengthMs = 1000;      // one play; a guess until decoded
  ~SoundData();
};

class AudioOutput;

class AudioImpl : public Audio {
 public:
  ~AudioImpl() override = default;
  // Moves the channels onto another output (the device, opened once the first frame is shown):
  // the sounds loaded so far are decoded for it and looping sounds (the music) start again on it;
  // a one-shot sound already started stays silent but keeps its channel busy for its length.
  virtual void handOver(std::unique_ptr<AudioOutput> next) = 0;
};

// What plays the channels (1..kChannelCount). The channels' state (busy, paused, volumes, how long
// a sound runs) is kept by the audio service; an output only follows it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Reads the file into s (its samples and length). False when this output cannot play it;
  // error says why, when decoding was tried and failed.
  virtual bool decode(SoundData& s, const std::filesystem::path& file, std::string& error) = 0;
  // Plays s on the channel, loops extra times (-1: until stopped); false when it did not start.
  virtual bool start(int channel, const SoundData& s, int loops) = 0;
  virtual void halt(int channel) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void setVolume(int channel, float v) = 0;  // channel 0: the master volume
  // Whether a started channel still sounds; byClock is what the sound's length on the engine
  // clock says.
  virtual bool sounding(int channel, bool byClock) const = 0;
};

// SDL_mixer on the audio device; null when there is none (SDL_GetError says why).
std::unique_ptr<AudioOutput> deviceOutput();
// Nothing is heard and no device is opened: a channel sounds for its sound's length (read from a
// WAV or MP3 file's frames, 1 s for anything else) on the engine clock.
std::unique_ptr<AudioOutput> clockOutput();

std::unique_ptr<AudioImpl> makeAudio(Engine::Impl& engine, std::unique_ptr<AudioOutput> output);

}  // namespace engine

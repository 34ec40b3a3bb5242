// The audio outputs: SDL_mixer on the audio device, and the engine clock alone.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio_impl.h"
#include "platform/shared_library.h"

namespace engine {

namespace {

// SDL_mixer is loaded only when a device is opened: linked in, it and its codecs cost every
// headless run (each screen test) a good part of its start-up in the dynamic loader.
struct MixerLibrary {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_Paused) Paused = nullptr;

  // Null when the library or one of its functions is missing (SDL_GetError says which).
  static const MixerLibrary* load() {
    static const MixerLibrary* loaded = []() -> const MixerLibrary* {
      static platform::SharedLibrary lib("libSDL2_mixer-2.0.so.0");
      static MixerLibrary m;
      lib.bind(m.OpenAudio, "Mix_OpenAudio");
      lib.bind(m.CloseAudio, "Mix_CloseAudio");
      lib.bind(m.AllocateChannels, "Mix_AllocateChannels");
      lib.bind(m.QuerySpec, "Mix_QuerySpec");
      lib.bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
      lib.bind(m.FreeChunk, "Mix_FreeChunk");
      lib.bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
      lib.bind(m.HaltChannel, "Mix_HaltChannel");
      lib.bind(m.Pause, "Mix_Pause");
      lib.bind(m.Resume, "Mix_Resume");
      lib.bind(m.MasterVolume, "Mix_MasterVolume");
      lib.bind(m.Volume, "Mix_Volume");
      lib.bind(m.Playing, "Mix_Playing");
      lib.bind(m.Paused, "Mix_Paused");
      if (!lib.error().empty()) {
        SDL_SetError("SDL_mixer: %s", lib.error().c_str());
        return nullptr;
      }
      return &m;
    }();
    return loaded;
  }
};

}  // namespace

SoundData::~SoundData() {
  // A chunk exists only if the library decoded it.
  if (chunk) MixerLibrary::load()->FreeChunk(chunk);
}

namespace {

// SDL_mixer open on the audio device, with a channel for each of ours (0 unused, so the numbers
// agree).
class Mixer {
 public:
  static std::unique_ptr<Mixer> open() {
    mix_ = MixerLibrary::load();
    if (!mix_) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    auto m = std::unique_ptr<Mixer>(new Mixer);
    mix_->AllocateChannels(kChannelCount + 1);
    mix_->QuerySpec(&m->freq_, &m->format_, &m->channels_);
    return m;
  }

  ~Mixer() {
    mix_->HaltChannel(-1);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool decode(SoundData& s, const std::filesystem::path& file, std::string& error) const {
    // The file is closed here: SDL_mixer leaks it when a file is too short to be a sound.
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in) {
      error = SDL_GetError();
      return false;
    }
    s.chunk = mix_->LoadWAV_RW(in, 0);
    SDL_RWclose(in);
    if (!s.chunk) {
      error = SDL_GetError();
      return false;
    }
    int bytes = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
    if (bytes > 0 && freq_ > 0) s.lengthMs = 1000.0 * s.chunk->alen / bytes / freq_;
    return true;
  }

 private:
  Mixer() = default;
  static inline const MixerLibrary* mix_ = nullptr;
  int freq_ = 0, channels_ = 0;
  Uint16 format_ = 0;
};

int mixVolume(float v) { return (int)std::lround(v * MIX_MAX_VOLUME); }

class DeviceOutput : public AudioOutput {
 public:
  explicit DeviceOutput(std::unique_ptr<Mixer> m) : mixer_(std::move(m)), mix_(MixerLibrary::load()) {}
  bool decode(SoundData& s, const std::filesystem::path& file, std::string& error) override {
    return mixer_->decode(s, file, error);
  }
  bool start(int c, const SoundData& s, int loops) override {
    return s.chunk && mix_->PlayChannelTimed(c, s.chunk, loops, -1) >= 0;
  }
  void halt(int c) override { mix_->HaltChannel(c); }
  void pause(int c) override { mix_->Pause(c); }
  void resume(int c) override { mix_->Resume(c); }
  void setVolume(int c, float v) override {
    if (c == 0)
      mix_->MasterVolume(mixVolume(v));
    else
      mix_->Volume(c, mixVolume(v));
  }
  bool sounding(int c, bool) const override { return mix_->Playing(c) != 0 || mix_->Paused(c) != 0; }

 private:
  std::unique_ptr<Mixer> mixer_;
  const MixerLibrary* mix_;
};

// A sound's length read from its file, without decoding it: WAV from its header, MP3 by walking
// its frames. Nothing when the file is neither.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (std::uint32_t)p[3] << 24; }

std::optional<double> wavLengthMs(const std::vector<unsigned char>& d) {
  if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
      std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
    return std::nullopt;
  std::uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    std::string id(d.begin() + (long)at, d.begin() + (long)at + 4);
    size_t size = le32(&d[at + 4]), body = at + 8;
    if (id == "fmt " && size >= 12 && body + 12 <= d.size()) byteRate = le32(&d[body + 8]);
    if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      size = std::min(size, d.size() - body);  // a truncated or streamed file: what is there
      return 1000.0 * (double)size / byteRate;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<double> mp3LengthMs(const std::vector<unsigned char>& d) {
  size_t at = 0;
  if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')  // a tag before the frames
    at = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f)) +
         ((d[5] & 0x10) ? 10 : 0);
  static const int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[3] = {44100, 48000, 32000};
  double samples = 0, rate = 0;
  int frames = 0;
  while (at + 4 <= d.size()) {
    std::uint32_t h = (std::uint32_t)d[at] << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
    int version = (h >> 19) & 3, layer = (h >> 17) & 3, bitrate = (h >> 12) & 15, srate = (h >> 10) & 3;
    if ((h >> 21) != 0x7ff || version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || srate == 3) {
      ++at;  // not a layer III frame header: look further
      continue;
    }
    bool mpeg1 = version == 3;
    int hz = kRates[srate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    size_t length = (size_t)((mpeg1 ? 144 : 72) * kBitrates[mpeg1 ? 0 : 1][bitrate] * 1000 / hz) + ((h >> 9) & 1);
    // The first frame may be the encoder's Info/Xing frame, which holds no sound.
    bool info = frames == 0 && [&] {
      std::string body(d.begin() + (long)at, d.begin() + (long)std::min(d.size(), at + std::min<size_t>(length, 64)));
      return body.find("Xing") != std::string::npos || body.find("Info") != std::string::npos;
    }();
    ++frames;
    if (!info) samples += mpeg1 ? 1152 : 576;
    rate = hz;
    at += length;
  }
  if (samples <= 0) return std::nullopt;
  return 1000.0 * samples / rate;
}

std::optional<double> lengthFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (auto ms = wavLengthMs(data)) return ms;
  return mp3LengthMs(data);
}

// Nothing is heard and no device is opened: a channel sounds for its sound's length on the clock.
class ClockOutput : public AudioOutput {
 public:
  bool decode(SoundData& s, const std::filesystem::path& file, std::string& error) override {
    if (auto ms = lengthFromFile(file))
      s.lengthMs = *ms;
    else
      error = "not a WAV or MP3 sound";
    return true;  // an unreadable sound keeps its guessed length
  }
  bool start(int, const SoundData&, int) override { return true; }
  void halt(int) override {}
  void pause(int) override {}
  void resume(int) override {}
  void setVolume(int, float) override {}
  bool sounding(int, bool byClock) const override { return byClock; }
};

}  // namespace

std::unique_ptr<AudioOutput> deviceOutput() {
  auto m = Mixer::open();
  if (!m) return nullptr;
  return std::make_unique<DeviceOutput>(std::move(m));
}

std::unique_ptr<AudioOutput> clockOutput() { return std::make_unique<ClockOutput>(); }

}  // namespace engine

#pragma once
// The audio service behind engine::Audio (internal).
#include <memory>

#include "engine/audio.h"
#include "engine/engine.h"

namespace engine {

class AudioImpl : public Audio {
 public:
  ~AudioImpl() override = default;
};

// headless: channels run on the virtual clock and nothing reaches a device.
std::unique_ptr<AudioImpl> makeAudio(Engine::Impl& engine, bool headless);

}  // namespace engine

#pragma once
// Internal to engine/audio: advances the world's enabled sources at the start of each frame with the
// frame's scaled delta, so a sound started during frame N has played exactly the game time that
// passed since (the frame's delta is known before its input slot runs).
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

class AudioSource;

class AudioModule : public WorldModule {
public:
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void OnInput() override;

private:
    std::vector<Ref<AudioSource>> sources;
};

} // namespace engine

#pragma once
// Internal to engine/audio: advances the world's enabled sources at the start of each frame with the
// frame's scaled delta (known before its input slot runs), holding sounds started earlier in the same
// frame (a scene activated at its start), so a sound has played exactly the game time since it began.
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

#pragma once
// The ear of the scene. The game is 2D, so position plays no part: the listener only carries the
// master volume, which applies to every source at once.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    // 0..1, applied on top of each source's volume.
    static float volume();
    static void SetVolume(float value);
};

} // namespace engine

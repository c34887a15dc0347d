/*
 * Keeps one master volume for the whole process and hands it to AudioDevice, which applies it to
 * the listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float masterVolume = 1;
const bool registered =
    RegisterType<AudioListener>("AudioListener", [](TypeBuilder<AudioListener>& t) { t.Base<Behaviour>(); });
} // namespace

float AudioListener::volume() {
    return masterVolume;
}

void AudioListener::SetVolume(float value) {
    // NaN would pass through clamp unchanged, so non-finite values are dropped and the old volume
    // stays.
    if (!std::isfinite(value)) return;
    masterVolume = std::clamp(value, 0.0f, 1.0f);
    AudioDevice::SetListenerGain(masterVolume);
}

} // namespace engine

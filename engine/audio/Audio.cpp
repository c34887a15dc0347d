/*
 * Forwards each call straight to AudioDevice, which holds the device state and the rules for
 * opening and closing it.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/internal/AudioDevice.h"

namespace engine {

void Audio::UseNullDevice() {
    AudioDevice::UseNull();
}
bool Audio::IsNullDevice() {
    return AudioDevice::IsNull();
}
std::string Audio::DeviceName() {
    return AudioDevice::Name();
}
void Audio::Shutdown() {
    AudioDevice::Shutdown();
}

} // namespace engine

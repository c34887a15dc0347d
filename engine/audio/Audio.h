#pragma once
// engine/audio: sound over OpenAL Soft, clips decoded by libsndfile (WAV, OGG). Everything runs on
// the frame loop thread. When no device can be opened (headless runs, CI, a machine without sound),
// or UseNullDevice() was called first, a silent device takes its place: the same calls work and
// sources keep their state (playing, time moving with scaled game time times pitch, one-shots that
// end at their length), so tests and headless runs can read it.
// Not for streaming long music: clips are decoded whole into memory.
#include <string>

namespace engine {

class Audio {
public:
    // Picks the silent device. Call before the first sound plays (the runtime does for a headless run);
    // once a real device is open it stays until Shutdown.
    static void UseNullDevice();
    // Opens the device if needed and tells whether it is the silent one.
    static bool IsNullDevice();
    static std::string DeviceName();
    // Ends every voice and closes the device; the next sound opens one again.
    static void Shutdown();
};

} // namespace engine

#pragma once
// Internal to engine/audio: the open device (OpenAL or the silent one) and its voices. A voice is one
// playing sound; sources own theirs. Not a public header.
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace engine {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Plays `clip` from `offset` seconds, replacing whatever the voice played.
    virtual void Start(const AudioClipRef& clip, float offset, bool loop) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual void SetTime(float seconds) = 0;
    virtual bool IsPlaying() const = 0; // sounding now (not paused, not finished)
    virtual bool IsPaused() const = 0;
    virtual float Time() const = 0; // seconds into the clip
    // Seconds of scaled game time; only the silent device moves its voices this way.
    virtual void Advance(float seconds) {}
};

class AudioDevice {
public:
    // Opens the device on first use. Never null: the silent device stands in for a missing one.
    static std::unique_ptr<AudioVoice> CreateVoice();
    static bool IsNull();
    static std::string Name();
    static void UseNull(bool on = true);
    // Whether the silent device was asked for (it is also used when no device opens).
    static bool NullRequested();
    static void Shutdown();
    static void SetListenerGain(float gain);
    // Voices alive now (for diagnostics and tests).
    static int VoiceCount();
    // The device copy of a clip, made on first use; 0 when the device refused it.
    static unsigned BufferFor(const AudioClip& clip);
};

} // namespace engine

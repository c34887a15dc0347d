#pragma once
// Plays clips on its object: one main clip (Play/Stop/Pause, loop, time) and any number of
// overlapping one-shots (PlayOneShot), all under the source's volume, pitch and mute.
// Sources advance at the start of each frame by that frame's scaled delta (the silent device moves
// time itself; a real device plays in real time). Disabling the source stops it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioVoice;

class AudioSource : public Behaviour {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 16.0f;
    // One-shots beyond this many on one source stop the oldest.
    static constexpr int MAX_ONE_SHOTS = 16;

    AudioSource();
    ~AudioSource() override;

    const AudioClipRef& clip() const { return mainClip; }
    // A new clip stops the one playing.
    void SetClip(AudioClipRef clip);

    float volume() const { return sourceVolume; }
    void SetVolume(float value); // 0..1
    float pitch() const { return sourcePitch; }
    void SetPitch(float value); // MIN_PITCH..MAX_PITCH; also changes one-shots already playing
    bool loop() const { return looping; }
    void SetLoop(bool value);
    bool mute() const { return muted; }
    void SetMute(bool value); // silent, but time goes on
    bool playOnAwake = true;  // plays the clip whenever the source is enabled

    // Starts the clip from the beginning (again, if it was playing or paused).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever plays, at volume * volumeScale.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    // The same by clip key, for calls by name from scene data ("PlayOneShot" with a string argument).
    void PlayOneShotByKey(const std::string& clipKey);

    // The clip or any one-shot is sounding (paused ones do not count).
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is stopped.
    float time() const;
    void SetTime(float seconds);
    // One-shots still playing or paused.
    int oneShotCount() const;
    // Voices sounding or paused: the main clip counts once while it plays.
    int voiceCount() const;

    // Moves the silent device's voices by `scaledSeconds` and drops finished one-shots. The audio
    // module calls it once per frame; tests may call it directly.
    void Advance(float scaledSeconds);

protected:
    friend class AudioModule;
    // As Advance, holding voices started during frame `frame` (they have not played any of it yet).
    void AdvanceFrame(float scaledSeconds, uint64_t frame);

    void InternalOnEnable() override;
    void InternalOnDisable() override;
    void InternalOnDestroy() override;

private:
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float volumeScale = 1;
        uint64_t startFrame = 0;
    };
    static uint64_t CurrentFrame();
    float MainGain() const;
    void ApplyGains();
    void WarnOnce(bool& flag, const std::string& message);

    AudioClipRef mainClip;
    std::unique_ptr<AudioVoice> mainVoice;
    uint64_t mainStartFrame = 0;
    std::vector<OneShot> oneShots;
    float sourceVolume = 1, sourcePitch = 1;
    bool looping = false, muted = false;
    bool warnedNoClip = false, warnedNoOneShotClip = false;
};

} // namespace engine

/*
 * Plays one main clip on a reusable voice and overlapping one-shots on voices of their own.
 * Setters store a value and push it to the voices that exist; Play and PlayOneShot copy the stored
 * values onto a voice before starting it. Enabling joins the World's AudioModule, whose frame pass
 * calls AdvanceFrame to move the voices on and drop finished one-shots. Disabling stops everything
 * and leaves the module.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/internal/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

// Each kind of message has its own flag, so a call repeated every frame logs once per source.
void AudioSource::WarnOnce(bool& flag, const std::string& message) {
    if (flag) return;
    flag = true;
    Log::Warning("AudioSource on " + (owner ? gameObject().Path() : std::string("?")) + ": " + message);
}

// Muting leaves sourceVolume untouched, so unmuting brings the old level back.
float AudioSource::MainGain() const {
    return muted ? 0.0f : sourceVolume;
}

// A one-shot's own scale multiplies the source volume: volume 0.5 with scale 0.4 gives 0.2. Must
// run after any change to volume or mute.
void AudioSource::ApplyGains() {
    if (mainVoice) mainVoice->SetGain(MainGain());
    for (auto& o : oneShots)
        o.voice->SetGain(MainGain() * o.volumeScale);
}

// Setting the same clip again does not interrupt it. A different one stops the main voice and
// waits for Play; one-shots carry on.
void AudioSource::SetClip(AudioClipRef c) {
    if (c == mainClip) return;
    if (mainVoice) mainVoice->Stop();
    mainClip = std::move(c);
}

void AudioSource::SetVolume(float value) {
    if (!std::isfinite(value)) return;
    sourceVolume = std::clamp(value, 0.0f, 1.0f);
    ApplyGains();
}

void AudioSource::SetPitch(float value) {
    if (!std::isfinite(value)) return;
    sourcePitch = std::clamp(value, MIN_PITCH, MAX_PITCH);
    if (mainVoice) mainVoice->SetPitch(sourcePitch);
    for (auto& o : oneShots)
        o.voice->SetPitch(sourcePitch);
}

void AudioSource::SetLoop(bool value) {
    looping = value;
    if (mainVoice) mainVoice->SetLoop(value);
}

void AudioSource::SetMute(bool value) {
    muted = value;
    ApplyGains();
}

// Restarts from the beginning if already playing, since the same voice is reused. Gain and pitch
// are set before Start so the sound begins at the right level.
void AudioSource::Play() {
    if (!mainClip) {
        WarnOnce(warnedNoClip, "Play without a clip");
        return;
    }
    if (!mainVoice) mainVoice = AudioDevice::CreateVoice();
    mainVoice->SetGain(MainGain());
    mainVoice->SetPitch(sourcePitch);
    mainVoice->Start(mainClip, 0, looping);
    mainStartFrame = CurrentFrame();
}

// The main voice is kept for the next Play, while one-shots are destroyed and cannot be resumed.
void AudioSource::Stop() {
    if (mainVoice) mainVoice->Stop();
    oneShots.clear();
}

void AudioSource::Pause() {
    if (mainVoice) mainVoice->Pause();
    for (auto& o : oneShots)
        o.voice->Pause();
}

void AudioSource::UnPause() {
    if (mainVoice) mainVoice->Resume();
    for (auto& o : oneShots)
        o.voice->Resume();
}

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c) {
        WarnOnce(warnedNoOneShotClip, "PlayOneShot without a clip");
        return;
    }
    if (!std::isfinite(volumeScale)) volumeScale = 1;
    // New one-shots go to the back, so the front is the oldest. It is dropped before the new voice
    // is created, which lets a device source be freed for it.
    if (static_cast<int>(oneShots.size()) >= MAX_ONE_SHOTS) oneShots.erase(oneShots.begin());
    OneShot o{AudioDevice::CreateVoice(), std::max(0.0f, volumeScale), CurrentFrame()};
    o.voice->SetGain(MainGain() * o.volumeScale);
    o.voice->SetPitch(sourcePitch);
    o.voice->Start(c, 0, false);
    // A voice that could not start, for lack of a source or buffer, is discarded here.
    if (o.voice->IsPlaying()) oneShots.push_back(std::move(o));
}

void AudioSource::PlayOneShotByKey(const std::string& clipKey) {
    if (auto c = AudioClip::Load(clipKey)) PlayOneShot(c); // a missing key is logged by the load
}

bool AudioSource::isPlaying() const {
    if (mainVoice && mainVoice->IsPlaying()) return true;
    for (auto& o : oneShots)
        if (o.voice->IsPlaying()) return true;
    return false;
}

float AudioSource::time() const {
    return mainVoice ? mainVoice->Time() : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (mainVoice) mainVoice->SetTime(seconds);
}

int AudioSource::oneShotCount() const {
    return static_cast<int>(oneShots.size());
}

// A paused main voice counts. A finished one-shot also counts until AdvanceFrame removes it.
int AudioSource::voiceCount() const {
    bool main = mainVoice && (mainVoice->IsPlaying() || mainVoice->IsPaused());
    return oneShotCount() + (main ? 1 : 0);
}

// Returns 0 without a World, which AdvanceFrame treats as no frame.
uint64_t AudioSource::CurrentFrame() {
    World* w = World::Current();
    return w ? w->time().frameCount : 0;
}

// Frame 0 holds nothing back, so voices started just now advance too.
void AudioSource::Advance(float scaledSeconds) {
    AdvanceFrame(scaledSeconds, 0);
}

void AudioSource::AdvanceFrame(float scaledSeconds, uint64_t frame) {
    const float dt = std::isfinite(scaledSeconds) ? std::max(0.0f, scaledSeconds) : 0.0f;
    // A frame's delta covers time before that frame, so a voice started within it must not receive
    // it. One started in frame 7 is skipped by a pass for frame 7 and gets the full delta in frame
    // 8.
    auto held = [frame](uint64_t started) { return frame != 0 && started == frame; };
    if (mainVoice && !held(mainStartFrame)) mainVoice->Advance(dt);
    for (auto& o : oneShots)
        if (!held(o.startFrame)) o.voice->Advance(dt);
    // Paused one-shots stay so that UnPause can resume them.
    oneShots.erase(
        std::remove_if(oneShots.begin(), oneShots.end(),
                       [](const OneShot& o) { return !o.voice->IsPlaying() && !o.voice->IsPaused(); }),
        oneShots.end());
}

void AudioSource::InternalOnEnable() {
    if (World* w = World::Current()) w->GetOrAddModule<AudioModule>().Add(*this);
    // Runs on each enable, not just the first.
    if (playOnAwake && mainClip) Play();
}

void AudioSource::InternalOnDisable() {
    Stop();
    if (World* w = World::Current())
        if (auto* m = w->FindModule<AudioModule>()) m->Remove(*this);
}

// Gives the voices back now instead of waiting for the object itself to be freed.
void AudioSource::InternalOnDestroy() {
    oneShots.clear();
    mainVoice.reset();
}

namespace {
// Properties go through the setters, so values from scene data are clamped and reach live voices
// like those set in code.
const bool registered = RegisterType<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
    t.Base<Behaviour>();
    t.Property<AudioClipRef>(
        "clip", [](const AudioSource& s) { return s.clip(); },
        [](AudioSource& s, AudioClipRef c) { s.SetClip(c); });
    t.Property<float>(
        "volume", [](const AudioSource& s) { return s.volume(); },
        [](AudioSource& s, float v) { s.SetVolume(v); });
    t.Property<float>(
        "pitch", [](const AudioSource& s) { return s.pitch(); },
        [](AudioSource& s, float v) { s.SetPitch(v); });
    t.Property<bool>(
        "loop", [](const AudioSource& s) { return s.loop(); }, [](AudioSource& s, bool v) { s.SetLoop(v); });
    t.Property<bool>(
        "mute", [](const AudioSource& s) { return s.mute(); }, [](AudioSource& s, bool v) { s.SetMute(v); });
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    // By name this takes a clip key and loads it, not a clip object.
    t.Method("PlayOneShot", &AudioSource::PlayOneShotByKey);
});
} // namespace

} // namespace engine

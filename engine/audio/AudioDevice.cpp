/*
 * Produces sound through OpenAL sources, or simulates playback in silence when no device is usable
 * or silence was requested. CreateVoice, IsNull and Name open the device on first need, and
 * CreateVoice picks the voice kind from the result. Clip samples are uploaded the first time a
 * device voice starts them, and a generation number ties each upload to the context it was made
 * in. Shutdown takes the source from each device voice before the context goes, so voice objects
 * may outlive it but stay mute.
 */
#include "engine/audio/internal/AudioDevice.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Buffers and sources belong to one opened context; a reopened device must not free old names.
uint64_t liveGeneration = 0;
// Not reset by Close, so a number is not reused. The first open gives 1, Close sets the live value
// to 0 and a reopen gives 2, so a buffer stamped 1 matches neither.
uint64_t generationCounter = 0;
// Counts voice objects of both kinds, including stopped ones and those that got no source.
int liveVoices = 0;

class AlVoice;

struct DeviceState {
    bool opened = false;
    bool forceNull = false;
    bool isNull = true;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    float listenerGain = 1;
    // Not owned. Holds just the voices that obtained a source; each removes itself in its
    // destructor, so Close does not meet a dangling pointer.
    std::vector<AlVoice*> voices;
    bool warnedNoSource = false;
    bool warnedBuffer = false;

    void Open();
    void Close();
    ~DeviceState();
};

// Kept outside DeviceState so it can still be read after the static state is destroyed. A voice
// that dies later during process exit checks it before touching State().
bool stateAlive = true;

DeviceState& State() {
    static DeviceState s;
    return s;
}

// Keeps time by itself: Advance moves the position. Mode::Playing implies a clip, since Start is
// the one way out of Stopped and refuses a null clip, so Advance can use the clip unchecked.
class NullVoice final : public AudioVoice {
public:
    NullVoice() { ++liveVoices; }
    ~NullVoice() override { --liveVoices; }
    void Start(const AudioClipRef& c, float offset, bool l) override {
        clip = c;
        loop = l;
        time = 0;
        state = clip ? Mode::Playing : Mode::Stopped;
        // The position was zeroed first because SetTime ignores a non-finite offset, which then
        // means the beginning.
        SetTime(offset);
    }
    void Stop() override {
        state = Mode::Stopped;
        time = 0;
    }
    void Pause() override {
        if (state == Mode::Playing) state = Mode::Paused;
    }
    void Resume() override {
        if (state == Mode::Paused) state = Mode::Playing;
    }
    void SetGain(float) override {}
    void SetPitch(float p) override { pitch = p; }
    void SetLoop(bool l) override { loop = l; }
    void SetTime(float seconds) override {
        if (!clip || !std::isfinite(seconds)) return;
        time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip->length()));
    }
    bool IsPlaying() const override { return state == Mode::Playing; }
    bool IsPaused() const override { return state == Mode::Paused; }
    float Time() const override { return state == Mode::Stopped ? 0.0f : static_cast<float>(time); }
    // Pitch scales the step. With a 2 s clip at 1.5 s and pitch 1.5, a 1 s step reaches 3.0: a
    // looping voice wraps to 1.0, any other stops and reads 0.
    void Advance(float seconds) override {
        if (state != Mode::Playing || seconds <= 0) return;
        time += static_cast<double>(seconds) * pitch;
        const double len = clip->length();
        if (time < len) return;
        // A zero-length clip stops even when looping, because fmod by zero would make the position
        // NaN.
        if (loop && len > 0) {
            time = std::fmod(time, len);
        } else {
            state = Mode::Stopped;
            time = 0;
        }
    }

private:
    enum class Mode { Stopped, Playing, Paused };
    AudioClipRef clip;
    Mode state = Mode::Stopped;
    double time = 0;
    float pitch = 1;
    bool loop = false;
};

class AlVoice final : public AudioVoice {
public:
    AlVoice() {
        ++liveVoices;
        // Clears any older error, so the check below sees the result of alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            // Source 0 marks a voice without a device source. Every playback method tests for it,
            // so such a voice does nothing and reports that it is not playing.
            source = 0;
            if (!State().warnedNoSource) {
                State().warnedNoSource = true;
                Log::Warning("audio: the device has no free voice; some sounds are dropped");
            }
            return;
        }
        // A 2D game: sources sit on the listener, no distance or direction.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        State().voices.push_back(this);
    }
    ~AlVoice() override {
        --liveVoices;
        // Runs before the clip member is destroyed. OpenAL refuses to delete a buffer that a
        // source still uses, so the source must let go first.
        Release();
        if (stateAlive) {
            auto& v = State().voices;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
    }
    // The device is closing: give the source back and go quiet for good.
    void Release() {
        if (!source) return;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
    void Start(const AudioClipRef& c, float offset, bool loop) override {
        if (!source || !c) return;
        ALuint buffer = AudioDevice::BufferFor(*c);
        // A clip without a device buffer leaves the voice as it was.
        if (!buffer) return;
        clip = c;
        // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_SEC_OFFSET, std::max(0.0f, offset));
        alSourcePlay(source);
    }
    void Stop() override {
        if (source) alSourceStop(source);
    }
    void Pause() override {
        if (source && State_() == AL_PLAYING) alSourcePause(source);
    }
    void Resume() override {
        if (source && State_() == AL_PAUSED) alSourcePlay(source);
    }
    void SetGain(float gain) override {
        if (source) alSourcef(source, AL_GAIN, gain);
    }
    void SetPitch(float pitch) override {
        if (source) alSourcef(source, AL_PITCH, pitch);
    }
    void SetLoop(bool loop) override {
        if (source) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetTime(float seconds) override {
        if (source && clip && std::isfinite(seconds))
            alSourcef(source, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, clip->length()));
    }
    bool IsPlaying() const override { return source && State_() == AL_PLAYING; }
    bool IsPaused() const override { return source && State_() == AL_PAUSED; }
    float Time() const override {
        if (!source) return 0;
        ALint s = State_();
        // A stopped source reads 0, the same as the silent voice.
        if (s != AL_PLAYING && s != AL_PAUSED) return 0;
        ALfloat t = 0;
        alGetSourcef(source, AL_SEC_OFFSET, &t);
        return t;
    }

private:
    ALint State_() const {
        ALint s = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }
    ALuint source = 0;
    // Shares ownership, which keeps the clip's device buffer alive while the source plays it.
    AudioClipRef clip;
};

// Tries the device once. The silent defaults are set before anything can fail, so each early
// return leaves a usable silent state, and opened stays true so the attempt is not repeated until
// Close.
void DeviceState::Open() {
    if (opened) return;
    opened = true;
    isNull = true;
    name = "null";
    if (forceNull) return;
    device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("audio: no output device; sound is silent");
        return;
    }
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("audio: the output device could not be used; sound is silent");
        // Undone in reverse order, context before device. Both pointers are then cleared so that
        // Close does not free them again.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return;
    }
    const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
    name = spec ? spec : "OpenAL";
    isNull = false;
    liveGeneration = ++generationCounter;
    alDistanceModel(AL_NONE);
    // A new context starts at gain 1, so a volume set while closed, or before a reopen, has to be
    // applied again.
    alListenerf(AL_GAIN, listenerGain);
}

// Sources go back while their context is still current, then the context is detached and
// destroyed, then the device closed. forceNull and listenerGain are kept and apply to the next
// Open.
void DeviceState::Close() {
    for (AlVoice* v : voices)
        v->Release();
    voices.clear();
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    // From here clips that still hold a buffer skip the OpenAL delete, which would need a current
    // context.
    liveGeneration = 0;
    opened = false;
    isNull = true;
}

DeviceState::~DeviceState() {
    Close();
    stateAlive = false;
}

} // namespace

struct AudioClip::DeviceBuffer {
    ALuint id = 0;
    uint64_t generation = 0;
    ~DeviceBuffer() {
        // After a reopen the same id may name another clip's buffer, so an upload from an earlier
        // context is left alone.
        if (id && generation == liveGeneration) alDeleteBuffers(1, &id);
    }
};

// Returns the clip's buffer id for the open context, uploading on first use and again after a
// reopen. Returns 0 when no real device is open, the clip is empty or the upload fails. It does
// not open the device itself.
unsigned AudioDevice::BufferFor(const AudioClip& clip) {
    if (clip.deviceBuffer && clip.deviceBuffer->generation == liveGeneration) return clip.deviceBuffer->id;
    if (liveGeneration == 0 || clip.pcm.empty()) return 0;
    auto buf = std::make_shared<AudioClip::DeviceBuffer>();
    alGetError();
    alGenBuffers(1, &buf->id);
    if (alGetError() != AL_NO_ERROR) {
        buf->id = 0;
    } else {
        ALenum format = clip.channelCount == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes: one second of stereo at 44100 Hz is 88200 values, or 176400 bytes.
        alBufferData(buf->id, format, clip.pcm.data(),
                     static_cast<ALsizei>(clip.pcm.size() * sizeof(int16_t)), clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buf->id);
            buf->id = 0;
        }
    }
    if (!buf->id) {
        // One flag covers all clips, so just the first failure is logged. Failures are not cached;
        // the next start tries again.
        if (!State().warnedBuffer) {
            State().warnedBuffer = true;
            Log::Error("audio: clip '" + clip.name() + "' could not be handed to the device");
        }
        return 0;
    }
    buf->generation = liveGeneration;
    clip.deviceBuffer = buf;
    return buf->id;
}

// The kind is fixed at creation: a silent voice stays silent even if a real device is opened
// later.
std::unique_ptr<AudioVoice> AudioDevice::CreateVoice() {
    auto& s = State();
    s.Open();
    if (s.isNull) return std::make_unique<NullVoice>();
    return std::make_unique<AlVoice>();
}

bool AudioDevice::IsNull() {
    State().Open();
    return State().isNull;
}

std::string AudioDevice::Name() {
    State().Open();
    return State().name;
}

// Takes effect at the next Open, so switching either way on an open device needs a Shutdown first.
void AudioDevice::UseNull(bool on) {
    auto& s = State();
    s.forceNull = on;
    if (on && s.opened && !s.isNull)
        Log::Warning(
            "audio: the silent device was asked for after the real one opened; it stays until Shutdown");
}

bool AudioDevice::NullRequested() {
    return State().forceNull;
}

void AudioDevice::Shutdown() {
    State().Close();
}

void AudioDevice::SetListenerGain(float gain) {
    auto& s = State();
    // Stored even when no device is open, for Open to apply.
    s.listenerGain = gain;
    if (s.opened && !s.isNull) alListenerf(AL_GAIN, gain);
}

int AudioDevice::VoiceCount() {
    return liveVoices;
}

} // namespace engine

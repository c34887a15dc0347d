#pragma once
// A decoded sound (WAV or OGG through libsndfile): 16-bit PCM, mono or stereo, held in memory and
// shared by every source that plays it. The device copy is made on first play and freed with the clip.
#include "engine/core/Reflection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;
template <> struct FieldCodec<AudioClipRef>;

class AudioClip {
public:
    // By key, cached: "weapons/gun_burst" (or "audio/weapons/gun_burst") reads
    // assets/audio/weapons/gun_burst.ogg, else .wav; a key with an extension or an absolute path
    // reads that file. A missing or undecodable file is logged once and gives nullptr.
    static AudioClipRef Load(const std::string& key);
    // One file, not cached; nullptr and a logged error when it cannot be decoded.
    static AudioClipRef LoadFile(const std::string& path, const std::string& name = {});
    // Samples made in code: `interleaved` holds frames * channels values. nullptr on bad sizes.
    static AudioClipRef FromSamples(const std::string& name, std::vector<int16_t> interleaved, int channels,
                                    int frequency);
    static void ClearCache();

    AudioClip();
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return clipName; }
    const std::string& key() const { return clipKey; } // empty unless loaded by key
    float length() const;                              // seconds
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    int samples() const { return frames; } // per channel
    const std::vector<int16_t>& data() const { return pcm; }

    struct DeviceBuffer; // the backend's copy, made lazily

private:
    friend class AudioDevice;
    friend struct FieldCodec<AudioClipRef>;
    std::string clipName, clipKey, memoryKey;
    int channelCount = 1, sampleRate = 44100, frames = 0;
    std::vector<int16_t> pcm;
    mutable std::shared_ptr<DeviceBuffer> deviceBuffer;
};

// In scene data a clip is its key as a string (or null). Clips made in code are written under a
// "memory:" key that reads back while the clip lives (copies of live objects).
template <> struct FieldCodec<AudioClipRef> {
    static bool Read(const Json& j, AudioClipRef& v, LoadContext& ctx);
    static Json Write(const AudioClipRef& v, const SaveContext&);
};

} // namespace engine

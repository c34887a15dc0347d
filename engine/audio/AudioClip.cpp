/*
 * Decodes sound files into 16-bit PCM clips and maps clips to and from the strings used in saved
 * data. Load turns a key into a file path, LoadFile decodes it, and FromSamples checks the sizes
 * and builds the clip, so file clips and clips made in code pass the same checks. Two process-wide
 * maps back this: a strong cache of loaded keys, failures included, and a weak table of memory
 * keys that does not keep its clips alive.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <sndfile.h>

#include <filesystem>
#include <map>

namespace engine {

namespace {

// Ten minutes of stereo at 48 kHz; anything longer is not a game sound and would not fit in memory well.
constexpr sf_count_t MAX_FRAMES = 48000LL * 60 * 10;

// Clips made in code have no file; copies of live objects name them by this key while they live.
constexpr const char* MEMORY_PREFIX = "memory:";

std::map<std::string, std::weak_ptr<const AudioClip>>& MemoryClips() {
    static std::map<std::string, std::weak_ptr<const AudioClip>> clips;
    return clips;
}

// Indexed by the key exactly as the caller wrote it, before it is resolved to a path.
std::map<std::string, AudioClipRef>& Cache() {
    static std::map<std::string, AudioClipRef> cache;
    return cache;
}

// The limit of 5 includes the dot, so ".ogg" and ".flac" count as extensions, while "gun.burst2"
// is a name that merely contains a dot and still gets one added.
bool HasExtension(const std::string& key) {
    std::filesystem::path p(key);
    return p.has_extension() && !p.extension().string().empty() && p.extension().string().size() <= 5;
}

// "weapons/gun_burst" gains the "audio/" prefix, and then .ogg is tried before .wav. An absolute
// path or a key already under "audio/" gets no prefix, and a key with its own extension is
// returned without looking at the disk.
std::string ResolveKey(const std::string& key) {
    namespace fs = std::filesystem;
    std::string rel = key;
    if (!rel.empty() && rel[0] != '/' && rel.rfind("audio/", 0) != 0) rel = "audio/" + rel;
    std::string base = AssetPath(rel);
    if (HasExtension(key)) return base;
    for (const char* ext : {".ogg", ".wav"}) {
        std::error_code ec;
        if (fs::is_regular_file(base + ext, ec)) return base + ext;
    }
    return base + ".ogg"; // reported as missing under the preferred name
}

} // namespace

AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

float AudioClip::length() const {
    // Frames are per channel, so the channel count plays no part: 22050 frames at 44100 Hz last
    // 0.5 seconds.
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames) / sampleRate) : 0.0f;
}

AudioClipRef AudioClip::FromSamples(const std::string& name, std::vector<int16_t> interleaved, int channels,
                                    int frequency) {
    // The channel range is tested first, so the remainder below never divides by zero. An odd
    // number of samples is refused for stereo because the last frame would be incomplete.
    if (channels < 1 || channels > 2 || frequency <= 0 ||
        interleaved.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("audio clip '" + name + "': " + std::to_string(channels) + " channels at " +
                   std::to_string(frequency) + " Hz with " + std::to_string(interleaved.size()) +
                   " samples is not a clip (mono or stereo only)");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->clipName = name;
    clip->channelCount = channels;
    clip->sampleRate = frequency;
    // Six interleaved stereo values make three frames.
    clip->frames = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    clip->pcm = std::move(interleaved);
    static uint64_t counter = 0;
    // The counter only goes up, so a key left in data after its clip has died cannot come to name
    // a newer clip.
    clip->memoryKey = MEMORY_PREFIX + std::to_string(++counter);
    auto& mem = MemoryClips();
    // Dead entries are swept on each new clip, which keeps the weak table from growing with every
    // clip ever made.
    for (auto it = mem.begin(); it != mem.end();)
        it = it->second.expired() ? mem.erase(it) : std::next(it);
    mem[clip->memoryKey] = clip;
    return clip;
}

AudioClipRef AudioClip::LoadFile(const std::string& path, const std::string& name) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        std::error_code ec;
        // The existence check only picks the message; either way the caller gets nullptr.
        if (!std::filesystem::exists(path, ec))
            Log::Error(path + ": audio file not found");
        else
            Log::Error(path + ": not a readable sound (" + sf_strerror(nullptr) + ")");
        return nullptr;
    }
    std::string clipName = name.empty() ? std::filesystem::path(path).stem().string() : name;
    AudioClipRef result;
    if (info.channels < 1 || info.channels > 2) {
        Log::Error(path + ": " + std::to_string(info.channels) +
                   " channels; only mono and stereo sounds are played");
    } else if (info.samplerate <= 0 || info.frames < 0 || info.frames > MAX_FRAMES) {
        Log::Error(path + ": unusable sample rate or length");
    } else {
        // The length and channel checks above bound this allocation, which trusts the numbers in
        // the file header.
        std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        sf_count_t got = sf_readf_short(file, pcm.data(), info.frames);
        if (got < 0) got = 0;
        if (got < info.frames) {
            // A truncated file still plays what it has.
            Log::Warning(path + ": sound ends early (" + std::to_string(got) + " of " +
                         std::to_string(info.frames) + " frames)");
            pcm.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
        }
        // A file that declares frames but yields none is an error, while one that declares zero
        // frames becomes a valid empty clip.
        if (pcm.empty() && info.frames > 0)
            Log::Error(path + ": no sound could be decoded");
        else
            result = FromSamples(clipName, std::move(pcm), info.channels, info.samplerate);
    }
    // The branches above only set result and do not return, so the file is closed on every path
    // after a successful open.
    sf_close(file);
    return result;
}

AudioClipRef AudioClip::Load(const std::string& key) {
    if (key.rfind(MEMORY_PREFIX, 0) == 0) {
        auto it = MemoryClips().find(key);
        AudioClipRef clip = it == MemoryClips().end() ? nullptr : it->second.lock();
        if (!clip) Log::Error("audio clip '" + key + "' made in code no longer exists");
        return clip;
    }
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    AudioClipRef clip = LoadFile(ResolveKey(key), std::filesystem::path(key).stem().string());
    if (clip) {
        // The cast is sound because FromSamples creates the clip as a non-const object. The key
        // has to be set here since LoadFile knows only the path.
        auto keyed = std::const_pointer_cast<AudioClip>(clip);
        keyed->clipKey = key;
    }
    cache[key] = clip; // failures too, so a missing file is reported once
    return clip;
}

void AudioClip::ClearCache() {
    // Clips still held by sources or fields live on. The next Load of a key reads the file again,
    // including keys that failed before.
    Cache().clear();
}

bool FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& v, LoadContext&) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return false;
    v = AudioClip::Load(j.get<std::string>()); // a missing file is logged by the load; the field stays empty
    return true;
}

Json FieldCodec<AudioClipRef>::Write(const AudioClipRef& v, const SaveContext&) {
    if (!v) return nullptr;
    // A clip from LoadFile or FromSamples has no key of its own, so its memory key is written, and
    // Load can find it only while something still holds the clip.
    return v->key().empty() ? Json(v->memoryKey) : Json(v->key());
}

} // namespace engine

/*
 * Checks sound loading and playback against files written on the spot, shipped sounds and silent
 * clips built in memory. Most tests put an AudioSource into a World, step it by a fixed DT and
 * compare play time and voice counts with values worked out from clip length, pitch and time
 * scale. The device, the listener volume and the clip cache are shared by the whole process, so
 * the fixture resets them before each test. The last test swaps in the OpenAL device and must put
 * the null one back.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// At the 8 kHz of Clip one step covers 250 samples, so a 0.5 s clip ends after exactly 16 steps at
// pitch 1.
constexpr float DT = 1.0f / 32.0f; // exact in binary, so lengths land on whole frames

// The folder is shared by all these tests and is not emptied, so files need names that do not
// clash between tests.
fs::path TestDir() {
    fs::path d = fs::path(RRS_BINARY_DIR) / "audio_test_files";
    fs::create_directories(d);
    return d;
}

// A 16-bit PCM WAV written byte by byte, so the decoder is checked against an independent writer.
void WriteWav(const fs::path& path, int rate, int channels, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the value as it lies in memory. WAV fields are little-endian, so this
    // relies on a little-endian host, as does the bulk write of the samples.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The vector holds the samples of all channels interleaved, so its size times two is the whole
    // data size, whatever the channel count.
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM. The fields after it must agree with each other: 22050 Hz stereo gives
    // 88200 bytes per second and 4 bytes per frame.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

std::vector<int16_t> Ramp(size_t count) {
    std::vector<int16_t> s(count);
    // Values run from -10000 to 9999. The subtraction wraps in unsigned arithmetic, and the cast
    // brings it back, so index 0 gives -10000. Neighbours differ, so lost, shifted or swapped
    // samples show up in a comparison.
    for (size_t i = 0; i < count; ++i)
        s[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    return s;
}

// A silent-device clip of `seconds` at 8 kHz.
AudioClipRef Clip(float seconds, const std::string& name = "test") {
    // The sample count is cut to a whole number, and the samples are all zero: 0.25 s gives 2000.
    // Lengths that are multiples of DT end exactly on a step.
    return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 8000)), 1, 8000);
}

// The World is a member, so it is built before SetUp and outlives TearDown. Sources made through
// it belong to it, and the references stay good until the object is destroyed.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old device is closed before the null one is chosen, so a test cannot go on using a
        // device opened by the one before.
        Audio::Shutdown();
        Audio::UseNullDevice();
        AudioListener::SetVolume(1);
        AudioClip::ClearCache();
    }
    // The listener volume is static and would otherwise leak into whatever test runs next in this
    // process.
    void TearDown() override { AudioListener::SetVolume(1); }
    AudioSource& Source(const std::string& name = "Speaker") {
        auto& s = world.CreateGameObject(name).AddComponent<AudioSource>();
        return s;
    }
    World world;
};

TEST_F(AudioTest, WavClipReportsItsLengthChannelsAndFrequency) {
    struct Case {
        int rate, channels, frames;
        float seconds;
    } cases[] = {
        {8000, 1, 4000, 0.5f}, {22050, 2, 11025, 0.5f}, {48000, 1, 72000, 1.5f},
        {11025, 1, 0, 0.0f},   {44100, 2, 441, 0.01f},
    };
    for (auto& c : cases) {
        // Rate, channels and frames together make the name, so no case overwrites the file of
        // another.
        std::string name = "len_" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" +
                           std::to_string(c.frames) + ".wav";
        auto samples = Ramp(static_cast<size_t>(c.frames * c.channels));
        WriteWav(TestDir() / name, c.rate, c.channels, samples);
        LogCapture cap;
        auto clip = AudioClip::LoadFile((TestDir() / name).string());
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(cap.Errors(), 0) << name;
        // The length counts frames, not samples: 22050 samples in stereo at 22050 Hz are 11025
        // frames, or 0.5 s. A file with no frames is still a valid clip, of length 0, and logs no
        // error.
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6) << name;
        EXPECT_EQ(clip->channels(), c.channels) << name;
        EXPECT_EQ(clip->frequency(), c.rate) << name;
        EXPECT_EQ(clip->samples(), c.frames) << name;
        EXPECT_EQ(clip->data(), samples) << name << ": samples come back unchanged";
    }
}

TEST_F(AudioTest, OggClipDecodes) {
    const int rate = 22050;
    fs::path path = TestDir() / "tone.ogg";
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(f) << sf_strerror(nullptr);
        // One second of a 440 Hz sine at half of full scale.
        std::vector<float> tone(rate);
        for (int i = 0; i < rate; ++i)
            tone[i] = 0.5f * std::sin(2 * PI * 440 * i / rate);
        sf_writef_float(f, tone.data(), rate);
        // Closing writes out the rest of the stream, so it has to happen before the file is
        // loaded.
        sf_close(f);
    }
    auto clip = AudioClip::LoadFile(path.string());
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), rate);
    int16_t peak = 0;
    for (int16_t s : clip->data())
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // Half of full scale is 0.5 * 32768 = 16384 in 16 bits. Vorbis is lossy, so the peak is only
    // required to come near it.
    EXPECT_NEAR(peak, 16384, 2000) << "the tone survives the round trip";
}

TEST_F(AudioTest, BrokenSoundFilesGiveNoClipAndAMessage) {
    // Sixty samples are ten whole frames of six channels. The file itself is well formed, so it is
    // the channel count that gets it refused.
    std::vector<int16_t> six(60);
    WriteWav(TestDir() / "six.wav", 8000, 6, six);
    std::ofstream(TestDir() / "garbage.wav", std::ios::binary) << "this is not a sound file at all";
    {
        WriteWav(TestDir() / "cut.wav", 8000, 1, Ramp(8000));
        // The full header takes 44 bytes. At 30 the format chunk has begun but is not complete.
        fs::resize_file(TestDir() / "cut.wav", 30); // inside the header
    }
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.wav", "not found"},
        {"garbage.wav", "not a readable sound"},
        {"cut.wav", "not a readable sound"},
        {"six.wav", "only mono and stereo"},
    };
    for (auto& c : cases) {
        LogCapture cap;
        EXPECT_FALSE(AudioClip::LoadFile((TestDir() / c.file).string())) << c.file;
        // Exactly one error is wanted per broken file, so a second message for the same failure
        // fails the test too.
        EXPECT_EQ(cap.Count(LogType::Error, c.message), 1) << c.file;
    }
    LogCapture cap;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(AudioClip::Load("weapons/no_such_sound"));
    EXPECT_EQ(cap.Count(LogType::Error, "no_such_sound"), 1) << "a missing key is reported once";
    EXPECT_FALSE(AudioClip::FromSamples("odd", std::vector<int16_t>(3), 2, 8000))
        << "3 samples are not stereo frames";
}

TEST_F(AudioTest, GeneratedGameSoundsLoadByKeyAndStaySmall) {
    for (const char* key : {"weapons/gun_burst", "weapons/missile_launch", "fx/explosion", "ui/click",
                            "ui/warning_beep", "music/menu_loop"}) {
        LogCapture cap;
        auto clip = AudioClip::Load(key);
        ASSERT_TRUE(clip) << key;
        EXPECT_EQ(cap.Errors(), 0) << key;
        // This compares the references, not the sound: the second load must hand back the very
        // same clip.
        EXPECT_EQ(AudioClip::Load(key), clip) << key << ": cached";
        EXPECT_EQ(clip->key(), key);
        EXPECT_GT(clip->length(), 0.02f) << key;
        EXPECT_LT(clip->length(), 10.0f) << key;
        EXPECT_LT(fs::file_size(AssetPath(std::string("audio/") + key + ".wav")), 100u * 1024) << key;
    }
    // A key may carry the audio/ folder in front or the .wav ending and still find the same sound.
    EXPECT_EQ(AudioClip::Load("audio/ui/click")->samples(), AudioClip::Load("ui/click.wav")->samples());
}

TEST_F(AudioTest, OneShotsOverlapAndEachEndsAtItsLength) {
    auto& src = Source();
    auto longClip = Clip(0.5f), shortClip = Clip(0.25f);
    src.PlayOneShot(longClip);
    EXPECT_EQ(src.voiceCount(), 1);
    for (int k = 1; k <= 20; ++k) {
        world.Step(DT);
        if (k == 4) src.PlayOneShot(shortClip, 0.5f);
        // The long clip lasts 16 frames and is gone at k = 16. The short one starts after step 4
        // and lasts 8, so it is gone at k = 12. Between 4 and 11 both sound, which makes 2.
        int expected = (k < 16 ? 1 : 0) + (k >= 4 && k < 12 ? 1 : 0);
        EXPECT_EQ(src.voiceCount(), expected) << "after frame " << k;
        EXPECT_EQ(src.oneShotCount(), expected) << "after frame " << k;
        EXPECT_EQ(src.isPlaying(), expected > 0) << "after frame " << k;
    }
    src.PlayOneShot(shortClip);
    src.PlayOneShot(shortClip);
    EXPECT_EQ(src.voiceCount(), 2) << "the same clip twice gives two voices";
    EXPECT_FLOAT_EQ(src.time(), 0) << "one-shots leave the main clip alone";
}

// No frame is stepped here, so no one-shot can run out and only the cap can hold the count down.
TEST_F(AudioTest, OneShotsAreCappedPerSourceDroppingTheOldest) {
    auto& src = Source();
    auto clip = Clip(1);
    for (int i = 0; i < AudioSource::MAX_ONE_SHOTS + 5; ++i)
        src.PlayOneShot(clip);
    EXPECT_EQ(src.oneShotCount(), AudioSource::MAX_ONE_SHOTS);
    LogCapture cap;
    // Playing nothing must be harmless, and the warning comes once however often it is repeated.
    src.PlayOneShot(nullptr);
    src.PlayOneShot(nullptr);
    EXPECT_EQ(cap.Count(LogType::Warning, "without a clip"), 1);
}

TEST_F(AudioTest, PitchAndVolumeReadBackClamped) {
    auto& src = Source();
    struct Case {
        float set, pitch, volume;
    } cases[] = {
        {1, 1, 1},
        {0.5f, 0.5f, 0.5f},
        {4, 4, 1},
        {0, AudioSource::MIN_PITCH, 0},
        {-2, AudioSource::MIN_PITCH, 0},
        {100, AudioSource::MAX_PITCH, 1},
        {0.01f, 0.01f, 0.01f},
    };
    for (auto& c : cases) {
        // One number feeds both setters, whose ranges differ: 4 is a valid pitch but becomes
        // volume 1, and 0 is a valid volume but is raised to the lowest pitch.
        src.SetPitch(c.set);
        src.SetVolume(c.set);
        EXPECT_FLOAT_EQ(src.pitch(), c.pitch) << c.set;
        EXPECT_FLOAT_EQ(src.volume(), c.volume) << c.set;
    }
    src.SetPitch(2);
    // A NaN fails every comparison, so clamping alone may let it through. The pitch set just
    // before must survive.
    src.SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(src.pitch(), 2) << "not-a-number changes nothing";
    for (float v : {0.25f, 0.0f, 1.0f}) {
        AudioListener::SetVolume(v);
        EXPECT_FLOAT_EQ(AudioListener::volume(), v);
    }
    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioTest, PitchSetsHowFastTimePasses) {
    // The expected count is 16 divided by the pitch, as 0.5 s is 16 frames at normal speed.
    struct Case {
        float pitch;
        int framesToEnd; // a 0.5 s one-shot, 1/32 s frames
    } cases[] = {{1, 16}, {2, 8}, {0.5f, 32}, {4, 4}};
    for (auto& c : cases) {
        auto& src = Source();
        src.SetPitch(c.pitch);
        src.PlayOneShot(Clip(0.5f));
        int frames = 0;
        // The limit keeps a one-shot that never ends from hanging the test; the count of 100 then
        // fails the comparison.
        while (src.isPlaying() && frames < 100) {
            world.Step(DT);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToEnd) << c.pitch;
    }
}

TEST_F(AudioTest, PlayStopPauseAndTime) {
    auto& src = Source();
    src.SetClip(Clip(1));
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0);
    // Eight steps of 1/32 s make 0.25 s. The same block is used while paused and after resuming,
    // so only the first and third move the time on.
    world.StepFrames(8, DT);
    EXPECT_FLOAT_EQ(src.time(), 0.25f);
    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.voiceCount(), 1) << "a paused clip keeps its voice";
    world.StepFrames(8, DT);
    EXPECT_FLOAT_EQ(src.time(), 0.25f) << "paused time stands still";
    src.UnPause();
    world.StepFrames(8, DT);
    EXPECT_FLOAT_EQ(src.time(), 0.5f);
    src.SetTime(0.75f);
    EXPECT_FLOAT_EQ(src.time(), 0.75f);
    // The clip stands at 0.75 s and is still playing, so this shows that Play restarts a running
    // clip as well as a stopped one.
    src.Play();
    EXPECT_FLOAT_EQ(src.time(), 0) << "Play starts over";
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0);
    world.StepFrames(4, DT);
    EXPECT_FLOAT_EQ(src.time(), 0);
}

TEST_F(AudioTest, ClipEndStopsUnlessLooping) {
    // The clip lasts 32 frames. One frame short it still plays; at 32 it has stopped and its time
    // is back at 0, or, when looping, has wrapped. Forty frames are 1.25 s, which wraps to 0.25.
    struct Case {
        bool loop;
        int frames;
        bool playing;
        float time;
    } cases[] = {
        {false, 31, true, 31 * DT},
        {false, 32, false, 0},
        {true, 32, true, 0},
        {true, 40, true, 0.25f},
    };
    for (auto& c : cases) {
        auto& src = Source();
        src.SetClip(Clip(1));
        src.SetLoop(c.loop);
        src.Play();
        world.StepFrames(c.frames, DT);
        EXPECT_EQ(src.isPlaying(), c.playing) << c.loop << " " << c.frames;
        EXPECT_NEAR(src.time(), c.time, 1e-5) << c.loop << " " << c.frames;
    }
}

TEST_F(AudioTest, TimeScaleZeroHoldsTimeAndOneShots) {
    auto& src = Source();
    src.SetClip(Clip(1));
    src.Play();
    src.PlayOneShot(Clip(0.25f));
    // Four frames bring both sounds to 0.125 s, halfway through the one-shot, before time is
    // stopped.
    world.StepFrames(4, DT);
    Time::SetTimeScale(0);
    world.StepFrames(100, DT);
    EXPECT_FLOAT_EQ(src.time(), 0.125f);
    EXPECT_EQ(src.oneShotCount(), 1) << "a one-shot does not run out while time stands still";
    EXPECT_TRUE(src.isPlaying());
    Time::SetTimeScale(0.5f);
    // Eight frames at half speed add another 0.125 s. The clip reaches 0.25 s, and the one-shot,
    // also 0.25 s long, ends on the same frame.
    world.StepFrames(8, DT);
    EXPECT_FLOAT_EQ(src.time(), 0.25f);
    EXPECT_EQ(src.oneShotCount(), 0);
}

TEST_F(AudioTest, ASoundStartedBySceneActivationCountsFromThatFrame) {
    fs::path scene = TestDir() / "radio_scene.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "music/menu_loop", "loop": true}]}]})";
    world.SetBuildList({{"radio", scene.string()}});
    world.LoadSceneAsync("radio");
    GameObject* radio = nullptr;
    // Loading is asynchronous, so the number of frames it takes is not fixed. The loop stops on
    // the very frame the object appears, which the check for time 0 depends on.
    for (int i = 0; i < 10 && !radio; ++i) {
        world.Step(DT);
        radio = world.Find("Radio");
    }
    ASSERT_TRUE(radio);
    auto* src = radio->GetComponent<AudioSource>();
    ASSERT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0) << "activated at the frame's start: none of that frame has played";
    world.Step(DT);
    // The next step counts in full, so the sound runs one DT behind the steps taken, not level
    // with them.
    EXPECT_FLOAT_EQ(src->time(), DT);
}

TEST_F(AudioTest, MuteSilencesButTimeGoesOn) {
    auto& src = Source();
    src.SetClip(Clip(1));
    src.SetMute(true);
    src.Play();
    world.StepFrames(8, DT);
    EXPECT_TRUE(src.mute());
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0.25f);
}

TEST_F(AudioTest, SceneDataSetsFieldsAndPlayOnAwakeStartsTheClip) {
    LogCapture cap;
    Json scene = Json::parse(R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "music/menu_loop", "volume": 0.4,
                                          "pitch": 1.5, "loop": true, "mute": true, "playOnAwake": true}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "ui/click", "playOnAwake": false}]},
        {"name": "Ear", "components": [{"type": "AudioListener"}]}]})");
    world.LoadSceneFromJson(scene, "audio");
    EXPECT_EQ(cap.Errors(), 0);
    auto* radio = world.Find("Radio")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->clip(), AudioClip::Load("music/menu_loop"));
    EXPECT_FLOAT_EQ(radio->volume(), 0.4f);
    EXPECT_FLOAT_EQ(radio->pitch(), 1.5f);
    EXPECT_TRUE(radio->loop());
    EXPECT_TRUE(radio->mute());
    EXPECT_TRUE(radio->isPlaying());
    auto* quiet = world.Find("Quiet")->GetComponent<AudioSource>();
    EXPECT_FALSE(quiet->isPlaying());
    // The message is sent by name, as scene data would do it, and the result says that a component
    // took it.
    EXPECT_TRUE(world.SendMessage(*world.Find("Quiet"), "Play"));
    EXPECT_TRUE(quiet->isPlaying());
    EXPECT_TRUE(world.Find("Ear")->GetComponent<AudioListener>());
    EXPECT_TRUE(
        world.SendMessage(*world.Find("Quiet"), "PlayOneShot", MessageArg::String("ui/warning_beep")));
    EXPECT_EQ(quiet->oneShotCount(), 1) << "a one-shot by key, as scene bindings call it";
    // The clip started by the message above still plays next to the one-shot, which gives two
    // voices.
    EXPECT_EQ(quiet->voiceCount(), 2);
}

TEST_F(AudioTest, CopiesKeepClipsMadeInCodeAndDisablingStops) {
    auto& src = Source("Original");
    auto clip = Clip(0.5f, "made");
    src.SetClip(clip);
    src.SetVolume(0.3f);
    GameObject* copy = world.Instantiate(src.gameObject());
    ASSERT_TRUE(copy);
    auto* copied = copy->GetComponent<AudioSource>();
    // A clip built from samples has no file to be loaded from again, so the copy has to hold the
    // same clip as the original.
    EXPECT_EQ(copied->clip(), clip);
    EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
    // Nobody called Play on the original either, so the copy's sound can only come from its own
    // start.
    EXPECT_TRUE(copied->isPlaying()) << "play on awake";

    copied->SetEnabled(false);
    EXPECT_FALSE(copied->isPlaying());
    copied->SetEnabled(true);
    EXPECT_TRUE(copied->isPlaying()) << "enabled again, it plays again";
    // This count covers the whole device, the original's voices included, so only the difference
    // after the destroy is checked. The step in between lets the destruction take effect.
    const int voices = AudioDevice::VoiceCount();
    world.Destroy(copy);
    world.Step(DT);
    EXPECT_EQ(AudioDevice::VoiceCount(), voices - 1) << "a destroyed source gives its voice back";
}

// OpenAL Soft's own null output: the real device code runs without sound hardware.
TEST_F(AudioTest, OpenAlDeviceKeepsTheSameApi) {
    // OpenAL Soft reads this variable when it starts up, so it must be set before the device is
    // opened.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Audio::Shutdown();
    AudioDevice::UseNull(false);
    if (Audio::IsNullDevice()) {
        // The skip leaves the test at once, so the null device has to be chosen again before it.
        AudioDevice::UseNull(true);
        GTEST_SKIP() << "OpenAL could not open its null output here";
    }
    {
        auto& src = Source();
        src.SetClip(Clip(2));
        src.SetPitch(3);
        src.Play();
        src.PlayOneShot(Clip(2));
        src.PlayOneShot(Clip(2));
        EXPECT_TRUE(src.isPlaying());
        // The main clip and two one-shots of the same length take one voice each. No frame passes,
        // so none can end on its own.
        EXPECT_EQ(src.voiceCount(), 3);
        EXPECT_FLOAT_EQ(src.pitch(), 3);
        src.Pause();
        EXPECT_FALSE(src.isPlaying());
        src.UnPause();
        EXPECT_TRUE(src.isPlaying());
        src.Stop();
        EXPECT_FALSE(src.isPlaying());
        // Stop ends the one-shots along with the main clip, not the clip alone.
        EXPECT_EQ(src.voiceCount(), 0);
        src.Play();
        Audio::Shutdown(); // voices end with the device and never touch it again
        EXPECT_FALSE(src.isPlaying());
        // The source outlives its device here, and a call on it must still be harmless.
        src.Stop();
    }
    // The null device is chosen before the shutdown, so whatever opens a device next gets the
    // silent one.
    AudioDevice::UseNull(true);
    Audio::Shutdown();
}

} // namespace

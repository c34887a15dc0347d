// The runtime's set-up chooses the device: a headless run asks for the silent one whether or not a
// real device exists; a windowed run leaves the choice to the device.
#include "engine/audio/Audio.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

TEST(RuntimeAudio, OnlyAHeadlessSetUpAsksForTheSilentDevice) {
    const std::string dir = std::string(RRS_BINARY_DIR) + "/runtime_audio_test_data";
    std::filesystem::remove_all(dir);
    io::SetDataFolder(dir);
    for (bool headless : {false, true}) {
        Audio::Shutdown();
        AudioDevice::UseNull(false);
        {
            World world;
            runtime::Runtime rt(world, {.headless = headless, .loadFirstScene = false});
            EXPECT_EQ(AudioDevice::NullRequested(), headless) << "headless " << headless;
            if (headless) {
                EXPECT_TRUE(Audio::IsNullDevice());
            }
        }
        PlayerPrefs::Close();
    }
    Audio::Shutdown();
    io::SetDataFolder(""); // later tests get the default folder again
}

/*
 * Points the engine's data folder, device and preferences at one temporary folder for the life of
 * an object, then undoes that and deletes the folder. Create it before the world that uses them
 * and let it outlive that world, because its destructor closes the preferences. These settings are
 * shared by the process, so use one object at a time.
 */
#pragma once
// A fresh data folder per test: preferences, save files and the device id all go there, and the
// game's process-wide state (balance key name, the game manager handle) starts as at launch.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "engine/device/Device.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/prefs/PlayerPrefs.h"

struct GameTestFolder {
    std::filesystem::path path;

    GameTestFolder() {
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests inside one apart.
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("rrs-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so an earlier run may have left a folder of this name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::io::SetDataFolder(path.string());
        engine::Device::Main().SetDataFolder(path);
        engine::PlayerPrefs::Open(path.string());
        ResetLaunchState();
    }
    ~GameTestFolder() {
        // Comes first, while the folder is still there to take the writes.
        engine::io::FlushPendingWrites();
        engine::PlayerPrefs::Close();
        engine::io::SetDataFolder("");
        engine::Device::Main().SetDataFolder({});
        ResetLaunchState();
        // The overload with an error code does not throw, so a failed delete can't escape the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    GameTestFolder(const GameTestFolder&) = delete;
    GameTestFolder& operator=(const GameTestFolder&) = delete;

    // What a new process starts with.
    static void ResetLaunchState() {
        // Starting the game replaces this name, and the next test would inherit the replacement.
        PPKey::PlayerData::Tesmar_Point = "TesmarPoint";
        GMController::instance.Reset();
    }
    std::string Folder() const { return path.string(); }
    std::filesystem::path File(const std::string& name) const { return path / name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }

    // A missing file also reads as empty; use Exists to tell the two apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

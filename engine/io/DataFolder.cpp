/*
 * Picks the folder for persistent data and joins path pieces. SetDataFolder stores an override
 * behind a mutex; DataFolder copies it under that lock, falls back to the environment when it is
 * empty, then creates the directory on each call with the lock released.
 */
#include "engine/io/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::io {
namespace {

std::mutex folderMutex;
std::string chosenFolder;

std::string DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg && *xdg) return PathJoin(xdg, "redriversky");
    const char* home = std::getenv("HOME");
    if (home && *home) return PathJoin(PathJoin(home, ".local/share"), "redriversky");
    return "redriversky"; // no home at all: next to the working directory
}

} // namespace

void SetDataFolder(std::string path) {
    std::lock_guard lock(folderMutex);
    chosenFolder = std::move(path);
}

std::string DataFolder() {
    std::string folder;
    {
        std::lock_guard lock(folderMutex);
        folder = chosenFolder;
    }
    if (folder.empty()) folder = DefaultFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("io: cannot create data folder " + folder + ": " + ec.message());
    return folder;
}

std::string PathJoin(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    // Keeps one character so the root survives: "/" with "/a" gives "/a", and "a//" with "//b"
    // gives "a/b".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (name.empty()) return std::string(folder);
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

} // namespace engine::io

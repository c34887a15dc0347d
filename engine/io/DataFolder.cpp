#include "engine/io/DataFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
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

int SweepTemporaryFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    // The name AtomicWrite gives its temporary: "." + target + ".tmp-" + pid + "-" + counter.
    static const std::regex TEMP_NAME(R"(^\..+\.tmp-([0-9]+)-[0-9]+$)");
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::smatch m;
        const std::string name = it->path().filename().string();
        if (!std::regex_match(name, m, TEMP_NAME) || !it->is_regular_file(ec)) continue;
        // A writer that still runs (another copy of the game) keeps its file.
        const long pid = std::strtol(m[1].str().c_str(), nullptr, 10);
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    if (removed > 0)
        Log::Info("io: removed " + std::to_string(removed) + " temporary file(s) of interrupted writes in " +
                  folder);
    return removed;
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

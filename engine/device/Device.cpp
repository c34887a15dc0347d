/*
 * Keeps the screen state, answers questions about the machine (visible area, refresh rate, locale,
 * a stored device id) and hands web addresses to the desktop's handler. The safe area is fitted to
 * the screen only when read, so it and the screen size can be set in either order. The id is read
 * or created at the first request and then cached. Started handler processes are remembered by pid
 * and collected at the next OpenURL or in the destructor. SDL is asked about the display only once
 * its video part is up.
 */
#include "engine/device/Device.h"

#include "engine/io/File.h"

#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t MAX_URL_LENGTH = 8192;
constexpr std::uintmax_t MAX_ID_FILE_BYTES = 4096;

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Checks the form only: dashes at 8, 13, 18 and 23 and hexadecimal digits elsewhere. Either letter
// case passes, and the version digit is not examined.
bool IsGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !IsHex(s[i])) return false;
    }
    return true;
}

std::string_view TrimSpace(std::string_view s) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

enum class ReadOutcome { Missing, Read, Unreadable };

// Tells a missing file from one that is there but cannot be read, because UniqueIdentifier may
// create the first and must leave the second alone.
ReadOutcome ReadSmallFile(const std::filesystem::path& path, std::string& out) {
    std::error_code ec;
    // A failed lookup also gives false here; ec tells it from a file that is really absent.
    if (!std::filesystem::exists(path, ec)) return ec ? ReadOutcome::Unreadable : ReadOutcome::Missing;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return ReadOutcome::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadOutcome::Unreadable;
    // An oversized file is damaged, not a reason to read megabytes.
    out.resize(static_cast<std::size_t>(std::min(size, MAX_ID_FILE_BYTES + 1)));
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    if (in.bad()) return ReadOutcome::Unreadable;
    // A short read does not set the bad bit, so a file that shrank after its size was taken still
    // counts as read, cut to the bytes that arrived.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return ReadOutcome::Read;
}

// engine/io writes next to the target and renames over it: a crash leaves the old file or the new one.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        why = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    io::FileResult r = io::WriteFile(path.string(), std::string_view(text));
    if (!r.ok) why = r.error;
    return r.ok;
}

// True for an empty view as well, so callers check the length themselves.
bool IsAsciiLetters(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An unset variable and an empty one look the same to callers. The view points into the
// environment, so it must be used before that variable is changed.
std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

} // namespace

Device::Device() = default;

Device::~Device() {
    // Collects the handlers that have finished; those still running are neither waited for nor
    // stopped.
    ReapChildren();
}

void Device::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Device: refused screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    screenWidth = width;
    screenHeight = height;
    // The backend reports a size once its window exists: the first moment video is surely up.
    if (keepAwake && SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

PixelRect Device::SafeArea() const {
    if (!safeAreaSet) return {0, 0, screenWidth, screenHeight};
    int x0 = std::clamp(safeArea.x, 0, screenWidth);
    int y0 = std::clamp(safeArea.y, 0, screenHeight);
    // The edges are clamped, not the width, and the far edge cannot fall before the near one, so
    // the width never goes negative. On a screen 1000 wide, x -20 with width 500 gives edges 0 and
    // 480; x 1200 gives 1000 and 1000, an empty area.
    int x1 = std::clamp(safeArea.x + safeArea.width, x0, screenWidth);
    int y1 = std::clamp(safeArea.y + safeArea.height, y0, screenHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Device::SetSafeArea(PixelRect area) {
    if (area.width < 0 || area.height < 0) {
        Log::Warning("Device: refused a safe area of negative size");
        return;
    }
    safeArea = area;
    safeAreaSet = true;
}

void Device::ResetSafeArea() {
    safeAreaSet = false;
}

int Device::RefreshRate() const {
    // A reported rate takes precedence over SDL. A reported zero or less means the default; it
    // does not fall through to the query below.
    if (reportedRefreshRate) return *reportedRefreshRate > 0 ? *reportedRefreshRate : DEFAULT_REFRESH_RATE;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return DEFAULT_REFRESH_RATE;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(displayIndex, &mode) != 0 || mode.refresh_rate <= 0)
        return DEFAULT_REFRESH_RATE;
    return mode.refresh_rate;
}

void Device::SetScreenSleep(ScreenSleep sleep) {
    // Remembered even when video is not up yet, so that SetScreenSize can apply it later.
    keepAwake = sleep == ScreenSleep::Never;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Device::SetDataFolder(std::filesystem::path folder) {
    // Another folder may hold another id, so the cached one is dropped. Setting the same folder
    // again keeps it, and the comparison has to come before the move.
    if (folder != dataFolder) deviceId.clear();
    dataFolder = std::move(folder);
}

std::string Device::UniqueIdentifier() {
    if (!deviceId.empty()) return deviceId;
    if (dataFolder.empty()) {
        Log::Warning("Device: no data folder set; the device id lasts for this run only");
        deviceId = crypto::NewGuid();
        return deviceId;
    }
    const std::filesystem::path path = dataFolder / DEVICE_ID_FILE;
    std::string text;
    switch (ReadSmallFile(path, text)) {
    case ReadOutcome::Read: {
        std::string_view id = TrimSpace(text);
        if (IsGuid(id)) {
            deviceId = std::string(id);
            return deviceId;
        }
        Log::Warning("Device: " + path.string() + " is damaged; storing a new device id");
        break;
    }
    case ReadOutcome::Unreadable:
        // It may hold a good id we cannot see right now: never overwrite it.
        Log::Error("Device: cannot read " + path.string() + "; the device id lasts for this run only");
        deviceId = crypto::NewGuid();
        return deviceId;
    case ReadOutcome::Missing:
        break;
    }
    // Cached before the write, so every later call in this run gives the same id even if storing
    // it fails, unless the data folder changes.
    deviceId = crypto::NewGuid();
    std::string why;
    if (!WriteAtomically(path, deviceId + "\n", why))
        Log::Error("Device: " + why + "; the device id lasts for this run only");
    return deviceId;
}

LocaleName Device::SystemLocale() const {
    return ParseLocale(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"));
}

LocaleName Device::ParseLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    // The first value that is not empty decides alone: an unusable LC_ALL leads to the fallback,
    // not to a try with LANG.
    std::string_view value = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // language[_REGION][.codeset][@modifier]
    value = value.substr(0, value.find_first_of(".@"));
    const LocaleName fallback{"en", ""};
    if (value.empty() || value == "C" || value == "POSIX") return fallback;
    // "pt_BR.UTF-8" has become "pt_BR" by now and splits into "pt" and "BR". With no separator the
    // whole value is the language.
    auto sep = value.find_first_of("_-");
    std::string_view language = value.substr(0, sep);
    std::string_view region = sep == std::string_view::npos ? std::string_view() : value.substr(sep + 1);
    // An unusable value gives what setlocale would: the C locale.
    if (language.size() < 2 || language.size() > 3 || !IsAsciiLetters(language)) return fallback;
    LocaleName out{Lower(language), ""};
    // A region is two letters or three digits, as in "es_419". Anything else is dropped while the
    // language is kept.
    bool letters = region.size() == 2 && IsAsciiLetters(region);
    bool digits = region.size() == 3 && std::all_of(region.begin(), region.end(), [](char c) {
                      return std::isdigit(static_cast<unsigned char>(c)) != 0;
                  });
    if (letters || digits) out.region = Upper(region);
    return out;
}

bool Device::IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) return false;
    // Printable ASCII only: no spaces, controls or line breaks reach the handler.
    if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7F; })) return false;
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    // With no path, query or fragment the search gives npos; less 2 that is still far past the
    // end, so substr takes all that is left.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    std::string_view host =
        authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    // The host still carries its port here, so a leading colon means a port without a host, as in
    // "user@:80".
    return !host.empty() && host.front() != ':';
}

bool Device::OpenURL(std::string_view address) {
    ReapChildren();
    if (!IsOpenableUrl(address)) {
        Log::Warning("Device: refused to open '" + std::string(address.substr(0, 200)) +
                     "' (only http and https addresses)");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(address)};
    // A launcher, when set, takes the place of Spawn. True from Spawn means that the process
    // started, not that the address was opened.
    bool started = launcher ? launcher(argv) : Spawn(argv);
    if (!started) Log::Warning("Device: could not start a handler for " + std::string(address));
    return started;
}

// Runs the program directly with no shell between, so "&" or ";" in an address stays part of one
// argument. The pointers borrow the strings of argv, which must outlive the call.
bool Device::Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The new program finds the end of its arguments by this null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return false;
    // Kept for ReapChildren: a child that exits stays in the process table until its parent waits
    // for it.
    children.push_back(pid);
    return true;
}

// Never blocks: a handler still running is looked at again next time.
void Device::ReapChildren() {
    std::erase_if(children, [](int pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 while the child still runs, which keeps the entry. An error, such as a
        // child already collected elsewhere, drops it, since there is nothing left to wait for.
        return r == pid || r < 0;
    });
}

void Device::Quit(int code) {
    // The first request wins: Quit(0) followed by Quit(3) leaves the exit code at 0. Nothing is
    // stopped here; the request is only recorded.
    if (quitRequested) return;
    quitRequested = true;
    exitCode = code;
}

Device& Device::Main() {
    // Built at the first call and destroyed at normal program exit, which collects finished
    // handlers one last time.
    static Device device;
    return device;
}

} // namespace engine

#pragma once
// What the game asks of the machine it runs on: screen size, safe area, refresh rate, orientation,
// keeping the screen awake, a stable per-install identifier, the system language, opening an
// address in the browser, and asking to quit. One object, owned by the app and used on the frame
// loop only. The render backend feeds in the screen size; the frame loop reads QuitRequested().
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};
enum class ScreenSleep { SystemSetting, Never };

// Pixels, origin at the bottom-left corner of the screen.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct LocaleName {
    std::string language; // ISO 639 code, lower case: "en", "vi", "fil"
    std::string region;   // ISO 3166 code, upper case, or empty: "US", "TW"
};

class Device {
public:
    // argv[0] is the program to start; returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    static constexpr int DEFAULT_SCREEN_WIDTH = 1280;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 720;
    static constexpr int DEFAULT_REFRESH_RATE = 60;
    static constexpr const char* DEVICE_ID_FILE = "device-id";

    Device();
    ~Device();
    // The device of this process (the app, the game and the render backend share it).
    static Device& Main();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Set by the render backend whenever the drawable size changes; sizes below 1 are refused.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    // The whole screen unless set (desktop has no cut-outs). A set area is kept within the screen.
    PixelRect SafeArea() const;
    void SetSafeArea(PixelRect area);
    void ResetSafeArea();

    // Of the display's current mode once video is up; 60 when unknown or reported as 0 or less.
    int RefreshRate() const;
    // Emulation and tests: what the display reports instead of asking it (the rule above still
    // applies); nullopt asks the display again.
    void SetReportedRefreshRate(std::optional<int> hz) { reportedRefreshRate = hz; }
    void SetDisplayIndex(int index) { displayIndex = index; }

    // The screen's orientation, as the game last set it; landscape-left on desktop.
    ScreenOrientation Orientation() const { return orientation; }
    void SetOrientation(ScreenOrientation value) { orientation = value; }
    // How the device is held; a desktop reports landscape-left. Settable for tests and emulation.
    DeviceOrientation PhysicalOrientation() const { return physicalOrientation; }
    void SetPhysicalOrientation(DeviceOrientation value) { physicalOrientation = value; }

    // Applied to the display at once when video is up, else when the backend first reports a size.
    void SetScreenSleep(ScreenSleep sleep);
    bool KeepAwake() const { return keepAwake; }

    // Where the device id lives (and other per-install files of other modules). Created on demand.
    void SetDataFolder(std::filesystem::path folder);
    const std::filesystem::path& DataFolder() const { return dataFolder; }

    // A GUID made once per install and kept in DataFolder()/device-id. A damaged file is replaced
    // with a new id; an unreadable one is left alone and the id lasts for this run only.
    std::string UniqueIdentifier();

    // From LC_ALL, LC_MESSAGES, LANG (the first one set decides); "en" for C, POSIX or nothing.
    std::string SystemLanguage() const { return SystemLocale().language; }
    LocaleName SystemLocale() const;
    static LocaleName ParseLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);

    // Opens an http or https address with the desktop's handler (xdg-open, started directly, no
    // shell). Anything else is refused with a warning. Returns whether a handler was started.
    bool OpenURL(std::string_view address);
    static bool IsOpenableUrl(std::string_view address);
    // Tests replace the launcher; an empty one restores xdg-open.
    void SetLauncher(Launcher launcher) { this->launcher = std::move(launcher); }

    // Records the request; the frame loop ends the run after the current frame. The first code stands.
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quitRequested; }
    int ExitCode() const { return exitCode; }

private:
    bool Spawn(const std::vector<std::string>& argv);
    void ReapChildren();

    int screenWidth = DEFAULT_SCREEN_WIDTH;
    int screenHeight = DEFAULT_SCREEN_HEIGHT;
    bool safeAreaSet = false;
    PixelRect safeArea;
    int displayIndex = 0;
    std::optional<int> reportedRefreshRate;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    DeviceOrientation physicalOrientation = DeviceOrientation::LandscapeLeft;
    bool keepAwake = false;
    std::filesystem::path dataFolder;
    std::string deviceId;
    Launcher launcher;
    std::vector<int> children; // started handlers not yet reaped
    bool quitRequested = false;
    int exitCode = 0;
};

} // namespace engine

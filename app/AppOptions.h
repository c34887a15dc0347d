#pragma once
// Command-line options of the redriversky executable.
#include <string>

namespace app {

struct AppOptions {
    bool help = false;
    bool headless = false;
    bool dumpPrefs = false;
    bool strict = false;     // any error logged during the run makes the exit code non-zero
    bool everyFrame = false; // headless: rasterise every frame, not only the captured ones
    std::string dataDir;
    std::string settingsFile;
    long frames = -1;           // stop after this many frames (-1: run until quit)
    double seconds = -1;        // stop after this much game-loop time
    std::string screenshotFile; // PNG of the last frame, written after the run
    std::string scriptFile;     // timed input steps (app/ScriptRunner.h)
    std::string sceneFile;      // a scene JSON file to open instead of the build list's first scene
    int mode = -1;              // --mode: open the play scene of this mission mode (build number mode + 3)
    int level = 1;              // --level: the level (or difficulty) that mission starts at
    int width = 1280;           // window or offscreen size, pixels
    int height = 720;
};

// False with a message for unknown options or bad values.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string UsageText();

} // namespace app

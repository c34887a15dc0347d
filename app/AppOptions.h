#pragma once
// Command-line options of the redriversky executable.
#include <string>

namespace app {

struct AppOptions {
    bool help = false;
    bool headless = false;
    bool dumpPrefs = false;
    std::string dataDir;
    std::string settingsFile;
    long frames = -1;     // stop after this many frames (-1: run until quit)
    double seconds = -1;  // stop after this much game-loop time
};

// False with a message for unknown options or bad values.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string UsageText();

} // namespace app

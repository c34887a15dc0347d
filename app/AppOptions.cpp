/*
 * Reads argv in one pass from left to right into an AppOptions, and supplies the usage text that
 * main prints with a parse error or for --help. Number and size values go through helpers that
 * must use up the whole string, so "10x" is refused instead of being read as 10. The first bad
 * argument ends the pass with a message, while options read before it stay written; a repeated
 * option overwrites its earlier value.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace app {
namespace {
// from_chars skips no leading space and takes no plus sign, and it reports an overflow through ec.
// The p == end test refuses trailing text: "12a" stops at the 'a'. For "-5" the result is false
// although out already holds -5, so callers must not use out after a failure.
bool ParseLong(const char* s, long& out) {
    auto end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end && out >= 0;
}
bool ParseDouble(const char* s, double& out) {
    char* end = nullptr;
    // strtod also takes "inf" and "nan" and returns infinity on overflow, which is why isfinite is
    // tested. An empty string leaves end equal to s, where *end is '\0' as well, so end != s is
    // what refuses it.
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out) && out >= 0;
}
bool ParseSize(const char* s, int& w, int& h) {
    // Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because the
    // second number stops before the end.
    const char* x = std::strchr(s, 'x');
    if (!x) return false;
    auto [p1, e1] = std::from_chars(s, x, w);
    auto end = s + std::strlen(s);
    auto [p2, e2] = std::from_chars(x + 1, end, h);
    return e1 == std::errc() && p1 == x && e2 == std::errc() && p2 == end && w >= 1 && h >= 1 && w <= 8192 &&
           h <= 8192;
}
} // namespace

std::string UsageText() {
    return "usage: redriversky [options]\n"
           "  --headless         no window, no audio device, fixed 1/60 s frames\n"
           "  --data-dir DIR     where preferences and save files live\n"
           "                     (default $XDG_DATA_HOME/redriversky or ~/.local/share/redriversky)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of frame time\n"
           "  --settings FILE    settings merged over assets/settings.json\n"
           "  --dump-prefs       print the preference store as JSON lines and exit\n"
           "  --strict           exit non-zero when any error was logged (bad scene, template,\n"
           "                     settings or catalogue data)\n"
           "  --screenshot FILE  save the last frame as PNG when the run ends\n"
           "  --script FILE      run timed input steps (JSON list; see app/ScriptRunner.h)\n"
           "  --scene FILE       open this scene file instead of the first scene of the build list\n"
           "  --mode M           open mission mode M (0 bridge, 1 campaign, ...) at once, scene M + 3\n"
           "  --level L          the level that mission starts at (default 1)\n"
           "  --size WxH         window or offscreen size in pixels (default 1280x720)\n"
           "  --every-frame      headless: draw every frame (by default only the frames a screenshot\n"
           "                     takes are drawn; the others still build and check their draw lists)\n"
           "  --help             this text\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the next argument, so the loop does not read the value as an option. What
        // follows is taken as it stands: "--settings --strict" makes "--strict" the file name.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--every-frame") {
            o.everyFrame = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // main reads an empty dataDir as "not given" and falls back to the default folder, so
            // an explicit empty name is refused.
            if (!*v) {
                error = "--data-dir needs a folder, not an empty name";
                return false;
            }
            o.dataDir = v;
        } else if (a == "--settings") {
            if (!value(v)) return false;
            o.settingsFile = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseLong(v, o.frames)) {
                error = "--frames needs a whole number >= 0";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!ParseDouble(v, o.seconds)) {
                error = "--seconds needs a finite number >= 0";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshotFile = v;
        } else if (a == "--script") {
            if (!value(v)) return false;
            o.scriptFile = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.sceneFile = v;
        } else if (a == "--mode" || a == "--level") {
            if (!value(v)) return false;
            long n = 0;
            // Checked while still a long, so the cast to int below cannot lose digits: --mode ends
            // at 3, --level at 12.
            if (!ParseLong(v, n) || n > (a == "--mode" ? 3 : 12)) {
                error =
                    a == "--mode" ? "--mode needs 0 (bridge), 1 (campaign), 2 or 3" : "--level needs 0..12";
                return false;
            }
            (a == "--mode" ? o.mode : o.level) = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size needs WIDTHxHEIGHT, each 1..8192";
                return false;
            }
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

} // namespace app

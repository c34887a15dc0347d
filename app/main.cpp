// redriversky: command line, the World, and the frame loop.
#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/Settings.h"
#include "game/StartGame.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    engine::io::SetDataFolder(options.dataDir.empty() ? engine::io::DataFolder() : options.dataDir);
    engine::Settings::SetMain(engine::Settings::Load(engine::AssetPath("settings.json"),
                                                     options.settingsFile.empty()
                                                         ? std::nullopt
                                                         : std::optional<std::filesystem::path>(options.settingsFile)));
    if (options.dumpPrefs) return engine::runtime::DumpPrefs(std::cout) ? 0 : 1;

    engine::World world;
    engine::runtime::Runtime runtime(world, {.headless = options.headless});
    StartGame(world);
    int exitCode = runtime.Run({.frames = options.frames, .seconds = options.seconds});
    return exitCode;
}

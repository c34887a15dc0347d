// redriversky: command line, the World, and the frame loop.
#include "GameScripts/GameManager/GMController.h"
#include "app/AppOptions.h"
#include "app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/DataFolder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/Settings.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The long-lived objects, which the intro scene brings in a normal start.
constexpr const char* LONG_LIVED_TEMPLATE = "templates/GameManager";

// The window, or the offscreen target when asked for (or when no display exists).
std::shared_ptr<engine::Renderer> MakeRenderer(const app::AppOptions& options, bool& headless) {
    if (!headless) {
        engine::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        if (auto r = engine::RenderBackend::CreateWindow(w)) return r;
        engine::Log::Warning("no window could be opened; rendering offscreen");
        headless = true;
    }
    return engine::RenderBackend::CreateHeadless(options.width, options.height);
}

bool OpenScene(engine::World& world, const std::string& file) {
    if (!std::filesystem::exists(file)) {
        engine::Log::Error("scene " + file + ": cannot be read");
        return false;
    }
    auto doc = engine::ReadJsonFile(file);
    if (!doc) {
        engine::Log::Error("scene " + file + ": not valid JSON");
        return false;
    }
    std::string name = std::filesystem::path(file).stem().string();
    world.LoadSceneFromJson(*doc, name, file);
    return true;
}

} // namespace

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
    engine::Settings::SetMain(engine::Settings::Load(
        engine::AssetPath("settings.json"),
        options.settingsFile.empty() ? std::nullopt
                                     : std::optional<std::filesystem::path>(options.settingsFile)));
    if (options.dumpPrefs) return engine::runtime::DumpPrefs(std::cout) ? 0 : 1;

    engine::World world;
    bool headless = options.headless;
    auto renderer = MakeRenderer(options, headless);
    if (!renderer) return 1;
    world.GetOrAddModule<engine::RenderSystem>().SetRenderer(renderer);
    world.GetOrAddModule<engine::InputSystem>(); // reads the window's events, close included

    app::ScriptRunner* script = nullptr;
    if (!options.scriptFile.empty()) {
        script = &world.GetOrAddModule<app::ScriptRunner>();
        if (!script->Load(options.scriptFile)) return 1;
    }
    if (!headless && (!options.screenshotFile.empty() || (script && script->HasScreenshots())))
        renderer->SetCaptureFrames(true);

    const bool directMission = options.mode >= 0;
    engine::runtime::Runtime runtime(
        world, {.headless = headless, .loadFirstScene = options.sceneFile.empty() && !directMission});
    if (directMission) {
        // A mission opened directly skips the intro, which brings the long-lived objects: make them
        // here, then mode and level as the menu would set them before "Loading".
        if (const engine::TemplateRef tpl = engine::ResolveTemplate(LONG_LIVED_TEMPLATE))
            world.Instantiate(*tpl);
        if (GMController* gm = GMController::instance.Get()) {
            gm->mode = options.mode;
            gm->level = options.level;
        }
        if (options.sceneFile.empty()) world.LoadSceneAsync(options.mode + 3);
    }
    if (!options.sceneFile.empty() && !OpenScene(world, options.sceneFile)) return 1;

    auto& device = engine::Device::Main();
    device.SetScreenSize(renderer->width(), renderer->height());
    auto last = std::chrono::steady_clock::now();
    runtime.SetFrameSource([&, headless](float& dt) {
        if (engine::Input::QuitRequested()) return false;
        if (headless) {
            dt = 1.0f / 60.0f;
        } else {
            auto now = std::chrono::steady_clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
            last = now;
        }
        if (renderer->width() != device.ScreenWidth() || renderer->height() != device.ScreenHeight())
            device.SetScreenSize(renderer->width(), renderer->height());
        return true;
    });

    int exitCode = runtime.Run({.frames = options.frames, .seconds = options.seconds});
    if (script && script->Failed() && exitCode == 0) exitCode = 1;
    if (!options.screenshotFile.empty()) {
        if (renderer->SavePNG(options.screenshotFile))
            engine::Log::Info("screenshot " + options.screenshotFile);
        else if (exitCode == 0)
            exitCode = 1;
    }
    return exitCode;
}

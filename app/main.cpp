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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The long-lived objects, which the intro scene brings in a normal start.
constexpr const char* LONG_LIVED_TEMPLATE = "templates/GameManager";

// The window, or the offscreen target when asked for (or when no display exists).
std::shared_ptr<engine::Renderer> MakeRenderer(const app::AppOptions& options, bool& headless) {
    // Fails before a window is tried when none of the three variables is set. SDL_VIDEODRIVER
    // counts because it can select a driver that needs no display.
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::fputs("no display: run with --headless, or set DISPLAY\n", stderr);
        return nullptr;
    }
    if (!headless) {
        engine::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        if (auto r = engine::RenderBackend::CreateWindow(w)) return r;
        // Running on, invisible, would only burn a core.
        std::fputs("no display: run with --headless, or set DISPLAY\n", stderr);
        return nullptr;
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
    world.LoadSceneFromJson(*doc, name, file, engine::LoadSceneMode::Single);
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
    // Counts errors for --strict, printing as the default handler does.
    static int loggedErrors = 0; // static: messages may still come during exit
    engine::Log::SetHandler([](engine::LogType type, std::string_view message) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) ++loggedErrors;
        std::fprintf(stderr, "[%s] %.*s\n", engine::LogTypeName(type), static_cast<int>(message.size()),
                     message.data());
    });
    if (!options.settingsFile.empty() && !std::filesystem::is_regular_file(options.settingsFile)) {
        std::fprintf(stderr, "--settings %s: no such file\n", options.settingsFile.c_str());
        return 2;
    }
    engine::io::SetDataFolder(options.dataDir.empty() ? engine::io::DataFolder() : options.dataDir);
    engine::Settings::SetMain(engine::Settings::Load(
        engine::AssetPath("settings.json"),
        options.settingsFile.empty() ? std::nullopt
                                     : std::optional<std::filesystem::path>(options.settingsFile)));
    if (options.dumpPrefs) return engine::runtime::DumpPrefs(std::cout) ? 0 : 1;
    if (options.strict && loggedErrors > 0) {
        std::fputs("--strict: errors in the settings\n", stderr);
        return 1;
    }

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
    // Nobody sees a headless frame unless it is captured: only those are rasterised.
    if (headless && !options.everyFrame) renderer->SetDrawMode(engine::Renderer::DrawMode::Requested);

    const bool directMission = options.mode >= 0;
    engine::runtime::Runtime runtime(
        world, {.headless = headless, .loadFirstScene = options.sceneFile.empty() && !directMission});
    if (directMission) {
        // A mission opened directly skips the intro, which brings the long-lived objects: make them
        // here. Their first frame resets the mode, so mode, level and the scene follow it, as the
        // menu would set them before "Loading".
        if (const engine::TemplateRef tpl = engine::ResolveTemplate(LONG_LIVED_TEMPLATE))
            world.Instantiate(*tpl);
    } else if (!options.sceneFile.empty() && !OpenScene(world, options.sceneFile)) {
        return 1;
    }
    bool missionOpened = !directMission, missionFailed = false;
    auto openMission = [&] {
        missionOpened = true;
        if (GMController* gm = GMController::instance.Get()) {
            gm->mode = options.mode;
            gm->level = options.level;
        }
        if (options.sceneFile.empty())
            world.LoadSceneAsync(options.mode + 3);
        else
            missionFailed = !OpenScene(world, options.sceneFile);
    };

    auto& device = engine::Device::Main();
    device.SetScreenSize(renderer->width(), renderer->height());
    auto last = std::chrono::steady_clock::now();
    long frameIndex = 0;
    double elapsed = 0;
    uint64_t drawnBeforeLastFrame = 0;
    runtime.SetFrameSource([&, headless](float& dt) {
        if (engine::Input::QuitRequested()) return false;
        if (!missionOpened && frameIndex == 1) openMission();
        if (missionFailed) return false;
        ++frameIndex;
        if (headless) {
            dt = 1.0f / 60.0f;
        } else {
            auto now = std::chrono::steady_clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
            last = now;
        }
        if (renderer->width() != device.ScreenWidth() || renderer->height() != device.ScreenHeight())
            device.SetScreenSize(renderer->width(), renderer->height());
        // The frame --screenshot keeps, when the limits say this is the last one.
        elapsed += dt;
        if (!options.screenshotFile.empty() && ((options.frames >= 0 && frameIndex >= options.frames) ||
                                                (options.seconds >= 0 && elapsed >= options.seconds - 1e-9)))
            renderer->RequestFrame();
        drawnBeforeLastFrame = renderer->DrawnFrameCount();
        return true;
    });

    int exitCode = runtime.Run({.frames = options.frames, .seconds = options.seconds});
    if (missionFailed) exitCode = 1;
    const int errors = loggedErrors;
    if (options.strict && errors > 0 && exitCode == 0) {
        std::fprintf(stderr, "--strict: %d error(s) logged\n", errors);
        exitCode = 1;
    }
    if (script && script->Failed() && exitCode == 0) exitCode = 1;
    if (!options.screenshotFile.empty()) {
        // A run that ended early (a quit) left its last frame undrawn: draw the world as it stands.
        if (renderer->DrawnFrameCount() == drawnBeforeLastFrame) {
            renderer->RequestFrame();
            world.GetOrAddModule<engine::RenderSystem>().DrawFrame();
        }
        if (renderer->SavePNG(options.screenshotFile))
            engine::Log::Info("screenshot " + options.screenshotFile);
        else if (exitCode == 0)
            exitCode = 1;
    }
    return exitCode;
}

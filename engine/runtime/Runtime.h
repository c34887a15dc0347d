#pragma once
// Runs the game: wires the per-frame services (file completions, preference commits) into a World
// and drives its frame loop until a frame or time limit, or a quit request.
#include "engine/core/World.h"

#include <functional>
#include <iosfwd>

namespace engine::runtime {

struct RuntimeOptions {
    bool headless = false;
    float headlessFrameTime = 1.0f / 60.0f;
    bool loadFirstScene = true; // scene 0 of the build list, when there is one
};

struct RunLimits {
    long frames = -1;
    double seconds = -1;
};

// The frame source: a window backend polls events, measures time and presents; the headless one
// returns a fixed frame time. Returning false ends the run (window closed).
using FrameSource = std::function<bool(float& realDt)>;

class Runtime {
public:
    Runtime(World& world, RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs frames until a limit or a quit; returns the exit code.
    int Run(RunLimits limits);
    void SetFrameSource(FrameSource source) { frameSource = std::move(source); }
    // Saves preferences and waits for queued file writes (also done by the destructor).
    void Shutdown();

private:
    World& world;
    RuntimeOptions options;
    FrameSource frameSource;
    bool shutDown = false;
};

// Installs the per-frame pumps into `world` (file completions, preference commits at the end of
// every frame and at scene changes) and the asset store's template resolver, so that scene and
// template data resolve catalogue keys. Tests that use those services call it too.
void InstallServices(World& world);

// Prints the preference store of the current data folder as JSON lines; false if it cannot be read.
bool DumpPrefs(std::ostream& out);

} // namespace engine::runtime

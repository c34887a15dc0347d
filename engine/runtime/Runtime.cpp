/*
 * Sets up the process's services around a World and steps it frame by frame. The constructor
 * installs the pumps, configures the services and opens the preferences before it asks for the
 * first scene; Run then takes a time step from the frame source, steps the World and checks for a
 * quit. Every way out of Run ends in Shutdown, which saves what is pending.
 */
#include "engine/runtime/Runtime.h"

#include "engine/assets/Addressables.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/io/FilePump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/AdPlaceholder.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"

#include <filesystem>
#include <ostream>

namespace engine::runtime {
namespace {

class ServicePump : public WorldModule {
public:
    ServicePump() { order = -50; }
    // Unscaled time keeps adverts and updates going while the game's time is slowed or paused.
    void OnContinuations() override { Services::Update(World::Get().time().unscaledDeltaTime); }
    void OnSceneUnloading(Scene&) override { PlayerPrefs::Save(); }
    void OnEndOfFrame() override { PlayerPrefs::EndFrame(); }
};

} // namespace

// GetOrAddModule keeps a repeated call from adding a second pump to the same World.
void InstallServices(World& world) {
    Addressables::InstallTemplateResolver();
    world.GetOrAddModule<io::FilePump>();
    world.GetOrAddModule<ServicePump>();
}

Runtime::Runtime(World& w, RuntimeOptions o) : world(w), options(o) {
    InstallServices(world);
    Services::Configure(Settings::Main(), options.headless);
    const std::string folder = io::DataFolder();
    io::SweepTemporaryFiles(folder);
    Device::Main().SetDataFolder(folder);
    if (!PlayerPrefs::Open(folder))
        Log::Error("the preference store could not be opened in " + folder + "; running with defaults");
    float dt = options.headlessFrameTime;
    // The default source, used until SetFrameSource replaces it. It captures a copy of the frame
    // time, not the Runtime.
    frameSource = [dt](float& realDt) {
        realDt = dt;
        return true;
    };
    AdPlaceholder::Create();
    // A headless run never touches a sound device, even where one exists.
    if (options.headless) Audio::UseNullDevice();
    if (options.loadFirstScene && !world.BuildList().empty()) world.LoadSceneAsync(0);
}

Runtime::~Runtime() {
    Shutdown();
}

void Runtime::Shutdown() {
    // Run calls this and the destructor calls it again; the second call does nothing.
    if (shutDown) return;
    shutDown = true;
    // Saves first, so that the flush also covers any write this queues.
    PlayerPrefs::Save();
    io::FlushPendingWrites();
}

int Runtime::Run(RunLimits limits) {
    double elapsed = 0;
    for (long frame = 0;; ++frame) {
        // A negative limit means none; a limit of 0 runs no frame.
        if (limits.frames >= 0 && frame >= limits.frames) break;
        // The tolerance avoids an extra frame when the summed steps land a hair under the limit.
        if (limits.seconds >= 0 && elapsed >= limits.seconds - 1e-9) break;
        float dt = 0;
        if (!frameSource(dt)) break;
        world.Step(dt);
        elapsed += dt;
        // Tested after the step, so the frame in which a quit is requested still completes.
        if (Device::Main().QuitRequested()) break;
    }
    Shutdown();
    // Reaching a limit or a closed frame source gives 0 unless a quit was requested too.
    return Device::Main().QuitRequested() ? Device::Main().ExitCode() : 0;
}

bool DumpPrefs(std::ostream& out) {
    // Looking must not create a store: no file, nothing stored.
    if (!std::filesystem::exists(io::PathJoin(io::DataFolder(), PrefsStore::FILE_NAME))) return true;
    if (!PlayerPrefs::Open(io::DataFolder())) return false;
    out << PlayerPrefs::DumpJsonLines();
    out.flush();
    return true;
}

} // namespace engine::runtime

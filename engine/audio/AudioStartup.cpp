// Headless runs never touch a sound device: the silent one is chosen before the first scene loads.
#include "engine/audio/Audio.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
const bool hooked = [] {
    runtime::Runtime::AddStartupHook([](World&, const runtime::RuntimeOptions& options, runtime::Runtime&) {
        if (options.headless) Audio::UseNullDevice();
    });
    return true;
}();
} // namespace

} // namespace engine

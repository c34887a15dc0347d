#pragma once
// Delivers finished file operations on the frame loop: a World module whose continuation slot calls
// PumpCompletions(). The awaitable wrappers in FileTasks.h install it on first use; anything else
// that needs completions delivered can do the same with Install() (the runtime installs it too; it
// is one module per World). Each completion is delivered exactly once.
#include "engine/core/World.h"

namespace engine::io {

class FilePump : public WorldModule {
public:
    FilePump() { order = -60; }
    void OnContinuations() override;

    // The pump of the current World (created on demand); false when there is no World.
    static bool Install();
};

} // namespace engine::io

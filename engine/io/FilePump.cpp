/*
 * Forwards the continuation slot to PumpCompletions, and adds the module to the current World on
 * request.
 */
#include "engine/io/FilePump.h"

#include "engine/io/File.h"

namespace engine::io {

void FilePump::OnContinuations() {
    PumpCompletions();
}

bool FilePump::Install() {
    World* world = World::Current();
    if (!world) return false;
    world->GetOrAddModule<FilePump>();
    return true;
}

} // namespace engine::io

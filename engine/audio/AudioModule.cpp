/*
 * Keeps a duplicate-free list of sources and advances each once per frame, after sweeping out
 * emptied entries.
 */
#include "engine/audio/internal/AudioModule.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void AudioModule::Add(AudioSource& source) {
    for (auto& s : sources)
        if (s.Get() == &source) return;
    sources.emplace_back(&source);
}

void AudioModule::Remove(AudioSource& source) {
    // Emptied, not erased, so the list keeps its size until the sweep in OnInput.
    for (auto& s : sources)
        if (s.Get() == &source) s.Reset();
}

void AudioModule::OnInput() {
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](auto& s) { return !s; }), sources.end());
    const auto& t = World::Get().time();
    for (size_t i = 0; i < sources.size(); ++i)
        if (AudioSource* s = sources[i].Get()) s->AdvanceFrame(t.deltaTime, t.frameCount);
}

} // namespace engine

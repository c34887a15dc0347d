/*
 * Starts or stops a sound and a list of particle systems together, so that a caller such as
 * BombTiming sets off a whole effect with one call.
 */
#include "GameScripts/GamePlay/Ballistic/ParticlePlayAll.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/render/ParticleSystem.h"

void ParticlePlayAll::PlayAll() {
    if (engine::AudioSource* source = audioSource.Get()) source->Play();
    // Empty entries are skipped one by one, so a gap in the list does not silence the rest, and an
    // empty list leaves just the sound.
    for (const auto& system : particleSystem)
        if (engine::ParticleSystem* p = system.Get()) p->Play();
}

// Mirrors PlayAll over the same source and list, and likewise accepts a missing source.
void ParticlePlayAll::StopAll() {
    if (engine::AudioSource* source = audioSource.Get()) source->Stop();
    for (const auto& system : particleSystem)
        if (engine::ParticleSystem* p = system.Get()) p->Stop();
}

struct ParticlePlayAllTypeRegistration {
    static void Build(engine::TypeBuilder<ParticlePlayAll>& t) {
        t.Base<engine::Behaviour>();
        t.Field("particleSystem", &ParticlePlayAll::particleSystem);
        t.Field("audioSource", &ParticlePlayAll::audioSource);
        t.Method("PlayAll", &ParticlePlayAll::PlayAll);
        t.Method("StopAll", &ParticlePlayAll::StopAll);
    }
};

namespace {
const bool registered =
    engine::RegisterType<ParticlePlayAll>("ParticlePlayAll", ParticlePlayAllTypeRegistration::Build);
} // namespace

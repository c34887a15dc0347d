/*
 * Finds the particle system and the audio source once in Start, then feeds both from Speed on each
 * Update; an owner such as MIG21 only has to write Speed.
 */
#include "GameScripts/GamePlay/Aircraft/AircraftEngine.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/render/ParticleSystem.h"

void AircraftEngine::Start() {
    fireEngine = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
    asEngine = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
}

void AircraftEngine::Update() {
    // Each effect is checked separately, so an object with only one of them still has that one
    // driven.
    if (engine::ParticleSystem* flame = fireEngine.Get()) flame->SetStartLifetime(Speed);
    if (engine::AudioSource* drone = asEngine.Get()) drone->SetPitch(Speed * 0.5f);
}

namespace {
const bool registered =
    engine::RegisterType<AircraftEngine>("AircraftEngine", [](engine::TypeBuilder<AircraftEngine>& t) {
        t.Base<engine::Behaviour>();
        t.Field("Speed", &AircraftEngine::Speed);
    });
} // namespace

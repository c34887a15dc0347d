/*
 * Draws the pitch once, in Start, so a spark keeps it from then on; with no audio source nothing
 * happens.
 */
#include "GameScripts/GamePlay/Ballistic/Spark.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

void Spark::Start() {
    if (engine::AudioSource* source = asSpark.Get())
        source->SetPitch(engine::Random::Range(PITCH_MIN, PITCH_MAX));
}

namespace {
const bool registered = engine::RegisterType<Spark>("Spark", [](engine::TypeBuilder<Spark>& t) {
    t.Base<engine::Behaviour>();
    t.Field("asSpark", &Spark::asSpark);
});
} // namespace

/*
 * Registers the aircraft tuning struct with the reflection system during static initialisation.
 * Each member is bound to a data name equal to its own, so renaming either side alone breaks that
 * match.
 */
#include "GameScripts/General/StatsAircraft.h"

#include "engine/core/Reflection.h"

namespace {
const bool registered = engine::RegisterStruct<Stats::StatsAircraft>(
    "StatsAircraft", [](engine::StructBuilder<Stats::StatsAircraft>& s) {
        using Stats::StatsAircraft;
        s.Field("keyAircraftCrashed", &StatsAircraft::keyAircraftCrashed);
        s.Field("moveSpeed", &StatsAircraft::moveSpeed);
        s.Field("orbitHeight", &StatsAircraft::orbitHeight);
        s.Field("healthPoint", &StatsAircraft::healthPoint);
        s.Field("bombPerDrop", &StatsAircraft::bombPerDrop);
    });
} // namespace

/*
 * Registers the marker type by name, with no fields or methods.
 */
#include "GameScripts/General/RadarPoint.h"

#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<RadarPoint>(
    "RadarPoint", [](engine::TypeBuilder<RadarPoint>& t) { t.Base<engine::Behaviour>(); });

} // namespace

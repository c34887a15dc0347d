/*
 * Registers the fields of a reward row and draws an amount from its range.
 */
#include "GameScripts/Menu/LuckyWheel/GiftItemType.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace {

const bool registered =
    engine::RegisterStruct<GiftItemType>("GiftItemType", [](engine::StructBuilder<GiftItemType>& s) {
        s.Field("key", &GiftItemType::key);
        s.Field("name", &GiftItemType::name);
        s.Field("minvalue", &GiftItemType::minvalue);
        s.Field("maxValue", &GiftItemType::maxValue);
    });

} // namespace

std::int32_t GiftItemType::Value() const {
    // With 1 and 4 the results are 1, 2 and 3; the highest wanted amount needs a maxValue one
    // above it.
    return engine::Random::Range(minvalue, maxValue);
}

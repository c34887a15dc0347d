#pragma once
// The bomber over the truck: while playing it keeps above its target and every `timeTurn` seconds
// drops a pattern of timed ground bombs, counted and spread by the level's row, between (and beyond)
// its two limit marks. Each bomb lands where a ray straight down meets the "Land" layer.
#include "GameScripts/GamePlay/Transportation/TransportationModeDataMap.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

class BombingFollow : public engine::Behaviour {
public:
    static constexpr const char* LAND_LAYER = "Land";

    engine::Ref<engine::Transform> targetFolow;
    engine::Ref<engine::Transform> leftLimit;
    engine::Ref<engine::Transform> rightLimit;
    engine::TemplateRef prefabBombTiming;
    float timing = 0; // seconds to the next drop
    TransportationModeDataMap currentDataLevel;
    bool isPlaying = false;

    void Update() override;

    // Copies the row and arms the first drop `timeTurn` seconds ahead. A row whose bomb counts are
    // reversed (no spread to step over) is refused with an error: that row drops no bombs.
    void SetLevelData(const TransportationModeDataMap& row);
    void SetPlay(bool play);

    // One drop now: the bombs' landing points in order (those whose ray met land).
    std::vector<engine::Vector2> Drop();
};

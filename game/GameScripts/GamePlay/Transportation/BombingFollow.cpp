/*
 * Drops rows of bombs along the ground between two limits, one row per turn. SetLevelData must
 * supply the level's counts and turn time before SetPlay starts the work. Update then follows the
 * target sideways, counts the turn down and calls Drop, which restarts the countdown itself.
 */
#include "GameScripts/GamePlay/Transportation/BombingFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

#include <cmath>

void BombingFollow::SetLevelData(const TransportationModeDataMap& row) {
    currentDataLevel = row;
    if (!currentDataLevel.BombCountsUsable()) {
        engine::Log::Error("BombingFollow on " + gameObject().Path() + ": level " +
                           std::to_string(static_cast<int>(row.level)) + " drops " +
                           std::to_string(row.amountBombMinTurn) + " to " +
                           std::to_string(row.amountBombMaxTurn) +
                           " bombs, a reversed range; this level drops none");
        // Only the own copy is changed, not the caller's row. The range 0 to 0 makes Drop draw a
        // count of 0 and keeps its divisor at 1.
        currentDataLevel.amountBombMinTurn = 0;
        currentDataLevel.amountBombMaxTurn = 0;
    }
    timing = currentDataLevel.timeTurn;
}

void BombingFollow::SetPlay(bool play) {
    isPlaying = play;
}

void BombingFollow::Update() {
    if (!isPlaying) return;
    engine::Transform& self = transform();
    if (engine::Transform* target = targetFolow.Get()) {
        const engine::Vector3 at = self.position();
        // Only x follows the target; the own height is kept because Drop casts its rays from it.
        self.SetPosition({target->position().x, at.y, 0});
    }
    if (timing > 0) {
        timing -= engine::Time::deltaTime();
        return;
    }
    Drop();
}

std::vector<engine::Vector2> BombingFollow::Drop() {
    std::vector<engine::Vector2> landed;
    const TransportationModeDataMap& row = currentDataLevel;
    // Restarted before the limits are checked, so a missing limit costs one turn instead of a new
    // try every frame.
    timing = row.timeTurn;
    const engine::Transform* left = leftLimit.Get();
    const engine::Transform* right = rightLimit.Get();
    if (!left || !right) return landed;
    // The integer range excludes its upper end, hence the + 1 that lets the maximum occur.
    const int count = engine::Random::Range(row.amountBombMinTurn, row.amountBombMaxTurn + 1);
    const float leftX = left->position().x;
    const float rightX = right->position().x;
    const float start = engine::Random::Range(leftX, rightX);
    // Limits at -10 and 10 with 3 to 7 bombs give 20 / 5 = 4 units.
    const float step =
        (rightX - leftX) / static_cast<float>(row.amountBombMaxTurn - row.amountBombMinTurn + 1);
    const float y = transform().position().y;
    const int land = engine::Layers::GetMask({LAND_LAYER});
    for (int i = 0; i < count; ++i) {
        const int k = engine::Random::Range(1, 4);
        // The first bomb falls exactly at `start`; with a step of 4 and `start` -8, i = 1 and k =
        // 2 give x = 0.
        const float x = start + step * static_cast<float>(i * k);
        const auto hit = engine::Physics2D::Raycast({x, y}, {0, -1}, INFINITY, land);
        // Where no land lies below there is no bomb, so the result may hold fewer points than
        // `count`.
        if (!hit) continue;
        landed.push_back(hit->point);
        if (prefabBombTiming) engine::Instantiate(*prefabBombTiming, engine::Vector3(hit->point), 0);
    }
    return landed;
}

namespace {
const bool registered =
    engine::RegisterType<BombingFollow>("BombingFollow", [](engine::TypeBuilder<BombingFollow>& t) {
        t.Base<engine::Behaviour>();
        t.Field("targetFolow", &BombingFollow::targetFolow);
        t.Field("leftLimit", &BombingFollow::leftLimit);
        t.Field("rightLimit", &BombingFollow::rightLimit);
        t.Field("prefabBombTiming", &BombingFollow::prefabBombTiming);
        t.Field("timing", &BombingFollow::timing);
        t.Field("isPlaying", &BombingFollow::isPlaying);
    });
} // namespace

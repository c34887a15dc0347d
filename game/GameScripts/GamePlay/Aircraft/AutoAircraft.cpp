/*
 * Turns its object a little towards the MiG-21 at each physics step while that aircraft's RadarOn
 * is set. Start finds the target once by name; FixedUpdate eases the heading from the two
 * positions and does nothing without a target or once the mission is over.
 */
#include "GameScripts/GamePlay/Aircraft/AutoAircraft.h"

#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cmath>

// Gives the rotation that points the up axis at `to`. A target 10 straight above gives -90 + 90 =
// 0; one 10 to the right gives 180 + 90 = 270.
float AutoAircraft::HeadingTowards(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 d = from - to;
    return std::atan2(d.y, d.x) * RAD_TO_DEG + 90.0f;
}

float AutoAircraft::AngleBetweenTwoPoints(engine::Vector2 a, engine::Vector2 b) {
    return std::atan2(a.y - b.y, a.x - b.x) * RAD_TO_DEG;
}

void AutoAircraft::Start() {
    engine::GameObject* target = engine::World::Get().Find(TARGET_NAME);
    MIG21* mig = target ? target->GetComponent<MIG21>() : nullptr;
    // Flown on its own (a template preview) it simply keeps its heading.
    if (!mig)
        engine::Log::Warning("AutoAircraft on " + gameObject().Path() + ": the scene has no \"" +
                             TARGET_NAME + "\" with a MIG21; this F-4 does not home");
    a_target = engine::Ref<MIG21>(mig);
}

void AutoAircraft::FixedUpdate() {
    if (const VNAircraftMode* mode = VNAircraftMode::instance.Get(); mode && mode->isGameOver) return;
    const MIG21* target = a_target.Get();
    if (!target || !target->RadarOn) return;
    const engine::Vector3 self = transform().position();
    const engine::Vector3 mig = target->transform().position();
    const float wanted = HeadingTowards({self.x, self.y}, {mig.x, mig.y});
    const float from = transform().rotation();
    const float t = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime());
    // DeltaAngle takes the shorter way round: from 0 to 270 it is -90, so a 0.02 s step turns -1.8
    // degrees.
    transform().SetRotation(from + engine::Mathf::DeltaAngle(from, wanted) * t);
}

struct AutoAircraftTypeRegistration {
    static void Build(engine::TypeBuilder<AutoAircraft>& t) { t.Base<engine::Behaviour>(); }
};

namespace {
const bool registered =
    engine::RegisterType<AutoAircraft>("AutoAircraft", AutoAircraftTypeRegistration::Build);
} // namespace

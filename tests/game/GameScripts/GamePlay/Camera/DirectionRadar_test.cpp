// The radar's compass ring turns against the radar camera while its labels keep their world angle.
#include "GameScripts/GamePlay/Camera/DirectionRadar.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

// The angles add up down the hierarchy: panel 10, ring -a, label +a. At heading 35 the ring stands
// at 10 - 35 = -25 in the world and the label at -25 + 35 = 10, the panel's own angle.
TEST(DirectionRadar, RingTurnsAgainstTheCameraAndLabelsStayAsTheRingsParent) {
    engine::World world;
    engine::GameObject& panel = world.CreateGameObject("RadarPanel");
    // A tilted panel tells the two possible rules apart: labels turned to world angle 0 would pass
    // with an upright panel but fail here.
    panel.transform().SetRotation(10);
    engine::GameObject& camRadar = world.CreateGameObject("RadarCamera");
    engine::GameObject& ring = world.CreateGameObject("Ring", &panel.transform());
    engine::GameObject& north = world.CreateGameObject("N", &ring.transform());
    engine::GameObject& east = world.CreateGameObject("E", &ring.transform());
    auto& radar = ring.AddComponent<DirectionRadar>();
    radar.camRadar = &camRadar.transform();
    radar.directionText = {&north.transform(), &east.transform()};

    for (float heading : {0.0f, 35.0f, -120.0f, 270.0f}) {
        camRadar.transform().SetRotation(heading);
        world.Step(1.0f / 60);
        // The angle is read back from the transform and not taken from heading, so the comparison
        // holds whether 270 is kept as 270 or as -90.
        float a = camRadar.transform().rotation();
        EXPECT_NEAR(ring.transform().localRotation(), -a, 1e-4f) << heading;
        for (auto* label : {&north, &east}) {
            EXPECT_NEAR(label->transform().localRotation(), a, 1e-4f) << heading;
            // Upright as the panel: the ring's turn and the label's cancel out.
            EXPECT_NEAR(engine::Mathf::DeltaAngle(label->transform().rotation(), 10), 0, 1e-3f) << heading;
        }
    }
}

// The destroyed label comes first in the list, so the update has to get past it to reach the one
// that is left. The ring must go on turning as well.
TEST(DirectionRadar, ALabelThatIsGoneIsSkipped) {
    engine::World world;
    engine::GameObject& camRadar = world.CreateGameObject("RadarCamera");
    engine::GameObject& ring = world.CreateGameObject("Ring");
    engine::GameObject& gone = world.CreateGameObject("W", &ring.transform());
    engine::GameObject& kept = world.CreateGameObject("S", &ring.transform());
    auto& radar = ring.AddComponent<DirectionRadar>();
    radar.camRadar = &camRadar.transform();
    radar.directionText = {&gone.transform(), &kept.transform()};
    engine::Destroy(&gone);
    // A frame runs with the label already destroyed before the camera turns, so the updates both
    // just after the loss and later are covered.
    world.Step(1.0f / 60);
    camRadar.transform().SetRotation(40);
    world.Step(1.0f / 60);
    EXPECT_NEAR(kept.transform().localRotation(), 40, 1e-4f);
    EXPECT_NEAR(ring.transform().localRotation(), -40, 1e-4f);
}

} // namespace

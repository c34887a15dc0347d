// Drag panning of a camera over a plane, and the drag-moved free camera object.
#include "GameScripts/GamePlay/Camera/Perspective.h"
#include "GameScripts/GamePlay/Camera/PerspectivePan.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace {

using engine::PointerEvent;
using engine::PointerEventType;

// The event takes effect in the next world step, so Down and Move need a step between them for the
// grab point to be taken at the first position.
void Mouse(PointerEventType type, engine::Vector2 at) {
    PointerEvent e;
    e.type = type;
    e.position = at;
    engine::Input::Inject(e);
}

// The three heights must give the same pan, since this camera's scale does not change with depth.
// The pointer goes 2 units left and 1 up, so the camera goes from (3, 1) to (5, 0) and keeps its
// z.
TEST(PerspectivePan, TheGrabbedGroundPointStaysUnderThePointer) {
    for (float groundZ : {0.0f, 25.0f, -3.0f}) {
        engine::World world;
        world.GetOrAddModule<engine::RenderSystem>().SetScreenSize(1280, 720);
        engine::GameObject& camObj = world.CreateGameObject("Camera");
        auto& cam = camObj.AddComponent<engine::Camera>();
        cam.orthographicSize = 5; // 72 pixels per unit
        camObj.transform().SetPosition({3, 1, -10});
        // The pan component sits on an object of its own and moves the camera it is given, so the
        // test looks at camObj and not at the rig.
        engine::GameObject& rig = world.CreateGameObject("Rig");
        auto& pan = rig.AddComponent<PerspectivePan>();
        pan.cam = &cam;
        pan.groundZ = groundZ;

        Mouse(PointerEventType::Down, {640, 360});
        world.Step(1.0f / 60);
        EXPECT_EQ(camObj.transform().position(), engine::Vector3(3, 1, -10)) << groundZ;
        Mouse(PointerEventType::Move, {496, 432}); // 2 units left, 1 up
        world.Step(1.0f / 60);
        engine::Vector3 p = camObj.transform().position();
        EXPECT_NEAR(p.x, 5, 1e-3f) << groundZ;
        EXPECT_NEAR(p.y, 0, 1e-3f) << groundZ;
        EXPECT_FLOAT_EQ(p.z, -10) << groundZ;
        // Release and a far move arrive in one step; the camera must not take the move as part of
        // the drag.
        Mouse(PointerEventType::Up, {496, 432});
        Mouse(PointerEventType::Move, {0, 0});
        world.Step(1.0f / 60);
        EXPECT_NEAR(camObj.transform().position().x, 5, 1e-3f) << groundZ;
    }
}

// The shift is the pointer's delta times speed times frame time, with the sign turned: 4 x 0.05 =
// 0.2, so 10 pixels take x from 1 to -1, and -5 pixels take y from 2 to 3.
TEST(Perspective, DragMovesTheObjectAgainstThePointerScaledByFrameTime) {
    engine::World world;
    // OnDrag is called directly, outside a step, so this step has to come first to set the frame
    // time it multiplies by.
    world.Step(0.05f); // frame time 0.05 s
    engine::GameObject& free = world.CreateGameObject("FreeCamera");
    free.transform().SetPosition({1, 2, -10});
    engine::GameObject& area = world.CreateGameObject("DragArea");
    auto& drag = area.AddComponent<Perspective>();
    drag.cam = &free;
    drag.speed = 4; // 0.2 units per pixel at this frame time
    engine::ui::PointerEventData e;
    e.delta = {10, -5};
    drag.OnDrag(e);
    engine::Vector3 p = free.transform().position();
    EXPECT_NEAR(p.x, -1, 1e-4f);
    EXPECT_NEAR(p.y, 3, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -10);
}

} // namespace

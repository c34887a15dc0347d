/*
 * Polls the pointer each frame and, on a press, instantiates the template at random x positions
 * between the two limits.
 */
#include "GameScripts/Weapons/Firework/FireworkShot.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

void FireworkShot::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    // Tested after the press, so a missing template logs once per press and not once per frame.
    if (!fireWork) {
        engine::Log::Error("FireworkShot on '" + gameObject().name + "' has no firework template");
        return;
    }
    // Height and rotation are read once and shared by the batch; only x differs.
    const float y = transform().position().y;
    const float rotation = transform().rotation();
    for (int i = 0; i < FIREWORKS_PER_PRESS; ++i)
        engine::Instantiate(*fireWork, {engine::Random::Range(limitxl, limitxr), y, 0}, rotation);
}

namespace {
const bool registered =
    engine::RegisterType<FireworkShot>("FireworkShot", [](engine::TypeBuilder<FireworkShot>& t) {
        t.Base<engine::Behaviour>();
        t.Field("limitxr", &FireworkShot::limitxr);
        t.Field("limitxl", &FireworkShot::limitxl);
        t.Field("fireWork", &FireworkShot::fireWork);
    });
} // namespace

/*
 * Finds where an object appears on screen by asking registered locators in priority order, then
 * projecting its position through the main camera.
 */
#include "engine/render/ScreenLocator.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<std::pair<int, ScreenLocator::Locator>>& Locators() {
    static std::vector<std::pair<int, ScreenLocator::Locator>> list;
    return list;
}
} // namespace

void ScreenLocator::Register(int priority, Locator locator) {
    auto& list = Locators();
    // Stops at the first lower priority, so equals keep registration order: with 10, 5, 0 a new 5
    // goes before the 0.
    auto at =
        std::find_if(list.begin(), list.end(), [priority](const auto& e) { return e.first < priority; });
    list.insert(at, {priority, std::move(locator)});
}

std::optional<Vector2> ScreenLocator::Locate(GameObject& object) {
    for (auto& [priority, locator] : Locators())
        if (auto p = locator(object)) return p;
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vector3 s = cam->WorldToScreenPoint(object.transform().position());
    return Vector2{s.x, s.y};
}

} // namespace engine

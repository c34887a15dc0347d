#pragma once
// Where an object is on the screen, for tools that aim at objects by path (scripted runs, tests).
// Modules that place objects on the screen in their own way (the UI's rect transforms) register a
// locator; the fallback is the object's world position seen through the main camera.
#include "engine/core/Math.h"

#include <functional>
#include <optional>

namespace engine {

class GameObject;

class ScreenLocator {
public:
    // Returns the screen point (pixels, bottom-left origin) of objects it knows, nullopt otherwise.
    using Locator = std::function<std::optional<Vector2>(GameObject&)>;
    // Higher priority is asked first.
    static void Register(int priority, Locator locator);
    // nullopt when no locator knows the object and there is no camera.
    static std::optional<Vector2> Locate(GameObject& object);
};

} // namespace engine

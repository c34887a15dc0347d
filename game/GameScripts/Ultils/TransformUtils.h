#pragma once
// Angles between points in the plane, in degrees.
#include "engine/core/Math.h"

class TransformUtils {
public:
    // The direction from b to a, -180..180 degrees (0 along +x, 90 along +y).
    static float AngleBetweenTwoPoints(engine::Vector2 a, engine::Vector2 b);
};

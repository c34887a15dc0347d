/*
 * Scales atan2's radians to degrees; coinciding points give 0.
 */
#include "GameScripts/Ultils/TransformUtils.h"

#include <cmath>

float TransformUtils::AngleBetweenTwoPoints(engine::Vector2 a, engine::Vector2 b) {
    return std::atan2(a.y - b.y, a.x - b.x) * 57.29578f;
}

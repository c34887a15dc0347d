/*
 * Holds one cursor state for the whole process, which SetCursor overwrites and Current returns by
 * reference; comparing `version` shows whether it was set again.
 */
#include "engine/render/Cursor.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

CursorState& State() {
    static CursorState state;
    return state;
}

} // namespace

void Cursor::SetCursor(const SpriteHandle& sprite, Vector2 hotSpot, CursorMode mode) {
    CursorState& s = State();
    Vector2 spot = hotSpot;
    if (sprite && sprite->texture()) {
        const float maxX = static_cast<float>(std::max(sprite->texture()->width() - 1, 0));
        const float maxY = static_cast<float>(std::max(sprite->texture()->height() - 1, 0));
        // The last pixel is width - 1: in an image 32 wide, 40 becomes 31. NaN and infinity become
        // 0.
        spot.x = std::isfinite(hotSpot.x) ? std::clamp(hotSpot.x, 0.0f, maxX) : 0;
        spot.y = std::isfinite(hotSpot.y) ? std::clamp(hotSpot.y, 0.0f, maxY) : 0;
        if (spot.x != hotSpot.x || spot.y != hotSpot.y)
            Log::Warning("Cursor: the hot spot lies outside the image; using the nearest pixel");
    } else {
        spot = {};
    }
    // A sprite without a texture counts as empty, matching the zeroed hot spot.
    s.sprite = sprite && sprite->texture() ? sprite : SpriteHandle{};
    s.hotSpot = spot;
    s.mode = mode;
    ++s.version;
}

const CursorState& Cursor::Current() {
    return State();
}

} // namespace engine

#pragma once
// The mouse pointer's look: the system arrow, or a sprite's image with its tip at a hot spot given
// in pixels from the image's top-left corner. Set at once and readable (tests, headless runs); a
// window shows it from its next presented frame. Both modes are drawn by the system's pointer
// (ForceSoftware is kept for the caller's intent). Frame-loop thread only.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>

namespace engine {

enum class CursorMode { Auto = 0, ForceSoftware = 1 };

struct CursorState {
    SpriteHandle sprite; // empty: the system arrow
    Vector2 hotSpot;
    CursorMode mode = CursorMode::Auto;
    uint64_t version = 0; // raised by every accepted change
};

class Cursor {
public:
    // An empty sprite restores the arrow. A hot spot outside the image (or not finite) is moved to
    // the nearest pixel of it, with a warning.
    static void SetCursor(const SpriteHandle& sprite, Vector2 hotSpot, CursorMode mode);
    static const CursorState& Current();
};

} // namespace engine

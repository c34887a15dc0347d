#pragma once
// What a pointer handler is told: one pointer (the mouse's buttons count as separate pointers,
// each finger is its own) and the objects it is involved with. Object handles are checked: an
// object destroyed by a handler reads as empty to the next one.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine::ui {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// Pointer ids: fingers 0, 1, 2 ... in the order they landed; the mouse buttons MOUSE_LEFT etc.
inline constexpr int MOUSE_LEFT = -1;
inline constexpr int MOUSE_RIGHT = -2;
inline constexpr int MOUSE_MIDDLE = -3;

class PointerEventData {
public:
    int pointerId = MOUSE_LEFT;
    bool isTouch = false;
    PointerButton button = PointerButton::Left;
    Vector2 position;      // screen pixels, bottom-left origin
    Vector2 delta;         // since the previous event of this pointer
    Vector2 pressPosition; // where it went down
    Vector2 scrollDelta;   // wheel steps (Scroll)
    int clickCount = 0;    // 2 for a double click
    float clickTime = 0;   // real time of the last press
    bool dragging = false;
    bool eligibleForClick = false;
    // Cleared by an InitializePotentialDrag handler to start dragging at once (sliders).
    bool useDragThreshold = true;

    Ref<GameObject> pointerCurrentRaycast; // the object under the pointer now (the hit graphic's)
    Vector3 worldPosition;                 // the pointer on that object's canvas
    Ref<GameObject> pointerPressRaycast;   // the object hit when it went down
    Ref<GameObject> pointerEnter;          // the object the pointer is over (the hit)
    Ref<GameObject> pointerPress;          // the object that took the down (or a click handler)
    Ref<GameObject> rawPointerPress;       // the hit when it went down
    Ref<GameObject> pointerDrag;           // the object being dragged
    Ref<GameObject> lastPress;
    std::vector<Ref<GameObject>> hovered; // the objects the pointer is inside, hit first

    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

} // namespace engine::ui

#pragma once
// EventSystem: routes pointer input to UI objects, in the UI slot of the frame (after layout),
// whatever the time scale. Each finger and each mouse button is a pointer of its own. For every
// pointer event, in order:
// - the topmost raycast-target graphic under the pointer is hit (see UISystem::RaycastAll);
// - enter/exit go to the objects the pointer entered or left (each of them, child to parent);
// - down goes to the nearest object at or above the hit that handles it; up goes back to that
//   object; a click follows in the same pass only when the up lands on the same object (the
//   nearest click handler above the hit) and the press is still eligible;
// - moving more than the drag threshold (pixels, setting "input.drag_threshold_px", 10 by
//   default) with a drag handler under the press begins a drag; when the drag target is not the
//   pressed object, that object gets its up at once and no click;
// - scroll goes to the nearest scroll handler under the mouse.
// Events come from engine/input (Input::FrameEvents) and from Feed (tests, tools).
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

#include <map>
#include <vector>

namespace engine::ui {

class EventSystem : public WorldModule {
public:
    EventSystem();
    static EventSystem& Get();

    void OnUI() override;

    int pixelDragThreshold = 10;
    // Reads Input::FrameEvents() every frame (default true).
    void SetReadInput(bool value) { readInput = value; }

    // Queued and routed in the next UI slot, after the frame's input events.
    void Feed(const PointerEvent& e);
    void FeedScroll(Vector2 steps);
    // Routes one event now.
    void Process(const PointerEvent& e);
    void ProcessScroll(Vector2 position, Vector2 steps);

    // Is the pointer over a UI raycast target now? Touch ids are finger ids (as in Input::touches),
    // MOUSE_LEFT (etc.) ask about the mouse. Reads the live input position, so world input code in
    // Update gets this frame's answer.
    bool IsPointerOverUI(int pointerId = MOUSE_LEFT) const;
    bool IsPointerOverUI(Vector2 screenPosition) const;

    // State of a pointer the system has seen (nullptr when unknown), valid for the call only.
    const PointerEventData* Pointer(int pointerId) const;

private:
    void Down(PointerEventData& p, GameObject* hit);
    void Move(PointerEventData& p, GameObject* hit, bool hover);
    void Up(PointerEventData& p, GameObject* hit, bool cancel);
    void EnterExit(PointerEventData& p, GameObject* target);
    GameObject* HitAt(Vector2 screen, Vector3* world) const;

    std::map<int, PointerEventData> pointers;
    std::vector<InputEvent> fed;
    Vector2 mousePosition;
    bool readInput = true;
};

// The "EventSystem" component of scene data: routing itself belongs to the world (created with
// the first canvas); this passes the scene's settings on to it when enabled.
class EventSystemSettings : public Behaviour {
public:
    int pixelDragThreshold = -1; // below 0: keep the setting's value

protected:
    void InternalOnEnable() override;
};

} // namespace engine::ui

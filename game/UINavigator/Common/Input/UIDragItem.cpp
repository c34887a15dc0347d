/*
 * Turns pointer drags into moves, rotations or resizes of one rectangle. Start picks the camera
 * and works out the move bounds, so it has to run before the first drag. Each drag step switches
 * the optional button off, tells the subscribers, and then hands over to Move, Rotate or Resize by
 * drag type. Resize carries the pointer's side of the centre from step to step in _prevDir; the
 * pointer-up clears it and gives the button back a frame later.
 */
#include "UINavigator/Common/Input/UIDragItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float RAD_TO_DEG = 57.29578f;

// Has a defined result even when the limits cross, as they do for a rectangle wider than its
// canvas; std::clamp would be undefined there. With lo 5 and hi 3, 4 gives 5 and 6 gives 3.
float ClampLowFirst(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// The one-frame wait keeps the button off for the click that the toolkit sends after the
// pointer-up in the same pass, so ending a drag does not press it.
engine::Task<void> InteractableNextFrame(engine::Ref<engine::ui::Button> button) {
    co_await engine::NextFrame();
    if (button) button->SetInteractable(true);
}
} // namespace

void UIDragItem::Start() {
    engine::Camera* chosen = nullptr;
    if (!cameraName.empty())
        if (engine::GameObject* go = engine::World::Get().Find(cameraName))
            chosen = go->GetComponent<engine::Camera>();
    // Also reached when the named object exists but carries no camera.
    if (!chosen) chosen = engine::Camera::main();
    cameraViewport = engine::Ref<engine::Camera>(chosen);
    if (!cameraViewport && dragType != DragType::MOVE)
        engine::Log::Warning("UIDragItem on " + gameObject().Path() +
                             ": no camera; rotating and resizing do nothing");
    if (limitOnCanvas && canvas && dragObj) {
        // On a scene's first frame the canvases are not placed yet: world positions need them.
        engine::ui::Canvas::ForceUpdateCanvases();
        const engine::Vector3 p = canvas->transform().position();
        const engine::Vector2 c = canvas->rect().size();
        const engine::Vector2 d = dragObj->rect().size();
        // Limits for the rectangle's centre that keep its edges inside the canvas, shrunk by the
        // offset. For a canvas centred at 540 and 1080 wide, a width of 200 and an offset of 10, x
        // runs from 110 to 970.
        _minCanvasPosition = {p.x - c.x / 2 + d.x / 2 + offset.x, p.y - c.y / 2 + d.y / 2 + offset.y};
        _maxCanvasPosition = {p.x + c.x / 2 - d.x / 2 - offset.x, p.y + c.y / 2 - d.y / 2 - offset.y};
    }
}

void UIDragItem::OnPointerDown(engine::ui::PointerEventData&) {}

void UIDragItem::OnDrag(engine::ui::PointerEventData& e) {
    if (buttonDisableWhenDrag) buttonDisableWhenDrag->SetInteractable(false);
    std::erase_if(callbacks, [](const Subscription& s) { return !s.owner; });
    auto listeners = callbacks; // a callback may change the list
    // The owner is tested again because an earlier callback may have destroyed it. One that was
    // merely unsubscribed during this step is still called, from the copy.
    for (auto& s : listeners)
        if (s.owner && s.fn) s.fn(e);
    const int bits = static_cast<int>(dirType);
    // With VERTICAL (2), a ratio of 2 and a delta of (8, 5), a is 0 and b is 10.
    const float a = (bits & 1) ? e.delta.x * ratio : 0;
    const float b = (bits & 2) ? e.delta.y * ratio : 0;
    // Tested after the callbacks, so subscribers hear of drags that have no effect on a rectangle.
    if (!isEffectUIDrag || !dragObj) return;
    switch (dragType) {
    case DragType::MOVE:
        Move(a, b);
        break;
    case DragType::ROTATE:
        Rotate(e);
        break;
    case DragType::SCALE:
        Resize(e);
        break;
    }
}

void UIDragItem::Move(float a, float b) {
    engine::Transform& t = dragObj->transform();
    engine::Vector3 p = t.position();
    p.x += a;
    p.y += b;
    if (limitOnCanvas) {
        p.x = ClampLowFirst(p.x, _minCanvasPosition.x, _maxCanvasPosition.x);
        p.y = ClampLowFirst(p.y, _minCanvasPosition.y, _maxCanvasPosition.y);
        p.z = 0;
    }
    t.SetPosition(p);
}

void UIDragItem::Rotate(const engine::ui::PointerEventData& e) {
    if (!cameraViewport) return;
    const engine::Vector3 v = cameraViewport->ScreenToViewportPoint({e.position.x, e.position.y, 0});
    const engine::Vector3 o = cameraViewport->ScreenToViewportPoint(dragObj->transform().position());
    // The swapped arguments measure the angle from up, clockwise. A pointer straight to the right
    // gives 90 degrees, and the negation below turns the rectangle by -90, so its up points right.
    const float angle = std::atan2(v.x - o.x, v.y - o.y);
    dragObj->transform().SetRotation(-angle * RAD_TO_DEG);
}

// A cleared _prevDir makes both side products 0, so the first step of a drag is accepted from any
// side. A step refused for crossing the centre leaves _prevDir as it was, which keeps the original
// side as the reference.
void UIDragItem::Resize(const engine::ui::PointerEventData& e) {
    if (!cameraViewport) return;
    const engine::Vector3 v = cameraViewport->ScreenToViewportPoint({e.position.x, e.position.y, 0});
    const engine::Vector3 o = cameraViewport->ScreenToViewportPoint(dragObj->transform().position());
    const float dx = v.x - o.x, dy = v.y - o.y;
    // The pointer crossed the centre since the last step: wait until it is back on its side.
    if (_prevDir.x * dx < 0 || dy * _prevDir.y < 0) return;
    // The signs turn movement away from the centre into growth: left of the centre, a delta of -6
    // adds 6 to the width.
    const float sx = dx > 0 ? 1.0f : -1.0f;
    const float sy = dy > 0 ? 1.0f : -1.0f;
    const engine::Vector2 size = dragObj->rect().size();
    engine::Vector2 next;
    if (isContrain) {
        // The axis that moved more drives both sides by the same amount, not the same ratio: a
        // growth of 6 takes 100 x 50 to 106 x 56.
        const float grow = std::fabs(e.delta.x) > std::fabs(e.delta.y) ? sx * e.delta.x : sy * e.delta.y;
        next = {size.x + grow, size.y + grow};
    } else {
        next = {size.x + sx * e.delta.x, size.y + sy * e.delta.y};
    }
    // The limits must be set before resizing; at their default of 0 both sides would clamp to 0.
    next.x = ClampLowFirst(next.x, minSize, maxSize);
    next.y = ClampLowFirst(next.y, minSize, maxSize);
    dragObj->SetSize(next);
    _prevDir = {dx, dy, v.z - o.z};
}

void UIDragItem::OnPointerUp(engine::ui::PointerEventData&) {
    _prevDir = {};
    if (buttonDisableWhenDrag) {
        engine::Ref<engine::ui::Button> button = buttonDisableWhenDrag;
        // Run without an owner, so the button comes back even if this component is destroyed
        // within the frame.
        engine::World::RunAs(nullptr, [&] { InteractableNextFrame(button).Forget(); });
    }
}

engine::Vector2 UIDragItem::Scale() const {
    return dragObj ? dragObj->rect().size() : engine::Vector2{};
}

void UIDragItem::Subscribe(engine::Object& owner, DragCallback callback) {
    UnSubscribe(owner);
    callbacks.push_back({engine::Ref<engine::Object>(&owner), std::move(callback)});
}

// Also drops entries whose owner is gone.
void UIDragItem::UnSubscribe(engine::Object& owner) {
    std::erase_if(callbacks, [&owner](const Subscription& s) { return !s.owner || s.owner.Get() == &owner; });
}

// Sets the size as given; minSize and maxSize are not applied here.
void UIDragItem::ResetSize(float x, float y) {
    if (dragObj) dragObj->SetSize({x, y});
}

void UIDragItem::SetMinMaxSize(float min, float max) {
    minSize = min;
    maxSize = max;
}

void UIDragItem::SetObjectDrag(engine::ui::RectTransform* rect) {
    dragObj = engine::Ref<engine::ui::RectTransform>(rect);
}

void UIDragItem::Reflect() {
    engine::RegisterType<UIDragItem>("UIDragItem", [](engine::TypeBuilder<UIDragItem>& t) {
        t.Base<engine::Behaviour>();
        t.Field("dragObj", &UIDragItem::dragObj);
        t.Field("isEffectUIDrag", &UIDragItem::isEffectUIDrag);
        t.Field("dragType", &UIDragItem::dragType);
        t.Field("dirType", &UIDragItem::dirType);
        t.Field("ratio", &UIDragItem::ratio);
        t.Field("buttonDisableWhenDrag", &UIDragItem::buttonDisableWhenDrag);
        t.Field("minSize", &UIDragItem::minSize);
        t.Field("maxSize", &UIDragItem::maxSize);
        t.Field("isContrain", &UIDragItem::isContrain);
        t.Field("limitOnCanvas", &UIDragItem::limitOnCanvas);
        t.Field("canvas", &UIDragItem::canvas);
        t.Field("offset", &UIDragItem::offset);
        t.Field("cameraName", &UIDragItem::cameraName);
    });
}

namespace {
const bool registered = (UIDragItem::Reflect(), true);
} // namespace

#pragma once
// Drags that move, rotate or resize a UI rectangle within limits; every drag step is also told to
// the subscribers. Moves follow the pointer's movement on the axes `dirType` lets through, scaled
// by `ratio`, and with `limitOnCanvas` stay inside bounds worked out once at the first frame.
// Rotation turns the rectangle's up toward the pointer (measured in viewport units of the chosen
// camera); resizing grows the side the pointer pulls away from the centre and stops while the
// pointer is across the centre from where the drag started.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class DragType : int32_t { MOVE = 0, ROTATE = 1, SCALE = 2 };

// Bits: 1 lets the horizontal part of a move through, 2 the vertical part.
enum class DirHVType : int32_t { nothing = 0, HORIZONTAL = 1, VERTICAL = 2, everything = 3 };

class UIDragItem : public engine::Behaviour,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IPointerUpHandler {
public:
    using DragCallback = std::function<void(engine::ui::PointerEventData&)>;

    engine::Ref<engine::ui::RectTransform> dragObj;
    bool isEffectUIDrag = false;
    DragType dragType = DragType::MOVE;
    DirHVType dirType = DirHVType::nothing;
    float ratio = 1;
    engine::Ref<engine::ui::Button> buttonDisableWhenDrag;
    float minSize = 0, maxSize = 0;
    bool isContrain = false;
    bool limitOnCanvas = false;
    engine::Ref<engine::ui::RectTransform> canvas;
    engine::Vector2 offset;
    std::string cameraName;

    void Start() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

    engine::ui::RectTransform* DragRect() const { return dragObj.Get(); }
    // Width and height of the dragged rectangle.
    engine::Vector2 Scale() const;
    // One callback per owner: subscribing again replaces it; it ends with its owner.
    void Subscribe(engine::Object& owner, DragCallback callback);
    void UnSubscribe(engine::Object& owner);
    void ResetSize(float x, float y);
    void SetMinMaxSize(float min, float max);
    void SetObjectDrag(engine::ui::RectTransform* rect);

    engine::Vector2 MinCanvasPosition() const { return _minCanvasPosition; }
    engine::Vector2 MaxCanvasPosition() const { return _maxCanvasPosition; }
    engine::Camera* CameraViewport() const { return cameraViewport.Get(); }

    static void Reflect();

private:
    struct Subscription {
        engine::Ref<engine::Object> owner;
        DragCallback fn;
    };
    void Move(float a, float b);
    void Rotate(const engine::ui::PointerEventData& e);
    void Resize(const engine::ui::PointerEventData& e);

    std::vector<Subscription> callbacks;
    engine::Vector2 _minCanvasPosition, _maxCanvasPosition;
    engine::Vector3 _prevDir;
    engine::Ref<engine::Camera> cameraViewport;
};

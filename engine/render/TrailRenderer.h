#pragma once
// A ribbon behind a moving object: each frame (scaled time) the object's world position is added
// when it moved at least minVertexDistance from the last point, and points older than `time`
// seconds fall off. Width along the trail is widthCurve (0 = newest end, 1 = oldest) times
// widthMultiplier, world units; colour along it is colorGradient.
#include "engine/render/Curve.h"
#include "engine/render/Gradient.h"
#include "engine/render/RenderComponent.h"

#include <vector>

namespace engine {

class TrailRenderer : public RenderComponent {
public:
    float time = 5; // seconds a point lives
    Curve widthCurve = Curve::Constant(1);
    float widthMultiplier = 1;
    Gradient colorGradient;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear();
    int positionCount() const { return static_cast<int>(points.size()); }
    // Oldest first.
    Vector3 GetPosition(int index) const;

    Bounds2D bounds() const override;
    void Simulate(float deltaTime) override;
    void Draw(DrawContext& ctx) override;

protected:
    void InternalOnEnable() override;

private:
    struct Point {
        Vector2 position;
        float age = 0;
    };
    std::vector<Point> points; // oldest first
    std::vector<Vector2> Polyline() const;
};

} // namespace engine

#pragma once
// Position, rotation about z (degrees) and scale, relative to the parent object's transform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty; z adds up along the chain.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0, sz = 1;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z * sz + tz}; }
    Vector3 ApplyVector(Vector3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z * sz}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(Vector3 p);
    float localRotation() const { return localRot; }
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    void SetPosition(Vector3 p);
    float rotation() const; // world angle about z, degrees
    void SetRotation(float degrees);
    Vector3 lossyScale() const;

    Vector3 up() const;
    Vector3 right() const;
    void SetUp(Vector2 direction);
    void SetRight(Vector2 direction);

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 v) const;
    Vector3 InverseTransformDirection(Vector3 v) const;
    Affine2D LocalToWorld() const;

    void Rotate(float degrees) { SetLocalRotation(localRot + degrees); }
    enum class Space { Self, World };
    void Translate(Vector3 delta, Space space = Space::Self);

    Transform* parent() const;
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const; // "A/B/C" below this transform
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;

    // Bumped on every change of this transform or an ancestor; lets renderers and physics cache.
    uint64_t Version() const;

private:
    Vector3 localPos;
    float localRot = 0;
    Vector3 localScl{1, 1, 1};
    uint64_t version = 0;
    void Touch();
};

} // namespace engine

#pragma once
// The adapter's machinery, shared by the physics sources. Box2D types appear here and in the .cpp
// files of engine/physics only; nothing outside engine/physics includes this header.
//
// Ownership: each component owns its state record (BodyState, ColliderState, JointState); the Impl
// keeps plain lists of them for its per-step loops, and every record leaves those lists in the
// component's teardown. Box2D user data points at these records.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Collider2D;
class Rigidbody2D;
class WheelJoint2D;
} // namespace engine

namespace engine::physics_internal {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
inline bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// b2World::QueryAABB with a lambda.
template <class F> struct QueryCallback final : b2QueryCallback {
    F fn;
    explicit QueryCallback(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
};
template <class F> void QueryAABB(const b2World& world, const b2AABB& box, F fn) {
    QueryCallback<F> cb(std::move(fn));
    world.QueryAABB(&cb, box);
}

// Whether an object and all its ancestors are active and none is being destroyed. (While a parent
// is being deactivated its children still read as active for a moment.)
inline bool TreeActive(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->parent())
        if (!g->activeInHierarchy() || g->IsDestroyRequested()) return false;
    return true;
}

// Layer of an object, clamped to the 32 that exist.
inline int LayerOf(const GameObject& go) {
    return go.layer >= 0 && go.layer < 32 ? go.layer : 0;
}

// A collider's shape in its own local space.
struct Geometry {
    struct Circle {
        Vector2 center;
        float radius = 0;
    };
    std::vector<Circle> circles;
    std::vector<std::vector<Vector2>> polygons; // convex, at most b2_maxPolygonVertices corners
    std::vector<std::vector<Vector2>> chains;   // open polylines, solid from both sides
};

// Splits a simple polygon into convex pieces of at most 8 corners (counter-clockwise). Empty when
// the outline has no area. `usedHull` is set when the outline crosses itself and its convex hull
// was taken instead.
std::vector<std::vector<Vector2>> DecomposePolygon(const std::vector<Vector2>& points, bool& usedHull);

// Maps the geometry through `toBody` and hands each Box2D shape to `emit`, after checking it
// against Box2D's own preconditions (which assert). Returns how many pieces were too small or flat.
int BuildShapes(const Geometry& geometry, const Affine2D& toBody,
                const std::function<void(const b2Shape&)>& emit);

struct ColliderState;

struct BodyState {
    Physics2D::Impl* impl = nullptr;
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // the owner, for a Rigidbody2D's body
    ColliderState* ownerCollider = nullptr; // the owner, for the static body of a lone collider
    std::vector<ColliderState*> colliders;
    uint64_t syncedVersion = 0; // the transform version the body pose matches
    size_t index = SIZE_MAX;    // in Impl::bodies
    bool massDirty = true;
    bool tearingDown = false;
    bool warnedBadPose = false;
    // Scripted motion for the next step.
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector2 movePosition;
    float moveRotation = 0; // degrees
    bool restoreVelocity = false;
    b2Vec2 savedVelocity{0, 0};
    float savedAngularVelocity = 0;

    GameObject& gameObject() const;
    Transform& transform() const { return gameObject().transform(); }
};

struct ColliderState {
    Physics2D::Impl* impl = nullptr;
    Collider2D* collider = nullptr;
    BodyState* body = nullptr;
    std::unique_ptr<BodyState> ownBody;
    std::vector<b2Fixture*> fixtures;
    Affine2D builtToBody;
    uint64_t builtVersion = 0;
    uint64_t id = 0; // the collider's instance id; orders pairs
    size_t index = SIZE_MAX;
    int layer = 0;
    bool live = false; // takes part in contacts and queries
    bool trigger = false;
    bool warnedDegenerate = false;
    bool cleanBeforeWrite = false; // scratch of the pose write-back
    uint64_t receiverStamp = 0;    // the contact update that last looked for receivers
    bool receiverCache = false;
};

struct JointState {
    Physics2D::Impl* impl = nullptr;
    WheelJoint2D* joint = nullptr;
    b2WheelJoint* b2joint = nullptr;
    Ref<Rigidbody2D> connectedUsed; // what the joint was made with
    float springMassA = -1;
    float springMassB = -1;
    size_t index = SIZE_MAX;
    bool live = false;
    bool remake = true;
    bool warned = false;
};

// A pair of colliders in touch, ordered by id (a < b).
struct Pair {
    uint64_t a = 0, b = 0;
    bool trigger = false;
    ColliderState* ca = nullptr;
    ColliderState* cb = nullptr;
    bool operator<(const Pair& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return trigger < o.trigger;
    }
    bool SameKey(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

// One touching fixture pair of the current step: a Box2D contact, or one found by our own test.
struct Touch {
    Pair pair;
    b2Contact* contact = nullptr;
    bool flipped = false;          // the contact's fixture A belongs to pair.b
    b2Fixture* fixtureA = nullptr; // own test only; A belongs to pair.a
    b2Fixture* fixtureB = nullptr;
    int childA = 0, childB = 0;
};

// A ray cast result before it becomes a RaycastHit2D.
struct RawHit {
    ColliderState* cs = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float distance = 0;
};

struct BeginRecord {
    uint64_t a = 0, b = 0;
    Vector2 relativeVelocity; // b's velocity minus a's
};

struct ContactEvent {
    enum class Kind : uint8_t { Enter, Stay, Exit };
    Kind kind = Kind::Enter;
    bool trigger = false;
    bool cancelled = false; // an enter whose pair ended before it went out
    uint64_t a = 0, b = 0;
    Ref<Collider2D> ca, cb;
    Vector2 relativeVelocity; // b relative to a
    int count = 0;
    std::array<ContactPoint2D, Collision2D::MAX_CONTACTS> points{}; // normals point from a to b
};

} // namespace engine::physics_internal

namespace engine {

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    using BodyState = physics_internal::BodyState;
    using ColliderState = physics_internal::ColliderState;
    using JointState = physics_internal::JointState;

    Impl();
    ~Impl() override;

    b2World world;
    b2Body* ground = nullptr; // world anchor of joints without a connected body

    std::vector<BodyState*> bodies;
    std::vector<ColliderState*> colliders;
    std::vector<JointState*> joints;

    // ---- settings
    Vector2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    bool autoSync = false;
    std::array<uint32_t, 32> collisionMask{};
    int defaultRaycastMask = ~0;
    bool LoadSettings(const std::string& path, bool quietWhenMissing);
    void SetIgnore(int a, int b, bool ignore);
    void RefilterAll();

    // ---- bodies
    BodyState* EnsureBody(Rigidbody2D& rb);
    void TearDownBody(Rigidbody2D& rb);
    void DestroyBodyState(Rigidbody2D& rb);
    BodyState* ResolveBody(ColliderState& cs);
    void DestroyOwnBody(ColliderState& cs);
    void ApplyMass(BodyState& st);
    void ApplyMassIfDirty(BodyState& st) {
        if (st.massDirty) ApplyMass(st);
    }
    void TeleportBody(BodyState& st);
    void ApplyMoves(BodyState& st, float dt);
    void WriteBack(BodyState& st);
    void ChangeBodyType(BodyState& st, RigidbodyType2D type);

    // ---- colliders
    void OnColliderEnabled(Collider2D& c);
    void OnColliderDisabled(Collider2D& c);
    void OnColliderDestroyed(Collider2D& c);
    void AttachCollider(ColliderState& cs);
    void DetachCollider(ColliderState& cs);
    void BuildFixtures(ColliderState& cs);
    void DestroyFixtures(ColliderState& cs);
    void Refilter(ColliderState& cs);
    void WakeAround(ColliderState& cs);
    Affine2D ToBody(const ColliderState& cs) const;
    static bool Eligible(const Collider2D& c); // may have shapes now

    // ---- joints
    void OnJointEnabled(WheelJoint2D& j);
    void OnJointDisabled(WheelJoint2D& j);
    void OnJointDestroyed(WheelJoint2D& j);
    void DestroyJoint(JointState& js);
    void MakeJoint(JointState& js);
    void ApplyJointMotor(JointState& js);
    void ApplyJointSpring(JointState& js);

    // ---- step
    void Sync(); // transforms moved by code, layers, shapes
    void Step(float dt);
    std::vector<std::pair<int, BodyState*>> moved; // scratch of the pose write-back: (depth, body)

    // ---- contacts (Contacts2D.cpp)
    std::vector<physics_internal::Pair> reported; // sorted
    std::vector<physics_internal::Pair> nextReported;
    std::vector<physics_internal::Touch> touching; // scratch of one step
    std::vector<physics_internal::BeginRecord> begins;
    std::vector<physics_internal::ContactEvent> queue;
    size_t queueHead = 0;
    bool delivering = false;
    std::vector<Ref<Behaviour>> receivers; // scratch of one delivery
    std::vector<uint64_t> unloadingScenes;
    uint64_t contactStamp = 0;
    void UpdateContacts();
    void CollectOwnOverlaps();
    void QueueExit(const physics_internal::Pair& p);
    void RemovePairsOf(ColliderState& cs);
    bool IsReported(uint64_t a, uint64_t b, bool trigger) const;
    bool IsTouching(const ColliderState& x, const ColliderState& y) const;
    bool HasReceivers(const ColliderState& cs) const;
    // A Behaviour other than the physics components' own: it receives contact messages.
    bool ReceiverType(const Component& c) const;
    mutable std::unordered_map<const std::type_info*, bool> receiverTypes;
    mutable std::array<std::pair<const std::type_info*, bool>, 64> recentReceiverTypes{}; // in front of it
    bool HasReceiversThisStep(ColliderState& cs);
    bool ReceiverOk(const GameObject& go) const;
    void Deliver();
    void DeliverEvent(const physics_internal::ContactEvent& e);
    void DeliverSide(const physics_internal::ContactEvent& e, bool sideA);

    // ---- queries (Queries2D.cpp)
    bool Accept(const ColliderState* cs, int layerMask) const;
    // Queries never run user code, so one set of buffers serves them all.
    std::vector<ColliderState*> queryScratch;
    std::vector<physics_internal::RawHit> hitScratch;

    // ---- Box2D callbacks: record or answer, never act
    void BeginContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    static ColliderState* StateOf(const b2Fixture* f) {
        return reinterpret_cast<ColliderState*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }

    // Registry lists.
    template <class S> static void Add(std::vector<S*>& list, S& s) {
        if (s.index != SIZE_MAX) return;
        s.index = list.size();
        list.push_back(&s);
    }
    template <class S> static void Remove(std::vector<S*>& list, S& s) {
        if (s.index >= list.size() || list[s.index] != &s) return;
        list[s.index] = list.back();
        list[s.index]->index = s.index;
        list.pop_back();
        s.index = SIZE_MAX;
    }
};

} // namespace engine

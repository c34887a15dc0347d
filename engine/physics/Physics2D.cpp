// The module: settings, the life of bodies, colliders and joints in Box2D, and the step.
#include "engine/physics/Physics2D.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

using namespace physics_internal;

namespace physics_internal {
// A record belongs either to a Rigidbody2D or to one collider that has no body above it.
// ResolveBody sets ownerCollider for the second kind, so exactly one branch has a pointer to
// follow.
GameObject& BodyState::gameObject() const {
    return rigidbody ? rigidbody->gameObject() : ownerCollider->collider->gameObject();
}
} // namespace physics_internal

namespace {

// Kinematic and Static are named, and whatever else arrives falls to dynamic.
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

std::string Describe(const Component& c) {
    const TypeInfo* t = c.Type();
    return std::string(t ? t->name : "component") + " on " + c.gameObject().Path();
}

// An absolute tolerance on all six numbers. A NaN fails each comparison it is part of, so a
// transform that is not finite counts as changed and Sync goes on to rebuild.
bool Near(const Affine2D& x, const Affine2D& y) {
    const float e = 1e-5f;
    return std::fabs(x.a - y.a) <= e && std::fabs(x.b - y.b) <= e && std::fabs(x.c - y.c) <= e &&
           std::fabs(x.d - y.d) <= e && std::fabs(x.tx - y.tx) <= e && std::fabs(x.ty - y.ty) <= e;
}

// Accepts a layer as an integer or as a name and gives -1 for the rest, so 31 passes, 32 gives -1,
// and a fractional number such as 3.5 gives -1 as well.
int LayerFromJson(const Json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        return v >= 0 && v < 32 ? v : -1;
    }
    if (j.is_string()) return Layers::NameToLayer(j.get<std::string>());
    return -1;
}

} // namespace

// ---- module ------------------------------------------------------------------------------------

namespace {
// Every query asks for the module; this spares the World's map lookup. A module clears it when it
// goes, so it never names a module that is gone (or another World's).
World* lastWorld = nullptr;
// Set together with lastWorld in Get and cleared together in the destructor; Get checks only
// lastWorld before it dereferences this one.
Physics2D* lastModule = nullptr;
} // namespace

Physics2D::Physics2D() : implPtr(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() {
    if (lastModule == this) {
        lastModule = nullptr;
        lastWorld = nullptr;
    }
}

// The cache holds a single pair, so asking from another World replaces it and the next call from
// the first World goes through the module lookup again.
Physics2D& Physics2D::Get() {
    World& world = World::Get();
    if (&world == lastWorld) return *lastModule;
    Physics2D& module = world.GetOrAddModule<Physics2D>();
    lastWorld = &world;
    lastModule = &module;
    return module;
}

// Handles gathered by OnSceneUnloading are kept until the next OnInput.
void Physics2D::OnInput() {
    implPtr->unloadingScenes.clear();
}
void Physics2D::OnPhysicsStep(float dt) {
    implPtr->Step(dt);
}
void Physics2D::OnSceneUnloading(Scene& scene) {
    implPtr->unloadingScenes.push_back(scene.Handle());
}

Vector2 Physics2D::gravity() {
    return Get().impl().gravity;
}
// Sleeping bodies are not integrated by Box2D, so without the wake-up a resting body would ignore
// the new gravity until something touched it.
void Physics2D::SetGravity(Vector2 value) {
    if (!Finite(value)) {
        Log::Error("Physics2D.SetGravity: gravity must be finite; keeping the current value");
        return;
    }
    Impl& im = Get().impl();
    im.gravity = value;
    im.world.SetGravity(physics_internal::ToB2(value));
    for (auto* st : im.bodies)
        if (st->body) st->body->SetAwake(true);
}
bool Physics2D::queriesHitTriggers() {
    return Get().impl().queriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool value) {
    Get().impl().queriesHitTriggers = value;
}
bool Physics2D::autoSyncTransforms() {
    return Get().impl().autoSync;
}
void Physics2D::SetAutoSyncTransforms(bool value) {
    Get().impl().autoSync = value;
}
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    Get().impl().SetIgnore(a, b, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // Layers out of range read as "not ignored" without a log line, while SetIgnore reports them.
    // The check also keeps the array index and the shift in range.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((Get().impl().collisionMask[a] >> b) & 1u) == 0;
}
int Physics2D::DefaultRaycastLayers() {
    return Get().impl().defaultRaycastMask;
}
bool Physics2D::LoadSettings(const std::string& path) {
    return Get().impl().LoadSettings(path, false);
}
void Physics2D::SyncTransforms() {
    Get().impl().Sync();
}

// ---- Impl: settings ----------------------------------------------------------------------------

Physics2D::Impl::Impl() : world(b2Vec2(0, -9.81f)) {
    // All bits set means that each layer collides with each other layer until settings or
    // SetIgnore clear some.
    collisionMask.fill(~0u);
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    // A layer that does not exist must not reach the shift, so the mask then keeps all bits. Were
    // the index 2, the mask would be ~4, which is everything but bit 2.
    int ignoreRaycast = Layers::NameToLayer("Ignore Raycast");
    defaultRaycastMask = ignoreRaycast >= 0 ? ~(1 << ignoreRaycast) : ~0;
    // The file is optional here, hence the quiet flag. LoadSettings also calls RefilterAll, which
    // finds both lists empty at this point.
    LoadSettings(AssetPath("physics.json"), true);
    world.SetGravity(physics_internal::ToB2(gravity));
}

Physics2D::Impl::~Impl() {
    // The World frees its objects before its modules, so every component has torn its record down
    // by now. Records that remain only lose their Box2D pointers (b2World frees the memory).
    for (auto* st : bodies) {
        // The records are owned by their components, not by this list, so they are only cut loose
        // here. A null body or impl is what later code can test.
        st->body = nullptr;
        st->impl = nullptr;
    }
    for (auto* cs : colliders) {
        cs->fixtures.clear();
        cs->body = nullptr;
        cs->impl = nullptr;
    }
    for (auto* js : joints) {
        js->b2joint = nullptr;
        js->impl = nullptr;
    }
}

// Returns false and changes nothing when the file is missing or is not a JSON object. A single bad
// entry inside a good object is logged and passed over, and the rest still applies.
bool Physics2D::Impl::LoadSettings(const std::string& path, bool quietWhenMissing) {
    if (!std::filesystem::exists(path)) {
        if (!quietWhenMissing) Log::Error("Physics2D: cannot read " + path + "; physics settings unchanged");
        return false;
    }
    // A file that could not be read as JSON becomes a null value, which fails the object test
    // below and is reported there.
    Json j = ReadJsonFile(path).value_or(Json());
    if (!j.is_object()) {
        Log::Error(path + ": expected a JSON object of physics settings; physics settings unchanged");
        return false;
    }
    // Values are collected in locals and committed together at the end. Gravity and the trigger
    // flag start from the current values, but the mask starts with everything colliding, so
    // loading a file without "ignore" drops pairs that were ignored before.
    Vector2 g = gravity;
    bool hitTriggers = queriesHitTriggers;
    std::array<uint32_t, 32> mask;
    mask.fill(~0u);
    if (j.contains("gravity")) {
        const Json& v = j["gravity"];
        // Finiteness is tested after conversion to float, because a JSON number can be finite as a
        // double and still be too large for a float.
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
            std::isfinite(v[0].get<float>()) && std::isfinite(v[1].get<float>()))
            g = {v[0].get<float>(), v[1].get<float>()};
        else
            Log::Error(path + ": \"gravity\" must be [x, y]; keeping (" + std::to_string(g.x) + ", " +
                       std::to_string(g.y) + ")");
    }
    if (j.contains("queriesHitTriggers")) {
        if (j["queriesHitTriggers"].is_boolean())
            hitTriggers = j["queriesHitTriggers"].get<bool>();
        else
            Log::Error(path + ": \"queriesHitTriggers\" must be true or false");
    }
    if (j.contains("ignore")) {
        const Json& list = j["ignore"];
        if (!list.is_array()) {
            Log::Error(path + ": \"ignore\" must be a list of layer pairs; every layer collides");
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& e = list[i];
                int a = -1, b = -1;
                if (e.is_array() && e.size() == 2) {
                    a = LayerFromJson(e[0]);
                    b = LayerFromJson(e[1]);
                }
                // An entry of the wrong shape leaves both at -1 and so lands here together with
                // unknown layer names.
                if (a < 0 || b < 0) {
                    Log::Warning(path + ": \"ignore\" entry " + std::to_string(i) + " (" + e.dump() +
                                 ") does not name two known layers; skipped");
                    continue;
                }
                // The table is kept symmetric. For the pair 3 and 5, bit 5 goes from row 3 and bit
                // 3 goes from row 5, so ShouldCollide may read just one of the rows, whichever
                // fixture comes first.
                mask[a] &= ~(1u << b);
                mask[b] &= ~(1u << a);
            }
        }
    }
    gravity = g;
    world.SetGravity(physics_internal::ToB2(g));
    queriesHitTriggers = hitTriggers;
    collisionMask = mask;
    // Existing contacts were accepted under the old mask, so they have to be judged again after
    // the new one is in place.
    RefilterAll();
    return true;
}

void Physics2D::Impl::SetIgnore(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("Physics2D.IgnoreLayerCollision: layers are 0..31 (got " + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    uint32_t before = collisionMask[a];
    if (ignore) {
        collisionMask[a] &= ~(1u << b);
        collisionMask[b] &= ~(1u << a);
    } else {
        collisionMask[a] |= 1u << b;
        collisionMask[b] |= 1u << a;
    }
    // Since the table is symmetric, row a changes exactly when row b does. Repeating a setting
    // that already holds costs no refilter and wakes nobody.
    if (before != collisionMask[a]) RefilterAll();
}

// Has every fixture judged again by ShouldCollide, so it must run after collisionMask has been
// changed.
void Physics2D::Impl::RefilterAll() {
    for (auto* cs : colliders)
        Refilter(*cs);
    // Pairs allowed again are only found for awake bodies.
    for (auto* st : bodies)
        if (st->body && st->body->GetType() != b2_staticBody) st->body->SetAwake(true);
}

// ---- Impl: bodies ------------------------------------------------------------------------------

Physics2D::Impl::BodyState* Physics2D::Impl::EnsureBody(Rigidbody2D& rb) {
    // While TearDownBody is at work this gives null instead of a body that is about to go.
    if (rb.state && rb.state->body) return rb.state->tearingDown ? nullptr : rb.state.get();
    GameObject& go = rb.gameObject();
    // An object that is inactive, itself or through a parent, or is being destroyed gets no body.
    // Callers must expect null: ResolveBody goes on to the next object up and MakeJoint tries
    // again at a later step.
    if (!TreeActive(go) || rb.IsDestroyRequested()) return nullptr;
    if (!rb.state) {
        rb.state = std::make_unique<BodyState>();
        rb.state->rigidbody = &rb;
    }
    BodyState& st = *rb.state;
    st.impl = this;
    Transform& t = go.transform();
    Vector3 p = t.position();
    float angle = t.rotation() * DEG2RAD;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Log::Error("Rigidbody2D on " + go.Path() +
                   ": the transform is not finite; the body starts at the origin");
        p = {};
        angle = 0;
    }
    b2BodyDef def;
    def.type = ToB2(rb.type);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    // Velocities come from the component's stored values. TearDownBody saves the body's velocities
    // there, so a body that is switched off and on again continues with the motion it had.
    def.linearVelocity = physics_internal::ToB2(rb.velocityValue);
    def.angularVelocity = rb.freezeRotationValue ? 0.0f : rb.angularVelocityValue * DEG2RAD;
    def.linearDamping = rb.dragValue;
    def.angularDamping = rb.angularDragValue;
    def.gravityScale = rb.gravityScaleValue;
    def.fixedRotation = rb.freezeRotationValue;
    // Box2D keeps the raw address of the record. The record is held by a unique_ptr and does not
    // move, but it must outlive the body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&st);
    st.body = world.CreateBody(&def);
    // Marks the pose as already taken over; otherwise the next Sync would see a difference and
    // teleport the new body to where it already is.
    st.syncedVersion = t.Version();
    st.massDirty = true;
    Add(bodies, st);
    // Colliders below that belonged to a farther body (or to none) move to this one.
    for (Collider2D* c : go.GetComponentsInChildren<Collider2D>()) {
        ColliderState* cs = c->state.get();
        if (!cs || !cs->body || cs->body == &st) continue;
        // ResolveBody finds the nearest body above the collider. With a chassis and a wheel that
        // both have a Rigidbody2D, a collider on the wheel stays with the wheel when the chassis
        // gets its body.
        if (ResolveBody(*cs) != &st) continue;
        // Must come before cs->body changes, because fixtures are destroyed through the body that
        // cs->body names.
        DestroyFixtures(*cs);
        auto& old = cs->body->colliders;
        old.erase(std::remove(old.begin(), old.end(), cs), old.end());
        // This frees the record that "old" refers to, so the list must not be touched afterwards.
        // It also clears cs->body, which is why the new body is assigned only after it.
        if (cs->ownBody) DestroyOwnBody(*cs);
        cs->body = &st;
        st.colliders.push_back(cs);
        BuildFixtures(*cs);
    }
    return &st;
}

// Walks from the collider's object towards the root and takes the first Rigidbody2D that has or
// can get a body. When there is none the collider gets a static body of its own, so the result is
// never null.
Physics2D::Impl::BodyState* Physics2D::Impl::ResolveBody(ColliderState& cs) {
    for (GameObject* g = &cs.collider->gameObject(); g; g = g->parent()) {
        Rigidbody2D* rb = g->GetComponent<Rigidbody2D>();
        // Skipping a body that is being torn down is what lets TearDownBody hand its colliders on;
        // otherwise EnsureBody would create the same body anew, since its pointer is already null
        // by then.
        if (!rb || (rb->state && rb->state->tearingDown)) continue;
        if (BodyState* st = EnsureBody(*rb)) return st;
    }
    if (!cs.ownBody) {
        auto own = std::make_unique<BodyState>();
        own->impl = this;
        own->ownerCollider = &cs;
        Transform& t = cs.collider->transform();
        Vector3 p = t.position();
        float angle = t.rotation() * DEG2RAD;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
            p = {};
            angle = 0;
        }
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = angle;
        def.userData.pointer = reinterpret_cast<uintptr_t>(own.get());
        own->body = world.CreateBody(&def);
        own->syncedVersion = t.Version();
        Add(bodies, *own);
        cs.ownBody = std::move(own);
    }
    return cs.ownBody.get();
}

// If the collider is still attached here, its fixtures go first, while their body exists. The
// record is freed last, after the list of bodies has let go of it.
void Physics2D::Impl::DestroyOwnBody(ColliderState& cs) {
    if (!cs.ownBody) return;
    BodyState& st = *cs.ownBody;
    if (cs.body == &st) {
        DestroyFixtures(cs);
        cs.body = nullptr;
    }
    if (st.body) world.DestroyBody(st.body);
    st.body = nullptr;
    Remove(bodies, st);
    cs.ownBody.reset();
}

// Takes the body out of the simulation but keeps the record, so EnsureBody can fill it again. Does
// nothing when there is no body.
void Physics2D::Impl::TearDownBody(Rigidbody2D& rb) {
    BodyState* st = rb.state.get();
    if (!st || !st->body) return;
    // Read before the body is destroyed; EnsureBody starts the next body from these values.
    rb.velocityValue = FromB2(st->body->GetLinearVelocity());
    rb.angularVelocityValue = st->body->GetAngularVelocity() * RAD2DEG;
    st->tearingDown = true;
    // A copy, because the original list is emptied below while these colliders still have to be
    // attached elsewhere.
    auto attached = st->colliders;
    for (ColliderState* cs : attached) {
        RemovePairsOf(*cs);
        DestroyFixtures(*cs);
        cs->body = nullptr;
    }
    st->colliders.clear();
    world.DestroyBody(st->body); // its joints go too (SayGoodbye)
    st->body = nullptr;
    Remove(bodies, *st);
    // Moves that were asked for but not yet carried out belong to the old body and must not act on
    // a later one.
    st->hasMovePosition = st->hasMoveRotation = st->restoreVelocity = false;
    // Colliders that stay in the scene move to the next body up, or to their own static body.
    for (ColliderState* cs : attached)
        if (Eligible(*cs->collider)) AttachCollider(*cs);
    st->tearingDown = false;
}

void Physics2D::Impl::DestroyBodyState(Rigidbody2D& rb) {
    TearDownBody(rb);
    rb.state.reset();
}

// Scales what the shapes give to the mass the component asks for. The centre of mass stays where
// the shapes put it, and the inertia grows in proportion to the mass. Static and kinematic bodies
// only have their dirty flag cleared.
void Physics2D::Impl::ApplyMass(BodyState& st) {
    st.massDirty = false;
    b2Body* b = st.body;
    if (!b || !st.rigidbody || b->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures. Their density is 1, or 0 for edges and chains, so the mass
    // read here is the area of the shapes, not the result of an earlier call.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float target = st.rigidbody->massValue;
    b2MassData out;
    out.mass = target;
    if (md.mass > 0) {
        const float cc = b2Dot(md.center, md.center);
        double central = double(md.I) - double(md.mass) * cc; // about the centre of mass
        out.center = md.center;
        if (central > 0 && !st.rigidbody->freezeRotationValue) {
            float I = static_cast<float>(central * (target / md.mass) + double(target) * cc);
            // Box2D subtracts the centre term again in float and asserts the rest is positive.
            for (int i = 0; i < 16 && !(I - target * cc > 0.0f); ++i)
                I = I * 1.0001f + 1e-7f;
            out.I = I;
        } else {
            out.I = 0;
        }
    } else {
        // Massless shapes only (edges): a point mass at the origin that does not turn.
        out.center.SetZero();
        out.I = 0;
    }
    b->SetMassData(&out);
}

void Physics2D::Impl::TeleportBody(BodyState& st) {
    Transform& t = st.transform();
    Vector3 p = t.position();
    float angle = t.rotation() * DEG2RAD;
    // Recorded before the pose is checked, so a bad transform is looked at once for each change
    // and not again on every Sync.
    st.syncedVersion = t.Version();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        if (!st.warnedBadPose)
            Log::Error("Physics2D: the transform of " + st.gameObject().Path() +
                       " is not finite; its body stays put");
        st.warnedBadPose = true;
        return;
    }
    st.body->SetTransform(b2Vec2(p.x, p.y), angle);
    // SetTransform does not wake a body, and neighbours that slept against it need waking too,
    // since their support may have moved away.
    if (st.body->GetType() != b2_staticBody) st.body->SetAwake(true);
    for (auto* cs : st.colliders)
        WakeAround(*cs);
}

void Physics2D::Impl::ChangeBodyType(BodyState& st, RigidbodyType2D type) {
    if (!st.body) return;
    // SetType makes Box2D compute the mass from the fixtures again, so the component's mass has to
    // be applied after it.
    st.body->SetType(ToB2(type));
    ApplyMass(st);
    for (auto* cs : st.colliders)
        WakeAround(*cs);
}

// Carries out a requested move by giving the body the velocity that reaches the target in one step
// of length h, so it meets things on the way. Static bodies, which have no velocity, are placed
// directly. The requests are cleared at the end, so each acts once.
void Physics2D::Impl::ApplyMoves(BodyState& st, float h) {
    if (!st.hasMovePosition && !st.hasMoveRotation) return;
    b2Body* b = st.body;
    float current = b->GetAngle();
    float angle = st.hasMoveRotation
                      ? current + Mathf::DeltaAngle(current * RAD2DEG, st.moveRotation) * DEG2RAD
                      : current;
    if (b->GetType() == b2_staticBody) {
        b2Vec2 p = st.hasMovePosition ? physics_internal::ToB2(st.movePosition) : b->GetPosition();
        b->SetTransform(p, angle);
        Transform& t = st.transform();
        // WriteBack does not run for static bodies, so the transform is written here, and its
        // version recorded so that Sync does not treat this as an outside change.
        t.SetPosition({p.x, p.y, t.position().z});
        t.SetRotation(angle * RAD2DEG);
        st.syncedVersion = t.Version();
    } else {
        // The velocity set below exists only to reach the target. Step puts the saved one back
        // after world.Step, so the move leaves no extra speed behind.
        if (!st.restoreVelocity) {
            st.savedVelocity = b->GetLinearVelocity();
            st.savedAngularVelocity = b->GetAngularVelocity();
            st.restoreVelocity = true;
        }
        const bool dynamic = b->GetType() == b2_dynamicBody;
        if (st.hasMoveRotation) {
            // Box2D does not turn a body with fixed rotation through its angular velocity, so the
            // turn is made at once. This also updates the world centre that the position part
            // reads below.
            if (b->IsFixedRotation()) {
                b->SetTransform(b->GetPosition(), angle);
            } else {
                float w = (angle - current) / h;
                // The solver divides angular velocity by 1 + h * damping, so it is multiplied by
                // the same factor beforehand. Kinematic bodies are not damped.
                if (dynamic) w *= 1.0f + h * b->GetAngularDamping();
                b->SetAngularVelocity(w);
            }
        } else if (!b->IsFixedRotation()) {
            // Without a requested turn the body still spins during the step, and the angle it will
            // end at decides where its centre must go.
            angle = current + h * b->GetAngularVelocity();
        }
        if (st.hasMovePosition) {
            // Aim the centre of mass so that the origin lands on the target after this step.
            b2Vec2 targetCenter =
                physics_internal::ToB2(st.movePosition) + b2Mul(b2Rot(angle), b->GetLocalCenter());
            b2Vec2 v = (1.0f / h) * (targetCenter - b->GetWorldCenter());
            if (dynamic) {
                // Undo what the step adds: gravity first, then damping (Box2D's order).
                v *= 1.0f + h * b->GetLinearDamping();
                // With h 0.02, a target 0.1 to the right, damping 0.5 and gravity (0, -10), v goes
                // from (5, 0) to (5.05, 0) and then to (5.05, 0.2). The step adds (0, -0.2) and
                // divides by 1.01, which gives back (5, 0).
                v -= (h * b->GetGravityScale()) * world.GetGravity();
            }
            b->SetLinearVelocity(v);
        }
        b->SetAwake(true);
    }
    st.hasMovePosition = st.hasMoveRotation = false;
}

// Copies the simulated pose to the transform and marks the resulting versions as known. Without
// that, the next Sync would take the engine's own write for an outside move and teleport the body.
void Physics2D::Impl::WriteBack(BodyState& st) {
    GameObject& go = st.gameObject();
    Transform& t = go.transform();
    const b2Vec2 p = st.body->GetPosition();
    const Vector3 cur = t.position();
    const float deg = st.body->GetAngle() * RAD2DEG;
    const bool move = cur.x != p.x || cur.y != p.y;
    const bool turn = t.rotation() != deg;
    const uint64_t before = t.Version();
    // Writing nothing when the pose is equal leaves the transform's version, and whatever depends
    // on it, alone.
    if (!move && !turn) {
        st.syncedVersion = before;
        return;
    }
    // A collider on the body's own object shares its transform.
    auto versionOf = [&go](const ColliderState* cs, uint64_t own) {
        const GameObject& cg = cs->collider->gameObject();
        return &cg == &go ? own : cg.transform().Version();
    };
    // Only colliders whose shapes were up to date before the write may be marked up to date after
    // it. One that was changed separately keeps its old version, so Sync still examines it.
    for (auto* cs : st.colliders)
        cs->cleanBeforeWrite = cs->builtVersion == versionOf(cs, before);
    if (move) t.SetPosition({p.x, p.y, cur.z});
    if (turn) t.SetRotation(deg);
    const uint64_t after = t.Version();
    st.syncedVersion = after;
    // Moving the body's object moves its colliders' transforms with it; their shapes still fit.
    for (auto* cs : st.colliders)
        if (cs->cleanBeforeWrite) cs->builtVersion = versionOf(cs, after);
}

// ---- Impl: colliders ---------------------------------------------------------------------------

bool Physics2D::Impl::Eligible(const Collider2D& c) {
    return c.state && !c.IsDestroyRequested() && TreeActive(c.gameObject());
}

// Creates the record on first use and takes trigger and layer afresh. live must be set before the
// fixtures are made or refiltered, because ShouldCollide turns away colliders that are not live.
void Physics2D::Impl::OnColliderEnabled(Collider2D& c) {
    if (!c.state) {
        c.state = std::make_unique<ColliderState>();
        c.state->collider = &c;
        c.state->id = c.GetInstanceID();
    }
    ColliderState& cs = *c.state;
    cs.impl = this;
    Add(colliders, cs);
    cs.trigger = c.triggerValue;
    cs.layer = LayerOf(c.gameObject());
    cs.live = true;
    // A collider that was merely switched off still has its body and fixtures, so it only needs
    // its pairs judged again.
    if (!cs.body)
        AttachCollider(cs);
    else
        Refilter(cs);
    WakeAround(cs);
    Deliver();
}

// Two cases: a collider switched off on an active object keeps its shapes, and with them its share
// in the body's mass distribution, while one whose object is inactive or being destroyed loses
// them.
void Physics2D::Impl::OnColliderDisabled(Collider2D& c) {
    if (!c.state) return;
    ColliderState& cs = *c.state;
    cs.live = false;
    if (!c.enabled() && TreeActive(c.gameObject()) && !c.IsDestroyRequested()) {
        // Switched off: the shapes stay on the moving body but take part in nothing.
        RemovePairsOf(cs);
        Refilter(cs);
    } else {
        DetachCollider(cs);
    }
    Deliver();
}

void Physics2D::Impl::OnColliderDestroyed(Collider2D& c) {
    if (!c.state) return;
    c.state->live = false;
    DetachCollider(*c.state);
    Remove(colliders, *c.state);
    // The record leaves the list before it is freed, and nothing after this line may use it.
    c.state.reset();
    Deliver();
}

// Expects a collider that is in no body's list, since it adds the collider without looking for a
// duplicate.
void Physics2D::Impl::AttachCollider(ColliderState& cs) {
    BodyState* b = ResolveBody(cs);
    if (cs.ownBody && b != cs.ownBody.get()) DestroyOwnBody(cs);
    cs.body = b;
    b->colliders.push_back(&cs);
    BuildFixtures(cs);
}

// The order matters: fixtures are destroyed through cs.body, so it is cleared only afterwards, and
// a static body of the collider's own goes last, when nothing uses it.
void Physics2D::Impl::DetachCollider(ColliderState& cs) {
    RemovePairsOf(cs);
    DestroyFixtures(cs);
    if (cs.body) {
        auto& list = cs.body->colliders;
        list.erase(std::remove(list.begin(), list.end(), &cs), list.end());
        cs.body = nullptr;
    }
    if (cs.ownBody) DestroyOwnBody(cs);
}

// Gives the matrix from the collider's local space to the body's. Only the body's position and
// rotation are undone, as a Box2D body has no scale, so scale remains in the result and ends up in
// the shapes.
Affine2D Physics2D::Impl::ToBody(const ColliderState& cs) const {
    Transform& bt = cs.body->transform();
    Vector3 bp = bt.position();
    float r = bt.rotation() * DEG2RAD;
    float c = std::cos(r), s = std::sin(r);
    Affine2D inv; // the inverse of the body's rigid pose
    inv.a = c;
    inv.b = -s;
    inv.c = s;
    inv.d = c;
    // For a body at (2, 0) turned by 90 degrees, c is 0 and s is 1, so tx is 0 and ty is 2. The
    // world point (2, 3) then becomes (3, 0) in the body's space.
    inv.tx = -(c * bp.x + s * bp.y);
    inv.ty = -(-s * bp.x + c * bp.y);
    return inv * cs.collider->transform().LocalToWorld();
}

// Replaces all fixtures of the collider; edits to geometry, material or scale need this because
// the shapes are baked in the body's space. Without a body it leaves the collider with no
// fixtures.
void Physics2D::Impl::BuildFixtures(ColliderState& cs) {
    DestroyFixtures(cs);
    if (!cs.body || !cs.body->body) return;
    Collider2D& c = *cs.collider;
    Geometry g;
    c.BuildGeometry(g);
    Affine2D m = ToBody(cs);
    b2Body* body = cs.body->body;
    int skipped = BuildShapes(g, m, [&](const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        const bool massless = shape.GetType() == b2Shape::e_chain || shape.GetType() == b2Shape::e_edge;
        // Real mass is set by ApplyMass; a density of 1 only makes each shape count by its area.
        // Chains and edges have no area and contribute nothing.
        fd.density = massless ? 0.0f : 1.0f;
        fd.friction = std::max(0.0f, c.frictionValue);
        fd.restitution = std::clamp(c.bouncinessValue, 0.0f, 1.0f);
        fd.isSensor = cs.trigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
        cs.fixtures.push_back(body->CreateFixture(&fd));
    });
    if (skipped > 0 && !cs.warnedDegenerate) {
        cs.warnedDegenerate = true;
        Log::Warning(Describe(c) +
                     ": the shape is too small or flat for the physics; that part makes no contacts");
    }
    // Sync compares against this matrix and version to tell whether the shapes still fit.
    cs.builtToBody = m;
    cs.builtVersion = c.transform().Version();
    cs.body->massDirty = true;
    WakeAround(cs);
}

void Physics2D::Impl::DestroyFixtures(ColliderState& cs) {
    // When the body is already gone its fixtures went with it, so the pointers are just dropped.
    if (cs.body && cs.body->body)
        for (b2Fixture* f : cs.fixtures)
            cs.body->body->DestroyFixture(f);
    cs.fixtures.clear();
    if (cs.body) cs.body->massDirty = true;
}

void Physics2D::Impl::Refilter(ColliderState& cs) {
    for (b2Fixture* f : cs.fixtures)
        f->Refilter();
    // Refilter only queues the proxies; Box2D looks for the new pairs at the start of the next step
    // only when told to, which setting the pose does. Without it they touch one step late.
    if (!cs.fixtures.empty() && cs.body && cs.body->body) {
        b2Body* b = cs.body->body;
        b->SetTransform(b->GetPosition(), b->GetAngle());
    }
}

// Wakes the collider's own body and each sleeping body whose fixtures overlap the bounds of its
// fixtures. Resting bodies would otherwise not notice that a shape near them appeared or changed.
void Physics2D::Impl::WakeAround(ColliderState& cs) {
    if (!cs.body || !cs.body->body) return;
    if (cs.body->body->GetType() != b2_staticBody) cs.body->body->SetAwake(true);
    for (b2Fixture* f : cs.fixtures)
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
            QueryAABB(world, f->GetAABB(i), [](b2Fixture* other) {
                b2Body* b = other->GetBody();
                if (b->GetType() != b2_staticBody && !b->IsAwake()) b->SetAwake(true);
                return true;
            });
}

// ---- Impl: joints ------------------------------------------------------------------------------

void Physics2D::Impl::OnJointEnabled(WheelJoint2D& j) {
    if (!j.state) {
        j.state = std::make_unique<JointState>();
        j.state->joint = &j;
    }
    j.state->impl = this;
    Add(joints, *j.state);
    j.state->live = true;
    // The joint itself is not made here but in the next Step, when the bodies at both ends can be
    // looked up.
    j.state->remake = true;
}

void Physics2D::Impl::OnJointDisabled(WheelJoint2D& j) {
    if (!j.state) return;
    j.state->live = false;
    DestroyJoint(*j.state);
}

void Physics2D::Impl::OnJointDestroyed(WheelJoint2D& j) {
    if (!j.state) return;
    DestroyJoint(*j.state);
    Remove(joints, *j.state);
    j.state.reset();
}

// Clears the pointer itself, as Box2D calls SayGoodbye only for joints that go along with a body.
void Physics2D::Impl::DestroyJoint(JointState& js) {
    if (js.b2joint) world.DestroyJoint(js.b2joint);
    js.b2joint = nullptr;
}

// Builds the joint anew from the component. Setups that cannot work log once and clear remake, so
// they are not tried every step; a body that is merely inactive leaves remake set, and Step tries
// again.
void Physics2D::Impl::MakeJoint(JointState& js) {
    DestroyJoint(js);
    WheelJoint2D& j = *js.joint;
    // Noted before the early returns, so Step can tell when connectedBody is later pointed at
    // something else.
    js.connectedUsed = j.connectedBody;
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    BodyState* a = own ? EnsureBody(*own) : nullptr;
    if (!own) {
        if (!js.warned) Log::Error(Describe(j) + " needs a Rigidbody2D on its object; no joint is made");
        js.warned = true;
        js.remake = false;
        return;
    }
    if (!a) return; // not in the simulation right now
    Rigidbody2D* other = j.connectedBody.Get();
    b2Body* bodyB = nullptr;
    BodyState* b = nullptr;
    if (other) {
        b = EnsureBody(*other);
        if (!b) return; // the wheel is not active yet; try again next step
        if (b == a) {
            if (!js.warned) Log::Error(Describe(j) + ": connectedBody is its own body; no joint is made");
            js.warned = true;
            js.remake = false;
            return;
        }
        bodyB = b->body;
    } else {
        // One static body at the origin, made when first needed, serves every joint without a
        // connected body. It is not in the list of bodies, so Sync and Step pass it by.
        if (!ground) {
            b2BodyDef def;
            ground = world.CreateBody(&def);
        }
        bodyB = ground;
    }
    // EnsureBody may just have created these bodies, after Step's own mass pass, and the spring
    // below is computed from their masses.
    ApplyMassIfDirty(*a);
    if (b) ApplyMassIfDirty(*b);
    Transform& ta = own->transform();
    Vector3 worldAnchor = ta.TransformPoint(Vector3(j.anchorValue.x, j.anchorValue.y, 0));
    Vector3 worldAnchorB;
    // Automatic set-up overwrites the stored connected anchor with the joint's own anchor, seen
    // from the other object. Without another object, connected anchors are in world space.
    if (j.autoConfigure) {
        worldAnchorB = worldAnchor;
        Vector3 local = other ? other->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
        j.connectedAnchorValue = {local.x, local.y};
    } else {
        Vector3 ca(j.connectedAnchorValue.x, j.connectedAnchorValue.y, 0);
        worldAnchorB = other ? other->transform().TransformPoint(ca) : ca;
    }
    Vector2 axis = j.axisValue;
    if (!Finite(axis) || axis.SqrMagnitude() < 1e-12f) {
        if (!js.warned) Log::Warning(Describe(j) + ": the axis has no direction; using (0, 1)");
        js.warned = true;
        axis = {0, 1};
    }
    Vector3 worldAxis = ta.TransformDirection(Vector3(axis.x, axis.y, 0));
    b2Vec2 wa(worldAxis.x, worldAxis.y);
    wa.Normalize();
    b2Vec2 pa(worldAnchor.x, worldAnchor.y), pb(worldAnchorB.x, worldAnchorB.y);
    if (!pa.IsValid() || !pb.IsValid()) {
        if (!js.warned) Log::Error(Describe(j) + ": anchors are not finite; no joint is made");
        js.warned = true;
        js.remake = false;
        return;
    }
    b2WheelJointDef def;
    def.bodyA = a->body;
    def.bodyB = bodyB;
    // Anchors and axis go through world space because the component's values follow the transform,
    // scale included, while Box2D wants them relative to an unscaled body.
    def.localAnchorA = a->body->GetLocalPoint(pa);
    def.localAnchorB = bodyB->GetLocalPoint(pb);
    def.localAxisA = a->body->GetLocalVector(wa);
    def.collideConnected = j.collideConnected;
    def.enableMotor = j.motorOn;
    def.motorSpeed = j.motorValue.motorSpeed * DEG2RAD;
    def.maxMotorTorque = std::max(0.0f, j.motorValue.maxMotorTorque);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&js);
    js.b2joint = static_cast<b2WheelJoint*>(world.CreateJoint(&def));
    js.remake = false;
    // Runs after CreateJoint because it reads the masses and the translation from the finished
    // joint.
    ApplyJointSpring(js);
}

void Physics2D::Impl::ApplyJointMotor(JointState& js) {
    if (!js.b2joint) return;
    const WheelJoint2D& j = *js.joint;
    js.b2joint->EnableMotor(j.motorOn);
    js.b2joint->SetMotorSpeed(j.motorValue.motorSpeed * DEG2RAD);
    js.b2joint->SetMaxMotorTorque(std::max(0.0f, j.motorValue.maxMotorTorque));
    js.b2joint->GetBodyB()->SetAwake(true);
    js.b2joint->GetBodyA()->SetAwake(true);
}

void Physics2D::Impl::ApplyJointSpring(JointState& js) {
    if (!js.b2joint) return;
    const WheelJoint2D& j = *js.joint;
    b2WheelJoint* w = js.b2joint;
    // Stiffness depends on both masses, so the ones used are kept and Step calls this again when
    // either differs.
    js.springMassA = w->GetBodyA()->GetMass();
    js.springMassB = w->GetBodyB()->GetMass();
    if (j.frequencyValue > 0) {
        float stiffness = 0, damping = 0;
        // Turns a frequency in hertz into force constants for the pair. Two bodies of mass 2 act
        // like a single mass of 1; at 2 Hz the stiffness is about 158, and a damping ratio of 0.5
        // gives a damping of about 12.6.
        b2LinearStiffness(stiffness, damping, j.frequencyValue, std::max(0.0f, j.dampingRatioValue),
                          w->GetBodyA(), w->GetBodyB());
        w->SetStiffness(stiffness);
        w->SetDamping(damping);
        w->EnableLimit(false);
    } else {
        // Box2D reads zero stiffness as "no spring" (a free slide); authors mean a rigid axle.
        float t = w->GetJointTranslation();
        w->SetStiffness(0);
        w->SetDamping(0);
        // Equal limits leave no room to slide, so the wheel is held at the offset it has at this
        // moment.
        w->SetLimits(t, t);
        w->EnableLimit(true);
    }
}

// ---- Impl: step --------------------------------------------------------------------------------

void Physics2D::Impl::Sync() {
    // Bodies come first, since the collider pass measures each collider against its body's
    // transform. Comparing versions keeps objects that did not move cheap.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyState& st = *bodies[i];
        if (!st.body) continue;
        if (st.transform().Version() != st.syncedVersion) TeleportBody(st);
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderState& cs = *colliders[i];
        if (!cs.body) continue;
        GameObject& go = cs.collider->gameObject();
        if (!cs.live && !TreeActive(go)) {
            // A switched-off collider whose object went inactive keeps no shapes either.
            DetachCollider(cs);
            continue;
        }
        int layer = LayerOf(go);
        if (layer != cs.layer) {
            cs.layer = layer;
            Refilter(cs);
            WakeAround(cs);
        }
        uint64_t v = go.transform().Version();
        if (v != cs.builtVersion) {
            Affine2D m = ToBody(cs);
            // Moving a whole body changes its colliders' versions but not their place within it,
            // so only the version is updated. builtToBody is left as it was, so small shifts add
            // up against the built shape until they exceed the tolerance.
            if (Near(m, cs.builtToBody))
                cs.builtVersion = v;
            else
                BuildFixtures(cs);
        }
    }
}

void Physics2D::Impl::Step(float dt) {
    // Written this way round so that a NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    Sync();
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyState& st = *bodies[i];
        if (!st.body) continue;
        // Mass before moves, because setting the mass can shift the centre that ApplyMoves aims
        // with.
        ApplyMassIfDirty(st);
        ApplyMoves(st, dt);
    }
    for (size_t i = 0; i < joints.size(); ++i) {
        JointState& js = *joints[i];
        if (!js.live) continue;
        if (js.connectedUsed.Get() != js.joint->connectedBody.Get()) js.remake = true;
        // A joint can also vanish because one of its bodies was destroyed; b2joint is then null,
        // although nobody asked for a remake.
        if (js.remake || !js.b2joint) {
            if (js.remake || !js.warned) MakeJoint(js);
        } else if (js.b2joint->GetBodyA()->GetMass() != js.springMassA ||
                   js.b2joint->GetBodyB()->GetMass() != js.springMassB) {
            ApplyJointSpring(js);
        }
    }
    // 8 velocity and 3 position iterations of the solver.
    world.Step(dt, 8, 3);
    moved.clear();
    bool nested = false;
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyState& st = *bodies[i];
        b2Body* b = st.body;
        // Static bodies made for lone colliders have no rigidbody and do not move, so there is
        // nothing to write back.
        if (!b || !st.rigidbody) continue;
        if (st.restoreVelocity) {
            b->SetLinearVelocity(st.savedVelocity);
            b->SetAngularVelocity(st.savedAngularVelocity);
            st.restoreVelocity = false;
        }
        if (b->GetType() == b2_staticBody) continue;
        int depth = 0;
        for (GameObject* g = st.gameObject().parent(); g; g = g->parent())
            ++depth;
        nested = nested || depth > 0;
        // Sleeping bodies below another object are listed too, because writing a parent may move
        // their transforms. Sleeping bodies at the root cannot be carried along this way.
        if (b->IsAwake() || depth > 0) moved.push_back({depth, &st});
    }
    // Parents first: writing a parent's pose carries its children's transforms along, and a body
    // below it (a wheel under its chassis, awake or asleep) must then put its own pose back.
    if (nested)
        std::stable_sort(moved.begin(), moved.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, st] : moved)
        if (st->body->IsAwake() || st->transform().Version() != st->syncedVersion) WriteBack(*st);
    // Contacts are handled after every pose has been written, so transforms and bodies agree by
    // then.
    UpdateContacts();
    Deliver();
}

// ---- Box2D callbacks ---------------------------------------------------------------------------

bool Physics2D::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Box2D asks this when it considers a new pair and after a refilter, so a change of live,
    // layer or mask needs Refilter before existing contacts follow it.
    ColliderState* x = StateOf(fa);
    ColliderState* y = StateOf(fb);
    if (!x || !y) return true;
    if (!x->live || !y->live) return false;
    return ((collisionMask[x->layer] >> y->layer) & 1u) != 0;
}

void Physics2D::Impl::SayGoodbye(b2Joint* joint) {
    // Called while TearDownBody destroys a body. Clearing the pointer keeps DestroyJoint from
    // destroying the joint a second time and lets Step see that it is gone.
    auto* js = reinterpret_cast<JointState*>(joint->GetUserData().pointer);
    if (js && js->b2joint == joint) js->b2joint = nullptr;
}

void Physics2D::Impl::SayGoodbye(b2Fixture* fixture) {
    // Drops the pointer from the collider's list, so that DestroyFixtures cannot pass a freed
    // fixture to Box2D.
    if (ColliderState* cs = StateOf(fixture)) {
        auto& list = cs->fixtures;
        list.erase(std::remove(list.begin(), list.end(), fixture), list.end());
    }
}

} // namespace engine

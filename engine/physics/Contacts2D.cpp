// Contact tracking. After each step the set of touching collider pairs is rebuilt from Box2D's
// contact list plus our own overlap test for the pairs Box2D never makes (no dynamic body among the
// two), compared with the set of the previous step, and enter / stay / exit messages are queued and
// delivered. Taking the set from the contact list (not from begin/end callbacks) keeps it right
// when filters change between steps; the listener only records impact velocities.
//
// Delivery is re-entrant safe: a handler that switches a collider off, deactivates an object or
// removes a body queues the resulting exits behind the current message instead of nesting.
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

#include <algorithm>

namespace engine {

using namespace physics_internal;

namespace {

// Colliders and wheel joints are Behaviours too, but they never count as receivers, so an object
// carrying nothing else gets no events queued on its account.
bool IsPhysicsComponent(const Behaviour* b) {
    return dynamic_cast<const Collider2D*>(b) || dynamic_cast<const WheelJoint2D*>(b);
}

// Includes the part of the velocity that comes from the body's spin. A collider without a Box2D
// body counts as standing still, so callers can subtract two sides without checking them.
Vector2 VelocityAt(const ColliderState* cs, b2Vec2 point) {
    if (!cs || !cs->body || !cs->body->body) return {};
    return FromB2(cs->body->body->GetLinearVelocityFromWorldPoint(point));
}

Vector2 CenterVelocity(const ColliderState* cs) {
    if (!cs || !cs->body || !cs->body->body) return {};
    return FromB2(cs->body->body->GetLinearVelocity());
}

// Contact points of a pair our own test found (Box2D has no contact for it).
int OwnManifold(const Touch& t, b2WorldManifold& wm) {
    const b2Shape* sa = t.fixtureA->GetShape();
    const b2Shape* sb = t.fixtureB->GetShape();
    // sa and sb may be redirected to these two edges, so they have to live until Initialize has
    // read the radii at the end.
    b2EdgeShape ea, eb;
    if (sa->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(sa)->GetChildEdge(&ea, t.childA);
        sa = &ea;
    }
    if (sb->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(sb)->GetChildEdge(&eb, t.childB);
        sb = &eb;
    }
    const b2Transform& xa = t.fixtureA->GetBody()->GetTransform();
    const b2Transform& xb = t.fixtureB->GetBody()->GetTransform();
    b2Manifold m;
    m.pointCount = 0;
    bool swapped = false;
    using S = b2Shape;
    auto type = [](const b2Shape* s) { return s->GetType(); };
    auto circle = [](const b2Shape* s) { return static_cast<const b2CircleShape*>(s); };
    auto poly = [](const b2Shape* s) { return static_cast<const b2PolygonShape*>(s); };
    auto edge = [](const b2Shape* s) { return static_cast<const b2EdgeShape*>(s); };
    S::Type ta = type(sa), tb = type(sb);
    // Box2D has one function per pair of types, with the polygon before the circle and the edge
    // before both. When our sides come the other way round they are passed exchanged and swapped
    // is set. A pair without a function, such as edge against edge, leaves pointCount at 0.
    if (ta == S::e_circle && tb == S::e_circle)
        b2CollideCircles(&m, circle(sa), xa, circle(sb), xb);
    else if (ta == S::e_polygon && tb == S::e_circle)
        b2CollidePolygonAndCircle(&m, poly(sa), xa, circle(sb), xb);
    else if (ta == S::e_circle && tb == S::e_polygon) {
        b2CollidePolygonAndCircle(&m, poly(sb), xb, circle(sa), xa);
        swapped = true;
    } else if (ta == S::e_polygon && tb == S::e_polygon)
        b2CollidePolygons(&m, poly(sa), xa, poly(sb), xb);
    else if (ta == S::e_edge && tb == S::e_circle)
        b2CollideEdgeAndCircle(&m, edge(sa), xa, circle(sb), xb);
    else if (ta == S::e_circle && tb == S::e_edge) {
        b2CollideEdgeAndCircle(&m, edge(sb), xb, circle(sa), xa);
        swapped = true;
    } else if (ta == S::e_edge && tb == S::e_polygon)
        b2CollideEdgeAndPolygon(&m, edge(sa), xa, poly(sb), xb);
    else if (ta == S::e_polygon && tb == S::e_edge) {
        b2CollideEdgeAndPolygon(&m, edge(sb), xb, poly(sa), xa);
        swapped = true;
    }
    if (m.pointCount == 0) return 0;
    if (!swapped) {
        wm.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
    } else {
        // The transforms and radii must come in the order of the collide call. That makes the
        // normal point from B to A, so it is negated to run from A to B as in the unswapped case.
        wm.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
        wm.normal = -wm.normal;
    }
    return m.pointCount;
}

} // namespace

// The binary search relies on reported being sorted: UpdateContacts appends to it in ascending
// order and RemovePairsOf closes gaps without reordering. Any other writer must keep that order.
bool Physics2D::Impl::IsReported(uint64_t a, uint64_t b, bool trigger) const {
    Pair key;
    key.a = a;
    key.b = b;
    key.trigger = trigger;
    return std::binary_search(reported.begin(), reported.end(), key);
}

// Pairs are stored with the smaller id first, so colliders 9 and 4 are looked up as 4, 9. A pair
// is filed under solid or trigger, hence the two lookups.
bool Physics2D::Impl::IsTouching(const ColliderState& x, const ColliderState& y) const {
    uint64_t a = std::min(x.id, y.id), b = std::max(x.id, y.id);
    return IsReported(a, b, false) || IsReported(a, b, true);
}

bool Physics2D::Impl::ReceiverOk(const GameObject& go) const {
    if (!TreeActive(go)) return false;
    // Objects of a scene that is being unloaded get no messages, even while they are still active.
    if (!unloadingScenes.empty() && go.scene() &&
        std::find(unloadingScenes.begin(), unloadingScenes.end(), go.scene()->Handle()) !=
            unloadingScenes.end())
        return false;
    return true;
}

// Worked out once per type: a dynamic_cast per component per step was most of the cost of
// tracking contacts.
bool Physics2D::Impl::ReceiverType(const Component& c) const {
    const std::type_info* type = &typeid(c);
    // A small table in front of the map, indexed by the address of the type_info without its low
    // four bits: 0x1230 gives 0x123 modulo the table size. Two types sharing a slot merely
    // overwrite each other, as the map still holds both answers.
    auto& slot = recentReceiverTypes[(reinterpret_cast<uintptr_t>(type) >> 4) % recentReceiverTypes.size()];
    if (slot.first == type) return slot.second;
    auto it = receiverTypes.find(type);
    if (it == receiverTypes.end()) {
        // Anything that is not a Behaviour is remembered as false, which is what makes the
        // static_cast to Behaviour in DeliverSide valid.
        auto* b = dynamic_cast<const Behaviour*>(&c);
        it = receiverTypes.emplace(type, b && !IsPhysicsComponent(b)).first;
    }
    slot = {type, it->second};
    return it->second;
}

// Looks at the same objects DeliverSide sends to: the collider's own, then that of its rigidbody
// if it is another one. The two must stay in step, or events would be dropped although someone
// could receive them.
bool Physics2D::Impl::HasReceivers(const ColliderState& cs) const {
    auto any = [this](const GameObject& g) {
        if (!ReceiverOk(g)) return false;
        for (auto& c : g.Components())
            if (!c->IsDestroyRequested() && ReceiverType(*c)) return true;
        return false;
    };
    const GameObject& own = cs.collider->gameObject();
    if (any(own)) return true;
    if (cs.body && cs.body->rigidbody) {
        const GameObject& bo = cs.body->rigidbody->gameObject();
        if (&bo != &own && any(bo)) return true;
    }
    return false;
}

// Components rarely change between two looks in one step; one look per collider per step.
bool Physics2D::Impl::HasReceiversThisStep(ColliderState& cs) {
    // UpdateContacts raises contactStamp at its start, which makes the answers cached for the
    // previous step stale without visiting the colliders.
    if (cs.receiverStamp != contactStamp) {
        cs.receiverStamp = contactStamp;
        cs.receiverCache = HasReceivers(cs);
    }
    return cs.receiverCache;
}

void Physics2D::Impl::BeginContact(b2Contact* contact) {
    ColliderState* x = StateOf(contact->GetFixtureA());
    ColliderState* y = StateOf(contact->GetFixtureB());
    if (!x || !y) return;
    Vector2 rel;
    const b2Manifold* m = contact->GetManifold();
    if (m->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        for (int i = 0; i < m->pointCount; ++i)
            rel += VelocityAt(y, wm.points[i]) - VelocityAt(x, wm.points[i]);
        rel = rel / static_cast<float>(m->pointCount);
    } else {
        // Sensor contacts have no manifold points, so the difference of the bodies' centre
        // velocities stands in for the average over the points.
        rel = CenterVelocity(y) - CenterVelocity(x);
    }
    BeginRecord r;
    // The record holds the velocity of b relative to a, with a the smaller id. rel is y minus x,
    // so with x = 7 and y = 3 the record becomes 3, 7 and the sign turns.
    if (x->id < y->id) {
        r.a = x->id;
        r.b = y->id;
        r.relativeVelocity = rel;
    } else {
        r.a = y->id;
        r.b = x->id;
        r.relativeVelocity = -rel;
    }
    begins.push_back(r);
}

void Physics2D::Impl::CollectOwnOverlaps() {
    for (size_t bi = 0; bi < bodies.size(); ++bi) {
        BodyState* st = bodies[bi];
        // The search starts from kinematic bodies only. Static bodies are met as the other side,
        // so two static colliders are never paired.
        if (!st->body || st->body->GetType() != b2_kinematicBody) continue;
        for (ColliderState* cs : st->colliders) {
            if (!cs->live) continue;
            for (b2Fixture* f : cs->fixtures) {
                for (int ci = 0; ci < f->GetShape()->GetChildCount(); ++ci) {
                    const b2AABB box = f->GetAABB(ci);
                    QueryAABB(world, box, [&](b2Fixture* g) {
                        ColliderState* os = StateOf(g);
                        if (!os || os == cs || !os->live) return true;
                        b2Body* ob = g->GetBody();
                        if (ob == st->body) return true;
                        b2BodyType ot = ob->GetType();
                        if (ot == b2_dynamicBody) return true; // Box2D's own contact covers it
                        if (ot == b2_kinematicBody) {
                            // Two kinematic colliders would be met once from each body; only the
                            // visit that starts at the smaller id is kept.
                            if (os->id < cs->id) return true; // found from the other side
                        } else if (!cs->trigger && !os->trigger) {
                            return true; // kinematic against static, both solid: no contact
                        }
                        if (!ShouldCollide(f, g)) return true;
                        for (int gi = 0; gi < g->GetShape()->GetChildCount(); ++gi) {
                            // The bounding boxes are compared per child first, which spares the
                            // exact shape test for the distant edges of a long chain.
                            if (!b2TestOverlap(box, g->GetAABB(gi))) continue;
                            if (!b2TestOverlap(f->GetShape(), ci, g->GetShape(), gi, st->body->GetTransform(),
                                               ob->GetTransform()))
                                continue;
                            Touch t;
                            // Fixtures and child indices are exchanged together with the ids, so
                            // that side A in OwnManifold is always pair.a and the normal comes out
                            // pointing from a to b.
                            const bool mineFirst = cs->id < os->id;
                            t.pair.a = mineFirst ? cs->id : os->id;
                            t.pair.b = mineFirst ? os->id : cs->id;
                            t.pair.ca = mineFirst ? cs : os;
                            t.pair.cb = mineFirst ? os : cs;
                            t.pair.trigger = cs->trigger || os->trigger;
                            t.fixtureA = mineFirst ? f : g;
                            t.fixtureB = mineFirst ? g : f;
                            t.childA = mineFirst ? ci : gi;
                            t.childB = mineFirst ? gi : ci;
                            touching.push_back(t);
                        }
                        return true;
                    });
                }
            }
        }
    }
}

// Runs after a step and only queues messages. No handler runs in here, so the lists cannot change
// under the loops; Deliver calls the handlers later.
void Physics2D::Impl::UpdateContacts() {
    ++contactStamp;
    touching.clear();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        ColliderState* x = StateOf(c->GetFixtureA());
        ColliderState* y = StateOf(c->GetFixtureB());
        if (!x || !y || x == y || !x->live || !y->live) continue;
        Touch& t = touching.emplace_back(); // built in place: a copy of it stalled on the stores
        // Box2D orders the fixtures its own way, while pairs go by id. The flag lets makeEvent
        // turn the normal of such a contact.
        t.flipped = x->id > y->id;
        t.pair.ca = t.flipped ? y : x;
        t.pair.cb = t.flipped ? x : y;
        t.pair.a = t.pair.ca->id;
        t.pair.b = t.pair.cb->id;
        t.pair.trigger = x->trigger || y->trigger;
        t.contact = c;
    }
    CollectOwnOverlaps();
    // Colliders with several fixtures can touch in several places. Sorting puts touches of the
    // same pair side by side, so each run becomes one event, and it gives the merge with reported
    // below the order it needs. begins is sorted for the lower_bound in makeEvent.
    std::sort(touching.begin(), touching.end(),
              [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
    std::sort(begins.begin(), begins.end(),
              [](const BeginRecord& x, const BeginRecord& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });

    auto makeEvent = [&](ContactEvent::Kind kind, size_t from, size_t to) {
        const Pair& p = touching[from].pair;
        // Without a receiver no event is queued, but the caller still records the pair as
        // reported, so IsTouching stays right. A handler added during the touch therefore starts
        // with stay, not enter.
        if (!HasReceiversThisStep(*p.ca) && !HasReceiversThisStep(*p.cb)) return;
        ContactEvent e;
        e.kind = kind;
        e.trigger = p.trigger;
        e.a = p.a;
        e.b = p.b;
        // Refs rather than plain pointers, because a handler that runs before this event may
        // destroy either collider.
        e.ca = Ref<Collider2D>(p.ca->collider);
        e.cb = Ref<Collider2D>(p.cb->collider);
        Vector2 rel;
        int relCount = 0;
        if (!p.trigger) {
            for (size_t i = from; i < to; ++i) {
                const Touch& t = touching[i];
                b2WorldManifold wm;
                int n = 0;
                if (t.contact) {
                    n = t.contact->GetManifold()->pointCount;
                    if (n > 0) t.contact->GetWorldManifold(&wm);
                    if (t.flipped) wm.normal = -wm.normal;
                } else {
                    n = OwnManifold(t, wm);
                }
                for (int k = 0; k < n; ++k) {
                    rel += VelocityAt(p.cb, wm.points[k]) - VelocityAt(p.ca, wm.points[k]);
                    ++relCount;
                    // The velocity is averaged over all points, but only the first MAX_CONTACTS
                    // are stored: five touches of two points each average over 10 and keep 8.
                    if (e.count < Collision2D::MAX_CONTACTS)
                        e.points[e.count++] = {FromB2(wm.points[k]), FromB2(wm.normal), wm.separations[k]};
                }
            }
        }
        e.relativeVelocity =
            relCount > 0 ? rel / static_cast<float>(relCount) : CenterVelocity(p.cb) - CenterVelocity(p.ca);
        if (kind == ContactEvent::Kind::Enter) {
            // The impact as it was before the solver took it away.
            BeginRecord key;
            key.a = p.a;
            key.b = p.b;
            auto it = std::lower_bound(begins.begin(), begins.end(), key,
                                       [](const BeginRecord& x, const BeginRecord& y) {
                                           return x.a != y.a ? x.a < y.a : x.b < y.b;
                                       });
            // Several fixtures of one pair can leave several records; the first one found is used.
            // Pairs from CollectOwnOverlaps have no record and keep the velocity measured after
            // the step.
            if (it != begins.end() && it->a == p.a && it->b == p.b) e.relativeVelocity = it->relativeVelocity;
        }
        queue.push_back(std::move(e));
    };

    nextReported.clear();
    // Both lists are sorted and walked together. A pair only in touching enters, one only in
    // reported exits, and one in both stays. With 1-2 and 1-5 touching, and 1-2 and 3-4 reported,
    // 1-2 stays, 1-5 enters and 3-4 exits.
    size_t i = 0, r = 0;
    const size_t n = touching.size();
    while (i < n || r < reported.size()) {
        if (i < n && (r >= reported.size() || touching[i].pair < reported[r])) {
            size_t j = i + 1;
            while (j < n && touching[j].pair.SameKey(touching[i].pair))
                ++j;
            makeEvent(ContactEvent::Kind::Enter, i, j);
            nextReported.push_back(touching[i].pair);
            i = j;
        } else if (r < reported.size() && (i >= n || reported[r] < touching[i].pair)) {
            QueueExit(reported[r]);
            ++r;
        } else {
            size_t j = i + 1;
            while (j < n && touching[j].pair.SameKey(touching[i].pair))
                ++j;
            makeEvent(ContactEvent::Kind::Stay, i, j);
            nextReported.push_back(touching[i].pair);
            i = j;
            ++r;
        }
    }
    reported.swap(nextReported);
    begins.clear();
    // Touches hold raw Box2D contact pointers, which a later step can free, so none are kept past
    // this point.
    touching.clear();
}

void Physics2D::Impl::QueueExit(const Pair& p) {
    // A pair that ends before its enter went out (an earlier handler of this delivery removed one
    // side) is never announced at all: neither enter nor exit.
    for (size_t i = queueHead; i < queue.size(); ++i) {
        ContactEvent& q = queue[i];
        if (q.kind == ContactEvent::Kind::Enter && !q.cancelled && q.a == p.a && q.b == p.b &&
            q.trigger == p.trigger) {
            // Marked instead of erased, so the positions Deliver works with stay put; DeliverEvent
            // skips it.
            q.cancelled = true;
            return;
        }
    }
    // Asks afresh instead of using the cached answer of this step, since this may run from inside
    // a handler, after components have changed.
    if (!HasReceivers(*p.ca) && !HasReceivers(*p.cb)) return;
    ContactEvent e;
    e.kind = ContactEvent::Kind::Exit;
    e.trigger = p.trigger;
    e.a = p.a;
    e.b = p.b;
    e.ca = Ref<Collider2D>(p.ca->collider);
    e.cb = Ref<Collider2D>(p.cb->collider);
    e.relativeVelocity = CenterVelocity(p.cb) - CenterVelocity(p.ca);
    queue.push_back(std::move(e));
}

// Must run while the states of both sides still exist, because QueueExit reads them through the
// pair. Pairs that stay are moved forward in their old order, which keeps reported sorted. If the
// shapes still overlap at a later update, the pair counts as new and enters again.
void Physics2D::Impl::RemovePairsOf(ColliderState& cs) {
    auto keep = reported.begin();
    for (auto it = reported.begin(); it != reported.end(); ++it) {
        if (it->ca == &cs || it->cb == &cs)
            QueueExit(*it);
        else
            *keep++ = *it;
    }
    reported.erase(keep, reported.end());
}

void Physics2D::Impl::Deliver() {
    if (delivering) return; // the running delivery picks the new messages up
    delivering = true;
    while (queueHead < queue.size()) {
        // Moved out first, because a handler may append to the queue and reallocate it, which
        // would leave a reference dangling. The head also advances before delivery, so QueueExit
        // does not take the running event for one still waiting.
        ContactEvent e = std::move(queue[queueHead]);
        ++queueHead;
        DeliverEvent(e);
    }
    queue.clear();
    queueHead = 0;
    delivering = false;
}

void Physics2D::Impl::DeliverEvent(const ContactEvent& e) {
    if (e.cancelled) return;
    // The pair may have been removed after this stay was queued. Exits cannot be tested this way,
    // as their pair has already left reported.
    if (e.kind == ContactEvent::Kind::Stay && !IsReported(e.a, e.b, e.trigger)) return;
    // An enter that has started goes to both sides even if a handler ends the pair meanwhile; the
    // exit that ending queued comes after it, so every receiver sees enter before exit.
    DeliverSide(e, true);
    DeliverSide(e, false);
}

void Physics2D::Impl::DeliverSide(const ContactEvent& e, bool sideA) {
    using Kind = ContactEvent::Kind;
    auto ended = [&] { return e.kind == Kind::Stay && !IsReported(e.a, e.b, e.trigger); };
    if (ended()) return;
    Collider2D* self = (sideA ? e.ca : e.cb).Get();
    if (!self) return;
    const Ref<Collider2D>& otherRef = sideA ? e.cb : e.ca;
    Collider2D* other = otherRef.Get();
    // Trigger handlers take the other collider by reference, so nothing can be sent once it is
    // gone. Collision handlers still run then, with the fields of the other side left empty.
    if (e.trigger && !other) return;

    // A collider on a child object reports to that object first, then to the object holding its
    // rigidbody.
    GameObject* objects[2] = {&self->gameObject(), nullptr};
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();

    Collision2D collision;
    bool built = false;
    for (GameObject* g : objects) {
        if (!g || !ReceiverOk(*g)) continue;
        // Handlers may add or remove components, so the loop runs over a list of Refs taken
        // beforehand. The list is a shared member, which works because Deliver refuses to nest.
        receivers.clear();
        for (auto& c : g->Components())
            if (!c->IsDestroyRequested() && ReceiverType(*c))
                receivers.emplace_back(static_cast<Behaviour*>(c.get()));
        Ref<GameObject> keep(g);
        for (size_t k = 0; k < receivers.size(); ++k) {
            Behaviour* b = receivers[k].Get();
            if (!b || b->IsDestroyRequested()) continue;
            // Tested again before each receiver: the previous handler may have destroyed or
            // deactivated the object, or ended the pair during a stay.
            if (!keep || !ReceiverOk(*g) || ended()) break;
            if (e.trigger) {
                Collider2D* o = otherRef.Get();
                if (!o) return;
                switch (e.kind) {
                case Kind::Enter:
                    World::RunAs(b, [&] { b->OnTriggerEnter2D(*o); });
                    break;
                case Kind::Stay:
                    World::RunAs(b, [&] { b->OnTriggerStay2D(*o); });
                    break;
                case Kind::Exit:
                    World::RunAs(b, [&] { b->OnTriggerExit2D(*o); });
                    break;
                }
            } else {
                // Filled for the first receiver that needs it and reused for the others, on both
                // objects.
                if (!built) {
                    built = true;
                    collision.collider = otherRef;
                    collision.otherCollider = Ref<Collider2D>(self);
                    if (other) {
                        collision.rigidbody = Ref<Rigidbody2D>(other->attachedRigidbody());
                        collision.gameObject = Ref<GameObject>(&other->gameObject());
                    }
                    collision.otherRigidbody = Ref<Rigidbody2D>(self->attachedRigidbody());
                    // The event stores b relative to a. With a at rest and b moving at (3, 0), a
                    // receives (3, 0) and b receives (-3, 0).
                    collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
                    collision.contactCount = e.count;
                    for (int i = 0; i < e.count; ++i) {
                        ContactPoint2D p = e.points[i];
                        // Stored normals point from a to b, which already suits b. For a floor a
                        // under a box b the normal is (0, 1): the box gets it as it is, the floor
                        // gets (0, -1).
                        if (sideA) p.normal = -p.normal; // towards the receiver
                        collision.contactPoints[i] = p;
                    }
                }
                switch (e.kind) {
                case Kind::Enter:
                    World::RunAs(b, [&] { b->OnCollisionEnter2D(collision); });
                    break;
                case Kind::Stay:
                    World::RunAs(b, [&] { b->OnCollisionStay2D(collision); });
                    break;
                case Kind::Exit:
                    World::RunAs(b, [&] { b->OnCollisionExit2D(collision); });
                    break;
                }
            }
        }
    }
}

} // namespace engine

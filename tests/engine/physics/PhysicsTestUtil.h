/*
 * Turns delivered physics messages into text lines that a test can count, and builds the small
 * objects that cause them. A test makes a world, adds shapes with MakeBox or MakeCircle, attaches
 * a Recorder through Record and then steps the world. The recorder's overrides all end in Note,
 * which writes to the EventLog and then runs the test's own onEvent. Recorders can share one log,
 * so its line order shows the delivery order across objects.
 */
#pragma once
// Shared pieces of the physics tests: an event recorder behaviour and shape helpers.
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

constexpr float STEP = 0.02f;

// "receiver kind other" lines in delivery order.
struct EventLog {
    std::vector<std::string> lines;
    // Matches from the start of the line, and the space after kind keeps a longer kind from
    // matching. An empty other counts lines about anyone; otherwise the rest of the line must
    // equal it, so "Ball" does not count "Ball2".
    int Count(const std::string& receiver, const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (auto& l : lines) {
            std::string prefix = receiver + " " + kind + " ";
            if (l.rfind(prefix, 0) != 0) continue;
            if (other.empty() || l == prefix + other) ++n;
        }
        return n;
    }
    int CountKind(const std::string& kind) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(" " + kind + " ") != std::string::npos) ++n;
        return n;
    }
    std::string Joined() const {
        std::string s;
        for (auto& l : lines)
            s += l + "\n";
        return s;
    }
};

class Recorder : public Behaviour {
public:
    // Shared, so a test can still read the lines after the world and its recorders are gone. Null
    // turns logging off but onEvent still runs.
    std::shared_ptr<EventLog> log;
    std::string label; // defaults to the object's name
    // Runs after recording; kind is "CollisionEnter", "TriggerExit", ...
    std::function<void(Recorder& self, const std::string& kind, Collider2D* other)> onEvent;
    std::vector<Collision2D> collisions;

    void OnCollisionEnter2D(const Collision2D& c) override { Note("CollisionEnter", c.collider.Get(), &c); }
    void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", c.collider.Get(), &c); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.collider.Get(), &c); }
    void OnTriggerEnter2D(Collider2D& o) override { Note("TriggerEnter", &o, nullptr); }
    void OnTriggerStay2D(Collider2D& o) override { Note("TriggerStay", &o, nullptr); }
    void OnTriggerExit2D(Collider2D& o) override { Note("TriggerExit", &o, nullptr); }

private:
    // The line is written before onEvent runs, so it stays in the log even if the handler throws.
    // Nothing of the recorder is touched after the handler, which may destroy this very object.
    void Note(const std::string& kind, Collider2D* other, const Collision2D* c) {
        if (c) collisions.push_back(*c);
        std::string who = label.empty() ? gameObject().name : label;
        std::string what = other ? other->gameObject().name : "<gone>";
        if (log) log->lines.push_back(who + " " + kind + " " + what);
        if (onEvent) onEvent(*this, kind, other);
    }
};

inline Recorder& Record(GameObject& go, const std::shared_ptr<EventLog>& log) {
    auto& r = go.AddComponent<Recorder>();
    r.log = log;
    return r;
}

inline Rigidbody2D& AddBody(GameObject& go, RigidbodyType2D type) {
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetBodyType(type);
    return rb;
}

// A box object; `type` empty means a collider without a Rigidbody2D.
inline GameObject& MakeBox(World& w, const std::string& name, Vector2 position, Vector2 size,
                           std::optional<RigidbodyType2D> type, bool trigger = false) {
    GameObject& go = w.CreateGameObject(name);
    // Position comes before the collider: a move made afterwards would stay unseen by queries
    // until a sync or a step.
    go.transform().SetPosition(position);
    if (type) AddBody(go, *type);
    auto& box = go.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return go;
}

inline GameObject& MakeCircle(World& w, const std::string& name, Vector2 position, float radius,
                              std::optional<RigidbodyType2D> type, bool trigger = false) {
    GameObject& go = w.CreateGameObject(name);
    go.transform().SetPosition(position);
    if (type) AddBody(go, *type);
    auto& c = go.AddComponent<CircleCollider2D>();
    c.SetRadius(radius);
    c.SetIsTrigger(trigger);
    return go;
}

inline Vector2 Pos(const GameObject& go) {
    return go.transform().position();
}

} // namespace physics_test

/*
 * Plays the clips of a controller on a game object as a state machine. Advance runs one frame in a
 * fixed order: it moves time and queues the events passed, finishes a running fade or else tests
 * the transitions, writes the sampled values to the objects and then calls the event methods.
 * `current` is the state being played, and `next` counts only while inTransition is set. `params`
 * runs parallel to the controller's parameter list, so both must change together, which
 * ResetToDefaults takes care of.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorModule.h"
#include "engine/animation/SpritePropertyTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bounds the work of one frame when a very short looping clip meets a long frame.
constexpr int MAX_LOOPS_PER_STEP = 64;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

bool SameValue(const AnimatedValue& a, const AnimatedValue& b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---- controller and parameters -------------------------------------------------------------------

void Animator::SetController(const std::string& controllerKey) {
    // Kept even when the load below fails, so the requested key can still be read back.
    key = controllerKey;
    reportedNoController = false;
    if (controllerKey.empty()) {
        SetController(AnimatorControllerRef());
        key.clear();
        return;
    }
    auto ctl = AnimatorController::Load(controllerKey);
    if (!ctl) {
        Log::Error("Animator on " + (owner ? gameObject().Path() : std::string("?")) + ": controller '" +
                   controllerKey + "' could not be loaded; the animator does nothing");
        // The failure has just been logged, so Advance must not report the missing controller a
        // second time.
        reportedNoController = true;
    }
    // The asset has to be in place before ResetToDefaults, which builds the parameter values from
    // it. Bindings and applied sprites belong to the old controller's paths and are dropped.
    controllerAsset = std::move(ctl);
    ResetToDefaults();
    bindings.clear();
    appliedSprites.clear();
}

// A null controller is allowed: it leaves no parameters and no state, and Advance reports it once
// because the flag is cleared here.
void Animator::SetController(AnimatorControllerRef ctl) {
    key = ctl ? ctl->key : std::string();
    controllerAsset = std::move(ctl);
    reportedNoController = false;
    ResetToDefaults();
    bindings.clear();
    appliedSprites.clear();
}

// Rebuilds `params` in the controller's order, so an index means the same parameter in both lists,
// and forgets the playing state, the fade and the queued events. The default state is not entered
// here; EnsureStarted does that in the next Advance.
void Animator::ResetToDefaults() {
    params.clear();
    if (controllerAsset)
        for (auto& p : controllerAsset->parameters)
            params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    current = {};
    next = {};
    inTransition = false;
    fadeElapsed = fadeDuration = 0;
    fadeFrom.clear();
    pending.clear();
}

// `what` identifies the complaint and the set remembers it. Prefixes such as "param:" and "state:"
// keep a parameter and a state of the same name apart. SetController does not clear the set, so a
// complaint is not repeated under a new controller.
void Animator::WarnOnce(const std::string& what, const std::string& message) const {
    if (!warned.insert(what).second) return;
    Log::Warning("Animator on " + (owner ? gameObject().Path() : std::string("?")) + ": " + message);
}

// Common gate of the setters and getters: gives an index valid in `params`, or -1 with a warning
// when the name is unknown or has another type. On -1 the setters do nothing and the getters
// return false or 0.
int Animator::Param(const std::string& name, AnimatorParameterType type) const {
    if (!controllerAsset) {
        WarnOnce("param:" + name, "parameter '" + name + "' used without a controller");
        return -1;
    }
    int idx = controllerAsset->FindParameter(name);
    if (idx < 0) {
        WarnOnce("param:" + name, "parameter '" + name + "' does not exist");
        return -1;
    }
    auto actual = controllerAsset->parameters[idx].type;
    if (actual != type) {
        WarnOnce("param:" + name, std::string("parameter '") + name + "' is a " + TypeName(actual) +
                                      ", not a " + TypeName(type));
        return -1;
    }
    if (static_cast<size_t>(idx) >= params.size()) return -1;
    return idx;
}

bool Animator::HasParameter(const std::string& name) const {
    return controllerAsset && controllerAsset->FindParameter(name) >= 0;
}

// A trigger uses the same flag as a bool. It stays set over frames until TakeTransition uses it
// up, ResetTrigger clears it or the animator is reset.
void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) params[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) params[i].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) params[i].b = value;
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && params[i].b;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) params[i].i = value;
}
int Animator::GetInteger(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? params[i].i : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    // A NaN would make every Greater and Less condition on this parameter false, so the old value
    // is kept instead.
    if (!std::isfinite(value)) {
        WarnOnce("nan:" + name, "parameter '" + name + "' set to a value that is not a number; ignored");
        return;
    }
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) params[i].f = value;
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? params[i].f : 0.0f;
}

// ---- states ---------------------------------------------------------------------------------------

const AnimatorState* Animator::StateOf(const Playing& p) const {
    // Covers both an animator that has not started, whose index is negative, and an index the
    // controller does not have.
    if (!controllerAsset || p.state < 0 || p.state >= static_cast<int>(controllerAsset->states.size()))
        return nullptr;
    return &controllerAsset->states[p.state];
}

float Animator::LengthOf(const Playing& p) const {
    const AnimatorState* s = StateOf(p);
    return s && s->clip ? s->clip->length : 0.0f;
}

// The whole part counts finished loops and the fraction is the place in the present one: 2.5 s
// into a 1 s looping clip is 2.5. It is not wrapped or capped, since Evaluate compares it with
// exit times.
float Animator::Normalized(const Playing& p) const {
    float len = LengthOf(p);
    if (len <= 0) return p.fresh ? 0.0f : 1.0f; // nothing to play: done once time has moved
    return static_cast<float>(p.time / len);
}

// Time to sample at, as opposed to the ever-growing p.time: 2.5 s in a 1 s clip gives 0.5 when it
// loops and 1 when it does not.
double Animator::ClipTime(const Playing& p) const {
    const AnimatorState* s = StateOf(p);
    if (!s || !s->clip || s->clip->length <= 0) return 0;
    double len = s->clip->length;
    if (s->clip->loop) return std::fmod(p.time, len);
    return std::min(p.time, len);
}

// `fresh` marks a state whose time has not moved yet, so that events lying exactly at its start
// are not missed. The index is set before LengthOf, which needs it: an offset of 0.25 into a 2 s
// clip starts at 0.5 s.
void Animator::Enter(Playing& p, int state, float normalizedTime) {
    appliedSprites.clear(); // a new state writes its sprites once even if code changed them meanwhile
    p.state = state;
    p.fresh = true;
    p.time = 0;
    float len = LengthOf(p);
    if (len > 0 && normalizedTime > 0) p.time = static_cast<double>(normalizedTime) * len;
}

void Animator::EnsureStarted() {
    // Does nothing once a state is set, so a Play call made before the first Advance is not
    // overridden by the default state.
    if (current.state < 0 && controllerAsset) Enter(current, controllerAsset->defaultState, 0);
}

void Animator::Play(const std::string& stateName) {
    Play(stateName, 0);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!controllerAsset) {
        WarnOnce("play", "Play('" + stateName + "') without a controller");
        return;
    }
    int idx = controllerAsset->FindState(stateName);
    if (idx < 0) {
        WarnOnce("state:" + stateName, "state '" + stateName + "' does not exist");
        return;
    }
    // Playing a state cuts off any fade at once. Naming the state already playing starts it again
    // from normalizedTime.
    inTransition = false;
    next = {};
    fadeFrom.clear();
    Enter(current, idx, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    // Works on a copy, so asking before the first Advance reports the default state without
    // starting it.
    Playing p = current;
    if (p.state < 0 && controllerAsset) p.state = controllerAsset->defaultState;
    const AnimatorState* s = StateOf(p);
    if (!s) return info;
    info.name = s->name;
    info.normalizedTime = Normalized(p);
    info.length = LengthOf(p);
    info.speed = s->speed;
    info.loop = s->clip && s->clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
    AnimatorStateInfo info;
    // Outside a fade `next` has no meaning, so an empty info is returned.
    if (!inTransition) return info;
    const AnimatorState* s = StateOf(next);
    if (!s) return info;
    info.name = s->name;
    info.normalizedTime = Normalized(next);
    info.length = LengthOf(next);
    info.speed = s->speed;
    info.loop = s->clip && s->clip->loop;
    return info;
}

// ---- stepping -------------------------------------------------------------------------------------

void Animator::CollectEvents(const Playing& p, double from, double to, bool includeFrom) {
    const AnimatorState* s = StateOf(p);
    if (!s || !s->clip || s->clip->events.empty()) return;
    const AnimationClip& clip = *s->clip;
    // The start is left out and the end included, so an event on the border of two frames fires
    // once. A fresh state has no earlier frame to cover its start, hence includeFrom.
    auto inRange = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (auto& e : clip.events)
            if (inRange(e.time)) pending.push_back({&e, s->clip});
        return;
    }
    const double len = clip.length;
    // `from` and `to` are unwrapped times, and each loop k shifts the events by k * len. With a
    // 0.5 s clip, an event at 0.1 and a frame from 0.9 to 1.2, loops 1 and 2 are tried: 0.6 is
    // outside and 1.1 fires. Going loop by loop keeps the queue in time order.
    long long first = static_cast<long long>(std::floor(from / len));
    long long last = static_cast<long long>(std::floor(to / len));
    // When the frame spans too many loops the earliest are dropped and the latest 64 kept.
    if (last - first >= MAX_LOOPS_PER_STEP) first = last - MAX_LOOPS_PER_STEP + 1;
    // The clip pointer is queued with the event because the event is a raw pointer into that clip,
    // and a handler may replace the controller.
    for (long long k = std::max(0LL, first); k <= last; ++k)
        for (auto& e : clip.events)
            if (inRange(e.time + static_cast<double>(k) * len)) pending.push_back({&e, s->clip});
}

void Animator::AdvanceState(Playing& p, double dt) {
    if (p.state < 0 || dt <= 0) return; // at time scale 0 nothing moves and nothing fires
    double from = p.time;
    // Both values are read before the time moves: CollectEvents needs the old time and whether the
    // start is still owed.
    bool includeFrom = p.fresh;
    p.time += dt;
    p.fresh = false;
    CollectEvents(p, from, p.time, includeFrom);
}

bool Animator::Evaluate(const AnimatorTransition& t, float prevNormalized, float normalized) const {
    // The exit time is an extra demand on top of the conditions. A transition with neither passes
    // at once.
    if (t.hasExitTime) {
        const AnimatorState* s = StateOf(current);
        bool loops = s && s->clip && s->clip->loop && s->clip->length > 0;
        if (loops && t.exitTime < 1) {
            // Checked once per loop, as the loop passes the exit time.
            if (!(normalized > prevNormalized)) return false;
            // k is the last loop whose exit point has been reached. With exit time 0.9 and a frame
            // from 1.7 to 1.95, k is 1 and the point 1.9 lies inside, so it passes. In the next
            // frame, 1.95 to 2.1, k is still 1 but 1.9 is already behind, so it does not pass
            // again until 2.9.
            double k = std::floor(static_cast<double>(normalized) - t.exitTime);
            if (k < 0 || t.exitTime + k <= prevNormalized) return false;
        } else if (normalized < t.exitTime) {
            return false;
        }
    }
    // All conditions must hold. Their parameter indices are used unchecked, so `params` must match
    // the controller's list.
    for (auto& c : t.conditions) {
        const ParamValue& v = params[c.parameter];
        bool isInt = controllerAsset->parameters[c.parameter].type == AnimatorParameterType::Int;
        float value = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !v.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = value > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = value < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Integers are compared exactly with the rounded threshold, so 2.6 stands for 3;
            // floats are compared with a tolerance.
            ok = isInt ? v.i == static_cast<int>(std::lround(c.threshold))
                       : Mathf::Approximately(v.f, c.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            ok = isInt ? v.i != static_cast<int>(std::lround(c.threshold))
                       : !Mathf::Approximately(v.f, c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Uses up the triggers this transition asked for, so one SetTrigger causes one transition.
// Triggers that other transitions wait for stay set.
void Animator::TakeTransition(const AnimatorTransition& t, bool timeMoves) {
    for (auto& c : t.conditions)
        if (c.mode == AnimatorConditionMode::If &&
            controllerAsset->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            params[c.parameter].b = false;
    // With a duration the new state goes into `next` and fades in beside `current`; without one it
    // replaces `current` at once.
    Playing& target = t.duration > 0 ? next : current;
    Enter(target, t.destination, t.offset);
    if (t.duration > 0) {
        inTransition = true;
        fadeElapsed = 0;
        fadeDuration = t.duration;
        // Must follow Enter, because it reads the curves of the state now in `next`, and must
        // precede ApplyPose, which would overwrite the values it records.
        SnapshotForFade();
    }
    if (timeMoves) {
        // The state starts this frame: events at its start time belong to this frame.
        CollectEvents(target, target.time, target.time, true);
        // The start events are queued now; left set, the flag would make the next AdvanceState
        // queue them again. When time stands still it stays set and they fire later.
        target.fresh = false;
    }
}

void Animator::Advance(float deltaSeconds) {
    if (!controllerAsset) {
        if (!reportedNoController) {
            reportedNoController = true;
            Log::Error("Animator on " + gameObject().Path() + " has no controller; it does nothing");
        }
        return;
    }
    EnsureStarted();
    pending.clear();
    // A negative or non-finite step, or a negative speed, counts as zero: clips do not run
    // backwards.
    const double dt =
        std::max(0.0f, std::isfinite(deltaSeconds) ? deltaSeconds : 0.0f) * std::max(0.0f, speed);
    auto stateSpeed = [this](const Playing& p) {
        const AnimatorState* s = StateOf(p);
        return s ? static_cast<double>(s->speed) : 1.0;
    };

    if (inTransition) {
        // During a fade both states move and both fire events, each at its own speed, and no
        // transition is tested. The fade itself follows the animator's speed alone.
        AdvanceState(current, dt * stateSpeed(current));
        AdvanceState(next, dt * stateSpeed(next));
        fadeElapsed += static_cast<float>(dt);
        if (fadeElapsed >= fadeDuration) {
            // `next` moves over with its time, so the clip goes on without a jump. Its own
            // transitions are first tested in the next Advance.
            current = next;
            next = {};
            inTransition = false;
            fadeFrom.clear();
        }
    } else {
        // Taken before and after the step because Evaluate has to know whether an exit time was
        // passed in this frame.
        const float before = Normalized(current);
        AdvanceState(current, dt * stateSpeed(current));
        const float after = Normalized(current);
        const AnimatorTransition* taken = nullptr;
        // Transitions from any state come before the state's own, and within a list the first that
        // passes wins, so their order in the controller is their priority.
        for (auto& t : controllerAsset->anyStateTransitions) {
            if (!t.canTransitionToSelf && t.destination == current.state) continue;
            if (Evaluate(t, before, after)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            if (const AnimatorState* s = StateOf(current))
                for (auto& t : s->transitions)
                    if (Evaluate(t, before, after)) {
                        taken = &t;
                        break;
                    }
        if (taken) TakeTransition(*taken, dt > 0);
    }
    // The pose is written first, so event methods see the objects as they are in this frame. A
    // state entered above without a fade is already shown.
    ApplyPose();
    DispatchEvents();
}

// ---- pose -----------------------------------------------------------------------------------------

GameObject* Animator::Bind(const std::string& path) {
    if (path.empty()) return &gameObject();
    auto it = bindings.find(path);
    // A remembered child may have been destroyed, in which case Get gives null and the path is
    // searched again. A failed search is not remembered, so a child added later is found, while
    // the warning appears once.
    if (it != bindings.end())
        if (GameObject* go = it->second.Get()) return go;
    GameObject* go = gameObject().FindChild(path);
    if (!go) {
        WarnOnce("path:" + path, "animated child '" + path + "' not found");
        bindings.erase(path);
        return nullptr;
    }
    bindings[path] = Ref<GameObject>(go);
    return go;
}

// Also forgets the applied sprites, so each one is written again to whichever object its path now
// leads to.
void Animator::Rebind() {
    bindings.clear();
    appliedSprites.clear();
}

// Returns the live value as the start of a fade, in the layout WriteValue takes. False means there
// is nothing to mix from, as for sprites and active flags or when no colour can be read.
bool Animator::ReadValue(GameObject& go, AnimatedProperty property, AnimatedValue& out) {
    Transform& t = go.transform();
    switch (property) {
    case AnimatedProperty::LocalPosition: {
        Vector3 p = t.localPosition();
        out = {p.x, p.y, p.z, 0};
        return true;
    }
    case AnimatedProperty::LocalRotation:
        out = {t.localRotation(), 0, 0, 0};
        return true;
    case AnimatedProperty::LocalScale: {
        Vector3 s = t.localScale();
        out = {s.x, s.y, s.z, 0};
        return true;
    }
    case AnimatedProperty::SpriteColor: {
        Color c;
        if (auto* sr = go.GetComponent<SpriteRenderer>()) {
            c = sr->color;
        } else {
            auto* target = SpritePropertyTarget::Installed();
            if (!target || !target->GetColor(go, c)) return false;
        }
        out = {c.r, c.g, c.b, c.a};
        return true;
    }
    case AnimatedProperty::Sprite:
    case AnimatedProperty::Active:
        return false;
    }
    return false;
}

void Animator::WriteValue(GameObject& go, const AnimationCurve& curve, const AnimatedValue& v,
                          const std::string* sprite) {
    Transform& t = go.transform();
    switch (curve.property) {
    case AnimatedProperty::LocalPosition: {
        Vector3 p{v[0], v[1], v[2]};
        // Here and for rotation and scale, the setter is called only when the value differs, so a
        // resting object is not set anew each frame.
        if (!(t.localPosition() == p)) t.SetLocalPosition(p);
        break;
    }
    case AnimatedProperty::LocalRotation:
        if (t.localRotation() != v[0]) t.SetLocalRotation(v[0]);
        break;
    case AnimatedProperty::LocalScale: {
        Vector3 s{v[0], v[1], v[2]};
        if (!(t.localScale() == s)) t.SetLocalScale(s);
        break;
    }
    case AnimatedProperty::SpriteColor: {
        Color c{v[0], v[1], v[2], v[3]};
        if (auto* sr = go.GetComponent<SpriteRenderer>()) {
            sr->color = c;
            break;
        }
        auto* target = SpritePropertyTarget::Installed();
        if (!target || !target->SetColor(go, c))
            WarnOnce("color:" + curve.path, "no sprite renderer to colour at '" + curve.path + "'");
        break;
    }
    case AnimatedProperty::Sprite: {
        auto it = appliedSprites.find(curve.path);
        // Compared with what this animator last wrote, not with what the renderer shows. A sprite
        // set by other code therefore stays until the curve moves to another key or a state is
        // entered. Only successful writes are recorded, so a failed one is tried again next frame.
        if (it != appliedSprites.end() && it->second == *sprite) break;
        bool done = false;
        if (auto* sr = go.GetComponent<SpriteRenderer>()) {
            // A key that does not load is logged once by the sprite cache; the renderer shows nothing.
            sr->sprite = sprite->empty() ? nullptr : Sprites::Load(*sprite);
            done = true;
        } else if (auto* target = SpritePropertyTarget::Installed()) {
            done = target->SetSprite(go, *sprite);
        }
        if (done)
            appliedSprites[curve.path] = *sprite;
        else
            WarnOnce("sprite:" + curve.path, "no sprite renderer at '" + curve.path + "'");
        break;
    }
    case AnimatedProperty::Active: {
        bool on = v[0] >= 0.5f;
        // The comparison matters here because switching an object can run callbacks, which must
        // not happen every frame.
        if (go.activeSelf() != on) go.SetActive(on);
        break;
    }
    }
}

// Two curves match when both property and path agree. A null clip simply has no match.
const AnimationCurve* Animator::FindCurve(const AnimationClip* clip, const AnimationCurve& like) const {
    if (!clip) return nullptr;
    for (auto& c : clip->curves)
        if (c.property == like.property && c.path == like.path) return &c;
    return nullptr;
}

// Records the live values of what the new clip will animate. ApplyPose mixes from them where the
// old clip has no matching curve: a child scaled to 2 by code then fades from 2 rather than
// jumping.
void Animator::SnapshotForFade() {
    fadeFrom.clear();
    const AnimatorState* dst = StateOf(next);
    if (!dst || !dst->clip) return;
    for (auto& c : dst->clip->curves) {
        if (IsDiscrete(c.property)) continue;
        GameObject* go = Bind(c.path);
        AnimatedValue v;
        if (go && ReadValue(*go, c.property, v)) fadeFrom[{c.path, c.property}] = v;
    }
}

void Animator::ApplyPose() {
    // Writing a property can switch objects on or off and run their callbacks, so the clips are
    // held here and each target is looked up again before it is written.
    const AnimatorState* src = StateOf(current);
    AnimationClipRef srcClip = src ? src->clip : nullptr;
    const float srcTime = static_cast<float>(ClipTime(current));
    auto apply = [this](const AnimationCurve& c, const AnimatedValue& v, float time) {
        GameObject* go = Bind(c.path);
        if (!go) return;
        const std::string* sprite = c.property == AnimatedProperty::Sprite ? &c.SampleSprite(time) : nullptr;
        WriteValue(*go, c, v, sprite);
    };

    if (!inTransition) {
        if (!srcClip) return;
        for (auto& c : srcClip->curves)
            apply(c, c.Sample(srcTime), srcTime);
        return;
    }

    const AnimatorState* dst = StateOf(next);
    AnimationClipRef dstClip = dst ? dst->clip : nullptr;
    const float dstTime = static_cast<float>(ClipTime(next));
    // Weight of the new state, 0 to 1: 0.1 s into a 0.4 s fade it is 0.25, so a value going from 0
    // to 10 is written as 2.5.
    const float w = fadeDuration > 0 ? Mathf::Clamp01(fadeElapsed / fadeDuration) : 1.0f;
    // Curves that only the old clip has keep playing unmixed during the fade. Once it ends nothing
    // here writes them, and the object keeps the last value.
    if (srcClip)
        for (auto& c : srcClip->curves)
            if (!FindCurve(dstClip.get(), c)) apply(c, c.Sample(srcTime), srcTime);
    if (!dstClip) return;
    for (auto& c : dstClip->curves) {
        AnimatedValue to = c.Sample(dstTime);
        if (!IsDiscrete(c.property)) {
            // The start is the old clip's curve if it has one, else the recorded value. With
            // neither, it equals the target and the mix changes nothing.
            AnimatedValue from = to;
            if (const AnimationCurve* sc = FindCurve(srcClip.get(), c))
                from = sc->Sample(srcTime);
            else if (auto it = fadeFrom.find({c.path, c.property}); it != fadeFrom.end())
                from = it->second;
            AnimatedValue mixed;
            for (int i = 0; i < 4; ++i)
                mixed[i] = from[i] + (to[i] - from[i]) * w;
            if (!SameValue(mixed, to)) to = mixed;
        }
        apply(c, to, dstTime);
    }
}

void Animator::DispatchEvents() {
    if (pending.empty()) return;
    // Moved out because a handler may call SetController, which clears `pending` while this loop
    // is still running.
    auto events = std::move(pending);
    pending.clear();
    // From here on the loop uses local variables only, so a handler may destroy this animator. The
    // reference tells whether the object still exists.
    Ref<GameObject> self(&gameObject());
    World& world = World::Get();
    for (auto& pe : events) {
        GameObject* go = self.Get();
        // Checked before each event: once a handler destroys or switches off the object, the
        // remaining events are dropped.
        if (!go || !go->activeInHierarchy()) return;
        // The receivers are listed first because a handler may add or remove components. One
        // destroyed in the meantime gives null and is skipped.
        std::vector<Ref<Component>> receivers;
        receivers.reserve(go->Components().size());
        for (auto& c : go->Components())
            if (!c->IsDestroyRequested()) receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (Component* c = r.Get()) world.CallMethod(*c, pe.event->function, pe.event->arg);
    }
}

// ---- lifecycle ------------------------------------------------------------------------------------

void Animator::InternalOnEnable() {
    // The reset waits until the object is enabled again, so parameters set while it was off are
    // lost too, unless keepStateOnDisable is set.
    if (resetOnEnable && !keepStateOnDisable) {
        ResetToDefaults();
        appliedSprites.clear();
    }
    resetOnEnable = false;
    if (World* w = World::Current()) w->GetOrAddModule<AnimatorModule>().Add(*this);
}

void Animator::InternalOnDisable() {
    resetOnEnable = true;
    if (World* w = World::Current())
        if (auto* m = w->FindModule<AnimatorModule>()) m->Remove(*this);
}

static const bool registered = RegisterType<Animator>("Animator", [](TypeBuilder<Animator>& t) {
    t.Base<Behaviour>();
    // Goes through SetController, so assigning the property also loads the controller and resets
    // the state.
    t.Property<std::string>(
        "controller", [](const Animator& a) { return a.controllerKey(); },
        [](Animator& a, std::string k) { a.SetController(k); });
    t.Field("speed", &Animator::speed);
    t.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("ResetTrigger", &Animator::ResetTrigger);
    // The cast picks the overload with one argument, as the name alone would be ambiguous.
    t.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
});

} // namespace engine

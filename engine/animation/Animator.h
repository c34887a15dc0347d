#pragma once
// engine/animation: an Animator plays an AnimatorController on its object. It advances in scaled
// game time in the animation slot of the frame (after Update and due continuations, before
// LateUpdate): it takes at most one transition per frame, samples its clips onto the object and
// its children, then calls the clip events that passed, on every component of its object (like a
// message that needs no receiver). At time scale 0 nothing advances and no event fires.
// Not for UI tweens (engine/tween) or physics-driven motion.
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;

struct AnimatorStateInfo {
    std::string name;         // empty when nothing plays
    float normalizedTime = 0; // whole part counts completed loops; past 1 on a finished one-shot
    float length = 0;         // clip seconds
    float speed = 1;          // state speed
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // By asset key ("animators/gun"); a key that does not load logs an error and leaves the animator idle.
    void SetController(const std::string& key);
    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controllerAsset; }
    const std::string& controllerKey() const { return key; }

    // Multiplies every state's speed; negative values count as 0.
    float speed = 1;
    // Keeps the current state and parameters when the object is switched off and on again;
    // otherwise re-enabling starts over at the default state with default parameters.
    bool keepStateOnDisable = false;

    // Parameters. Unknown names (or a name of another type) log a warning once per name and do nothing.
    // A trigger stays set until a transition that tests it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state now (no cross-fade), cancelling a running transition.
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, float normalizedTime);

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // The state being faded to; empty name when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const { return inTransition; }

    // One step of `deltaSeconds` of scaled time. The animation module calls it every frame; tests and
    // tools may call it directly.
    void Advance(float deltaSeconds);
    // Forgets the cached child lookups (after the object's children changed names or were replaced).
    void Rebind();

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;   // seconds into the state, unbounded
        bool fresh = true; // events at the start time have not been considered yet
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct PendingEvent {
        const AnimationEvent* event;
        AnimationClipRef clip; // keeps `event` alive while dispatching
    };

    void ResetToDefaults();
    void EnsureStarted();
    const AnimationCurve* FindCurve(const AnimationClip* clip, const AnimationCurve& like) const;
    const AnimatorState* StateOf(const Playing& p) const;
    float LengthOf(const Playing& p) const;
    float Normalized(const Playing& p) const;
    double ClipTime(const Playing& p) const;
    void AdvanceState(Playing& p, double dt);
    void CollectEvents(const Playing& p, double from, double to, bool includeFrom);
    bool Evaluate(const AnimatorTransition& t, float prevNormalized, float normalized) const;
    void TakeTransition(const AnimatorTransition& t, bool timeMoves);
    void Enter(Playing& p, int state, float normalizedTime);
    void ApplyPose();
    void SnapshotForFade();
    GameObject* Bind(const std::string& path);
    bool ReadValue(GameObject& go, AnimatedProperty property, AnimatedValue& out);
    void WriteValue(GameObject& go, const AnimationCurve& curve, const AnimatedValue& v,
                    const std::string* sprite);
    int Param(const std::string& name, AnimatorParameterType type) const;
    void DispatchEvents();
    void WarnOnce(const std::string& what, const std::string& message) const;

    std::string key;
    AnimatorControllerRef controllerAsset;
    std::vector<ParamValue> params;
    Playing current, next;
    bool inTransition = false;
    float fadeElapsed = 0, fadeDuration = 0;
    // Values of the properties the destination animates, read when a fade starts.
    std::map<std::pair<std::string, AnimatedProperty>, AnimatedValue> fadeFrom;
    bool resetOnEnable = false;
    bool reportedNoController = false;
    std::map<std::string, std::string> appliedSprites; // path -> key last given to the renderer
    std::map<std::string, Ref<GameObject>> bindings;
    std::vector<PendingEvent> pending;
    mutable std::set<std::string> warned;
};

} // namespace engine

#pragma once
// A state machine asset: parameters, states with clips, transitions with conditions, any-state
// transitions and a default state. Immutable once loaded and shared by every Animator that uses it.
// File format: engine/animation/README.md.
#include "engine/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If/IfNot test bools and triggers; Greater/Less/Equals/NotEqual compare ints and floats.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1; // index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;                      // state index
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 1;              // normalized time of the source state
    float duration = 0;              // cross-fade, seconds; 0 switches at once
    float offset = 0;                // normalized start time in the destination
    bool canTransitionToSelf = true; // any-state transitions only
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip; // may be null: the state holds its pose and only waits
    float speed = 1;
    std::vector<AnimatorTransition> transitions; // checked in order, first match wins
};

class AnimatorController;
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class AnimatorController {
public:
    std::string name;
    // How scene data names it: the asset key it was loaded by, or a "memory:" key for controllers
    // made in code, which reads back while the controller lives (copies of live objects).
    std::string key;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions; // checked before the current state's
    int defaultState = 0;

    int FindState(std::string_view stateName) const;     // -1 when absent
    int FindParameter(std::string_view paramName) const; // -1 when absent

    // Faulty parameters, states and transitions are logged with `source` and skipped;
    // nullptr when nothing playable is left (no states).
    static AnimatorControllerRef FromJson(const Json& j, const std::string& source);
    // By key ("animators/gun" -> assets/animators/gun.json), cached; failures logged once, nullptr.
    static AnimatorControllerRef Load(const std::string& key);
    static void ClearCache();
};

} // namespace engine

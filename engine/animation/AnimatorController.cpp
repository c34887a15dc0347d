/*
 * Turns JSON documents into AnimatorController objects and keeps two lookups for them by key.
 * FromJson runs a Parser over the document in a fixed order (parameters, states, transitions,
 * default state), since later steps store indexes into lists built by earlier ones. Most faulty
 * entries are logged and dropped, so one bad transition does not cost the whole controller; a
 * document with no usable state yields null. Load serves file keys from a cache of strong
 * references, and keys of controllers built in code from a registry of weak ones.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

#include <cmath>
#include <map>

namespace engine {

namespace {

struct ModeName {
    const char* text;
    AnimatorConditionMode mode;
};
// Matched exactly, including case, in Condition; a mode without a row here makes that transition
// be skipped.
constexpr ModeName MODE_NAMES[] = {
    {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual},
};

bool IsBoolMode(AnimatorConditionMode m) {
    return m == AnimatorConditionMode::If || m == AnimatorConditionMode::IfNot;
}

// A missing key is success and leaves `out` at the value the caller put there. False means the key
// was present but not a finite number as a float; `out` is untouched then too, so a caller may
// ignore the result and keep its default, as States does for speed.
bool ReadNumber(const Json& j, const char* key, float& out, const std::string& where) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<float>())) {
        Log::Error(where + ": \"" + key + "\" is not a number");
        return false;
    }
    out = v.get<float>();
    return true;
}

// Keys with this prefix are looked up among controllers made in code and never reach the file
// system.
constexpr const char* MEMORY_PREFIX = "memory:";

// Weak references, so registering a controller does not keep it alive; its users own it.
std::map<std::string, std::weak_ptr<const AnimatorController>>& MemoryControllers() {
    static std::map<std::string, std::weak_ptr<const AnimatorController>> m;
    return m;
}

// Strong references: a loaded controller stays in memory until ClearCache, even when nothing uses
// it. A null entry records a load that failed.
std::map<std::string, AnimatorControllerRef>& ControllerCache() {
    static std::map<std::string, AnimatorControllerRef> cache;
    return cache;
}

// Holds references to the document and to the controller being filled, plus raw pointers into the
// document, so both must outlive it and the JSON must not change while it works.
class Parser {
public:
    Parser(const Json& doc, std::string src, AnimatorController& c)
        : j(doc), source(std::move(src)), ctl(c) {}

    void Parameters() {
        if (!j.contains("parameters")) return;
        if (!j["parameters"].is_array()) {
            Log::Error(source + ": \"parameters\" is not a list");
            return;
        }
        for (const Json& p : j["parameters"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Log::Error(source + ": a parameter has no name");
                continue;
            }
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            std::string where = source + ": parameter " + param.name;
            std::string type = p.value("type", std::string());
            if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "float")
                param.type = AnimatorParameterType::Float;
            else {
                Log::Error(where + ": unknown type '" + type + "' (trigger, bool, int, float)");
                continue;
            }
            // The type check comes first, so a declaration with an unknown type does not reserve
            // its name. With "hp" of type "integer" and then "hp" of type "int", the first is
            // dropped and the second is kept.
            if (ctl.FindParameter(param.name) >= 0) {
                Log::Error(where + " is declared twice; the first one is kept");
                continue;
            }
            if (p.contains("default")) {
                const Json& d = p["default"];
                bool ok = true;
                // A wrong default costs only the default, not the parameter, so conditions that
                // name it still resolve. Int takes integers only: 2 passes and 2.5 is refused,
                // while Float takes both. A trigger cannot have a default, so giving one is
                // reported.
                switch (param.type) {
                case AnimatorParameterType::Bool:
                    ok = d.is_boolean();
                    if (ok) param.defaultBool = d.get<bool>();
                    break;
                case AnimatorParameterType::Int:
                    ok = d.is_number_integer();
                    if (ok) param.defaultInt = d.get<int>();
                    break;
                case AnimatorParameterType::Float:
                    ok = d.is_number() && std::isfinite(d.get<float>());
                    if (ok) param.defaultFloat = d.get<float>();
                    break;
                case AnimatorParameterType::Trigger:
                    ok = false;
                    break;
                }
                if (!ok) Log::Error(where + ": wrong default value; using the type's zero");
            }
            ctl.parameters.push_back(std::move(param));
        }
    }

    void States() {
        if (!j.contains("states") || !j["states"].is_array()) {
            Log::Error(source + ": \"states\" is missing or not a list");
            return;
        }
        for (const Json& s : j["states"]) {
            // Empty names are refused because Transitions and DefaultState use "" for a missing or
            // non-string name and count on FindState not finding it.
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
                s["name"].get<std::string>().empty()) {
                Log::Error(source + ": a state has no name");
                continue;
            }
            AnimatorState state;
            state.name = s["name"].get<std::string>();
            std::string where = source + ": state " + state.name;
            if (ctl.FindState(state.name) >= 0) {
                Log::Error(where + " is declared twice; the first one is kept");
                continue;
            }
            ReadNumber(s, "speed", state.speed, where);
            if (state.speed < 0) {
                Log::Error(where + ": negative speed; using 0");
                state.speed = 0;
            }
            if (s.contains("clip")) state.clip = Clip(s["clip"], where);
            ctl.states.push_back(std::move(state));
            // Pushed in step with ctl.states, so stateJson[i] is the source of states[i] even when
            // entries were skipped. For A, a nameless entry and B, index 1 is B in both lists. A
            // new `continue` must not come between the two pushes.
            stateJson.push_back(&s);
        }
    }

    // Runs after all states are known, so a transition may lead to a state declared later in the
    // document.
    void Transitions() {
        for (size_t i = 0; i < ctl.states.size(); ++i) {
            const Json& s = *stateJson[i];
            if (!s.contains("transitions")) continue;
            std::string where = source + ": state " + ctl.states[i].name;
            if (!s["transitions"].is_array()) {
                Log::Error(where + ": \"transitions\" is not a list");
                continue;
            }
            for (const Json& t : s["transitions"]) {
                AnimatorTransition tr;
                if (Transition(t, where, false, tr)) ctl.states[i].transitions.push_back(std::move(tr));
            }
        }
        if (j.contains("anyState")) {
            std::string where = source + ": anyState";
            if (!j["anyState"].is_array()) {
                Log::Error(where + " is not a list");
                return;
            }
            for (const Json& t : j["anyState"]) {
                AnimatorTransition tr;
                if (Transition(t, where, true, tr)) ctl.anyStateTransitions.push_back(std::move(tr));
            }
        }
    }

    void DefaultState() {
        if (!j.contains("defaultState")) return;
        std::string name = j["defaultState"].is_string() ? j["defaultState"].get<std::string>() : "";
        // A value that is not a string becomes "", which matches no state. On failure defaultState
        // keeps its initial value.
        int idx = ctl.FindState(name);
        if (idx < 0) {
            Log::Error(source + ": default state '" + name + "' not found; using the first state");
            return;
        }
        ctl.defaultState = idx;
    }

private:
    AnimationClipRef Clip(const Json& c, const std::string& where) {
        if (c.is_null()) return nullptr;
        if (c.is_object()) return AnimationClip::FromJson(c, where);
        if (!c.is_string()) {
            Log::Error(where + ": \"clip\" must be a clip name, a clip key or a clip object");
            return nullptr;
        }
        std::string key = c.get<std::string>();
        // Names in the document's own "clips" win over asset keys of the same text. The parsed
        // clip is remembered, so states naming it share one object; a null result is stored as
        // well, so a broken clip is not parsed again for the next state.
        if (auto it = inlineClips.find(key); it != inlineClips.end()) return it->second;
        if (j.contains("clips") && j["clips"].is_object() && j["clips"].contains(key)) {
            auto clip = AnimationClip::FromJson(j["clips"][key], source + ": clip " + key);
            // Gives an unnamed inline clip the name it is listed under.
            if (clip && clip->name.empty()) std::const_pointer_cast<AnimationClip>(clip)->name = key;
            inlineClips[key] = clip;
            return clip;
        }
        auto clip = AnimationClip::Load(key);
        if (!clip) Log::Error(where + ": clip '" + key + "' could not be loaded; the state plays nothing");
        return clip;
    }

    // Fills `tr` and returns true only if the transition is usable. On false the caller discards
    // `tr`, so it may be left half filled.
    bool Transition(const Json& t, const std::string& owner, bool anyState, AnimatorTransition& tr) {
        if (!t.is_object()) {
            Log::Error(owner + ": a transition is not an object");
            return false;
        }
        std::string to = t.contains("to") && t["to"].is_string() ? t["to"].get<std::string>() : "";
        std::string where = owner + " -> " + to;
        tr.destination = ctl.FindState(to);
        if (tr.destination < 0) {
            Log::Error(where + ": destination state not found; transition skipped");
            return false;
        }
        if (t.contains("hasExitTime"))
            tr.hasExitTime = t["hasExitTime"].is_boolean() && t["hasExitTime"].get<bool>();
        // Stops at the first bad number, so one message is logged per transition here even if
        // several are wrong.
        bool ok = ReadNumber(t, "exitTime", tr.exitTime, where) &&
                  ReadNumber(t, "duration", tr.duration, where) && ReadNumber(t, "offset", tr.offset, where);
        if (!ok) return false;
        if (tr.exitTime < 0 || tr.duration < 0) {
            Log::Error(where + ": negative exit time or duration; transition skipped");
            return false;
        }
        // A negative offset is raised to 0, for example -0.25 becomes 0, whereas a negative exit
        // time or duration rejects the transition.
        tr.offset = std::max(0.0f, tr.offset);
        if (anyState && t.contains("canTransitionToSelf"))
            tr.canTransitionToSelf =
                t["canTransitionToSelf"].is_boolean() && t["canTransitionToSelf"].get<bool>();
        if (t.contains("conditions")) {
            if (!t["conditions"].is_array()) {
                Log::Error(where + ": \"conditions\" is not a list; transition skipped");
                return false;
            }
            for (const Json& c : t["conditions"]) {
                AnimatorCondition cond;
                if (!Condition(c, where, cond)) return false; // a partial condition list would fire too often
                tr.conditions.push_back(cond);
            }
        }
        // With neither a condition nor an exit time, nothing would hold the transition back. An
        // empty "conditions" list counts as having none.
        if (tr.conditions.empty() && !tr.hasExitTime) {
            Log::Error(where + ": a transition needs conditions or an exit time; transition skipped");
            return false;
        }
        return true;
    }

    bool Condition(const Json& c, const std::string& where, AnimatorCondition& cond) {
        std::string param = c.is_object() && c.contains("parameter") && c["parameter"].is_string()
                                ? c["parameter"].get<std::string>()
                                : "";
        cond.parameter = ctl.FindParameter(param);
        if (cond.parameter < 0) {
            Log::Error(where + ": condition on unknown parameter '" + param + "'; transition skipped");
            return false;
        }
        std::string mode = c.value("mode", std::string());
        bool found = false;
        for (auto& m : MODE_NAMES)
            if (mode == m.text) {
                cond.mode = m.mode;
                found = true;
            }
        if (!found) {
            Log::Error(where + ": unknown condition mode '" + mode + "'; transition skipped");
            return false;
        }
        auto type = ctl.parameters[cond.parameter].type;
        bool boolean = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // Both sides must agree: If and IfNot go with bools and triggers, the other four modes
        // with ints and floats. A trigger with Greater gives true != false and is refused; an int
        // with Equals gives false != false and passes.
        if (boolean != IsBoolMode(cond.mode)) {
            Log::Error(where + ": mode " + mode + " does not apply to parameter " + param +
                       "; transition skipped");
            return false;
        }
        // The threshold is read for number parameters only; one written on a bool or trigger
        // condition is ignored.
        if (!boolean && !ReadNumber(c, "threshold", cond.threshold, where)) return false;
        return true;
    }

    const Json& j;
    std::string source;
    AnimatorController& ctl;
    std::vector<const Json*> stateJson;
    std::map<std::string, AnimationClipRef> inlineClips;
};

} // namespace

// Linear search returning the index that transitions and defaultState store, or -1. Reordering or
// removing states after parsing would make those indexes point at the wrong state.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Conditions store this index, so the order of `parameters` must stay fixed after parsing, as for
// states.
int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

// Returns null if the document is not an object or no state survives parsing. Otherwise the
// controller gets a fresh key such as "memory:1", under which Load finds it for as long as someone
// holds a reference.
AnimatorControllerRef AnimatorController::FromJson(const Json& j, const std::string& source) {
    if (!j.is_object()) {
        Log::Error(source + ": animator controller is not a JSON object");
        return nullptr;
    }
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = j.value("name", std::string());
    Parser p(j, source, *ctl);
    p.Parameters();
    p.States();
    if (ctl->states.empty()) {
        Log::Error(source + ": animator controller has no states");
        return nullptr;
    }
    p.Transitions();
    p.DefaultState();
    static uint64_t counter = 0;
    ctl->key = MEMORY_PREFIX + std::to_string(++counter);
    auto& mem = MemoryControllers();
    // Drops entries whose controllers are gone, so the registry does not grow with each one ever
    // made. erase returns the following iterator, which keeps the loop valid.
    for (auto it = mem.begin(); it != mem.end();)
        it = it->second.expired() ? mem.erase(it) : std::next(it);
    mem[ctl->key] = ctl;
    return ctl;
}

AnimatorControllerRef AnimatorController::Load(const std::string& key) {
    // True when the key starts with the prefix. lock() gives null once the last owner has let go,
    // and that is logged on each call because nothing is cached on this path.
    if (key.rfind(MEMORY_PREFIX, 0) == 0) {
        auto it = MemoryControllers().find(key);
        AnimatorControllerRef ctl = it == MemoryControllers().end() ? nullptr : it->second.lock();
        if (!ctl) Log::Error("animator controller '" + key + "' made in code no longer exists");
        return ctl;
    }
    auto& cache = ControllerCache();
    // A hit may be null: an earlier failure is returned silently and the file is not tried again
    // until ClearCache.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string path = AnimationAssetPath(key);
    AnimatorControllerRef ctl;
    Json j = ReadAnimationJsonFile(path);
    if (!j.is_discarded()) ctl = FromJson(j, path);
    if (ctl) {
        auto owned = std::const_pointer_cast<AnimatorController>(ctl);
        // FromJson registered the controller under a memory key. That entry must go before the key
        // is overwritten, since the old key is needed to find it; afterwards the controller is
        // known by its asset key alone.
        MemoryControllers().erase(owned->key);
        owned->key = key;
        if (owned->name.empty()) owned->name = key;
    }
    cache[key] = ctl; // failures too, so a missing file is reported once
    return ctl;
}

// Releases the cache's references and forgets failed loads, so the next Load reads the file again.
// Controllers still held elsewhere live on unchanged, separate from the newly loaded ones, and
// those made in code keep their registry entries.
void AnimatorController::ClearCache() {
    ControllerCache().clear();
}

} // namespace engine

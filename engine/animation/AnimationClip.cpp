/*
 * Turns JSON into animation clips and samples their curves over time. Load maps a key to an asset
 * path, reads the file, passes the object to FromJson and keeps the result in a map shared by the
 * whole process, so a later call with the same key gets the same clip. FromJson checks curves,
 * keys and events one by one, logs and drops those that fail, then sorts the rest by time. Sample
 * and SampleSprite depend on that order, because they find the current key by binary search.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

namespace {

struct PropertyName {
    const char* text;
    AnimatedProperty property;
};
// Two spellings may stand for one property. Parsing accepts either, while AnimatedPropertyName
// returns the first row that matches, so row order matters: LocalPosition is written back as
// localPosition, not position.
constexpr PropertyName PROPERTY_NAMES[] = {
    {"localPosition", AnimatedProperty::LocalPosition},
    {"position", AnimatedProperty::LocalPosition},
    {"localRotation", AnimatedProperty::LocalRotation},
    {"rotation", AnimatedProperty::LocalRotation},
    {"localScale", AnimatedProperty::LocalScale},
    {"scale", AnimatedProperty::LocalScale},
    {"color", AnimatedProperty::SpriteColor},
    {"sprite", AnimatedProperty::Sprite},
    {"active", AnimatedProperty::Active},
};

bool IsFinite(float v) {
    return std::isfinite(v);
}

// A number is stored in out before the finite check, so out must not be used after a false return.
bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return IsFinite(out);
}

// Reads one key value for `property`; false when the JSON does not fit it.
bool ReadKeyValue(const Json& j, AnimatedProperty property, AnimationKey& key) {
    LoadContext ctx;
    switch (property) {
    case AnimatedProperty::LocalPosition:
    case AnimatedProperty::LocalScale: {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
        // A value of two numbers leaves z neutral for its property: [2, 3] becomes 2, 3, 1 as a
        // scale but 2, 3, 0 as a position.
        float z = property == AnimatedProperty::LocalScale ? 1.0f : 0.0f;
        // A failure here can leave key half filled, which is harmless because FromJson drops a key
        // when this function returns false.
        if (!ReadFloat(j[0], key.value[0]) || !ReadFloat(j[1], key.value[1])) return false;
        if (j.size() == 3 && !ReadFloat(j[2], z)) return false;
        key.value[2] = z;
        return true;
    }
    case AnimatedProperty::LocalRotation:
        return ReadFloat(j, key.value[0]);
    case AnimatedProperty::SpriteColor: {
        Color c;
        if (!FieldCodec<Color>::Read(j, c, ctx)) return false;
        key.value = {c.r, c.g, c.b, c.a};
        return true;
    }
    case AnimatedProperty::Sprite:
        if (j.is_null()) return true; // no sprite
        if (!j.is_string()) return false;
        key.sprite = j.get<std::string>();
        return true;
    case AnimatedProperty::Active: {
        bool b = false;
        if (!FieldCodec<bool>::Read(j, b, ctx)) return false;
        key.value[0] = b ? 1.0f : 0.0f;
        return true;
    }
    }
    return false;
}

// The event argument: an explicit "int"/"float"/"string"/"bool" member, or "arg" typed by its JSON.
bool ReadEventArg(const Json& e, MessageArg& arg, std::string& error) {
    // Counts the members present, so two of them are an error even if they agree. None at all is
    // accepted and leaves arg as the caller had it.
    int given = 0;
    if (e.contains("int")) {
        ++given;
        if (!e["int"].is_number_integer()) {
            error = "\"int\" is not an integer";
            return false;
        }
        arg = MessageArg::Int(e["int"].get<int>());
    }
    if (e.contains("float")) {
        ++given;
        float f;
        if (!ReadFloat(e["float"], f)) {
            error = "\"float\" is not a number";
            return false;
        }
        arg = MessageArg::Float(f);
    }
    if (e.contains("string")) {
        ++given;
        if (!e["string"].is_string()) {
            error = "\"string\" is not a string";
            return false;
        }
        arg = MessageArg::String(e["string"].get<std::string>());
    }
    if (e.contains("bool")) {
        ++given;
        if (!e["bool"].is_boolean()) {
            error = "\"bool\" is not a boolean";
            return false;
        }
        arg = MessageArg::Bool(e["bool"].get<bool>());
    }
    if (e.contains("arg")) {
        ++given;
        // The integer test has to come before is_number, which is also true for integers: 3
        // becomes an Int and 3.0 a Float. A null counts as given but leaves arg unchanged.
        const Json& a = e["arg"];
        if (a.is_boolean())
            arg = MessageArg::Bool(a.get<bool>());
        else if (a.is_number_integer())
            arg = MessageArg::Int(a.get<int>());
        else if (a.is_number())
            arg = MessageArg::Float(a.get<float>());
        else if (a.is_string())
            arg = MessageArg::String(a.get<std::string>());
        else if (!a.is_null()) {
            error = "\"arg\" must be a number, string or boolean";
            return false;
        }
    }
    if (given > 1) {
        error = "more than one argument";
        return false;
    }
    return true;
}

// Index of the last key at or before t.
size_t KeyBefore(const std::vector<AnimationKey>& keys, float t) {
    // Finds the first key later than t and steps back one. With keys at 0, 1, 1 and 2 and t = 1
    // the search stops at index 3, so the result is 2, the later of the equal keys. The result is
    // also 0 when t lies before the first key or the list is empty, so callers rule out an empty
    // list before indexing.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const AnimationKey& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Created on first use. A null entry records a key whose load failed.
std::map<std::string, AnimationClipRef>& ClipCache() {
    static std::map<std::string, AnimationClipRef> cache;
    return cache;
}

} // namespace

// The match is exact, including case, and out is written only on success.
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& out) {
    for (auto& p : PROPERTY_NAMES)
        if (text == p.text) {
            out = p.property;
            return true;
        }
    return false;
}

const char* AnimatedPropertyName(AnimatedProperty property) {
    for (auto& p : PROPERTY_NAMES)
        if (p.property == property) return p.text;
    return "?";
}

// Outside the range of the keys the first or last value is held, not extrapolated. An empty curve
// gives a default value.
AnimatedValue AnimationCurve::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const size_t i = KeyBefore(keys, t);
    const AnimationKey& a = keys[i];
    if (stepped || i + 1 >= keys.size()) return a.value;
    const AnimationKey& b = keys[i + 1];
    float span = b.time - a.time;
    // The weight runs from 0 at a to 1 at b. Keys at 1 s and 3 s with values 10 and 20 give w =
    // 0.25 at 1.5 s, hence 12.5. Rotation gets the same plain blend with no wrap at a full turn,
    // so halfway from 350 to 10 is 180.
    float w = span > 0 ? (t - a.time) / span : 1.0f;
    AnimatedValue v;
    for (int c = 0; c < 4; ++c)
        v[c] = a.value[c] + (b.value[c] - a.value[c]) * w;
    return v;
}

// The reference points into the curve's own keys, or to a static empty string when there are none,
// so it must not be kept after the keys change or the curve is gone.
const std::string& AnimationCurve::SampleSprite(float t) const {
    static const std::string none;
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().sprite;
    return keys[KeyBefore(keys, t)].sprite;
}

// Gives null when the root is not an object. Curves, keys and events rejected by the checks below
// are left out, and the clip is still returned.
AnimationClipRef AnimationClip::FromJson(const Json& j, const std::string& source) {
    if (!j.is_object()) {
        Log::Error(source + ": animation clip is not a JSON object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", std::string());
    if (j.contains("loop") && j["loop"].is_boolean()) clip->loop = j["loop"].get<bool>();

    float lastTime = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) {
            Log::Error(source + ": \"curves\" is not a list");
        } else {
            int index = -1;
            for (const Json& c : j["curves"]) {
                ++index;
                std::string where = source + ": curve " + std::to_string(index);
                if (!c.is_object()) {
                    Log::Error(where + " is not an object");
                    continue;
                }
                AnimationCurve curve;
                if (c.contains("path")) {
                    if (!c["path"].is_string()) {
                        Log::Error(where + ": \"path\" is not a string");
                        continue;
                    }
                    curve.path = c["path"].get<std::string>();
                }
                std::string prop = c.value("property", std::string());
                if (!ParseAnimatedProperty(prop, curve.property)) {
                    Log::Error(where + ": unknown property '" + prop + "'");
                    continue;
                }
                // A discrete property is stepped whatever its "interpolation" says; the others
                // blend unless it is "constant".
                curve.stepped =
                    IsDiscrete(curve.property) || c.value("interpolation", std::string()) == "constant";
                if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
                    Log::Error(where + " (" + prop + "): no keys");
                    continue;
                }
                int keyIndex = -1;
                for (const Json& k : c["keys"]) {
                    ++keyIndex;
                    AnimationKey key;
                    if (!k.is_object() || !k.contains("time") || !ReadFloat(k["time"], key.time) ||
                        key.time < 0) {
                        Log::Error(where + " (" + prop + "): key " + std::to_string(keyIndex) +
                                   " has no valid time");
                        continue;
                    }
                    if (!k.contains("value") || !ReadKeyValue(k["value"], curve.property, key)) {
                        Log::Error(where + " (" + prop + "): key " + std::to_string(keyIndex) +
                                   " has a wrong value");
                        continue;
                    }
                    curve.keys.push_back(std::move(key));
                }
                // A curve whose keys were all rejected is dropped, so each stored curve has at
                // least one key and back() below is valid.
                if (curve.keys.empty()) continue;
                // Stable, so keys with equal times stay in file order. Two keys at 1 s make a
                // jump: the curve blends towards the first and continues from the second.
                std::stable_sort(
                    curve.keys.begin(), curve.keys.end(),
                    [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
                lastTime = std::max(lastTime, curve.keys.back().time);
                clip->curves.push_back(std::move(curve));
            }
        }
    }

    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            Log::Error(source + ": \"events\" is not a list");
        } else {
            int index = -1;
            for (const Json& e : j["events"]) {
                ++index;
                std::string where = source + ": event " + std::to_string(index);
                AnimationEvent ev;
                if (!e.is_object() || !e.contains("time") || !ReadFloat(e["time"], ev.time) || ev.time < 0) {
                    Log::Error(where + " has no valid time");
                    continue;
                }
                if (!e.contains("function") || !e["function"].is_string() ||
                    e["function"].get<std::string>().empty()) {
                    Log::Error(where + " has no function name");
                    continue;
                }
                ev.function = e["function"].get<std::string>();
                std::string error;
                if (!ReadEventArg(e, ev.arg, error)) {
                    Log::Error(where + " (" + ev.function + "): " + error);
                    continue;
                }
                // Events extend the default length too: with the last key at 1 s, an event at 1.5
                // s and no "length", the clip lasts 1.5 s.
                lastTime = std::max(lastTime, ev.time);
                clip->events.push_back(std::move(ev));
            }
        }
    }

    // A valid "length" wins even if it is shorter than the last key time; keys beyond it stay in
    // their curves.
    if (j.contains("length")) {
        float len = 0;
        if (!ReadFloat(j["length"], len) || len < 0) {
            Log::Error(source + ": \"length\" is not a non-negative number; using the last key time");
            clip->length = lastTime;
        } else {
            clip->length = len;
        }
    } else {
        clip->length = lastTime;
    }
    for (auto& ev : clip->events)
        if (ev.time > clip->length) {
            Log::Warning(source + ": event " + ev.function + " at " + std::to_string(ev.time) +
                         " s lies after the clip's end; it fires at the end");
            ev.time = clip->length;
        }
    // Sorting comes after the clamp and is stable, so events moved to the end keep file order. In
    // a clip of 2 s, events listed at 2.5 and 2.2 both become 2, and the one listed first stays
    // first.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (clip->length <= 0 && clip->loop) clip->loop = false; // a pose has nothing to repeat
    return clip;
}

// Failure is reported as a discarded value, which callers must test with is_discarded before use.
// Any other result is an object.
Json ReadAnimationJsonFile(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        Log::Error(path + ": file not found");
        return Json(Json::value_t::discarded);
    }
    auto j = ReadJsonFile(path);
    if (!j || !j->is_object()) {
        Log::Error(path + ": not a JSON object");
        return Json(Json::value_t::discarded);
    }
    return std::move(*j);
}

std::string AnimationAssetPath(const std::string& key) {
    std::string rel = key;
    // The size test guards the subtraction, which would wrap around for a key shorter than five
    // characters. "walk" becomes "walk.json", and "walk.json" stays as it is.
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    return AssetPath(rel);
}

// The cache uses the key as given, before the extension is added, so "walk" and "walk.json" read
// the same file but yield separate clips.
AnimationClipRef AnimationClip::Load(const std::string& key) {
    auto& cache = ClipCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    AnimationClipRef clip;
    std::string path = AnimationAssetPath(key);
    Json j = ReadAnimationJsonFile(path);
    if (!j.is_discarded()) clip = FromJson(j, path);
    // An unnamed clip takes the last part of its key: "player/run" gives "run". Without a slash,
    // npos + 1 wraps to 0 and the whole key is used. The cast is valid because FromJson created
    // the object as non-const.
    if (clip && clip->name.empty())
        std::const_pointer_cast<AnimationClip>(clip)->name = key.substr(key.find_last_of('/') + 1);
    cache[key] = clip; // failures too, so a missing file is reported once
    return clip;
}

// Drops only the cache's own references, so a clip still held elsewhere stays alive. The next Load
// reads the file again, also for keys that failed before.
void AnimationClip::ClearCache() {
    ClipCache().clear();
}

} // namespace engine

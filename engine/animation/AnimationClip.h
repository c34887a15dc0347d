#pragma once
// Keyframed clips: property curves on the animated object (or a child of it by path) and events
// that call a method by name at a time. A clip is an immutable shared asset; Animators sample it.
// File format: engine/animation/README.md.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, SpriteColor, Sprite, Active };

// "localPosition", "localRotation" (also "rotation"), "localScale" (also "scale"), "color", "sprite",
// "active".
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& out);
const char* AnimatedPropertyName(AnimatedProperty property);
// Sprite keys and active flags hold their value until the next key; the rest interpolate linearly.
inline bool IsDiscrete(AnimatedProperty p) {
    return p == AnimatedProperty::Sprite || p == AnimatedProperty::Active;
}

// One sampled value: position/scale use xyz, rotation x (degrees), colour rgba, active x (0 or 1).
using AnimatedValue = std::array<float, 4>;

struct AnimationKey {
    float time = 0;
    AnimatedValue value{};
    std::string sprite; // sprite key, for AnimatedProperty::Sprite
};

struct AnimationCurve {
    std::string path; // "" is the animator's own object, "Barrel/Flash" a child of it
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    bool stepped = false;           // hold each key's value until the next key
    std::vector<AnimationKey> keys; // sorted by time, never empty

    AnimatedValue Sample(float time) const;
    const std::string& SampleSprite(float time) const;
};

struct AnimationEvent {
    float time = 0;       // seconds into the clip, 0..length
    std::string function; // a registered method name on the animator's object
    MessageArg arg;       // None, Int, Float, String or Bool
};

class AnimationClip;
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

class AnimationClip {
public:
    std::string name;
    float length = 0; // seconds; 0 for a pose
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events; // sorted by time

    // Faulty curves and events are logged (with `source`) and skipped; nullptr only when `j` is not an
    // object.
    static AnimationClipRef FromJson(const Json& j, const std::string& source);
    // A clip file by key ("animators/clips/gun_fire" -> assets/animators/clips/gun_fire.json), cached.
    // A missing or broken file is logged once and gives nullptr.
    static AnimationClipRef Load(const std::string& key);
    static void ClearCache();
};

// Reads an asset JSON file (comments allowed); logs and returns a discarded value on failure.
Json ReadAnimationJsonFile(const std::string& path);
// "animators/gun" -> <assets>/animators/gun.json; absolute paths and names ending in .json are kept.
std::string AnimationAssetPath(const std::string& key);

} // namespace engine

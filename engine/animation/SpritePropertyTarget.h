#pragma once
// Sprite and colour curves write to the SpriteRenderer of the animated object. For objects that show
// a sprite some other way (a UI image), the owning module installs one of these; an object with
// neither is skipped with a warning once per animator and path.
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;

class SpritePropertyTarget {
public:
    virtual ~SpritePropertyTarget() = default;
    // False when `go` has nothing to show a sprite with.
    virtual bool SetSprite(GameObject& go, const std::string& spriteKey) = 0;
    virtual bool SetColor(GameObject& go, Color color) = 0;
    virtual bool GetColor(GameObject& go, Color& color) = 0;

    // Process-wide; replaces the previous one (nullptr removes it).
    static void Install(std::shared_ptr<SpritePropertyTarget> target);
    static SpritePropertyTarget* Installed();
};

} // namespace engine

#pragma once
// Sprite and colour belong to engine/render's SpriteRenderer. The renderer side installs one of these
// so that animation does not link the renderer; until one is installed, sprite and colour curves are
// skipped with a warning once per animator.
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

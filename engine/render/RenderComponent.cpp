/*
 * Grows world boxes point by point, ties a waking renderer to its world's render system and
 * registers the sorting fields.
 */
#include "engine/render/RenderComponent.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Bounds2D::Encapsulate(Vector2 p) {
    if (!valid) {
        // The first point sets both corners, so the default zeros never stretch the box.
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void RenderComponent::InternalAwake() {
    // Called for its side effect: Get creates the module on demand.
    RenderSystem::Get();
}

static const bool registered =
    RegisterType<RenderComponent>("RenderComponent", [](TypeBuilder<RenderComponent>& t) {
        t.Base<Behaviour>();
        t.Field("sortingLayer", &RenderComponent::sortingLayer);
        t.Field("sortingOrder", &RenderComponent::sortingOrder);
    });

} // namespace engine

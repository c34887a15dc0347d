#pragma once
// A gradient effect: a mesh modifier that tints the vertices of the graphic on its object each
// time its mesh is built, multiplying each vertex colour by a colour gradient followed along an
// angle across the rectangle (at 0 from the bottom edge to the top), optionally bent for the
// rectangle's shape. A white gradient changes nothing. SetDirty on the object keeps it following
// animated values.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Gradient.h"
#include "engine/ui/Graphic.h"

class UIGradient : public engine::ui::MeshModifier {
public:
    engine::Gradient m_gradient = engine::Gradient::Linear(engine::Color::White(), engine::Color::White());
    float m_angle = 0;
    bool m_ignoreRatio = true;
    // Rebuilt when the gradient is replaced.
    engine::Ref<engine::ui::Graphic> m_graphic;

    const engine::Gradient& Gradient() const { return m_gradient; }
    void SetGradient(engine::Gradient value);

    void ModifyMesh(engine::ui::UIMesh& mesh) override;
    static void Reflect();
};

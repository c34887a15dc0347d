#pragma once
// A gradient effect for labels: every glyph quad is tinted alike, by the corner of the quad that
// each vertex stands for (vertex i is corner i mod 4: top-left, top-right, bottom-right,
// bottom-left), whatever the glyph's shape; at angle 0 from m_color1 at the top to m_color2 at the
// bottom.
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class UITextGradient : public engine::ui::MeshModifier {
public:
    engine::Color m_color1 = engine::Color::White();
    engine::Color m_color2 = engine::Color::White();
    float m_angle = 0;

    void ModifyMesh(engine::ui::UIMesh& mesh) override;
};

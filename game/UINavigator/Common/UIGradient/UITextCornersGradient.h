#pragma once
// A gradient effect for labels: every glyph quad shows the four corner colours, vertex i taking
// corner i mod 4 (top-left, top-right, bottom-right, bottom-left) whatever the glyph's shape.
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class UITextCornersGradient : public engine::ui::MeshModifier {
public:
    engine::Color m_topLeftColor = engine::Color::White();
    engine::Color m_topRightColor = engine::Color::White();
    engine::Color m_bottomRightColor = engine::Color::White();
    engine::Color m_bottomLeftColor = engine::Color::White();

    void ModifyMesh(engine::ui::UIMesh& mesh) override;
};

#pragma once
// A gradient effect that blends four corner colours over the graphic's rectangle and multiplies
// each vertex colour by the blend at its place. White corners change nothing.
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class UICornersGradient : public engine::ui::MeshModifier {
public:
    engine::Color m_topLeftColor = engine::Color::White();
    engine::Color m_topRightColor = engine::Color::White();
    engine::Color m_bottomRightColor = engine::Color::White();
    engine::Color m_bottomLeftColor = engine::Color::White();

    void ModifyMesh(engine::ui::UIMesh& mesh) override;
};

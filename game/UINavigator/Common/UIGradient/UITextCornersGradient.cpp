/*
 * Gives each vertex the colour of one corner, chosen by its index alone, so neither the rectangle
 * nor the vertex position is read. This relies on the mesh holding whole quads of four vertices:
 * one extra vertex would shift the corners of all that follow.
 */
#include "UINavigator/Common/UIGradient/UITextCornersGradient.h"

#include "UINavigator/Common/UIGradient/UIGradientUtils.h"

#include "engine/core/Reflection.h"

void UITextCornersGradient::ModifyMesh(engine::ui::UIMesh& mesh) {
    const auto& corners = UIGradientUtils::VerticePositions();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // The corner coordinates are 0 or 1, so the blend returns a single corner colour: vertex 5
        // takes corner 1, (1, 1), which is m_topRightColor.
        const engine::Color g = UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor,
                                                        m_topRightColor, corners[i % 4]);
        mesh.vertices[i].color = UIGradientUtils::Tint(mesh.vertices[i].color, g);
    }
}

namespace {
const bool registered = [] {
    return engine::RegisterType<UITextCornersGradient>(
        "UITextCornersGradient", [](engine::TypeBuilder<UITextCornersGradient>& t) {
            t.Base<engine::ui::MeshModifier>();
            t.Field("m_topLeftColor", &UITextCornersGradient::m_topLeftColor);
            t.Field("m_topRightColor", &UITextCornersGradient::m_topRightColor);
            t.Field("m_bottomRightColor", &UITextCornersGradient::m_bottomRightColor);
            t.Field("m_bottomLeftColor", &UITextCornersGradient::m_bottomLeftColor);
        });
}();
} // namespace

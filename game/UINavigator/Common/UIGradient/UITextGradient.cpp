/*
 * Blends two colours along an angle inside a unit square that stands for each glyph quad, so the
 * result depends on the vertex index and not on the glyph's size or place.
 */
#include "UINavigator/Common/UIGradient/UITextGradient.h"

#include "UINavigator/Common/UIGradient/UIGradientUtils.h"

#include "engine/core/Reflection.h"

#include <algorithm>

void UITextGradient::ModifyMesh(engine::ui::UIMesh& mesh) {
    const auto m = UIGradientUtils::LocalPositionMatrix({0, 0, 1, 1}, UIGradientUtils::RotationDir(m_angle));
    const auto& corners = UIGradientUtils::VerticePositions();
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Slanted angles overshoot the unit range: at 45 degrees the top-right corner gives about
        // 1.207 and the bottom-left -0.207, held to 1 and 0 so that the blend stays between the
        // two colours.
        const float t = std::clamp((m * corners[i % 4]).y, 0.0f, 1.0f);
        const engine::Color g{
            m_color2.r + (m_color1.r - m_color2.r) * t, m_color2.g + (m_color1.g - m_color2.g) * t,
            m_color2.b + (m_color1.b - m_color2.b) * t, m_color2.a + (m_color1.a - m_color2.a) * t};
        mesh.vertices[i].color = UIGradientUtils::Tint(mesh.vertices[i].color, g);
    }
}

namespace {
const bool registered = [] {
    engine::RegisterType<UITextGradient>("UITextGradient", [](engine::TypeBuilder<UITextGradient>& t) {
        t.Base<engine::ui::MeshModifier>();
        t.Field("m_color1", &UITextGradient::m_color1);
        t.Field("m_color2", &UITextGradient::m_color2);
        t.Field("m_angle", &UITextGradient::m_angle);
    });
    return true;
}();
} // namespace

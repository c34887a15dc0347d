/*
 * Tints each vertex by where it lies in the rectangle: its position becomes fractions of the width
 * and height, the corner colours are blended at that point, and the result multiplies the vertex
 * colour.
 */
#include "UINavigator/Common/UIGradient/UICornersGradient.h"

#include "UINavigator/Common/UIGradient/UIGradientUtils.h"

#include "engine/core/Reflection.h"

void UICornersGradient::ModifyMesh(engine::ui::UIMesh& mesh) {
    engine::Rect rect;
    // Without a rectangle that has area the mesh keeps its colours, and the matrix below never
    // divides by zero.
    if (!UIGradientUtils::GraphicRect(*this, rect)) return;
    // Direction (1, 0) is no rotation: the centre maps to (0.5, 0.5) and gets a quarter of each
    // corner.
    const auto m = UIGradientUtils::LocalPositionMatrix(rect, {1, 0});
    for (auto& v : mesh.vertices) {
        const engine::Color g = UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor,
                                                        m_topRightColor, m * v.position);
        v.color = UIGradientUtils::Tint(v.color, g);
    }
}

namespace {
const bool registered = [] {
    return engine::RegisterType<UICornersGradient>(
        "UICornersGradient", [](engine::TypeBuilder<UICornersGradient>& t) {
            t.Base<engine::ui::MeshModifier>();
            t.Field("m_topLeftColor", &UICornersGradient::m_topLeftColor);
            t.Field("m_topRightColor", &UICornersGradient::m_topRightColor);
            t.Field("m_bottomRightColor", &UICornersGradient::m_bottomRightColor);
            t.Field("m_bottomLeftColor", &UICornersGradient::m_bottomLeftColor);
        });
}();
} // namespace

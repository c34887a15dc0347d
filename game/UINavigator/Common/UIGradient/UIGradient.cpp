/*
 * Colours a mesh by projecting its vertices onto one direction: the angle becomes a unit vector,
 * may be corrected for the aspect ratio, and goes into a matrix whose second coordinate picks the
 * colour from the gradient.
 */
#include "UINavigator/Common/UIGradient/UIGradient.h"

#include "UINavigator/Common/UIGradient/UIGradientUtils.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

void UIGradient::SetGradient(engine::Gradient value) {
    m_gradient = std::move(value);
    // Comes after the assignment so that the rebuild reads the new gradient; without m_graphic the
    // change waits for some other rebuild.
    if (m_graphic) m_graphic->SetVerticesDirty();
}

void UIGradient::ModifyMesh(engine::ui::UIMesh& mesh) {
    engine::Rect rect;
    if (!UIGradientUtils::GraphicRect(*this, rect)) return;
    engine::Vector2 dir = UIGradientUtils::RotationDir(m_angle);
    if (!m_ignoreRatio) dir = UIGradientUtils::CompensateAspectRatio(rect, dir);
    const auto m = UIGradientUtils::LocalPositionMatrix(rect, dir);
    for (auto& v : mesh.vertices)
        v.color = UIGradientUtils::Tint(v.color, m_gradient.Evaluate((m * v.position).y));
}

void UIGradient::Reflect() {
    engine::RegisterType<UIGradient>("UIGradient", [](engine::TypeBuilder<UIGradient>& t) {
        t.Base<engine::ui::MeshModifier>();
        t.Field("m_gradient", &UIGradient::m_gradient);
        t.Field("m_angle", &UIGradient::m_angle);
        t.Field("m_ignoreRatio", &UIGradient::m_ignoreRatio);
        t.Field("m_graphic", &UIGradient::m_graphic);
    });
}

namespace {
// Reflect returns nothing, so the comma operator supplies the bool whose initialisation runs it.
const bool registered = (UIGradient::Reflect(), true);
} // namespace

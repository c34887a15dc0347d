/*
 * Looks up a graphic once in Awake, unless one was assigned, and asks it for a new mesh in every
 * Update.
 */
#include "UINavigator/Common/UIGradient/SetDirty.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

void SetDirty::Awake() {
    if (!m_graphic) m_graphic = engine::Ref<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
}

// Does nothing without a graphic; one added after Awake is not picked up.
void SetDirty::Update() {
    if (m_graphic) m_graphic->SetVerticesDirty();
}

namespace {
const bool registered = [] {
    return engine::RegisterType<SetDirty>("SetDirty", [](engine::TypeBuilder<SetDirty>& t) {
        t.Base<engine::Behaviour>();
        t.Field("m_graphic", &SetDirty::m_graphic);
    });
}();
} // namespace

#pragma once
// Marks its graphic's mesh out of date every frame, so that the mesh effects on it follow values
// that animate (a gradient that a tween changes).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class SetDirty : public engine::Behaviour {
public:
    // The graphic on the same object when left empty.
    engine::Ref<engine::ui::Graphic> m_graphic;

    void Awake() override;
    void Update() override;
};

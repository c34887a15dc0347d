#pragma once
// CanvasGroup: alpha, interactability and raycast blocking for a whole subtree. Alpha multiplies
// down the tree (it never affects hit testing); interactable and blocksRaycasts are and-ed down
// the tree. A group with ignoreParentGroups ignores the groups above it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
// The combined effect of the enabled groups on `go` and above it.
GroupState GroupStateOf(const GameObject& go);

} // namespace engine::ui

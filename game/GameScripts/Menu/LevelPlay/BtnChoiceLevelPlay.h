#pragma once
// One level button of a level grid, copied from its template by the level choice. A locked level
// (no unlock key stored) shows its lock overlay and cannot be pressed; pressing an unlocked one
// colours it in its mode's colour and tells the level choice. Level 1 chooses itself at creation.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

class BtnChoiceLevelPlay : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> txtLevel;
    // Lock overlay, shown while the level is locked.
    engine::Ref<engine::GameObject> imgActive;
    std::int32_t level = 0;
    std::int32_t mode = 0;
    // Chosen-state colour and background sprite of each mode, indexed by mode.
    std::vector<engine::Color> colorBackList;
    std::vector<engine::SpriteHandle> imgBackList;
    engine::Ref<engine::ui::Image> imgBack;
    // (113, 113, 113, 255): a button that is not chosen.
    engine::Color colorDefault{113 / 255.0f, 113 / 255.0f, 113 / 255.0f, 1};

    void Awake() override;
    void OnInit(int level, int mode);
    void OnPressThis();
    void OnBlurThis();
};

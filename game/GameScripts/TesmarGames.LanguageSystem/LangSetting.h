#pragma once
// The language drop-down of the settings panel: one option per offered language, in list order,
// showing the current one; picking an option selects that language. Needs the language selector
// to have run its first frame. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Dropdown;
}

class LangSetting : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Dropdown> dropdownLang;

    void Start() override;
    void OnChangeLang(int index);
};

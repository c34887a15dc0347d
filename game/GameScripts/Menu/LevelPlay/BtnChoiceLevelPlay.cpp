/*
 * Runs one button of a level grid: OnInit gives it its number, background and lock state, and a
 * press colours it and reports the choice to LevelPlayManager. The report goes to a different
 * manager method for each mode, so that each grid keeps its own choice. The button never clears
 * its own colour after a press; the manager calls OnBlurThis when another level of the grid is
 * chosen.
 */
#include "GameScripts/Menu/LevelPlay/BtnChoiceLevelPlay.h"

#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/Menu/LevelPlay/LevelPlayManager.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

#include <string>

namespace {

const bool registered = engine::RegisterType<BtnChoiceLevelPlay>(
    "BtnChoiceLevelPlay", [](engine::TypeBuilder<BtnChoiceLevelPlay>& t) {
        t.Base<engine::Behaviour>();
        t.Field("txtLevel", &BtnChoiceLevelPlay::txtLevel);
        t.Field("imgActive", &BtnChoiceLevelPlay::imgActive);
        t.Field("level", &BtnChoiceLevelPlay::level);
        t.Field("mode", &BtnChoiceLevelPlay::mode);
        t.Field("colorBackList", &BtnChoiceLevelPlay::colorBackList);
        t.Field("imgBackList", &BtnChoiceLevelPlay::imgBackList);
        t.Field("imgBack", &BtnChoiceLevelPlay::imgBack);
        t.Field("colorDefault", &BtnChoiceLevelPlay::colorDefault);
        t.Method("OnPressThis", &BtnChoiceLevelPlay::OnPressThis);
        t.Method("OnBlurThis", &BtnChoiceLevelPlay::OnBlurThis);
    });

// Gives null for an index outside the list, so callers leave the image as it is. With three
// entries, modes 0 to 2 give a pointer, while -1 and 3 give null.
template <class T> const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

void BtnChoiceLevelPlay::Awake() {
    if (auto* button = gameObject().GetComponent<engine::ui::Button>())
        button->onClick.AddListener([this] { OnPressThis(); });
}

void BtnChoiceLevelPlay::OnInit(int levelValue, int modeValue) {
    level = levelValue;
    mode = modeValue;
    if (txtLevel) txtLevel->SetText(std::to_string(level));
    if (imgBack) {
        if (const auto* sprite = At(imgBackList, mode)) imgBack->sprite = *sprite;
    }
    // level and mode must be set before this call, since OnPressThis reads both to pick the colour
    // and to report the choice.
    if (level == 1) OnPressThis();
    // Only the presence of the key counts, so a stored value of 0 also unlocks the level.
    const bool unlocked = engine::PlayerPrefs::HasKey(GameStateKeys::LevelUnlockKey(mode, level));
    if (imgActive) imgActive->SetActive(!unlocked);
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) button->SetInteractable(unlocked);
}

void BtnChoiceLevelPlay::OnPressThis() {
    if (imgBack) {
        if (const auto* color = At(colorBackList, mode)) imgBack->SetColor(*color);
    }
    LevelPlayManager* choice = LevelPlayManager::instance.Get();
    if (!choice) return;
    // Every mode other than 0 and 1 goes to the AF grid and passes its own number on.
    if (mode == 0)
        choice->OnPressBtnChoiceLevelLB(0, level);
    else if (mode == 1)
        choice->OnPressBtnChoiceLevelOs(1, level);
    else
        choice->OnPressBtnChoiceLevelAF(mode, level);
}

void BtnChoiceLevelPlay::OnBlurThis() {
    if (imgBack) imgBack->SetColor(colorDefault);
}

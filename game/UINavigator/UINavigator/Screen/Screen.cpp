/*
 * Connects a screen's back buttons to ScreenContainer::Pop, which removes the top of the stack
 * without being told which screen asked.
 */
#include "UINavigator/UINavigator/Screen/Screen.h"

#include "UINavigator/UINavigator/Screen/ScreenContainer.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace TesmarGames::Core::UINavigator {

void Screen::Awake() {
    ScreenView::Awake();
    // Empty entries in the list are skipped; the listeners are added once, in Awake.
    for (auto& button : btnsBack)
        if (button) button->onClick.AddListener([this] { OnBack(); });
}

engine::Task<void> Screen::Initialize() {
    co_await ScreenView::Initialize();
}

void Screen::OnBack() {
    // Not bound to this screen: the pop may destroy it.
    engine::World::RunAs(nullptr, [] { ScreenContainer::Pop().Forget(); });
}

void Screen::Reflect() {
    engine::RegisterType<Screen>("Screen", [](engine::TypeBuilder<Screen>& t) {
        t.Base<ScreenView>();
        t.Field("btnsBack", &Screen::btnsBack);
        t.Method("OnBack", &Screen::OnBack);
    });
}

namespace {
// The comma expression runs Reflect while statics are initialised and then yields true.
const bool registered = (Screen::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

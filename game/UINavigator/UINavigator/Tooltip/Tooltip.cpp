/*
 * Fills in a tooltip's text and starts its show at a given position without waiting for it, and
 * registers the type with its text field.
 */
#include "UINavigator/UINavigator/Tooltip/Tooltip.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace TesmarGames::Core::UINavigator {

void Tooltip::Init(const std::string& content, engine::Vector2 position, bool isLocalPosition) {
    if (contentTxt) contentTxt->SetText(content);
    // Runs in the tooltip's own name, and since nobody awaits it, Init's caller learns nothing of
    // its end.
    engine::World::RunAs(this, [&] { ShowAt(position, isLocalPosition).Forget(); });
}

engine::Task<void> Tooltip::ShowAt(engine::Vector2 position, bool isLocalPosition) {
    co_await engine::NextFrame();
    co_await OnShow(position, isLocalPosition);
}

void Tooltip::Reflect() {
    engine::RegisterType<Tooltip>("Tooltip", [](engine::TypeBuilder<Tooltip>& t) {
        t.Base<EView>();
        t.Field("contentTxt", &Tooltip::contentTxt);
    });
}

namespace {
const bool registered = (Tooltip::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

/*
 * Registers the toggle group during static initialisation as a kind of ToggleGroup, with no fields
 * of its own.
 */
#include "UINavigator/Common/ToggleCustomize/ToggleGroupPublish.h"

#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

namespace {
const bool registered = engine::RegisterType<ToggleGroupPublish>(
    "ToggleGroupPublish",
    [](engine::TypeBuilder<ToggleGroupPublish>& t) { t.Base<engine::ui::ToggleGroup>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

/*
 * Registers Tab by name during static initialisation, adding its toggle field to those of the
 * EView base.
 */
#include "UINavigator/UINavigator/Tab/Tab.h"

#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

namespace {
const bool registered = engine::RegisterType<Tab>("Tab", [](engine::TypeBuilder<Tab>& t) {
    t.Base<EView>();
    t.Field("toggleThisTab", &Tab::toggleThisTab);
});
} // namespace

} // namespace TesmarGames::Core::UINavigator

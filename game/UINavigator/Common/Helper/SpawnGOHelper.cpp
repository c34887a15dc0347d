/*
 * Passes the key on to the template cache, so a key already loaded is answered without another
 * load.
 */
#include "UINavigator/Common/Helper/SpawnGOHelper.h"

#include "UINavigator/Common/Helper/AddressableHelper.h"

namespace TesmarGames::Core::UINavigator {

engine::Task<engine::TemplateRef> SpawnGOHelper::Spawn(std::string keyAddressable, engine::Transform*) {
    co_return co_await AddressableHelper<engine::Template>::GetAsync(std::move(keyAddressable));
}

} // namespace TesmarGames::Core::UINavigator

#pragma once
// The shared object template of a key, through the template cache. The caller makes the copies.
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"

#include <string>

namespace TesmarGames::Core::UINavigator {

class SpawnGOHelper {
public:
    // The cached template itself (never a copy), or nullptr when it cannot be loaded. `parent` is
    // accepted for the callers' convenience and not used: nothing is created here.
    static engine::Task<engine::TemplateRef> Spawn(std::string keyAddressable,
                                                   engine::Transform* parent = nullptr);
};

} // namespace TesmarGames::Core::UINavigator

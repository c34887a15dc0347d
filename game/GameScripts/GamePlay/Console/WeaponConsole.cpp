/*
 * Registers the console type and exposes its protected weapon handle by name, which the friend
 * struct is allowed to reach.
 */
#include "GameScripts/GamePlay/Console/WeaponConsole.h"

#include "engine/core/Reflection.h"

struct WeaponConsoleReflect {
    static void Build(engine::TypeBuilder<WeaponConsole>& t) {
        t.Base<engine::Behaviour>();
        t.Field("weapon", &WeaponConsole::weapon);
    }
};

namespace {
const bool registered = engine::RegisterType<WeaponConsole>("WeaponConsole", WeaponConsoleReflect::Build);
} // namespace

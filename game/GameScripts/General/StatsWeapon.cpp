/*
 * Registers the ground weapon tuning struct during static initialisation, pairing each member with
 * a data name spelled the same way. A member added to the struct stays unknown to reflection until
 * it gets its own line here.
 */
#include "GameScripts/General/StatsWeapon.h"

#include "engine/core/Reflection.h"

namespace {
const bool registered = engine::RegisterStruct<Stats::StatsWeapon>(
    "StatsWeapon", [](engine::StructBuilder<Stats::StatsWeapon>& s) {
        using Stats::StatsWeapon;
        // Strings, floats and integers go through the same call, since the member pointer carries
        // the type.
        s.Field("keyWeaponCrashed", &StatsWeapon::keyWeaponCrashed);
        s.Field("nameWeapon", &StatsWeapon::nameWeapon);
        s.Field("keyWeapon", &StatsWeapon::keyWeapon);
        s.Field("keyWeaponBallistic", &StatsWeapon::keyWeaponBallistic);
        s.Field("attackSpeed", &StatsWeapon::attackSpeed);
        s.Field("shootAngleHighest", &StatsWeapon::shootAngleHighest);
        s.Field("shootAngleLowest", &StatsWeapon::shootAngleLowest);
        s.Field("spinSpeed", &StatsWeapon::spinSpeed);
        s.Field("isMove", &StatsWeapon::isMove);
        s.Field("moveSpeed", &StatsWeapon::moveSpeed);
        s.Field("healthPoint", &StatsWeapon::healthPoint);
        s.Field("bulletsPerShot", &StatsWeapon::bulletsPerShot);
        s.Field("cooldown", &StatsWeapon::cooldown);
    });
} // namespace

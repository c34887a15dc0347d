#include "GameScripts/GamePlay/Weapon/DShK.h"

void DShK::Start() {
    Weapon::Start();
    StartOwn([this] { return Attacking(); });
}

engine::Task<void> DShK::Attacking() {
    // Ends with the gun's object. Data without an interval fires once a frame, never in a tight loop.
    for (;;) {
        if (isShooting) OnFire();
        if (stats.attackSpeed > 0)
            co_await engine::Delay(stats.attackSpeed);
        else
            co_await engine::NextFrame();
    }
}

namespace {
const bool registered =
    engine::RegisterType<DShK>("DShK", [](engine::TypeBuilder<DShK>& t) { t.Base<Weapon>(); });
} // namespace

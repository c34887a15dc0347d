#pragma once
// A player at the battle console, in code: turns each standing gun of `guns` with the aim input
// the stick gives and presses attack once its barrel leads the nearest raider in view (as a player
// who lays every gun in turn and fires them together would). The shells, hits and crashes are the game's own;
// only the hand on the controls is scripted.
#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace modetest {

class ScriptedGunner {
public:
    struct Gun {
        std::string path;
        float shellSpeed;
    };
    ScriptedGunner(engine::World& world, std::vector<Gun> guns, float viewHalfWidth)
        : world(world), guns(std::move(guns)), viewHalfWidth(viewHalfWidth) {}

    // One frame of the player's hands; `dt` is the frame's game time.
    void Act(float dt) {
        std::map<const engine::GameObject*, engine::Vector3> now;
        for (Aircraft* a : world.FindObjectsOfType<Aircraft>())
            if (!a->isCrashed && !a->GetComponent<MIG21>()) now[&a->gameObject()] = a->transform().position();
        for (const Gun& g : guns)
            if (engine::GameObject* go = world.Find(g.path))
                if (Weapon* w = go->GetComponent<Weapon>();
                    w && w->barrel && !w->IsAway() && !go->IsDestroyRequested())
                    Aim(*w, g.shellSpeed, now, dt);
        last = std::move(now);
    }

    int shotsOrdered = 0;

private:
    void Aim(Weapon& gun, float shellSpeed, const std::map<const engine::GameObject*, engine::Vector3>& now,
             float dt) {
        const Pooling* pool = gun.GetComponent<Pooling>();
        const engine::Transform* muzzle =
            pool && pool->spawnTransform ? pool->spawnTransform.Get() : gun.barrel.Get();
        const engine::Vector3 m = muzzle->position();
        float bestDistance = 1e9f;
        float bestAngle = 0;
        for (const auto& [go, p] : now) {
            if (std::abs(p.x) > viewHalfWidth) continue;
            auto before = last.find(go);
            if (before == last.end() || dt <= 0) continue;
            const engine::Vector3 v = (p - before->second) * (1.0f / dt);
            // Where the shell and the raider meet, by a few rounds of the flight time.
            float t = 0;
            engine::Vector3 meet = p;
            for (int i = 0; i < 6; ++i) {
                meet = p + v * t;
                t = (meet - m).Magnitude() / shellSpeed;
            }
            const float distance = (p - m).Magnitude();
            if (meet.y <= m.y || distance >= bestDistance) continue;
            bestDistance = distance;
            bestAngle = std::atan2(meet.y - m.y, meet.x - m.x) * 180.0f / 3.14159265f;
        }
        if (bestDistance >= 1e9f) {
            gun.ChangeShootingAngleValue(0);
            return;
        }
        float current = std::fmod(gun.barrel->rotation(), 360.0f);
        if (current < 0) current += 360.0f;
        float error = std::fmod(bestAngle - current + 540.0f, 360.0f) - 180.0f;
        gun.ChangeShootingAngleValue(std::clamp(error / 4.0f, -1.0f, 1.0f));
        if (std::abs(error) < 1.5f && !gun.isShooting) {
            gun.OnAttack();
            ++shotsOrdered;
        }
    }

    engine::World& world;
    std::vector<Gun> guns;
    float viewHalfWidth;
    std::map<const engine::GameObject*, engine::Vector3> last;
};

} // namespace modetest

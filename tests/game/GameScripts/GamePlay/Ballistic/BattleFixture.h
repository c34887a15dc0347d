#pragma once
// A small battle for projectile and aircraft tests: a fresh preference store, a World, templates
// built from JSON, and helpers to count what exists and to step game time in fixed frames.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/General/StatsAircraft.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"

#include <cmath>
#include <string>

namespace battle_test {

constexpr float DT = 0.02f;

// The tuning record of any aircraft, for checks (it is protected in the class tree).
struct StatsReader : Aircraft {
    static Stats::StatsAircraft& Of(Aircraft& a) {
        Stats::StatsAircraft Aircraft::*member = &StatsReader::stats;
        return a.*member;
    }
};

struct Battle {
    GameTestFolder folder;
    engine::World world;

    explicit Battle(bool withGameState = true) {
        engine::runtime::InstallServices(world);
        if (withGameState) world.CreateGameObject("GameManager").AddComponent<GMController>();
    }

    engine::Scene& Load(const engine::Json& objects) {
        return world.LoadSceneFromJson({{"objects", objects}}, "Battle");
    }
    static engine::TemplateRef Tpl(const engine::Json& object, const std::string& name) {
        return engine::Template::FromJson(object, name);
    }
    engine::GameObject* Spawn(const engine::Json& object, engine::Vector3 at = {}, float rotation = 0) {
        return engine::Instantiate(*Tpl(object, object.value("name", "object")), at, rotation);
    }
    int Count(const std::string& name) const {
        int n = 0;
        world.ForEachObject([&](engine::GameObject& g) {
            if (g.name == name && !g.IsDestroyRequested()) ++n;
        });
        return n;
    }
    void Advance(float seconds, float dt = DT) {
        world.StepFrames(static_cast<int>(std::lround(seconds / dt)), dt);
    }
    static int Stored(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }
};

// A solid box outline as polygon points.
inline engine::Json Box(float w, float h) {
    return engine::Json::array({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// A static collider object: terrain, a bridge, a weapon.
inline engine::Json Block(const std::string& name, const std::string& tag, engine::Vector2 at, float w,
                          float h, engine::Json extra = engine::Json::array()) {
    engine::Json components = {{{"type", "BoxCollider2D"}, {"size", {w, h}}}};
    for (auto& c : extra)
        components.push_back(c);
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, 0}}, {"components", components}};
}

} // namespace battle_test

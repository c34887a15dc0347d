#pragma once
// A play scene from the shipped assets at a level, as the intro and the menu would leave it: a fresh
// data folder, the game manager, the same random draws every run. For the mission tests and benches.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

namespace modetest {

struct PlayedScene {
    static constexpr float DT = 1.0f / 30;

    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;
    GMController* gm = nullptr;
    bool loaded = false;

    PlayedScene(const char* scene, int level, int bridgeCondition = 100) {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
        engine::runtime::InstallServices(world);
        // The raiders' routes are drawn at random: the same draws every run.
        engine::Random::InitState(7);
        // The long-lived objects the intro would bring.
        if (const engine::TemplateRef tpl = engine::ResolveTemplate("templates/GameManager"))
            world.Instantiate(*tpl);
        gm = GMController::instance.Get();
        engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, bridgeCondition);
        auto doc = engine::ReadJsonFile(engine::AssetPath(std::string("scenes/") + scene + ".json"));
        loaded = doc.has_value() && gm;
        if (doc) world.LoadSceneFromJson(*doc, scene, scene);
        if (gm) gm->level = level;
        world.Step(DT);
    }
    ~PlayedScene() {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
    }
    PlayedScene(const PlayedScene&) = delete;
    PlayedScene& operator=(const PlayedScene&) = delete;

    // Presses the briefing's fight button; false when the scene has none.
    bool CloseBriefing() {
        auto* fight = world.Find("Canvas/PnlMission/Panel/BtnFight");
        if (!fight) return false;
        fight->GetComponent<engine::ui::Button>()->Press();
        return true;
    }
    // Steps until `done`, doing `each` every frame, for at most `limit` seconds of game time.
    bool Until(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
        for (float t = 0; t < limit; t += DT) {
            if (done()) return true;
            if (each) each();
            world.Step(DT);
        }
        return done();
    }
    bool Shown(const char* panel) {
        auto* go = world.Find(std::string("Canvas/") + panel);
        return go && go->activeSelf();
    }
};

} // namespace modetest

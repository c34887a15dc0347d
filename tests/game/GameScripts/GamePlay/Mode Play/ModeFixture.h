#pragma once
// A mission scene in code: the central game state at a chosen mode and level, a play screen with its
// result panels and counters, and one mode controller whose sorties copy a bare "Raider" template.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridge.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/io/File.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace modetest {

constexpr float DT = 0.02f;

inline std::vector<std::int32_t> Repeat(std::int32_t v, int n = 12) {
    return std::vector<std::int32_t>(static_cast<size_t>(n), v);
}

// The departure of one counted aircraft, as the aircraft perform it.
inline void Depart(TurnRaidMode& mode) {
    // A count of 3 goes 3, 2, 1, and the third departure then calls SpawnAircraft, which starts
    // the next turn or, after the last one, schedules the end check.
    if (mode.aircraftDestroyed < 2)
        mode.SpawnAircraft();
    else
        --mode.aircraftDestroyed;
}

// Runs `action` in its first Update, as an aircraft or a bomb would, then removes itself.
class ShortLived : public engine::Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        if (action) action();
        action = nullptr;
        engine::Destroy(&gameObject());
    }
};

struct Mission {
    GameTestFolder folder;
    // Declared after `folder` so that it is destroyed first: objects going down with the world
    // still find the folder in place.
    engine::World world;
    GMController* gm = nullptr;
    GamePlayController* screen = nullptr;
    engine::ui::CanvasGroup* successPanel = nullptr;
    engine::ui::CanvasGroup* failPanel = nullptr;
    engine::GameObject* spawn = nullptr;
    std::vector<engine::ui::Text*> labels;

    explicit Mission(int modeNumber, int level, bool withScreen = true) {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
        engine::runtime::InstallServices(world);
        // A player past the one-time starter grants: their points would blur the rewards.
        for (const char* marker : {"LongBienRewardAmmunition", "RewardModeOstraMode", "RewardModeVNAircraft"})
            engine::PlayerPrefs::SetInt(marker, 0);
        gm = &world.CreateGameObject("GameManager").AddComponent<GMController>();
        gm->mode = modeNumber;
        gm->level = level;
        if (withScreen) {
            auto& go = world.CreateGameObject("PlayScreen");
            // Kept inactive until both panels are assigned, so the screen's creation step, which
            // activation sets off, finds them.
            go.SetActive(false);
            screen = &go.AddComponent<GamePlayController>();
            successPanel =
                &world.CreateGameObject("Success", &go.transform()).AddComponent<engine::ui::CanvasGroup>();
            failPanel =
                &world.CreateGameObject("Fail", &go.transform()).AddComponent<engine::ui::CanvasGroup>();
            successPanel->gameObject().SetActive(false);
            failPanel->gameObject().SetActive(false);
            screen->pnlMissionSuccess = successPanel;
            screen->pnlMissionFail = failPanel;
            go.SetActive(true);
        }
        spawn = &world.CreateGameObject("Spawn");
        spawn->transform().SetPosition({120, 40, 0});
    }
    ~Mission() {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
    }

    engine::ui::Text* Label(const std::string& name) {
        auto& go = world.CreateGameObject(name);
        auto* t = &go.AddComponent<engine::ui::Text>();
        labels.push_back(t);
        return t;
    }

    // Every field wired; `wire` changes what a test needs before the controller's creation step.
    template <class M> M& AddMode(const std::function<void(M&)>& wire = {}) {
        auto& go = world.CreateGameObject("Mode");
        go.SetActive(false);
        auto& m = go.AddComponent<M>();
        m.spawnEnemyPosition = &spawn->transform();
        // Twelve equal entries, one per level, so the default holds at whichever level from 1 to
        // 12 a test picks.
        m.turnDropMission = Repeat(3);
        m.txtTurnDropBomb = Label("TxtTurn");
        m.txtDayMission = Label("TxtDay");
        m.txtDayMission1 = Label("TxtDay1");
        m.txtDayMission2 = Label("TxtDay2");
        m.txtTurnMission = Label("TxtTurnMission");
        m.txtMissionDetail = Label("TxtDetail");
        m.txtMissionOnPnlGameOver = Label("TxtGoalOver");
        m.txtResultMissionSucess = Label("TxtPass");
        m.txtResultMissionFail = Label("TxtFail");
        m.txtReward = Label("TxtReward");
        m.btnNextLevel = &world.CreateGameObject("BtnNext").AddComponent<engine::ui::Button>();
        m.btnPlayAgain = &world.CreateGameObject("BtnAgain").AddComponent<engine::ui::Button>();
        auto raider = engine::Template::FromJson({{"name", "Raider"}}, "raider");
        if constexpr (std::is_same_v<M, OstraMode>) {
            m.b52Aircraft = raider;
            m.B52ShotDownMission = Repeat(6);
        } else {
            m.f111 = raider;
            m.f111ShotDownMission = Repeat(6);
        }
        // Runs after the defaults, so a test's values win, and before activation, after which a
        // change would come too late for the creation step. An empty function is skipped.
        if (wire) wire(m);
        go.SetActive(true);
        return m;
    }

    std::vector<engine::GameObject*> Raiders() {
        std::vector<engine::GameObject*> out;
        world.ForEachObject([&](engine::GameObject& g) {
            if (g.name.rfind("Raider", 0) == 0 && !g.IsDestroyRequested()) out.push_back(&g);
        });
        return out;
    }
    void FromShortLived(std::function<void()> action) {
        world.CreateGameObject("ShortLived").AddComponent<ShortLived>().action = std::move(action);
    }
    // Each frame first lets the file worker finish, so a dialog or template read asynchronously is
    // there after the same number of frames however loaded the machine is.
    void Advance(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / DT + 0.5f); i < n; ++i) {
            engine::io::FlushPendingWrites();
            world.StepFrames(1, DT);
        }
    }
    static int Balance() { return engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point); }
};

} // namespace modetest

/*
 * Builds a complete supply-run world that a test can step by hand. Constructing a Drive clears the
 * two static instances, installs the engine services and creates the objects; AddMode then adds
 * the controller with the rows under test. The controller starts at the next world step, so tests
 * step once before they read the chosen row or call OnPlay. The raw pointers refer to objects that
 * live in the Drive's own world, so they must not be used after that world, or the object behind
 * them, is gone. FailShown and SuccessShown read the outcome from the two panels.
 */
#pragma once
// A supply run in code: the central game state at mode 3 and a chosen difficulty, a play screen with
// its result panels, an end point, a truck (no physics unless a test adds it), a bomber and the mode
// controller, wired as the scene wires them.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Transportation/BombingFollow.h"
#include "GameScripts/GamePlay/Transportation/Transportation.h"
#include "GameScripts/GamePlay/Transportation/TransportationModeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <functional>
#include <string>

namespace transport_test {

// At time scale 1, 50 steps of this length make one second.
constexpr float DT = 0.02f;

// The defaults describe a row with no bombs and no rewards, so a test spells out only the values
// it checks.
inline TransportationModeDataMap Row(VanChuyenLevel level, float maxTime, float xEndpoint, float timeTurn = 5,
                                     int minBombs = 0, int maxBombs = 0,
                                     std::vector<DataRewardTransportation> rewards = {}) {
    TransportationModeDataMap row;
    row.level = level;
    row.maxTime = maxTime;
    row.xEndpoint = xEndpoint;
    row.timeTurn = timeTurn;
    row.amountBombMinTurn = minBombs;
    row.amountBombMaxTurn = maxBombs;
    row.dataRewardTransportations = std::move(rewards);
    return row;
}

struct DriveOptions {
    // Goes into gm->level, which selects the row: 1 matches Rookie and 2 matches LevelRage in the
    // tests.
    int level = 1;
    // When false, gm stays null and no GMController exists in the world.
    bool withGameState = true;
};

// Members are built in this order and destroyed in reverse, so the world goes before the folder.
// The log exists before the constructor body runs and can therefore count messages from the wiring
// too.
struct Drive {
    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;
    GMController* gm = nullptr;
    GamePlayController* screen = nullptr;
    engine::ui::CanvasGroup* successPanel = nullptr;
    engine::ui::CanvasGroup* failPanel = nullptr;
    engine::GameObject* endPoint = nullptr;
    engine::GameObject* truckObject = nullptr;
    Transportation* truck = nullptr;
    BombingFollow* bomber = nullptr;
    // Null until AddMode is called; a further call points it at the newer controller.
    TransportationModeController* mode = nullptr;
    engine::ui::Text* txtTime = nullptr;
    engine::ui::Text* txtDistance = nullptr;
    engine::ui::Text* txtReward = nullptr;

    explicit Drive(DriveOptions o = {}) {
        // An instance left by an earlier test has to go first, because a controller does not
        // replace one that is already set.
        ResetStatics();
        engine::runtime::InstallServices(world);
        if (o.withGameState) {
            gm = &world.CreateGameObject("GameManager").AddComponent<GMController>();
            gm->mode = 3;
            gm->level = o.level;
        }
        auto& play = world.CreateGameObject("PlayScreen");
        // Held inactive while the panels are attached, so that the screen's creation step finds
        // both of them set.
        play.SetActive(false);
        screen = &play.AddComponent<GamePlayController>();
        successPanel =
            &world.CreateGameObject("Success", &play.transform()).AddComponent<engine::ui::CanvasGroup>();
        failPanel =
            &world.CreateGameObject("Fail", &play.transform()).AddComponent<engine::ui::CanvasGroup>();
        // Both panels start hidden, so a panel that shows later was shown by the code under test.
        successPanel->gameObject().SetActive(false);
        failPanel->gameObject().SetActive(false);
        screen->pnlMissionSuccess = successPanel;
        screen->pnlMissionFail = failPanel;
        play.SetActive(true);

        endPoint = &world.CreateGameObject("EndPoint");
        endPoint->tag = Transportation::ENDPOINT_TAG;
        // The height of 4 lets a test see that the controller changes x and keeps y.
        endPoint->transform().SetPosition({0, 4, 0});
        truckObject = &world.CreateGameObject("Truck");
        truck = &truckObject->AddComponent<Transportation>();
        truck->speed = 500;
        bomber = &world.CreateGameObject("Bomber").AddComponent<BombingFollow>();
        bomber->targetFolow = &truckObject->transform();
        txtTime = &world.CreateGameObject("TxtTime").AddComponent<engine::ui::Text>();
        txtDistance = &world.CreateGameObject("TxtDistance").AddComponent<engine::ui::Text>();
        txtReward = &world.CreateGameObject("TxtReward").AddComponent<engine::ui::Text>();
    }
    // The body runs before the members are destroyed, so the statics are cleared while the world
    // still exists.
    ~Drive() { ResetStatics(); }

    static void ResetStatics() {
        GamePlayController::instance.Reset();
        TransportationModeController::instance.Reset();
    }

    // The controller with `rows`; `wire` changes fields before its creation step. Not yet started.
    TransportationModeController&
    AddMode(std::vector<TransportationModeDataMap> rows,
            const std::function<void(TransportationModeController&)>& wire = {}) {
        auto& go = world.CreateGameObject("Mode");
        // Inactive until all fields are filled in; an active object would run the controller's
        // creation step on empty ones.
        go.SetActive(false);
        mode = &go.AddComponent<TransportationModeController>();
        mode->txtTime = txtTime;
        mode->txtDistanceEndpoint = txtDistance;
        mode->txtReward = txtReward;
        mode->endPoint = &endPoint->transform();
        mode->transportation = &truckObject->transform();
        mode->transportationComp = truck;
        mode->bombingFollow = bomber;
        mode->transportationModeDataMaps = std::move(rows);
        // Runs after the fixture's own wiring, so it can override any field set above. An empty
        // function is skipped.
        if (wire) wire(*mode);
        go.SetActive(true);
        return *mode;
    }
    void Advance(float seconds, float dt = DT) {
        // Rounds to the nearest frame count, because a float quotient can fall just below a whole
        // number: 1.9 / 0.02 has to give 95 steps, not 94.
        world.StepFrames(static_cast<int>(std::lround(seconds / dt)), dt);
    }
    bool FailShown() const { return failPanel->gameObject().activeSelf(); }
    bool SuccessShown() const { return successPanel->gameObject().activeSelf(); }
};

} // namespace transport_test

/*
 * Runs one drive from level choice to result. Start copies the matching row into
 * `currentDataLevel`, which then supplies the end point, the bomber's pattern, the clock and the
 * reward. OnPlay opens the drive, Update counts it down, and either Victory or GameOverAsync
 * closes it. Both closers test and set `isGameOver` first, so whichever runs first keeps the other
 * from doing anything. `isPlay` gates the clock, while the distance label is refreshed with or
 * without it.
 */
#include "GameScripts/GamePlay/Transportation/TransportationModeController.h"

#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Transportation/Transportation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

engine::Ref<TransportationModeController> TransportationModeController::instance;

// For example, 75 gives "01:15", 599 gives "09:59" and 600 gives "10:00". The 600 is ten minutes,
// from where the minutes have two digits of their own. Expects t >= 0, which Update ensures by
// clamping.
std::string TransportationModeController::IntToTime(int t) {
    const int minutes = t / 60;
    const int seconds = t % 60;
    return (t < 600 ? "0" : "") + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
           std::to_string(seconds);
}

void TransportationModeController::Awake() {
    if (!instance) instance = this;
}

void TransportationModeController::Start() {
    const std::string where = "TransportationModeController on " + gameObject().Path();
    // The rows are cleaned before one is copied below; the other way round, `currentDataLevel`
    // would still hold the refused rewards and Victory would draw them.
    for (TransportationModeDataMap& row : transportationModeDataMaps)
        row.RefuseBadRewards(where);
    if (GMController* gm = GMController::instance.Get()) {
        bool found = false;
        for (const TransportationModeDataMap& row : transportationModeDataMaps) {
            if (static_cast<int>(row.level) != gm->level) continue;
            // This is a copy, so later changes to the list do not reach the running drive. The
            // loop goes on after a match, which is why a later row of the same level wins.
            currentDataLevel = row;
            found = true;
        }
        if (!found)
            engine::Log::Warning(where + ": no row for level " + std::to_string(gm->level) +
                                 "; the end point stays at x 0 and the clock at 0");
    } else {
        engine::Log::Error(where + ": no central game state, so no level; the drive has no row");
    }
    if (engine::Transform* end = endPoint.Get()) {
        const engine::Vector3 at = end->position();
        // Only x comes from the row; the height set in the scene is kept and z is forced to 0.
        end->SetPosition({currentDataLevel.xEndpoint, at.y, 0});
    }
    // Has to follow the row search, because the bomber arms its first drop from the row it is
    // given here. Without a match it gets the default row, whose times and counts are 0.
    if (BombingFollow* bomber = bombingFollow.Get()) bomber->SetLevelData(currentDataLevel);
    if (Admob* ads = Admob::instance.Get())
        ads->RequestBanner();
    else
        engine::Log::Warning(where + ": no advertising wrapper; the drive runs without a banner");
}

void TransportationModeController::Update() {
    if (engine::ui::Text* label = txtDistanceEndpoint.Get()) {
        const engine::Transform* end = endPoint.Get();
        const engine::Transform* truck = transportation.Get();
        if (end && truck) {
            // Whole units only: 20.7 left shows 20. Once the truck is past the end point the
            // difference is negative and the label stays at 0.
            const float d = std::trunc(end->position().x - truck->position().x);
            label->SetText(std::to_string(static_cast<long long>(std::max(0.0f, d))));
        }
    }
    if (!isPlay) return;
    // Tested before the subtraction, so the frame that uses up the clock still shows 00:00 and the
    // next one ends the drive: 0.01 s left minus a 0.016 s frame gives -0.006, which is caught
    // here one frame later.
    if (currentTime <= 0) {
        GameOverAsync().Forget();
        if (Transportation* truck = transportationComp.Get()) truck->TimeOut();
        return;
    }
    currentTime -= engine::Time::deltaTime();
    // A long last frame takes the clock below 0; the label stops at 00:00.
    if (engine::ui::Text* label = txtTime.Get())
        label->SetText(IntToTime(static_cast<int>(std::max(0.0f, std::trunc(currentTime)))));
}

void TransportationModeController::OnPlay() {
    if (isPlay || isGameOver) return;
    // The clock is filled here and not in Start, so time spent before the drive begins does not
    // count.
    currentTime = currentDataLevel.maxTime;
    if (BombingFollow* bomber = bombingFollow.Get()) bomber->SetPlay(true);
    isPlay = true;
}

void TransportationModeController::Victory() {
    // Keeps the reward from being paid twice, and from being paid at all after a time-out.
    if (isGameOver) return;
    isGameOver = true;
    if (BombingFollow* bomber = bombingFollow.Get()) bomber->SetPlay(false);
    isPlay = false;
    std::string text;
    // GetRewardRandom also writes the stock, so this call is the payment itself and not just a
    // source for the label. It must run once per win, even when there is no label to fill.
    for (const DataRewardTransportation& row : currentDataLevel.GetRewardRandom()) {
        // Without the item config the reward is still paid and listed, only with an empty name.
        const std::string name =
            weaponItemConfig ? weaponItemConfig->Get(row.weaponType).nameStr : std::string();
        text += "+" + std::to_string(row.value) + " " + name + "\n";
    }
    if (engine::ui::Text* label = txtReward.Get()) label->SetText(text);
}

engine::Task<void> TransportationModeController::GameOverAsync() {
    if (isGameOver) co_return;
    // Set before the wait, so a truck that reaches the end point during the two seconds cannot
    // turn the loss into a win.
    isGameOver = true;
    if (BombingFollow* bomber = bombingFollow.Get()) bomber->SetPlay(false);
    isPlay = false;
    co_await engine::DelayMs(GAME_OVER_DELAY_MS);
    // Looked up after the wait, so no pointer to the screen is held across it and a screen that
    // has gone meanwhile is handled by the else branch.
    if (GamePlayController* screen = GamePlayController::instance.Get())
        screen->OnActiveMissionPanelFail(true);
    else
        engine::Log::Warning("TransportationModeController: no play screen to show the failure panel on");
}

void TransportationModeController::OnPlayAgain() {
    if (GMController* gm = GMController::instance.Get()) gm->OnPlayAgain();
}

namespace {
const bool registered = engine::RegisterType<TransportationModeController>(
    "TransportationModeController", [](engine::TypeBuilder<TransportationModeController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("txtTime", &TransportationModeController::txtTime);
        t.Field("txtDistanceEndpoint", &TransportationModeController::txtDistanceEndpoint);
        t.Field("txtReward", &TransportationModeController::txtReward);
        t.Field("endPoint", &TransportationModeController::endPoint);
        t.Field("transportation", &TransportationModeController::transportation);
        t.Field("transportationComp", &TransportationModeController::transportationComp);
        t.Field("bombingFollow", &TransportationModeController::bombingFollow);
        t.Field("transportationModeDataMaps", &TransportationModeController::transportationModeDataMaps);
        t.Field("weaponItemConfig", &TransportationModeController::weaponItemConfig);
        t.Method("OnPlay", &TransportationModeController::OnPlay);
        t.Method("Victory", &TransportationModeController::Victory);
        t.Method("OnPlayAgain", &TransportationModeController::OnPlayAgain);
    });
} // namespace

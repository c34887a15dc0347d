/*
 * Runs the play screen: waking opens the briefing, starts the music and zeroes the labelled
 * counters, and the start step switches the radar on. The music keeps itself going, as each pick
 * schedules the next. All three panels share one fade routine, in which a numbered request per
 * panel lets an outdated fade recognise that it has been overtaken.
 */
#include "GameScripts/GamePlay/Controller/GamePlayController.h"

#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

#include <algorithm>
#include <string>

engine::Ref<GamePlayController> GamePlayController::instance;

void GamePlayController::Awake() {
    // A later controller leaves the reference alone but still runs the rest of this method on its
    // own panels, music and counters.
    if (!instance) instance = this;
    OnActiveMissionPanel(true);
    PlayBackGrSound();
    InitAircraftDropped();
}

void GamePlayController::Start() {
    // The call below toggles, so starting from false guarantees that the radar ends up on,
    // whatever the flag held before.
    isRadarActive = false;
    OnActiveRadar();
}

void GamePlayController::ShowCount(const engine::Ref<engine::ui::Text>& label, std::int32_t value) {
    if (engine::ui::Text* text = label.Get()) text->SetText(std::to_string(value));
}

void GamePlayController::B52SetDropped() {
    ++b52Dropped;
    ShowCount(txtB52Dropped, b52Dropped);
}

void GamePlayController::F4SetDropped() {
    ++f4Dropped;
    ShowCount(txtF4Dropped, f4Dropped);
}

void GamePlayController::F111SetDropped() {
    ++f111Dropped;
    ShowCount(txtF111Dropped, f111Dropped);
}

// A counter without a label is not reset here and keeps its value.
void GamePlayController::InitAircraftDropped() {
    if (txtF111Dropped) {
        f111Dropped = 0;
        ShowCount(txtF111Dropped, 0);
    }
    if (txtF4Dropped) {
        f4Dropped = 0;
        ShowCount(txtF4Dropped, 0);
    }
    if (txtB52Dropped) {
        b52Dropped = 0;
        ShowCount(txtB52Dropped, 0);
    }
}

// Flips the flag first, then passes the new state to the MiG, if a mission mode provides one, and
// to the two display objects, which always get opposite states.
void GamePlayController::OnActiveRadar() {
    isRadarActive = !isRadarActive;
    if (const VNAircraftMode* mode = VNAircraftMode::instance.Get())
        if (MIG21* mig = mode->Mig21.Get()) mig->RadarOn = isRadarActive;
    if (engine::GameObject* r = radar.Get()) r->SetActive(isRadarActive);
    if (engine::GameObject* s = statusRadar.Get()) s->SetActive(!isRadarActive);
}

void GamePlayController::PlayBackGrSound() {
    if (acBackGr.empty()) return;
    // The result is used directly as an index, so the upper bound has to be exclusive: three clips
    // give 0 to 2. The same clip can come up twice in a row.
    const int index = engine::Random::Range(0, static_cast<int>(acBackGr.size()));
    const engine::AudioClipRef& clip = acBackGr[static_cast<size_t>(index)];
    // Stays 0 for a missing clip, so the delay below becomes max(0 - 10, 0) = 0. A clip of 180 s
    // schedules the next pick after 170 s, even when there is no audio source to play it.
    float length = 0.0f;
    if (clip) {
        length = clip->length();
        if (engine::AudioSource* source = asBackGr.Get()) source->PlayOneShot(clip);
    } else if (!missingClipLogged) {
        // Retries can come every frame, so only the first missing clip is logged.
        missingClipLogged = true;
        engine::Log::Error("GamePlayController on " + gameObject().Path() + ": music clip " +
                           std::to_string(index) + " is missing; another is picked next frame");
    }
    // A delay of 0 or less comes due in the next frame, never in this one.
    Invoke("PlayBackGrSound", std::max(length - MUSIC_OVERLAP, 0.0f));
}

void GamePlayController::InitPlay() {
    OnActiveMissionPanel(true);
}

void GamePlayController::OnActiveMissionPanel(bool x) {
    // Opening the panel does not use up the voice line. The first closing does, even if the source
    // or the clip is missing.
    if (!isVoiceInit && !x) {
        if (engine::AudioSource* voice = asVoice.Get(); voice && acDBCY) voice->PlayOneShot(acDBCY);
        isVoiceInit = true;
    }
    StartFade(Panel::Mission, x);
}

void GamePlayController::OnActiveMissionPanelFail(bool x) {
    OfferInterstitial();
    StartFade(Panel::Fail, x);
}

void GamePlayController::OnActiveMissionPanelSucess(bool x) {
    OfferInterstitial();
    StartFade(Panel::Success, x);
}

void GamePlayController::OfferInterstitial() {
    // Shown only when one is loaded and the advert interval has passed.
    if (Admob* ads = Admob::instance.Get()) ads->ShowInterstitial();
}

// Returns the field itself, so a caller that asks again later sees its current state. Success
// leaves the switch to share the final return, which gives every path a result.
engine::Ref<engine::ui::CanvasGroup>& GamePlayController::PanelGroup(Panel p) {
    switch (p) {
    case Panel::Mission:
        return pnlMission;
    case Panel::Fail:
        return pnlMissionFail;
    case Panel::Success:
        break;
    }
    return pnlMissionSuccess;
}

void GamePlayController::StartFade(Panel p, bool x) {
    // The number is taken before the routine starts, so any older routine for this panel is
    // outdated from this point on. Each panel counts separately, so fading one does not affect
    // another.
    const std::uint64_t request = ++fadeRequests[static_cast<int>(p)];
    // Callers may be short-lived (a bomb breaking the bridge): the fade belongs to the play screen.
    engine::World::RunAs(this, [&] { FadePanel(p, x, request).Forget(); });
}

engine::Task<void> GamePlayController::FadePanel(Panel p, bool x, std::uint64_t request) {
    engine::ui::CanvasGroup* group = PanelGroup(p).Get();
    if (!group) co_return;
    // The panel has to be active before its fade-in can be seen; when hiding, it is deactivated
    // only once the fade-out has finished.
    if (x) group->gameObject().SetActive(true);
    engine::DOKill(*group);
    engine::Tween fade = engine::DOFade(*group, x ? 1.0f : 0.0f, PANEL_FADE_SECONDS);
    co_await fade;
    // For example, a hide with request 4 is followed by a show with request 5 during the fade.
    // When the first routine resumes, 4 no longer matches 5, and it leaves without switching off
    // the panel just shown.
    if (request != fadeRequests[static_cast<int>(p)]) co_return;
    // Looked up again because the panel may have been destroyed during the wait, which would leave
    // the earlier pointer dangling.
    engine::ui::CanvasGroup* after = PanelGroup(p).Get();
    if (!x && after) after->gameObject().SetActive(false);
}

namespace {
const bool registered = engine::RegisterType<GamePlayController>(
    "GamePlayController", [](engine::TypeBuilder<GamePlayController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("radar", &GamePlayController::radar);
        t.Field("statusRadar", &GamePlayController::statusRadar);
        t.Field("pnlMission", &GamePlayController::pnlMission);
        t.Field("pnlMissionFail", &GamePlayController::pnlMissionFail);
        t.Field("pnlMissionSuccess", &GamePlayController::pnlMissionSuccess);
        t.Field("asBackGr", &GamePlayController::asBackGr);
        t.Field("asVoice", &GamePlayController::asVoice);
        t.Field("acBackGr", &GamePlayController::acBackGr);
        t.Field("acDBCY", &GamePlayController::acDBCY);
        t.Field("txtF111Dropped", &GamePlayController::txtF111Dropped);
        t.Field("txtF4Dropped", &GamePlayController::txtF4Dropped);
        t.Field("txtB52Dropped", &GamePlayController::txtB52Dropped);
        t.Method("B52SetDropped", &GamePlayController::B52SetDropped);
        t.Method("F4SetDropped", &GamePlayController::F4SetDropped);
        t.Method("F111SetDropped", &GamePlayController::F111SetDropped);
        t.Method("OnActiveMissionPanel", &GamePlayController::OnActiveMissionPanel);
        t.Method("OnActiveMissionPanelFail", &GamePlayController::OnActiveMissionPanelFail);
        t.Method("OnActiveMissionPanelSucess", &GamePlayController::OnActiveMissionPanelSucess);
        t.Method("OnActiveRadar", &GamePlayController::OnActiveRadar);
        // The music schedules itself through this exact string, so the two must be changed
        // together.
        t.Method("PlayBackGrSound", &GamePlayController::PlayBackGrSound);
        t.Method("InitPlay", &GamePlayController::InitPlay);
        t.Method("InitAircraftDropped", &GamePlayController::InitAircraftDropped);
    });
} // namespace

#pragma once
// The play screen around the fight of every mission scene: the briefing panel, the failure and
// success panels with their 0.2 s fades, the music playlist, the voice line, the kill counters
// (B-52, F-4, F-111) with their labels and the radar switch. The mission modes open the result
// panels and read the counters; the aircraft raise the counters when they crash.
//
// The first controller of a scene publishes itself in `instance` and is never replaced by a later
// one. Panel fades are fire-and-forget routines bound to the controller; a newer fade of a panel
// kills the running one, so the last request decides the panel's state. Frame-loop thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

class GamePlayController : public engine::Behaviour {
public:
    static engine::Ref<GamePlayController> instance;

    // Radar display, active while the radar is on; radar-off indicator, active while it is off.
    engine::Ref<engine::GameObject> radar;
    engine::Ref<engine::GameObject> statusRadar;
    engine::Ref<engine::ui::CanvasGroup> pnlMission;
    engine::Ref<engine::ui::CanvasGroup> pnlMissionFail;
    engine::Ref<engine::ui::CanvasGroup> pnlMissionSuccess;
    engine::Ref<engine::AudioSource> asBackGr;
    engine::Ref<engine::AudioSource> asVoice;
    // The music playlist; the scene fills it.
    std::vector<engine::AudioClipRef> acBackGr;
    // The voice line of the first closing of the briefing panel.
    engine::AudioClipRef acDBCY;
    bool isRadarActive = false;
    bool isVoiceInit = false;
    engine::Ref<engine::ui::Text> txtF111Dropped;
    engine::Ref<engine::ui::Text> txtF4Dropped;
    engine::Ref<engine::ui::Text> txtB52Dropped;
    std::int32_t f111Dropped = 0;
    std::int32_t f4Dropped = 0;
    std::int32_t b52Dropped = 0;

    // Consecutive music clips overlap by this many seconds.
    static constexpr float MUSIC_OVERLAP = 10.0f;
    static constexpr float PANEL_FADE_SECONDS = 0.2f;

    void Awake() override;
    void Start() override;

    // Each raises its counter by 1 (also without a label), then shows it on the label if there is one.
    void B52SetDropped();
    void F4SetDropped();
    void F111SetDropped();

    // Briefing panel shown (true) or hidden; the first hiding plays the voice line.
    void OnActiveMissionPanel(bool x);
    // Both offer an interstitial advert first, then fade their result panel in or out.
    void OnActiveMissionPanelFail(bool x);
    void OnActiveMissionPanelSucess(bool x);
    void OnActiveRadar();
    // One random clip of the playlist as a one-shot; the next one is due MUSIC_OVERLAP s before it ends.
    void PlayBackGrSound();
    void InitPlay();
    // Counters whose label exists go back to 0 and their labels show "0".
    void InitAircraftDropped();

private:
    enum class Panel { Mission, Fail, Success };
    static constexpr int PANEL_COUNT = 3;

    engine::Ref<engine::ui::CanvasGroup>& PanelGroup(Panel p);
    void OfferInterstitial();
    void StartFade(Panel p, bool x);
    engine::Task<void> FadePanel(Panel p, bool x, std::uint64_t request);
    static void ShowCount(const engine::Ref<engine::ui::Text>& label, std::int32_t value);

    // Latest fade request of each panel: an older routine that wakes up after a newer one started
    // leaves the panel alone.
    std::uint64_t fadeRequests[PANEL_COUNT] = {};
    bool missingClipLogged = false;
};

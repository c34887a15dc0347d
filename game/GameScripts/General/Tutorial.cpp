/*
 * Drives the overlay, the mission panel and a list of objects from one flag, starting with the
 * tutorial shown at creation.
 */
#include "GameScripts/General/Tutorial.h"

#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<Tutorial>("Tutorial", [](engine::TypeBuilder<Tutorial>& t) {
    t.Base<engine::Behaviour>();
    t.Field("pnlTutorial", &Tutorial::pnlTutorial);
    t.Field("pnlMission", &Tutorial::pnlMission);
    t.Field("listGONeedDisable", &Tutorial::listGONeedDisable);
    t.Method("ActivePnlTutorial", &Tutorial::ActivePnlTutorial);
});

} // namespace

void Tutorial::Awake() {
    ActivePnlTutorial(true);
}

void Tutorial::ActivePnlTutorial(bool x) {
    if (pnlTutorial) pnlTutorial->SetActive(x);
    if (pnlMission) pnlMission->SetActive(!x);
    // Listed objects are active while the tutorial shows and inactive afterwards; empty entries
    // are skipped.
    for (auto& go : listGONeedDisable)
        if (go) go->SetActive(x);
}

/*
 * Keeps two images, the value field and a stored integer in step. Start feeds the stored state
 * through OnSwitch, the same path a later change takes, so reading the switch also writes it back.
 */
#include "GameScripts/General/TsSwitch.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const bool registered = engine::RegisterType<TsSwitch>("TsSwitch", [](engine::TypeBuilder<TsSwitch>& t) {
    t.Base<engine::Behaviour>();
    t.Field("ImgSwitchOn", &TsSwitch::ImgSwitchOn);
    t.Field("ImgSwitchOff", &TsSwitch::ImgSwitchOff);
    t.Field("key", &TsSwitch::key);
    t.Field("value", &TsSwitch::value);
    t.Method("OnSwitch", &TsSwitch::OnSwitch);
    t.Method("SetValue", &TsSwitch::SetValue);
});

// The game state is the way in; a scene opened without it still reads and keeps the same store.
int StoredInt(const std::string& key) {
    // Read and write choose their route by the same test, made anew at each call.
    return GMController::instance ? GMController::instance->GetPPInt(key) : engine::PlayerPrefs::GetInt(key);
}
void StoreInt(const std::string& key, int v) {
    if (GMController::instance)
        GMController::instance->SetPPInt(key, v);
    else
        engine::PlayerPrefs::SetInt(key, v);
}

} // namespace

void TsSwitch::Start() {
    // Only exactly 1 counts as on: a stored 2 shows off and is overwritten with 0.
    OnSwitch(StoredInt(key) == 1);
}

void TsSwitch::OnSwitch(bool x) {
    if (ImgSwitchOn) ImgSwitchOn->SetActive(x);
    if (ImgSwitchOff) ImgSwitchOff->SetActive(!x);
    value = x;
    StoreInt(key, x ? 1 : 0);
}

void TsSwitch::SetValue(bool x) {
    OnSwitch(x);
}

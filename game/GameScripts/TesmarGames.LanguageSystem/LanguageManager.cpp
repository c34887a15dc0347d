/*
 * Chooses the game's language and passes the matching locale to engine::Localization. Start runs
 * InitLanguageData, which turns a stored or device language code into a list entry;
 * OnChangeLanguage goes the other way, from a list position to a stored code. Both paths end in
 * Select, which sets the current entry and the locale together. The stored value is a
 * SystemLanguage code, not a position, so a saved choice still finds its entry after the list is
 * reordered.
 */
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"

#include <string>

#include "GameScripts/GameManager/LongLived.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

engine::Ref<LanguageManager> LanguageManager::instance;

namespace {
const bool registered =
    engine::RegisterType<LanguageManager>("LanguageManager", [](engine::TypeBuilder<LanguageManager>& t) {
        t.Base<engine::Behaviour>();
        t.Field("languages", &LanguageManager::languages);
        t.Method("OnChangeLanguage",
                 static_cast<void (LanguageManager::*)(int)>(&LanguageManager::OnChangeLanguage));
    });
} // namespace

const SystemLanguageData* LanguageManager::Language() const {
    if (language < 0 || language >= static_cast<int>(languages.size())) return nullptr;
    return &languages[static_cast<size_t>(language)];
}

void LanguageManager::Awake() {
    PublishOrRemove(*this, instance);
}

void LanguageManager::Start() {
    // A copy that is not the published one stops here, so it cannot select a locale over the
    // instance's choice.
    if (instance.Get() != this) return;
    InitLanguageData();
}

SystemLanguage LanguageManager::DeviceLanguage() {
    const engine::LocaleName locale = engine::Device::Main().SystemLocale();
    return SystemLanguageFromLocale(locale.language, locale.region);
}

void LanguageManager::InitLanguageData() {
    if (languages.empty()) {
        engine::Log::Error("LanguageManager on " + gameObject().Path() +
                           ": no offered languages; keeping the locale");
        return;
    }
    const int wanted = PlayerPrefs::HasKey(LanguagePrefs) ? PlayerPrefs::GetInt(LanguagePrefs, 0)
                                                          : static_cast<int>(DeviceLanguage());
    // Codes are compared exactly and the first match wins. With entries coded 10 and 39 and a
    // stored 39, entry becomes 1; a code no entry carries leaves it at 0.
    int entry = 0;
    for (size_t i = 0; i < languages.size(); ++i) {
        if (static_cast<int>(languages[i].language) == wanted) {
            entry = static_cast<int>(i);
            break;
        }
    }
    // The locale comes from the entry's index field here but from the list position in
    // OnChangeLanguage, so the two agree only while entry k has index k.
    Select(entry, languages[static_cast<size_t>(entry)].index);
}

void LanguageManager::OnChangeLanguage(int index) {
    if (index < 0 || index >= static_cast<int>(languages.size())) {
        engine::Log::Warning("LanguageManager: no offered language at position " + std::to_string(index) +
                             " (" + std::to_string(languages.size()) + " offered); keeping the current one");
        return;
    }
    PlayerPrefs::SetInt(LanguagePrefs, static_cast<int>(languages[static_cast<size_t>(index)].language));
    Select(index, index);
}

void LanguageManager::OnChangeLanguage(const SystemLanguageData& entry) {
    // The entry is one of ours when its position names it; anything else is taken by its index.
    const int pos = entry.index;
    if (pos < 0 || pos >= static_cast<int>(languages.size())) {
        engine::Log::Warning("LanguageManager: no offered language at position " + std::to_string(pos) +
                             "; keeping the current one");
        return;
    }
    PlayerPrefs::SetInt(LanguagePrefs, static_cast<int>(entry.language));
    Select(pos, pos);
}

void LanguageManager::Select(int entry, int localeIndex) {
    language = entry;
    engine::Localization::Main().SelectLocale(localeIndex);
}

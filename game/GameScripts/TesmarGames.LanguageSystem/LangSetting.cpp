/*
 * Fills a dropdown with the languages LanguageManager offers and passes the player's choice back
 * to it. Start builds the options, attaches the listener and shows the current language; from then
 * on each change goes through OnChangeLang. The component keeps no language state of its own.
 */
#include "GameScripts/TesmarGames.LanguageSystem/LangSetting.h"

#include <string>
#include <vector>

#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Dropdown.h"

namespace {
const bool registered =
    engine::RegisterType<LangSetting>("LangSetting", [](engine::TypeBuilder<LangSetting>& t) {
        t.Base<engine::Behaviour>();
        t.Field("dropdownLang", &LangSetting::dropdownLang);
        t.Method("OnChangeLang", &LangSetting::OnChangeLang);
    });
} // namespace

void LangSetting::Start() {
    engine::ui::Dropdown* dropdown = dropdownLang.Get();
    const LanguageManager* manager = LanguageManager::Instance();
    if (!dropdown || !manager) {
        // The message names one cause only: if both are missing, it reports the dropdown.
        engine::Log::Error("LangSetting on " + gameObject().Path() +
                           (dropdown ? ": no language selector" : ": no dropdownLang set") +
                           "; the language cannot be changed here");
        return;
    }
    std::vector<engine::ui::OptionData> options;
    options.reserve(manager->Languages().size());
    for (const SystemLanguageData& entry : manager->Languages())
        options.push_back({std::string(SystemLanguageName(entry.language)), entry.languageIcon});
    // The options go in before a value is selected below, so that the index has an entry to point
    // at.
    dropdown->AddOptions(options);
    dropdown->onValueChanged.AddListener([this](int index) { OnChangeLang(index); });
    if (const SystemLanguageData* current = manager->Language())
        dropdown->SetValueWithoutNotify(current->index);
}

void LangSetting::OnChangeLang(int index) {
    // The manager is looked up again on each change instead of being kept from Start, so its
    // absence by then is noticed and logged.
    if (LanguageManager* manager = LanguageManager::Instance())
        manager->OnChangeLanguage(index);
    else
        engine::Log::Error("LangSetting: no language selector; the language stays");
}

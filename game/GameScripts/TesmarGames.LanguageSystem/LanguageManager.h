#pragma once
// The long-lived language selector: the list of offered languages (scene data, entry k naming the
// k-th available locale), the current entry and the stored choice "LanguagePlayer". The first copy
// publishes itself in `instance` and survives scene changes; a later copy removes its own object.
// It must exist before GMController, whose creation step may reset the language. Frame-loop only.
#include <vector>

#include "GameScripts/TesmarGames.LanguageSystem/SystemLanguageData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LanguageManager : public engine::Behaviour {
public:
    static constexpr const char* LanguagePrefs = "LanguagePlayer";

    // The current entry, as a position in `languages`; -1 until the first frame or a choice.
    int language = -1;
    std::vector<SystemLanguageData> languages;
    static engine::Ref<LanguageManager> instance;

    static LanguageManager* Instance() { return instance.Get(); }
    // The current entry; nullptr while none is chosen (or the list is empty).
    const SystemLanguageData* Language() const;
    const std::vector<SystemLanguageData>& Languages() const { return languages; }

    void Awake() override;
    void Start() override;

    // First frame: the stored choice, else the device's language, else entry 0; stores nothing.
    void InitLanguageData();
    // Makes entry `index` current, stores its code and selects its locale. A position outside the
    // list is refused with a warning and changes nothing.
    void OnChangeLanguage(int index);
    void OnChangeLanguage(const SystemLanguageData& entry);

    // The code the device prefers, from its locale.
    static SystemLanguage DeviceLanguage();

private:
    void Select(int entry, int localeIndex);
};

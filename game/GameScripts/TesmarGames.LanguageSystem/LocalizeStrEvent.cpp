/*
 * Feeds labels from localisation subscriptions. OnEnable subscribes to the component's table and
 * key, each text delivered goes through UpdateText to the label, and OnDisable ends the
 * subscription. SetEntry swaps the entry and, while subscribed, runs OnEnable again so that the
 * subscription follows the new key. The two concrete types share all of this and differ only in
 * the tag handling that Tags returns for upper-casing.
 */
#include "GameScripts/TesmarGames.LanguageSystem/LocalizeStrEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Text.h"

namespace {

const bool entryRegistered =
    engine::RegisterStruct<LocalizedString>("LocalizedString", [](engine::StructBuilder<LocalizedString>& s) {
        s.Field("table", &LocalizedString::table);
        s.Field("key", &LocalizedString::key);
    });

// T is the concrete type, but the members come from LocalizeStrBinder, so a field added here
// reaches both types.
template <class T> void Reflect(engine::TypeBuilder<T>& t) {
    t.template Base<engine::Behaviour>();
    t.Field("localizedString", &LocalizeStrBinder::localizedString);
    t.Field("textLocalized", &LocalizeStrBinder::textLocalized);
    t.Field("isUpper", &LocalizeStrBinder::isUpper);
    t.Method("UpdateText", &LocalizeStrBinder::UpdateText);
}

const bool richRegistered =
    engine::RegisterType<LocalizeStrEvent>("LocalizeStrEvent", Reflect<LocalizeStrEvent>);
const bool plainRegistered = engine::RegisterType<LocalizeStrEventLegacyText>(
    "LocalizeStrEventLegacyText", Reflect<LocalizeStrEventLegacyText>);

} // namespace

void LocalizeStrBinder::OnEnable() {
    // The subscription belongs to this component, so its callback never outlives it.
    subscription = engine::Localization::Main().Subscribe(
        localizedString.table, localizedString.key, [this](const std::string& text) { UpdateText(text); });
}

void LocalizeStrBinder::OnDisable() {
    subscription.Unsubscribe();
}

void LocalizeStrBinder::SetEntry(LocalizedString entry) {
    localizedString = std::move(entry);
    if (subscription) OnEnable();
}

void LocalizeStrBinder::UpdateText(const std::string& text) {
    // The label found is kept, so the search repeats only once the reference is empty again.
    if (!textLocalized) textLocalized = GetComponent<engine::ui::Text>();
    engine::ui::Text* label = textLocalized.Get();
    if (!label) {
        engine::Log::Error("LocalizeStrEvent on " + gameObject().Path() + ": no label to show \"" +
                           localizedString.table + "/" + localizedString.key + "\"");
        return;
    }
    label->SetText(isUpper ? engine::ToUpperUtf8(text, Tags()) : text);
}

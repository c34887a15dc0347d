/*
 * Feeds a localisation entry into the Text beside it through a single subscription: enabling and
 * SetEntry both go through Bind, which replaces it, and disabling drops it.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {
const bool registered = RegisterType<LocalizedText>("LocalizedText", [](TypeBuilder<LocalizedText>& t) {
    t.Base<Behaviour>();
    t.Field("table", &LocalizedText::table);
    t.Field("key", &LocalizedText::key);
});
} // namespace

void LocalizedText::SetEntry(std::string newTable, std::string newKey) {
    table = std::move(newTable);
    key = std::move(newKey);
    // While disabled only the fields change, and OnEnable binds them later.
    if (isActiveAndEnabled()) Bind();
}

void LocalizedText::OnEnable() {
    Bind();
}

void LocalizedText::OnDisable() {
    subscription.Unsubscribe();
}

void LocalizedText::Bind() {
    // Dropped before the Text check, so a failed bind leaves no callback for the previous entry.
    subscription.Unsubscribe();
    if (!GetComponent<Text>()) {
        Log::Error("LocalizedText on " + gameObject().Path() + ": no Text on the object to show the entry");
        return;
    }
    // The subscription dies with this component, so the callback never outlives it.
    subscription = Localization::Main().Subscribe(table, key, [this](const std::string& text) {
        // Looked up on each call, so a Text removed after binding is skipped.
        if (auto* label = GetComponent<Text>()) label->SetText(text);
    });
}

} // namespace engine::ui

#pragma once
// Keeps the label on its object showing one entry of a localisation table, in the selected
// language: set at enable and again whenever the language changes.
#include "engine/core/Component.h"
#include "engine/locale/LocaleSubscription.h"

#include <string>

namespace engine::ui {

class LocalizedText : public Behaviour {
public:
    std::string table;
    std::string key;

    // Points the label at another entry (shown at once while enabled).
    void SetEntry(std::string newTable, std::string newKey);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Bind();
    LocaleSubscription subscription;
};

} // namespace engine::ui

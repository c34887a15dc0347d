#pragma once
// Label binders: keep a label showing one entry of a localisation table in the selected language,
// optionally in capitals. They follow the language only while enabled, and get the current text at
// once on every enable. LocalizeStrEvent fills a rich-text label (its tags survive upper-casing);
// LocalizeStrEventLegacyText a plain one. Frame-loop thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/locale/LocaleSubscription.h"
#include "engine/locale/TextCase.h"

namespace engine::ui {
class Text;
}

// One entry of one localisation table.
struct LocalizedString {
    std::string table;
    std::string key;
};

class LocalizeStrBinder : public engine::Behaviour {
public:
    LocalizedString localizedString;
    // The label to fill; when unset (or gone) the label on this object is taken at the next update.
    engine::Ref<engine::ui::Text> textLocalized;
    bool isUpper = false;

    void OnEnable() override;
    void OnDisable() override;

    // Shows another entry (at once while enabled).
    void SetEntry(LocalizedString entry);
    void UpdateText(const std::string& text);

protected:
    virtual engine::RichTextTags Tags() const = 0;

private:
    engine::LocaleSubscription subscription;
};

class LocalizeStrEvent : public LocalizeStrBinder {
protected:
    engine::RichTextTags Tags() const override { return engine::RichTextTags::Keep; }
};

class LocalizeStrEventLegacyText : public LocalizeStrBinder {
protected:
    engine::RichTextTags Tags() const override { return engine::RichTextTags::Convert; }
};

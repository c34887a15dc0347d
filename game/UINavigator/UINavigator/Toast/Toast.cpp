/*
 * Writes a toast's text, skipping this when contentTxt is empty, and registers the type with that
 * field and its EView base during static initialisation.
 */
#include "UINavigator/UINavigator/Toast/Toast.h"

#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

void Toast::Init(const std::string& content) {
    if (contentTxt) contentTxt->SetText(content);
}

void Toast::Reflect() {
    engine::RegisterType<Toast>("Toast", [](engine::TypeBuilder<Toast>& t) {
        t.Base<EView>();
        t.Field("contentTxt", &Toast::contentTxt);
    });
}

namespace {
const bool registered = (Toast::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

/*
 * Passes a button's address unchanged to the device layer and returns that call's answer as its
 * own.
 */
#include "GameScripts/General/OpenURL.h"

#include "engine/core/Reflection.h"
#include "engine/device/Device.h"

namespace {

const bool registered = engine::RegisterType<OpenURL>("OpenURL", [](engine::TypeBuilder<OpenURL>& t) {
    t.Base<engine::Behaviour>();
    t.Method("OpenLink", &OpenURL::OpenLink);
});

} // namespace

bool OpenURL::OpenLink(const std::string& url) {
    return engine::Device::Main().OpenURL(url);
}

/*
 * Answers a component's questions by passing them on: identity and transform come from the owning
 * GameObject, while enable changes and delayed calls go to the World. The identity accessors
 * dereference the owner unchecked, so they need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner->transform();
}
const std::string& Component::name() const {
    return owner->name;
}
const std::string& Component::tag() const {
    return owner->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return owner->tag == t;
}
const TypeInfo* Component::Type() const {
    return Reflection::Of(*this);
}

Behaviour::~Behaviour() {
    // Current() can be null here, so a behaviour may be destroyed when no world exists.
    if (World* w = World::Current()) w->UnregisterBehaviour(*this);
}

void Behaviour::SetEnabled(bool value) {
    // The World hears of real changes only, and the flag is already updated when it does.
    if (enabledFlag == value) return;
    enabledFlag = value;
    if (World* w = World::Current()) w->OnBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    // A behaviour not yet attached has no owner and counts as inactive.
    return enabledFlag && owner && owner->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& method, float seconds) {
    // A repeat rate of 0 registers a single call.
    World::Get().RegisterInvoke(*this, method, seconds, 0);
}
void Behaviour::InvokeRepeating(const std::string& method, float seconds, float repeatRate) {
    World::Get().RegisterInvoke(*this, method, seconds, repeatRate);
}
void Behaviour::CancelInvoke() {
    World::Get().CancelInvokes(*this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& method) {
    World::Get().CancelInvokes(*this, &method);
}
bool Behaviour::IsInvoking() const {
    return World::Get().HasInvoke(*this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& method) const {
    return World::Get().HasInvoke(*this, &method);
}

} // namespace engine

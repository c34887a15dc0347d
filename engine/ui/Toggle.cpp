/*
 * Holds an on/off state and lets a group keep at most one of its toggles on. Clicks and setters go
 * through Set, which may refuse to switch off, has the group turn the others off, then updates the
 * graphic and calls listeners. The group writes the other toggles' state directly, without going
 * back through Set. Toggles join the group's list when enabled and leave it when disabled, and the
 * group settles conflicting data in Start.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
const bool registered = [] {
    RegisterType<Toggle>("Toggle", &Toggle::Reflect);
    RegisterType<ToggleGroup>("ToggleGroup", [](TypeBuilder<ToggleGroup>& t) {
        t.Base<Behaviour>();
        t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
        t.Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
    });
    return true;
}();
} // namespace

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>();
    t.Property<bool>("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
    t.Field("graphic", &Toggle::graphic);
    // Written as a plain field, without registering; InternalOnEnable passes it to SetGroup, which
    // does.
    t.Field("group", &Toggle::groupRef);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
    t.Method("Press", &Toggle::Press);
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    ToggleGroup* g = groupRef.Get();
    // Group rules apply when both sides are active, so a toggle still being loaded takes its value
    // as given.
    bool grouped = g && g->isActiveAndEnabled() && owner && isActiveAndEnabled();
    bool result = value;
    if (grouped && !value && !g->allowSwitchOff) {
        // This toggle is still on at this point and so appears among the active ones; another must
        // be found before it may go off.
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            otherOn = otherOn || t != this;
        if (!otherOn) result = true; // the group's last one stays on
    }
    // A refused switch-off ends here, with no callback and no redraw.
    if (result == on) return;
    on = result;
    // The others go off before this toggle's listeners run. With A on and B switched on, A hears
    // false first, then B hears true, and by then B alone is on.
    if (grouped && on) g->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->CrossFadeColor(on ? Color::White() : Color{1, 1, 1, 0}, 0);
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Uses the group actually joined, since groupRef may have been overwritten in the meantime.
    if (ToggleGroup* old = registeredWith.Get()) old->UnregisterToggle(*this);
    registeredWith.Reset();
    groupRef = Ref<ToggleGroup>(g);
    if (g && owner && isActiveAndEnabled()) {
        g->RegisterToggle(*this);
        registeredWith = groupRef;
        if (on && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Toggle::Press() {
    if (!IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::InternalOnEnable() {
    Selectable::InternalOnEnable();
    SetGroup(groupRef.Get());
    ShowGraphic();
}

void Toggle::InternalOnDisable() {
    Selectable::InternalOnDisable();
    if (ToggleGroup* g = registeredWith.Get()) g->UnregisterToggle(*this);
    // groupRef is kept, so enabling again rejoins the same group.
    registeredWith.Reset();
}

void ToggleGroup::RegisterToggle(Toggle& t) {
    for (auto& r : list)
        if (r.Get() == &t) return;
    list.emplace_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
    // Also sweeps out references whose toggle no longer exists.
    std::erase_if(list, [&t](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : list)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::NotifyToggleOn(Toggle& t, bool sendCallback) {
    // Walks a copy because a listener may enable, disable or regroup toggles and so change the
    // list.
    for (auto& r : std::vector<Ref<Toggle>>(list)) {
        Toggle* other = r.Get();
        if (!other || other == &t || !other->isOn()) continue;
        other->on = false;
        other->ShowGraphic();
        if (sendCallback) other->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    for (auto& r : std::vector<Ref<Toggle>>(list)) {
        Toggle* t = r.Get();
        if (!t || !t->isOn()) continue;
        // Set would refuse to turn off the last one when allowSwitchOff is false; writing directly
        // can leave the group with none on.
        t->on = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    auto on = ActiveToggles();
    if (on.empty()) {
        // The toggle registered first is chosen, and SetIsOn lets its listeners know.
        if (!allowSwitchOff && !list.empty())
            if (Toggle* first = list.front().Get()) first->SetIsOn(true);
        return;
    }
    // More than one on (set in data): the first keeps it.
    NotifyToggleOn(*on.front());
}

void ToggleGroup::Start() {
    EnsureValidState();
}

} // namespace engine::ui

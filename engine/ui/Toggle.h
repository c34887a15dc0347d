#pragma once
// Toggle: an on/off control. onValueChanged fires only when the value really changes (not for
// SetIsOnWithoutNotify). In a ToggleGroup, turning one on turns the others off first (each of
// them notifies before this one does), and unless the group allows switching off, its last
// toggle that is on cannot be turned off.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown while on (the check mark).
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return on; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return groupRef.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    // Flips it as a click would.
    void Press();

    static void Reflect(TypeBuilder<Toggle>& t);

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool on = true;
    Ref<ToggleGroup> groupRef;
    Ref<ToggleGroup> registeredWith;
};

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    // Registered toggles (enabled ones that name this group), in the order they registered.
    std::vector<Toggle*> toggles() const;
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const;
    Toggle* GetFirstActiveToggle() const;
    // Turns every other registered toggle off.
    void NotifyToggleOn(Toggle& t, bool sendCallback = true);
    // Everything off, even when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);
    // One toggle on when switching off is not allowed; at most one on in any case.
    void EnsureValidState();

    void Start() override;

private:
    std::vector<Ref<Toggle>> list;
};

} // namespace engine::ui

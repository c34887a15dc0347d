#pragma once
// An enemy aircraft's gun zone (a trigger): a foreign body entering it turns all of its guns on,
// any foreign body leaving turns them all off, even while another one is still inside. A body is
// foreign when its object's tag is neither `allyTag` nor "Neutral".
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <string>
#include <vector>

class MachineGun;

class RouteMachineGunShooter : public engine::Behaviour {
public:
    std::vector<engine::Ref<MachineGun>> m_MachineGun;
    std::string allyTag;

    // Whether a body with this tag sets a zone of side `allyTag` off.
    static bool IsForeign(const std::string& tag, const std::string& allyTag);

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    void SetShooting(bool on);
};

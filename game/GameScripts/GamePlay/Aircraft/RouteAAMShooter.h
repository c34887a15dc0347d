#pragma once
// An enemy aircraft's rocket zone (a trigger): a foreign body entering it (tag neither `allyTag`
// nor "Neutral") fires one volley of its launcher, refused while the launcher cools down.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <string>

class AAMShooter;

class RouteAAMShooter : public engine::Behaviour {
public:
    engine::Ref<AAMShooter> m_AAMShooter;
    std::string allyTag;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

/*
 * Keeps one flag up to date from the three trigger callbacks, without counting the bodies inside.
 */
#include "GameScripts/GamePlay/Aircraft/RouteAutoAircraft.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

void RouteAutoAircraft::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().tag == AllyTag) isTriggerEnter = true;
}

void RouteAutoAircraft::OnTriggerStay2D(engine::Collider2D& other) {
    // Repairs the flag when several bodies are inside: if one of two leaves, the exit clears it
    // and the other's next stay callback sets it again.
    if (other.gameObject().tag == AllyTag) isTriggerEnter = true;
}

void RouteAutoAircraft::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().tag == AllyTag) isTriggerEnter = false;
}

namespace {
const bool registered = engine::RegisterType<RouteAutoAircraft>(
    "RouteAutoAircraft", [](engine::TypeBuilder<RouteAutoAircraft>& t) {
        t.Base<engine::Behaviour>();
        t.Field("isTriggerEnter", &RouteAutoAircraft::isTriggerEnter);
        t.Field("AllyTag", &RouteAutoAircraft::AllyTag);
    });
} // namespace

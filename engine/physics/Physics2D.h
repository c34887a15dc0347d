#pragma once
// The 2D physics of one World: a Box2D world underneath, wrapped so that game code never sees it.
// Created on demand (the first body, collider or query), stepped in the fixed-step slot of the frame
// (OnPhysicsStep, 0.02 s of game time; no steps while the time scale is 0). Each step: transforms
// moved by code are pushed into their bodies, Box2D steps, dynamic and kinematic bodies write their
// pose back, then contact and trigger messages are delivered. Box2D callbacks only record; nothing
// reaches game code from inside the step. Units: world units are physics units (see README.md for
// Box2D's speed limit per step).
//
// Settings are read at first use from assets/physics.json:
//   {"gravity": [0, -9.81], "queriesHitTriggers": true, "ignore": [["Player", "Land"], ...]}
// where "ignore" lists the layer pairs that do not collide. A missing file means defaults: every
// layer collides with every layer.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RaycastHit2D.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Collider2D;

class Physics2D final : public WorldModule {
public:
    Physics2D();
    ~Physics2D() override;

    // The module of the current World, created on first use.
    static Physics2D& Get();

    static constexpr int ALL_LAYERS = -1;
    // "Unlimited" casts are clamped to this length (world units).
    static constexpr float MAX_CAST_DISTANCE = 100000.0f;

    // ---- settings (of the current World)
    static Vector2 gravity();
    static void SetGravity(Vector2 value);
    // Whether ray casts and overlap queries report trigger colliders (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // When set, every query first pushes transforms moved by code into their bodies (default off:
    // queries see bodies as of the last step plus explicit SyncTransforms calls).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool value);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Every layer but "Ignore Raycast": the default mask of all queries.
    static int DefaultRaycastLayers();
    // Replaces the settings with the ones of a physics.json-style file. A missing or damaged file is
    // logged and changes nothing; entries naming unknown layers are logged and skipped.
    static bool LoadSettings(const std::string& path);
    // Pushes transforms moved by code since the last step into their bodies now.
    static void SyncTransforms();

    // ---- queries. layerMask is a bit per layer. A zero-length direction or a distance <= 0 is a
    // point test at the origin; an infinite distance is clamped to MAX_CAST_DISTANCE. A ray that
    // starts inside a collider hits it at distance 0.
    static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                               int layerMask = DefaultRaycastLayers());
    // Every collider on the ray once (its nearest hit), nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                                int layerMask = DefaultRaycastLayers());
    static std::optional<RaycastHit2D> Linecast(Vector2 start, Vector2 end,
                                                int layerMask = DefaultRaycastLayers());
    // Overlap queries return colliders in creation order; the single forms return the first one.
    static Ref<Collider2D> OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers());
    static std::vector<Ref<Collider2D>> OverlapPointAll(Vector2 point,
                                                        int layerMask = DefaultRaycastLayers());
    static Ref<Collider2D> OverlapCircle(Vector2 center, float radius,
                                         int layerMask = DefaultRaycastLayers());
    static std::vector<Ref<Collider2D>> OverlapCircleAll(Vector2 center, float radius,
                                                         int layerMask = DefaultRaycastLayers());
    // size: full width and height; angle: degrees.
    static Ref<Collider2D> OverlapBox(Vector2 center, Vector2 size, float angle,
                                      int layerMask = DefaultRaycastLayers());
    static std::vector<Ref<Collider2D>> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                      int layerMask = DefaultRaycastLayers());

    // ---- frame slots
    void OnInput() override;
    void OnPhysicsStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    // The adapter's machinery (engine/physics/internal); not for game code.
    struct Impl;
    Impl& impl() { return *implPtr; }

private:
    std::unique_ptr<Impl> implPtr;
};

} // namespace engine

#pragma once
// The battle strip of data/Battle.json in a world of its own, with a fresh preference store: one
// ground weapon of each kind, the ledger and the weapon manager. Scene edits (stats, serials,
// removed objects) are made on the JSON before loading.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace weapontest {

constexpr float DT = 0.02f;

// Which way a barrel turned.
enum class Turn { Up, Down, None };
// Both the weapon and the controller tests sit beside this folder.
inline const std::string BATTLE_FILE = std::string(RRS_TEST_DIR) + "/../Weapon/data/Battle.json";

inline engine::Json BattleJson() {
    std::ifstream in(BATTLE_FILE);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return engine::Json::parse(text, nullptr, true, true);
}

// The scene object of `name` in the JSON.
inline engine::Json& Entry(engine::Json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no object " + name + " in the battle file");
}

// Sets fields of the weapon component of a placed template (component type `type`).
inline void Override(engine::Json& scene, const std::string& name, const std::string& type,
                     engine::Json fields) {
    Entry(scene, name)["overrides"].push_back(
        {{"path", ""}, {"component", type}, {"fields", std::move(fields)}});
}

inline void Remove(engine::Json& scene, const std::string& name) {
    auto& list = scene["objects"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->value("name", "") == name) {
            list.erase(it);
            return;
        }
}

// Stores the stock of every kind (weapons and ammunition) at `n`.
inline void StoreAll(int n) {
    for (const char* key : {"AAACount", "Sam2Count", "DShKCount", "AAACount100mm", "AAABullet", "Sam2Bullet",
                            "DShKBullet", "AAABullet100mm"})
        engine::PlayerPrefs::SetInt(key, n);
}

struct Battle {
    GameTestFolder folder;
    engine::World world;

    Battle() { engine::RenderSystem::Get().SetScreenSize(1280, 720); }

    void Load(const engine::Json& scene) { world.LoadSceneFromJson(scene, "Battle", BATTLE_FILE); }
    void Load() { Load(BattleJson()); }

    engine::GameObject* Find(const std::string& path) const { return world.Find(path); }
    engine::GameObject& Get(const std::string& path) const {
        engine::GameObject* go = world.Find(path);
        if (!go) throw std::runtime_error("missing " + path);
        return *go;
    }
    Weapon& WeaponOf(const std::string& name) const {
        Weapon* w = Get(name).GetComponent<Weapon>();
        if (!w) throw std::runtime_error(name + " has no Weapon");
        return *w;
    }
    engine::Transform& Barrel(const std::string& name) const { return *WeaponOf(name).barrel; }
    float BarrelAngle(const std::string& name) const { return Barrel(name).rotation(); }
    std::string Countdown(const std::string& name) const {
        auto* t = Get(name + "/Countdown/Text").GetComponent<engine::ui::Text>();
        return t->TextOrEmpty();
    }
    // Inactive objects are found through their parent only.
    engine::GameObject& Child(const std::string& name, const std::string& path) const {
        engine::GameObject* go = Get(name).FindChild(path);
        if (!go) throw std::runtime_error("missing " + name + "/" + path);
        return *go;
    }
    bool ConsoleShown(const std::string& name) const { return Child(name, "Console").activeSelf(); }
    int Warnings() const { return static_cast<int>(Get("Hud/Warnings").children().size()); }
    // Pooled projectiles out and flying (active, not parked).
    int ProjectilesOut() const {
        int n = 0;
        for (auto* r : world.FindObjectsOfType<ReturnToPool>())
            n += r->gameObject().activeInHierarchy() ? 1 : 0;
        return n;
    }
    void Frames(int n) { world.StepFrames(n, DT); }
    void Advance(float seconds) { Frames(static_cast<int>(std::lround(seconds / DT))); }
    void Send(const std::string& name, const std::string& message) {
        engine::SendMessage(Get(name), message);
    }
};

inline int Stock(const char* key) {
    return engine::PlayerPrefs::GetInt(key, -999);
}

} // namespace weapontest
